// Base64 (RFC 2045 alphabet): lengths first, then one pass by position.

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

constexpr SixBitAlphabet kAlphabet = [] {
  SixBitAlphabet a{};
  const char* s = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < 64; ++i) a[i] = s[i];
  return a;
}();

constexpr PairTable kPairs = make_pair_table(kAlphabet);

// "=" ends the group it stands in; line breaks and anything else outside
// the alphabet are skipped.
constexpr int value_of(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return c == '=' ? kEndGroup : kSkipChar;
}

constexpr QuadTables kQuads = make_quad_tables(value_of);

constexpr std::size_t kGroupsPerLine = 19;  // 76 characters

// Encodes whole groups onto lines of 19 groups, column of which are already
// on the current line; a line break follows each line's last group.
// Returns the characters written.
std::size_t encode_lines(const unsigned char* in, std::size_t groups, const std::string& line_break,
                         std::size_t& column, char* out) {
  if (line_break.empty()) {
    encode_groups(kPairs, in, groups, out);
    return 4 * groups;
  }
  char* const start = out;
  while (groups > 0) {
    const std::size_t k = std::min(groups, kGroupsPerLine - column);
    encode_groups(kPairs, in, k, out);
    in += 3 * k;
    out += 4 * k;
    groups -= k;
    column += k;
    if (column == kGroupsPerLine) {
      std::memcpy(out, line_break.data(), line_break.size());
      out += line_break.size();
      column = 0;
    }
  }
  return static_cast<std::size_t>(out - start);
}

// The padded final group of one or two bytes; it never takes a line break
// after it. Returns the characters written.
std::size_t encode_tail(const unsigned char* in, std::size_t rest, char* out) {
  if (rest == 0) return 0;
  put_group(kPairs, short_group_bits(in, rest), out);
  out[3] = '=';
  if (rest == 1) out[2] = '=';
  return 4;
}

class EncodePass {
 public:
  explicit EncodePass(std::string line_break) : line_break_(std::move(line_break)) {}

  const unsigned char* operator()(const unsigned char* p, const unsigned char* end, bool last, std::string& out) {
    const std::size_t groups = static_cast<std::size_t>(end - p) / 3;
    const std::size_t base = out.size();
    out.resize(base + 4 * groups + line_break_.size() * (groups / kGroupsPerLine + 1) + 4);
    char* o = out.data() + base;
    o += encode_lines(p, groups, line_break_, column_, o);
    p += 3 * groups;
    if (last) {
      o += encode_tail(p, static_cast<std::size_t>(end - p), o);
      p = end;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return p;
  }
  // At the start of a line, as at the start of the text.
  bool at_rest() const { return column_ == 0; }

 private:
  std::string line_break_;
  std::size_t column_ = 0;
};

std::size_t decoded_length(std::size_t chars) { return 3 * (chars / 4) + (chars % 4 ? chars % 4 - 1 : 0); }

// Never holds anything back: a group cut by the end of a piece stays open
// in the decoder, and no group ever gives more bytes than the count allows.
class DecodeStream final : public StreamConverter {
 public:
  void Feed(std::string_view piece, std::string& out) override {
    const auto* s = reinterpret_cast<const unsigned char*>(piece.data());
    const LineBreakCount c = count_breaks(s, piece.size(), '=');
    chars_ += piece.size() - c.breaks - c.extra;
    const std::size_t base = output_.begin(out);
    decode_six_bit_piece<value_of>(group_, kQuads, s, piece.size(), out);
    output_.end(out, base, decoded_length(chars_), false);
  }

  void Finish(std::string& out) override { FinishPart(out, SIZE_MAX); }
  bool FinishPart(std::string& out, std::size_t most) override {
    return finish_six_bit_text(group_, output_, decoded_length(chars_), out, most);
  }

 private:
  SixBitGroup group_;
  std::size_t chars_ = 0;  // other than CR, LF and "="
  CappedOutput output_;
};

}  // namespace

std::size_t base64_encoded_length(std::size_t n, std::size_t line_break_len) {
  const std::size_t chars = 4 * (n / 3) + (n % 3 ? 4 : 0);
  return chars + line_break_len * (4 * (n / 3) / 76);
}

std::size_t base64_decoded_length(const std::string& text) {
  const LineBreakCount c = count_breaks(bytes(text), text.size(), '=');
  return decoded_length(text.size() - c.breaks - c.extra);
}

}  // namespace jconvert_detail

using namespace jconvert_detail;

std::string EncodeBase64(const std::string& data) { return EncodeBase64R(data, std::string()); }

std::string EncodeBase64R(const std::string& data, const std::string& lineBreak) {
  std::string out;
  size_result(out, base64_encoded_length(data.size(), lineBreak.size()));
  std::size_t column = 0;
  const std::size_t groups = data.size() / 3;
  const std::size_t written = encode_lines(bytes(data), groups, lineBreak, column, out.data());
  encode_tail(bytes(data) + 3 * groups, data.size() % 3, out.data() + written);
  return out;
}

// Line breaks may stand anywhere, and characters outside the alphabet are
// ignored (RFC 2045). "=" ends the group it stands in and decoding goes on
// after it; a group of k < 4 characters ended by "=" or by the end of the
// text gives k - 1 bytes. Such groups make the result shorter than the
// fixed length, whose tail then stays zero; it can never run over, because
// every group gives one byte fewer than its characters.
std::string DecodeBase64(const std::string& text) {
  std::string result;
  size_result(result, base64_decoded_length(text));
  SixBitDecoder decoder(result);
  decode_six_bit_text<value_of>(decoder, kQuads, bytes(text), text.size());
  decoder.end_group();
  return result;
}

std::unique_ptr<StreamConverter> EncodeBase64Stream(const std::string& lineBreak) {
  return make_carry_stream(EncodePass(lineBreak));
}

std::unique_ptr<StreamConverter> DecodeBase64Stream() { return std::make_unique<DecodeStream>(); }
