// uuencoded body lines: "M" lines of 45 bytes, a short final line, then an
// empty line marked by a backquote. Lengths first, then one pass by position.
#include <algorithm>
#include <cstdint>

#include "Jconvert.h"
#include "byte_writer.h"
#include "carry_stream.h"
#include "six_bit.h"
#include "six_bit_decoder.h"
#include "transfer_length.h"
#include "transfer_result.h"

namespace jconvert_detail {
namespace {

constexpr SixBitAlphabet kAlphabet = [] {
  SixBitAlphabet a{};
  a[0] = '`';
  for (std::size_t v = 1; v < 64; ++v) a[v] = static_cast<char>(0x20 + v);
  return a;
}();

constexpr PairTable kPairs = make_pair_table(kAlphabet);

constexpr std::size_t kLineBytes = 45;
constexpr std::size_t kLineChars = 61;  // "M" and 15 groups

constexpr bool is_break(unsigned char c) { return c == '\r' || c == '\n'; }

// Inside a group every character but a line break counts, by the classic
// rule: its code less 0x20, modulo 64, so both space and backquote are 0.
constexpr int group_value(unsigned char c) { return is_break(c) ? -1 : (c - 0x20) & 0x3F; }

// Only characters a UU encoder writes (0x20..0x60) take the fast loop.
constexpr QuadTables kQuads =
    make_quad_tables([](unsigned char c) { return c >= 0x20 && c <= 0x60 ? (c - 0x20) & 0x3F : -1; });

}  // namespace

int uu_length_value(unsigned char c) {
  if (c == '`' || c < 0x20) return 0;
  return c - 0x20;
}

std::size_t uu_encoded_length(std::size_t n, std::size_t line_break_len) {
  const std::size_t rest = n % kLineBytes;
  const std::size_t last = rest ? 1 + 4 * ((rest + 2) / 3) : 0;
  return n / kLineBytes * (kLineChars + line_break_len) + last + 2 * line_break_len + 1;
}

void UuCounter::feed(const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  while (!final && i < n) {
    if (skip > 0) {
      const std::size_t k = std::min(skip, n - i);
      i += k;
      skip -= k;
    } else if (is_break(s[i])) {
      ++i;
    } else if (s[i] == 'M') {
      length += kLineBytes;
      skip = kLineChars;  // the "M" and its 60 characters
    } else {
      length += static_cast<std::size_t>(uu_length_value(s[i]));
      final = true;
    }
  }
}

std::size_t uu_decoded_length(const std::string& text) {
  UuCounter counter;
  counter.feed(bytes(text), text.size());
  return counter.length;
}

}  // namespace jconvert_detail

using namespace jconvert_detail;

namespace {

// Writes the 61 characters of each full line of 45 bytes and its line break.
char* encode_full_lines(const unsigned char* in, std::size_t lines, const std::string& line_break, char* out) {
  for (; lines > 0; --lines) {
    *out = 'M';
    encode_groups(kPairs, in, kLineBytes / 3, out + 1);
    std::memcpy(out + kLineChars, line_break.data(), line_break.size());
    in += kLineBytes;
    out += kLineChars + line_break.size();
  }
  return out;
}

// The final line of rest (0 to 44) bytes, if any, then the line break, the
// backquote line and the line break.
char* encode_end(const unsigned char* in, std::size_t rest, const std::string& line_break, char* out) {
  if (rest) {
    *out++ = kAlphabet[rest];
    encode_groups(kPairs, in, rest / 3, out);
    out += 4 * (rest / 3);
    if (rest % 3) {
      put_group(kPairs, short_group_bits(in + rest / 3 * 3, rest % 3), out);
      out += 4;
    }
  }
  const std::size_t lb = line_break.size();
  std::memcpy(out, line_break.data(), lb);
  out[lb] = '`';
  std::memcpy(out + lb + 1, line_break.data(), lb);
  return out + 2 * lb + 1;
}

class EncodePass {
 public:
  explicit EncodePass(std::string line_break) : line_break_(std::move(line_break)) {}

