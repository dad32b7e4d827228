// The six character code conversions as resumable passes, shared by the
// whole-string functions and their streaming forms.
//
// A pass converts the bytes from p up to end and appends to out. With last
// false more text follows end: a character or escape sequence that end cuts
// (or whose look-ahead end cuts) is left alone, and the pass returns where it
// begins, so the caller can hand it in again in front of the next piece.
// With last true the pass converts everything, as the whole-string function
// does, and returns end. The mode a pass leaves the text in is kept in state.
#pragma once

#include "byte_writer.h"

namespace jconvert_detail {

struct CodeState {
  bool two_byte = false;      // inside JIS two-byte mode (read or written)
  bool after_escape = false;  // the next JIS byte directly follows an escape sequence
};

using CodePass = const unsigned char* (*)(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                          ByteWriter& out);

const unsigned char* pass_jis2euc(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                  ByteWriter& out);
const unsigned char* pass_jis2sjis(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                   ByteWriter& out);
const unsigned char* pass_euc2jis83(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                    ByteWriter& out);
const unsigned char* pass_sjis2jis83(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                     ByteWriter& out);
const unsigned char* pass_euc2sjis(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                   ByteWriter& out);
const unsigned char* pass_sjis2euc(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                   ByteWriter& out);

// The passes above that have 32-byte kernels, without them, as they run on
// CPUs without AVX2; for the tests on CPUs with it.
const unsigned char* pass_jis2euc_narrow(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                         ByteWriter& out);
const unsigned char* pass_jis2sjis_narrow(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                          ByteWriter& out);
const unsigned char* pass_euc2sjis_narrow(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                          ByteWriter& out);
const unsigned char* pass_sjis2euc_narrow(const unsigned char* p, const unsigned char* end, bool last, CodeState& state,
                                          ByteWriter& out);
const unsigned char* pass_euc2jis83_narrow(const unsigned char* p, const unsigned char* end, bool last,
                                           CodeState& state, ByteWriter& out);
const unsigned char* pass_sjis2jis83_narrow(const unsigned char* p, const unsigned char* end, bool last,
                                            CodeState& state, ByteWriter& out);

// What ConvertJCode and StrictConvertJCode run from source to target: the
// pass and its whole-string function, both nullptr where the text stays
// unchanged.
struct CodeConversion {
  CodePass pass = nullptr;
  std::string (*whole)(const std::string&) = nullptr;
};
CodeConversion code_conversion(int source, int target);
// Sources above the known codes name nothing to convert from: a real target
// gives an empty text.
bool gives_empty(int source, int target);

// Runs a pass over a whole text.
inline std::string run_whole(CodePass pass, const std::string& text, std::size_t expected) {
  std::string result;
  ByteWriter out(result, expected);
  CodeState state;
  const unsigned char* p = bytes(text);
  pass(p, p + text.size(), true, state, out);
  out.finish();
  return result;
}

}  // namespace jconvert_detail
