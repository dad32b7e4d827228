// The streaming converters against the whole-string functions: for text of
// every kind, cut into pieces of every size from one byte up and at random
// places, the pieces' output joined must be the whole-string result.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Jconvert.h"
#include "byte_assert.h"
#include "stream_cases.h"
#include "text_generators.h"

namespace {

using stream_cases::StreamCase;
using text_generators::add;
using text_generators::draw;
using text_generators::Generator;
using text_generators::pick;

void add_any_of(std::mt19937& rng, std::string& s, const std::vector<std::string>& pieces) {
  s += pieces[draw(rng) % pieces.size()];
}

// Six-bit text in alphabet: mostly whole groups, then line breaks, pads,
// groups cut short and characters from outside.
Generator six_bit_text(std::string alphabet, std::vector<std::string> extras) {
  return [alphabet, extras](std::mt19937& rng, std::string& s) {
    const unsigned r = draw(rng) % 100;
    const std::size_t chars = r < 80 ? 4 : 1 + draw(rng) % 3;
    for (std::size_t k = 0; k < chars; ++k) s += alphabet[draw(rng) % alphabet.size()];
    if (r >= 70) add_any_of(rng, s, extras);
  };
}

std::string binhex_alphabet() {
  std::string a;
  for (char c = '!'; c <= 'r'; ++c) {
    if (std::string_view("./7:;<=>?OW\\]^_gno").find(c) == std::string_view::npos) a += c;
  }
  return a;
}

// The character code kinds, and kinds aimed at the line-end rules, the
// transfer encodings and header values.
const std::vector<std::pair<const char*, Generator>>& all_generators() {
  static const std::vector<std::pair<const char*, Generator>> all = [] {
    std::vector<std::pair<const char*, Generator>> v = text_generators::generators();
    v.push_back({"line ends", [](std::mt19937& rng, std::string& s) {
                   add_any_of(rng, s, {"a", "xyz", "\r", "\n", "\r\n", "\r\r\n", "\n\r"});
                 }});
    v.push_back({"Base64 text", six_bit_text("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/",
                                             {"\r\n", "\n", "\r", "=", "==", " ", "*", "\r\n\r\n"})});
    v.push_back({"UU body lines", [](std::mt19937& rng, std::string& s) {
                   const unsigned r = draw(rng) % 100;
                   const std::size_t bytes = r < 60 ? 45 : draw(rng) % 50;
                   std::string line(1, static_cast<char>(bytes == 0 ? '`' : 0x20 + bytes));
                   std::size_t chars = 4 * ((bytes + 2) / 3);
                   if (r >= 90) chars = draw(rng) % (chars + 3);  // cut short or too long
                   for (std::size_t k = 0; k < chars; ++k) add(line, pick(rng, 0x20, 0x60));
                   s += line;
                   add_any_of(rng, s, {"\r\n", "\n", "\r", "\r\n", ""});
                 }});
    v.push_back({"BinHex text", six_bit_text(binhex_alphabet(), {"\r\n", "\n", "\r", ":", "\r\n:", " ", "\x80"})});
    v.push_back({"header values", [](std::mt19937& rng, std::string& s) {
                   add_any_of(rng, s,
                              {"Re: ", "abc ", "=?ISO-2022-JP?B?", "=?iso-2022-jp?b?", "GyRCJCIbKEI=", "?=", "?", "=",
                               "=?ISO-2022", "-JP?B?", "\x82\xA0", "\x8A\xBF\x8E\x9A", "\xB1", "\x81", " \r\n "});
                 }});
    return v;
  }();
  return all;
}

// Text of length bytes from one generator.
std::string generate(const text_generators::Generator& generator, std::mt19937& rng, std::size_t length) {
  std::string text;
  while (text.size() < length) generator(rng, text);
  text.resize(length);
  return text;
}

// Every case on text cut every way in cut_sizes, then at random places.
// Reports the first failure of each case.
void expect_streams_match(const std::vector<StreamCase>& cases, const std::string& text, const std::string& what,
                          const std::vector<std::size_t>& cut_sizes, std::mt19937& rng) {
  for (const StreamCase& c : cases) {
    const std::string expected = c.whole(text);
    const auto check = [&](const std::vector<std::size_t>& sizes, const std::string& how) {
      const std::string actual = stream_cases::streamed(c, text, sizes);
      if (actual == expected) return true;
      ADD_FAILURE() << c.name << " on " << what << ", " << how;
      EXPECT_BYTES_EQ(actual, expected);
      return false;
    };
    bool ok = true;
    for (std::size_t size : cut_sizes) {
      if (!(ok = check({size}, "pieces of " + std::to_string(size)))) break;
    }
    for (int round = 0; round < 8 && ok; ++round) {
      std::vector<std::size_t> sizes;
      for (std::size_t total = 0; total < text.size(); total += sizes.back()) sizes.push_back(draw(rng) % 300);
      ok = check(sizes, "random pieces, round " + std::to_string(round));
    }
  }
}

std::vector<std::size_t> sizes_from_one_to(std::size_t last) {
  std::vector<std::size_t> sizes;
  for (std::size_t s = 1; s <= last; ++s) sizes.push_back(s);
  return sizes;
}

// Each kind of text, the character code kinds and those aimed at line ends,
// the transfer encodings and header values, through every converter.
TEST(Streams, MatchTheWholeStringResultForEveryPieceSize) {
  std::mt19937 rng(1612);
  const std::vector<StreamCase> cases = stream_cases::all();
  const std::vector<std::size_t> sizes = sizes_from_one_to(600);
  for (const auto& [name, generator] : all_generators()) {
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{5}, std::size_t{1500}}) {
      expect_streams_match(cases, generate(generator, rng, length), name, sizes, rng);
      if (HasFailure()) return;
    }
  }
}

