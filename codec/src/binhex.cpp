// The six-bit text layer of BinHex 4.0: ":" + text in lines of 64 + ":".
// No run-length coding, header, forks or CRC; callers add those.
#include <algorithm>

#include <cstdint>

#include "Jconvert.h"
#include "byte_writer.h"
#include "carry_stream.h"
#include "six_bit.h"
#include "six_bit_decoder.h"
#include "swar_count.h"
#include "transfer_length.h"
#include "transfer_result.h"

namespace jconvert_detail {
namespace {

constexpr bool left_out(unsigned char c) {
  for (const char* p = "./7:;<=>?OW\\]^_gno"; *p; ++p) {
    if (c == static_cast<unsigned char>(*p)) return true;
  }
  return false;
}

constexpr SixBitAlphabet kAlphabet = [] {
  SixBitAlphabet a{};
  std::size_t v = 0;
  for (unsigned char c = '!'; c <= 'r'; ++c) {
    if (!left_out(c)) a[v++] = static_cast<char>(c);
  }
  return a;
}();

constexpr PairTable kPairs = make_pair_table(kAlphabet);

// The closing ":" and the other characters left out of the alphabet end the
// text; line breaks, and anything outside "!".."r", are skipped.
constexpr std::array<int, 256> kValues = [] {
  std::array<int, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = c >= '!' && c <= 'r' ? kEndText : kSkipChar;
  for (int v = 0; v < 64; ++v) t[static_cast<unsigned char>(kAlphabet[v])] = v;
  return t;
}();

constexpr int value_of(unsigned char c) { return kValues[c]; }

constexpr QuadTables kQuads = make_quad_tables(value_of);

constexpr std::size_t kLineChars = 64;

// Writes groups of the BinHex text: a line break falls after every 64th
// character, counting the opening ":", which is always between the third
// and fourth character of a group.
struct LineWriter {
  std::string line_break;
  std::size_t column = 1;  // the opening ":"

  // Writes the first chars (2 to 4) characters of the group's 24 bits.
  char* group(std::uint32_t bits, std::size_t chars, char* out) {
    char g[4];
    put_group(kPairs, bits, g);
    std::memcpy(out, g, std::min<std::size_t>(chars, 3));
    out += std::min<std::size_t>(chars, 3);
    if (chars < 3) return out;
    column += 3;
    if (column == kLineChars) {
      std::memcpy(out, line_break.data(), line_break.size());
      out += line_break.size();
      column = 0;
    }
    if (chars == 4) {
      *out++ = g[3];
      ++column;
    }
    return out;
  }

  char* groups(const unsigned char* in, std::size_t n, char* out) {
    for (std::size_t i = 0; i + 3 <= n; i += 3) {
      out = group((std::uint32_t{in[i]} << 16) | (std::uint32_t{in[i + 1]} << 8) | in[i + 2], 4, out);
    }
    return out;
  }

  // The short final group, if any, and the closing ":".
  char* end(const unsigned char* in, std::size_t rest, char* out) {
    if (rest) out = group(short_group_bits(in, rest), rest + 1, out);
    *out++ = ':';
    return out;
  }
};

class EncodePass {
 public:
  explicit EncodePass(std::string line_break) : writer_{std::move(line_break)} {}

