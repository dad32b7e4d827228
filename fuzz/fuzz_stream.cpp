// Every streaming converter against its whole-string function: any text,
// cut into pieces of any sizes, gives the same bytes, also when the
// converter is replaced after a piece where RestartHere offers a new one.
//
// Input: converter (byte, an index into tests/reference/stream_cases.h),
// STRICT_CHECK_LEN (int16, little endian; -32768 and 32767 stand for the
// int32 extremes), four piece sizes (a byte each, 0 feeds an empty piece;
// the last repeats to the end; the first plus one is also the most that
// each FinishPart call is asked for; its low bit also says whether to take
// the restarts), text.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Jconvert.h"
#include "stream_cases.h"
#include "support/fuzz_check.h"
#include "support/guarded_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<stream_cases::StreamCase> cases = stream_cases::all();
  fuzz::Params params(data, size);
  const stream_cases::StreamCase& c = cases[params.byte() % cases.size()];
  const short len = params.int16();
  STRICT_CHECK_LEN = len == SHRT_MIN ? INT32_MIN : len == SHRT_MAX ? INT32_MAX : len;
  std::size_t sizes[4];
  for (std::size_t& s : sizes) s = params.byte();
  const fuzz::GuardedText guarded(params.rest(), params.rest_size());
  const std::string& text = guarded.str();

  const std::string expected = c.whole(text);
  // Each piece in a buffer of its own, so a read past its end is caught.
  std::string actual;
  std::unique_ptr<StreamConverter> stream = c.make();
  const bool restart = sizes[0] & 1;
  std::unique_ptr<StreamConverter> first;
  std::size_t at = 0;
  for (std::size_t k = 0; at < text.size() && k < text.size() + 4; ++k) {
    const std::size_t n = std::min(sizes[std::min<std::size_t>(k, 3)], text.size() - at);
    const fuzz::GuardedText piece(reinterpret_cast<const std::uint8_t*>(text.data()) + at, n);
    stream->Feed(piece.str(), actual);
    if (restart && stream->RestartHere()) {
      // The first converter offered stands in for all later ones.
      if (!first) first = stream->RestartHere();
      stream = first->RestartHere();
    }
    at += n;
  }
  const fuzz::GuardedText rest(reinterpret_cast<const std::uint8_t*>(text.data()) + at, text.size() - at);
  stream->Feed(rest.str(), actual);
  // The rest in parts as small as the first piece size allows.
  while (!stream->FinishPart(actual, sizes[0] + 1)) {
  }
  if (actual != expected) fuzz::Fail(c.name.c_str(), text, expected, actual);
  return 0;
}
