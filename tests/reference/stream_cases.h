// Every streaming converter of the codec beside the whole-string function
// it must agree with, and the means to feed it a text in pieces. Shared by
// the GoogleTest suite and the fuzz target.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Jconvert.h"

namespace stream_cases {

struct StreamCase {
  std::string name;
  std::function<std::string(const std::string&)> whole;
  std::function<std::unique_ptr<StreamConverter>()> make;
};

// A detector as a converter whose output is its result.
template <typename Detector>
class DetectorOutput final : public StreamConverter {
 public:
  void Feed(std::string_view piece, std::string&) override { detector_.Feed(piece); }
  void Finish(std::string& out) override { out = std::to_string(detector_.Finish()); }

 private:
  Detector detector_;
};

// Detection and conversion with it; they read STRICT_CHECK_LEN when made.
inline std::vector<StreamCase> detection() {
  std::vector<StreamCase> cases = {
      {"CodeDetector", [](const std::string& t) { return std::to_string(InCodeCheck(t)); },
       [] { return std::make_unique<DetectorOutput<CodeDetector>>(); }},
  };
  for (int target : {JCODE_ASCII, JCODE_JIS83, JCODE_EUC, JCODE_SJIS}) {
    cases.push_back({"ConvertJCode to " + std::to_string(target),
                     [target](const std::string& t) { return ConvertJCode(t, target); },
                     [target] { return ConvertJCodeStream(target); }});
  }
  return cases;
}

inline std::vector<StreamCase> all() {
  std::vector<StreamCase> cases = detection();
  for (int source : {-1, JCODE_ASCII, JCODE_JIS83, JCODE_JIS78, JCODE_EUC, JCODE_SJIS, JCODE_EUC_OR_SJIS, 7}) {
    for (int target : {JCODE_JIS83, JCODE_EUC, JCODE_SJIS}) {
      cases.push_back({"StrictConvertJCode " + std::to_string(source) + " to " + std::to_string(target),
                       [=](const std::string& t) { return StrictConvertJCode(t, source, target); },
                       [=] { return StrictConvertJCodeStream(source, target); }});
    }
  }
  cases.push_back({"ReturnCodeDetector", [](const std::string& t) { return std::to_string(ReturnCodeCheck(t)); },
                   [] { return std::make_unique<DetectorOutput<ReturnCodeDetector>>(); }});
  for (int target : {RETCODE_NONE, RETCODE_CRLF, RETCODE_CR, RETCODE_LF, 7}) {
    cases.push_back({"ConvertReturnCode to " + std::to_string(target),
                     [=](const std::string& t) { return ConvertReturnCode(t, target); },
                     [=] { return ConvertReturnCodeStream(target); }});
    for (int source : {-1, RETCODE_NONE, RETCODE_CRLF, RETCODE_CR, RETCODE_LF, 5}) {
      cases.push_back({"StrictConvertReturnCode " + std::to_string(source) + " to " + std::to_string(target),
                       [=](const std::string& t) { return StrictConvertReturnCode(t, source, target); },
                       [=] { return StrictConvertReturnCodeStream(source, target); }});
    }
  }
  for (const std::string line_break : {"", "\r\n", "\n", "\r", "<br>"}) {
    cases.push_back({"EncodeBase64R with " + std::to_string(line_break.size()) + " byte line breaks",
                     [=](const std::string& t) { return EncodeBase64R(t, line_break); },
                     [=] { return EncodeBase64Stream(line_break); }});
    cases.push_back({"EncodeUU with " + std::to_string(line_break.size()) + " byte line breaks",
                     [=](const std::string& t) { return EncodeUU(t, line_break); },
                     [=] { return EncodeUUStream(line_break); }});
    cases.push_back({"EncodeBinHex with " + std::to_string(line_break.size()) + " byte line breaks",
                     [=](const std::string& t) { return EncodeBinHex(t, line_break); },
                     [=] { return EncodeBinHexStream(line_break); }});
  }
  cases.push_back({"DecodeBase64", DecodeBase64, DecodeBase64Stream});
  cases.push_back({"DecodeUU", DecodeUU, DecodeUUStream});
  cases.push_back({"DecodeBinHex", DecodeBinHex, DecodeBinHexStream});
  cases.push_back({"CreateHeaderString", CreateHeaderString, CreateHeaderStringStream});
  cases.push_back({"DecodeHeaderString", DecodeHeaderString, DecodeHeaderStringStream});
  return cases;
}

// The converter's output for text fed in pieces of the given sizes in turn,
// the last size repeated to the end (a size of 0 feeds an empty piece).
// With restarts given, the converter is replaced after each piece where
// RestartHere offers a new one, and the replacements are counted there. The
// replacements all come from the first one offered, kept unfed: any point's
// must stand in for any other's.
inline std::string streamed(const StreamCase& c, const std::string& text, const std::vector<std::size_t>& sizes,
                            int* restarts = nullptr) {
  std::string out;
  std::unique_ptr<StreamConverter> stream = c.make();
  std::unique_ptr<StreamConverter> first;
  const auto take_restart = [&] {
    if (!restarts) return;
    std::unique_ptr<StreamConverter> here = stream->RestartHere();
    if (!here) return;
    if (!first) first = std::move(here);
    stream = first->RestartHere();
    ++*restarts;
  };
  std::size_t at = 0;
  for (std::size_t k = 0; at < text.size(); ++k) {
    const std::size_t n = std::min(sizes[std::min(k, sizes.size() - 1)], text.size() - at);
    stream->Feed(std::string_view(text).substr(at, n), out);
    take_restart();
    at += n;
    if (n == 0 && k >= sizes.size()) break;  // only empty pieces left
  }
  stream->Feed(std::string_view(text).substr(at), out);
  stream->Finish(out);
  return out;
}

// The output for text cut at the given positions (in rising order).
inline std::string streamed_at(const StreamCase& c, const std::string& text, const std::vector<std::size_t>& cuts) {
  std::vector<std::size_t> sizes;
  std::size_t from = 0;
  for (std::size_t cut : cuts) {
    sizes.push_back(cut - from);
    from = cut;
  }
  sizes.push_back(text.size() - from);
  return streamed(c, text, sizes);
}

}  // namespace stream_cases