  const unsigned char* operator()(const unsigned char* p, const unsigned char* end, bool last, std::string& out) {
    const std::size_t whole = static_cast<std::size_t>(end - p) / 3 * 3;
    const std::size_t base = out.size();
    // Both colons, the groups and a short one, and a break every 16 groups.
    const std::size_t groups = whole / 3 + 1;
    out.resize(base + 2 + 4 * groups + writer_.line_break.size() * (groups / 16 + 1));
    char* o = out.data() + base;
    if (!opened_) {
      *o++ = ':';
      opened_ = true;
    }
    o = writer_.groups(p, whole, o);
    p += whole;
    if (last) {
      o = writer_.end(p, static_cast<std::size_t>(end - p), o);
      p = end;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return p;
  }

 private:
  LineWriter writer_;
  bool opened_ = false;
};

std::size_t decoded_length(std::size_t non_breaks) {
  if (non_breaks <= 2) return 0;
  const std::size_t n = non_breaks - 2;
  return 3 * (n / 4) + (n % 4 ? n % 4 - 1 : 0);
}

// The counted length grows with the text; the few bytes a text without its
// opening ":" decodes past it wait until the count allows them.
class DecodeStream final : public StreamConverter {
 public:
  void Feed(std::string_view piece, std::string& out) override {
    const auto* s = reinterpret_cast<const unsigned char*>(piece.data());
    const unsigned char* const end = s + piece.size();
    non_breaks_ += piece.size() - count_breaks(s, piece.size(), ':').breaks;
    if (!opened_) {
      while (s < end && (*s == '\r' || *s == '\n')) ++s;
      if (s == end) return;
      if (*s == ':') ++s;
      opened_ = true;
    }
    const std::size_t base = output_.begin(out);
    if (!ended_) ended_ = decode_six_bit_piece<value_of>(group_, kQuads, s, static_cast<std::size_t>(end - s), out);
    output_.end(out, base, decoded_length(non_breaks_), false);
  }

  void Finish(std::string& out) override { FinishPart(out, SIZE_MAX); }
  bool FinishPart(std::string& out, std::size_t most) override {
    return finish_six_bit_text(group_, output_, decoded_length(non_breaks_), out, most);
  }

 private:
  SixBitGroup group_;
  std::size_t non_breaks_ = 0;  // characters other than CR and LF
  bool opened_ = false;         // the line breaks and ":" before the text are behind
  bool ended_ = false;          // a character left out of the alphabet ended the text
  CappedOutput output_;
};

}  // namespace

std::size_t binhex_encoded_length(std::size_t n, std::size_t line_break_len) {
  const std::size_t chars = 4 * (n / 3) + (n % 3 ? n % 3 + 1 : 0);
  // A break can only follow the third character of a group (counting the
  // opening ":", that is where every 64th character falls): after group g
  // when g % 16 == 15. A final group of two bytes has a third character.
  const std::size_t groups_with_third = n / 3 + (n % 3 == 2);
  return 2 + chars + line_break_len * (groups_with_third / 16);
}

std::size_t binhex_decoded_length(const std::string& text) {
  return decoded_length(text.size() - count_breaks(bytes(text), text.size(), ':').breaks);
}

}  // namespace jconvert_detail

using namespace jconvert_detail;

std::string EncodeBinHex(const std::string& data, const std::string& lineBreak) {
  std::string result;
  size_result(result, binhex_encoded_length(data.size(), lineBreak.size()));
  const unsigned char* in = bytes(data);
  const std::size_t n = data.size();
  char* out = result.data();
  *out++ = ':';
  LineWriter writer{lineBreak};
  out = writer.groups(in, n, out);
  writer.end(in + n / 3 * 3, n % 3, out);
  return result;
}

// The opening ":" is skipped when it is there. Line breaks may stand
// anywhere and characters outside "!".."r" are ignored; the closing ":"
// (or any other character left out of the alphabet) ends the text where it
// stands. A group of k < 4 characters so ended, or cut short by the end of
// the text, gives k - 1 bytes. Nothing is written past the counted length.
std::string DecodeBinHex(const std::string& text) {
  std::string result;
  size_result(result, binhex_decoded_length(text));
  SixBitDecoder decoder(result);
  const unsigned char* s = bytes(text);
  const unsigned char* const end = s + text.size();
  while (s < end && (*s == '\r' || *s == '\n')) ++s;
  if (s < end && *s == ':') ++s;
  decode_six_bit_text<value_of>(decoder, kQuads, s, static_cast<std::size_t>(end - s));
  decoder.end_group();
  return result;
}

std::unique_ptr<StreamConverter> EncodeBinHexStream(const std::string& lineBreak) {
  return make_carry_stream(EncodePass(lineBreak));
}

std::unique_ptr<StreamConverter> DecodeBinHexStream() { return std::make_unique<DecodeStream>(); }