// Pieces up to a few KiB, and about the codec's own blocks of 16 KiB, on
// text several times their size.
TEST(Streams, MatchTheWholeStringResultForLargerPieces) {
  std::mt19937 rng(5);
  const std::vector<StreamCase> cases = stream_cases::all();
  std::vector<std::size_t> sizes;
  for (std::size_t s = 601; s <= 4096; s += 127) sizes.push_back(s);
  for (const auto& [name, generator] : all_generators()) {
    expect_streams_match(cases, generate(generator, rng, 9000), name, sizes, rng);
    expect_streams_match(cases, generate(generator, rng, 40000), name, {16383, 16384, 16385}, rng);
    if (HasFailure()) return;
  }
}

// A converter replaced, wherever it offers, by the one RestartHere gives
// continues exactly. The code conversions from a known code must offer it
// often on text with line ends, and the Base64 and UU encoders after whole
// lines: jconvert converts the parts of a file after such points side by
// side.
TEST(Streams, RestartedConvertersContinueExactly) {
  std::mt19937 rng(44);
  const std::vector<StreamCase> cases = stream_cases::all();
  std::vector<std::pair<std::string, std::string>> texts;
  for (const auto& [name, generator] : all_generators()) texts.push_back({name, generate(generator, rng, 3000)});
  // Lines of each code kind, each ended by a line end.
  for (const auto& [name, generator] : text_generators::generators()) {
    std::string lines;
    while (lines.size() < 3000) {
      const std::size_t end = lines.size() + 1 + draw(rng) % 60;
      while (lines.size() < end) generator(rng, lines);
      lines += draw(rng) % 4 ? "\n" : "\r\n";
    }
    texts.push_back({std::string(name) + " lines", lines});
  }
  for (const StreamCase& c : cases) {
    int restarts = 0;
    for (const auto& [what, text] : texts) {
      const std::string expected = c.whole(text);
      for (std::size_t size : {1, 2, 3, 7, 64, 301}) {
        const std::string actual = stream_cases::streamed(c, text, {size}, &restarts);
        if (actual != expected) {
          ADD_FAILURE() << c.name << " on " << what << ", restarted after pieces of " << size;
          ASSERT_BYTES_EQ(actual, expected);
        }
      }
    }
    const bool code_known = c.name.starts_with("StrictConvertJCode ") && !c.name.starts_with("StrictConvertJCode 7 ") &&
                            !c.name.starts_with("StrictConvertJCode -1 ");
    if (code_known) {
      EXPECT_GT(restarts, 1000) << c.name;
    }
    if (c.name.starts_with("EncodeBase64R") || c.name.starts_with("EncodeUU")) {
      EXPECT_GT(restarts, 100) << c.name;
    }
  }
}