  const unsigned char* operator()(const unsigned char* p, const unsigned char* end, bool last, std::string& out) {
    const std::size_t n = static_cast<std::size_t>(end - p);
    const std::size_t base = out.size();
    out.resize(base + uu_encoded_length(n, line_break_.size()));
    char* o = encode_full_lines(p, n / kLineBytes, line_break_, out.data() + base);
    p += n / kLineBytes * kLineBytes;
    if (last) {
      o = encode_end(p, n % kLineBytes, line_break_, o);
      p = end;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return p;
  }
  // Whole lines only: nothing but the bytes carried over is kept.
  bool at_rest() const { return true; }

 private:
  std::string line_break_;
};

// DecodeUU over a text that arrives in pieces, and over a whole one. The
// decoded bytes are capped at the counted length, which is final once the
// first line not opening with "M" is seen.
// A region of decoded bytes takes a block of groups and, between them, the
// zero bytes of lines cut short (a length character is worth 223 at most).
constexpr std::size_t kRoom = 3 * kBlock / 4 + 512;
constexpr std::size_t kReserve = 256;

class DecodePass {
 public:
  const unsigned char* operator()(const unsigned char* p, const unsigned char* end, bool last, std::string& out) {
    const std::size_t base = output_.begin(out);
    const unsigned char* stopped = end;
    // Past the counted length nothing more is decoded.
    if (!counter_.final || output_.emitted() < counter_.length) {
      stopped = decode(p, end, last, out);
      counter_.feed(p, static_cast<std::size_t>(stopped - p));
    }
    output_.end(out, base, counter_.length, counter_.final || last);
    if (last) output_.end_text(counter_.length);
    return stopped;
  }

  // After the last piece: up to most of the zero bytes that fill the result
  // to its counted length; true once none are left.
  bool put_zeros(std::string& out, std::size_t most) { return output_.put_zeros(out, most); }

 private:
  // Appends the bytes of the lines from p on to out, uncapped. With more
  // text to come, stops at a group that end cuts.
  const unsigned char* decode(const unsigned char* s, const unsigned char* const end, bool last, std::string& out) {
    while (s < end) {
      const std::size_t base = out.size();
      out.resize(base + kRoom);
      SixBitDecoder d(reinterpret_cast<unsigned char*>(out.data()) + base, kRoom, {});
      bool cut = false;
      while (s < end && d.room() >= kReserve) {
        const unsigned char c = *s;
        if (is_break(c)) {
          // Groups missing from a cut-short line are spaces: zero bytes.
          if (due_ > 0) d.zeros(static_cast<std::size_t>(due_));
          due_ = 0;
          ++s;
        } else if (due_ == 0) {
          due_ = uu_length_value(c);
          ++s;
        } else if (due_ < 0) {
          ++s;
        } else {
          const std::size_t used = d.whole_groups(
              kQuads, s, std::min(static_cast<std::size_t>(due_) / 3, static_cast<std::size_t>(end - s) / 4));
          s += used;
          due_ -= static_cast<long>(3 * used / 4);
          if (used > 0) continue;
          // A group of four characters, or fewer cut short by a line break or
          // the end of the text: the missing ones are spaces.
          std::size_t have = 0;
          while (have < 4 && s + have < end && !is_break(s[have])) ++have;
          if (have < 4 && s + have == end && !last) {
            cut = true;
            break;
          }
          for (std::size_t k = 0; k < 4; ++k) d.add(static_cast<std::uint32_t>(k < have ? group_value(s[k]) : 0));
          s += have;
          d.put(static_cast<std::size_t>(std::min(due_, 3L)));
          due_ -= 3;
        }
      }
      out.resize(base + d.written());
      if (cut) break;
    }
    return s;
  }

  long due_ = 0;  // bytes the current line still owes; below 0 in its tail
  UuCounter counter_;
  CappedOutput output_;
};

}  // namespace

std::string EncodeUU(const std::string& data, const std::string& lineBreak) {
  std::string result;
  size_result(result, uu_encoded_length(data.size(), lineBreak.size()));
  const unsigned char* in = bytes(data);
  const std::size_t n = data.size();
  char* out = encode_full_lines(in, n / kLineBytes, lineBreak, result.data());
  encode_end(in + n / kLineBytes * kLineBytes, n % kLineBytes, lineBreak, out);
  return result;
}

// Each line gives the bytes its length character calls for. A line cut
// short by a line break or the end of the text is read as if its missing
// characters were spaces (mail relays strip trailing spaces), and what
// stands after a line's last group is ignored up to the next line break.
// A line whose byte count is a multiple of three has no such tail: the
// next character opens the next line, as in text written without line
// breaks. Nothing is written past the counted length.
std::string DecodeUU(const std::string& text) {
  std::string result;
  reserve_result(result, uu_decoded_length(text) + kRoom);
  DecodePass pass;
  const unsigned char* s = bytes(text);
  pass(s, s + text.size(), true, result);
  pass.put_zeros(result, SIZE_MAX);
  return result;
}

std::unique_ptr<StreamConverter> EncodeUUStream(const std::string& lineBreak) {
  return make_carry_stream(EncodePass(lineBreak));
}

std::unique_ptr<StreamConverter> DecodeUUStream() { return make_carry_stream(DecodePass()); }