// Where a converter can and cannot be restarted: never inside a character,
// an escape sequence, a JIS two-byte run or a katakana that a sound mark may
// follow, nor before the code is known or after the end.
TEST(Streams, RestartOnlyWhereNothingCarriesOver) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<StreamConverter>()> make;
    std::string fed;
    bool restarts;
  };
  const auto strict = [](int source, int target) { return [=] { return StrictConvertJCodeStream(source, target); }; };
  const std::vector<Case> cases = {
      {"Shift_JIS pair then LF", strict(JCODE_SJIS, JCODE_EUC), "\x82\xA0\n", true},
      {"Shift_JIS lead byte", strict(JCODE_SJIS, JCODE_EUC), "a\x82", false},
      {"EUC-JP lead byte", strict(JCODE_EUC, JCODE_SJIS), "\xA4\xA2\xA4", false},
      {"JIS back in ASCII", strict(JCODE_JIS83, JCODE_SJIS), "\x1B$B$\"\x1B(B\n", true},
      {"JIS two-byte run", strict(JCODE_JIS83, JCODE_EUC), "\x1B$B$\"\n", false},
      {"JIS two-byte run to Shift_JIS", strict(JCODE_JIS83, JCODE_SJIS), "\x1B$B$\"$\"\n\n", false},
      {"JIS right after an escape", strict(JCODE_JIS83, JCODE_SJIS), "ab\x1B(B", false},
      {"JIS escape cut", strict(JCODE_JIS83, JCODE_EUC), "ab\x1B$", false},
      {"to JIS after a line end", strict(JCODE_SJIS, JCODE_JIS83), "\x82\xA0\r\n", true},
      {"to JIS after a pair", strict(JCODE_EUC, JCODE_JIS83), "\xA4\xA2", false},
      {"EUC-JP to JIS after a pair and a line end", strict(JCODE_EUC, JCODE_JIS83), "\xA4\xA2\n", true},
      {"EUC-JP to JIS after a katakana and a line end", strict(JCODE_EUC, JCODE_JIS83), "\x8E\xB6\n", true},
      {"EUC-JP to JIS before a sound mark's lead", strict(JCODE_EUC, JCODE_JIS83), "\n\x8E\xB6\x8E", false},
      {"to JIS after a katakana", strict(JCODE_SJIS, JCODE_JIS83), "\n\xB6", false},
      {"code unchanged", strict(JCODE_SJIS, JCODE_SJIS), "\x82", true},
      {"detection undecided", [] { return ConvertJCodeStream(JCODE_SJIS); }, "abc\n", false},
      {"detection decided", [] { return ConvertJCodeStream(JCODE_SJIS); },
       "\x1B$B$\"\x1B(B\n" + std::string(600, 'a') + "\n", true},
      {"Base64 encoder after a line's bytes", [] { return EncodeBase64Stream("\r\n"); }, std::string(57, 'a'), true},
      {"Base64 encoder within a line", [] { return EncodeBase64Stream("\r\n"); }, std::string(60, 'a'), false},
      {"Base64 encoder within a group", [] { return EncodeBase64Stream(""); }, "abcd", false},
      {"Base64 encoder without line breaks", [] { return EncodeBase64Stream(""); }, "abc", true},
      {"UU encoder after a line's bytes", [] { return EncodeUUStream("\n"); }, std::string(90, 'a'), true},
      {"UU encoder within a line", [] { return EncodeUUStream("\n"); }, std::string(46, 'a'), false},
      {"BinHex encoder", [] { return EncodeBinHexStream("\n"); }, std::string(64, 'a'), false},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<StreamConverter> stream = c.make();
    std::string out;
    stream->Feed(c.fed, out);
    EXPECT_EQ(stream->RestartHere() != nullptr, c.restarts) << c.what;
  }
  const std::unique_ptr<StreamConverter> finished = StrictConvertJCodeStream(JCODE_SJIS, JCODE_EUC);
  std::string out;
  finished->Feed("abc\n", out);
  finished->Finish(out);
  EXPECT_EQ(finished->RestartHere(), nullptr);
}

// Restores STRICT_CHECK_LEN, which the detection cases below change.
struct StrictCheckLen {
  std::int32_t saved = STRICT_CHECK_LEN;
  ~StrictCheckLen() { STRICT_CHECK_LEN = saved; }
};

// Texts whose detection decides late or never: after a long plain stretch,
// after a long undecided one, across a run scan, behind the pre-scan
// window, or by a binary byte that only a long pre-scan reaches.
TEST(Streams, DetectionThatDecidesLateOrNever) {
  const StrictCheckLen restore;
  const std::string plain(3000, 'a');
  std::string undecided;
  for (int i = 0; i < 1000; ++i) undecided += "\xA4\xA2 ";
  std::string run = "\xA4\xE0";
  for (int i = 0; i < 1000; ++i) run += "\xE0\x41";
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"escape after plain text", plain + "\x1B$B\x24\x22\x1B(Bz"},
      {"JIS78 after plain text", plain + "\x1B$@\x24\x22"},
      {"escape cut by the end", plain + "\x1B$"},
      {"Shift_JIS after undecided", undecided + "\x82\xA0z"},
      {"EUC-JP after undecided", undecided + "\xF0\xA1z"},
      {"undecided to the end", undecided},
      {"run decided at its end", run + "\x9C"},
      {"run cut by the end", run},
      {"binary byte behind an early decision", "\x82\xA0" + plain + std::string(1, '\0') + "zz"},
      {"binary byte as the last byte", plain + "\xFF"},
      {"escape ending the run", "\xA4\xE0\x1B$B" + plain},
      {"plain text only", plain},
  };
  std::mt19937 rng(9);
  for (const std::int32_t len : {INT32_MIN, 0, 1, 7, 512, 2999, 3001, 5000, INT32_MAX}) {
    STRICT_CHECK_LEN = len;
    for (const auto& [name, text] : texts) {
      expect_streams_match(stream_cases::detection(), text, name + (" with STRICT_CHECK_LEN " + std::to_string(len)),
                           {1, 2, 3, 5, 64, 511, 512, 513, 1000, 4096}, rng);
    }
    if (HasFailure()) return;
  }
}

// Piece edges at every place in the short inputs whose look-ahead matters:
// a double-byte character, sound marks, escapes, CR LF, six-bit groups,
// UU and BinHex lines, encoded-word prefixes and their "?=".
TEST(Streams, EdgesInsideEverySequenceThatLooksAhead) {
  const std::vector<std::string> texts = {
      "a\x82\xA0\xB6\xDE\xCA\xDFz",
      "\xA4\xA2\x8E\xB6\x8E\xDE\x8E\xCA\x8E\xDF\x8E",
      "\x1B$B\x24\x22\x1B(J\r\n\x1B$B\x24",
      "x\r\ny\r\rz\n\r",
      "YWJj\r\nYQ==YWJj\r\nYW",
      EncodeUU("The quick brown fox jumps over the lazy dog, twice over: 123456789", "\r\n"),
      EncodeBinHex("The quick brown fox jumps over the lazy dog and then some, 0123456789", "\r\n"),
      "Re: =?iso-2022-jp?B?GyRCJCIbKEI=?= and =?ISO-2022-JP?B?GyRCNEEbKEI?=?=",
      "=?ISO-2022-JP?B?GyRC =?ISO-2022-JP?B?abc",
  };
  const std::vector<StreamCase> cases = stream_cases::all();
  for (const std::string& text : texts) {
    for (const StreamCase& c : cases) {
      const std::string expected = c.whole(text);
      for (std::size_t a = 0; a <= text.size(); ++a) {
        for (std::size_t b = a; b <= text.size(); ++b) {
          const std::string actual = stream_cases::streamed_at(c, text, {a, b});
          if (actual != expected) {
            ADD_FAILURE() << c.name << " cut at " << a << " and " << b;
            ASSERT_BYTES_EQ(actual, expected);
          }
        }
      }
    }
  }
}

// A decoder's result ends in zero bytes up to the length counted over the
// whole text, long after the last group: here most of the result. They come
// in parts of the size asked for, so a long run of them is never held.
TEST(Streams, TransferDecodersEndWithTheCountedZerosInParts) {
  const std::vector<std::pair<StreamCase, std::string>> cases = {
      {{"DecodeBase64", DecodeBase64, DecodeBase64Stream}, "QQ" + std::string(100, ' ')},
      {{"DecodeBinHex", DecodeBinHex, DecodeBinHexStream}, "::" + std::string(100, '*')},
      {{"DecodeUU", DecodeUU, DecodeUUStream}, "\x7F"},  // one line owing 95 bytes
  };
  constexpr std::size_t kMost = 16;
  for (const auto& [c, text] : cases) {
    SCOPED_TRACE(c.name);
    const std::string expected = c.whole(text);
    ASSERT_GT(expected.size(), 40u);
    EXPECT_EQ(expected.find_first_not_of('\0', 1), std::string::npos);

    const std::unique_ptr<StreamConverter> stream = c.make();
    std::string out;
    stream->Feed(text, out);
    int parts = 0;
    for (bool done = false; !done; ++parts) {
      const std::size_t before = out.size();
      done = stream->FinishPart(out, kMost);
      EXPECT_LE(out.size() - before, kMost + 3);  // the last group's bytes, then zeros
    }
    EXPECT_BYTES_EQ(out, expected);
    EXPECT_GE(parts, static_cast<int>(expected.size() / (kMost + 3)));
  }
}

}  // namespace
