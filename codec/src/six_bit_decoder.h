// The decoding side shared by Base64, UU and BinHex: a result of the length
// counted beforehand, filled group by group. Runs of whole groups of plain
// characters go through decode_groups; anything else arrives one six-bit
// value at a time. Nothing is ever written past the counted length, so
// malformed text can only leave the result's tail zero.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "six_bit.h"

namespace jconvert_detail {

// The values of a group not yet complete, carried from one piece of a text
// to the next.
struct SixBitGroup {
  std::uint32_t acc = 0;
  int k = 0;
};

class SixBitDecoder {
 public:
  // result is already sized (and zero-filled) to the counted length.
  explicit SixBitDecoder(std::string& result)
      : out_(reinterpret_cast<unsigned char*>(result.data())), len_(result.size()) {}
  // Writes into the len zero-filled bytes at out, going on with group.
  SixBitDecoder(unsigned char* out, std::size_t len, SixBitGroup group)
      : out_(out), len_(len), acc_(group.acc), k_(group.k) {}

  std::size_t written() const { return o_; }
  SixBitGroup group() const { return {acc_, k_}; }

  // Bytes of the result still to write.
  std::size_t room() const { return len_ - o_; }
  bool in_group() const { return k_ != 0; }

  // Decodes up to max_groups whole groups of plain characters at s, as many
  // as the result has room for; returns how many characters that used.
  std::size_t whole_groups(const QuadTables& t, const unsigned char* s, std::size_t max_groups) {
    const std::size_t g = decode_groups(t, s, std::min(max_groups, room() / 3), out_ + o_);
    o_ += 3 * g;
    return 4 * g;
  }

  // Adds one six-bit value to the group; true once the group holds four.
  bool add(std::uint32_t v) {
    acc_ = (acc_ << 6) | v;
    return ++k_ == 4;
  }

  // Writes the first count bytes of the group so far, its missing values
  // taken as zero, and starts the next group.
  void put(std::size_t count) {
    const std::size_t m = std::min(count, room());
    put_bytes(acc_ << (6 * (4 - k_)), out_ + o_, m);
    o_ += m;
    acc_ = 0;
    k_ = 0;
  }

  // A group of k characters cut short gives k - 1 bytes (a lone one none).
  void end_group() { put(k_ > 1 ? static_cast<std::size_t>(k_ - 1) : 0); }

  // Leaves count bytes of the result zero.
  void zeros(std::size_t count) { o_ += std::min(count, room()); }

 private:
  unsigned char* out_;
  std::size_t len_;
  std::size_t o_ = 0;
  std::uint32_t acc_ = 0;
  int k_ = 0;  // values in the group so far
};

// What value_of gives for a character outside the alphabet.
inline constexpr int kSkipChar = -1;  // ignored where it stands
inline constexpr int kEndGroup = -2;  // ends the group it stands in
inline constexpr int kEndText = -3;   // ends the text

// The loop of Base64 and BinHex over n characters at s: value_of(c) is c's
// six-bit value, or one of the three above. quads must send every
// character whose value_of is not a value down the slow path. A group cut
// short by the end of s stays open in d for the next piece or end_group.
// Returns whether a kEndText character ended the text (its group ended).
template <int (*value_of)(unsigned char)>
bool decode_six_bit_text(SixBitDecoder& d, const QuadTables& quads, const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n && d.room() > 0) {
    // Not at a line break or pad, the usual misses: the fast loop would
    // load a stretch of four groups only to find one of them there.
    if (!d.in_group() && !(quads[0][s[i]] & kInvalidBit)) {
      i += d.whole_groups(quads, s + i, (n - i) / 4);
      if (i == n) break;
    }
    const int v = value_of(s[i++]);
    if (v >= 0) {
      if (d.add(static_cast<std::uint32_t>(v))) d.put(3);
    } else if (v == kEndGroup) {
      d.end_group();
    } else if (v == kEndText) {
      d.end_group();
      return true;
    }
  }
  return false;
}

// Output whose length is fixed by a count that grows as the text comes:
// bytes past what the count allows so far wait until it allows them, or
// are dropped once it is final.
class CappedOutput {
 public:
  // Starts a call that appends to out: the waiting bytes go first. Returns
  // where the call's output begins.
  std::size_t begin(std::string& out) {
    const std::size_t base = out.size();
    out += pending_;
    pending_.clear();
    return base;
  }
  // Ends a call whose output began at base; allowed is the least the
  // final count can be, and final whether it is that already.
  void end(std::string& out, std::size_t base, std::size_t allowed, bool final) {
    const std::size_t room = allowed - emitted_;
    if (out.size() - base > room) {
      if (!final) pending_.assign(out, base + room);
      out.resize(base + room);
    }
    emitted_ += out.size() - base;
  }
  // Ends the text: zero bytes are to fill the result up to its counted length.
  void end_text(std::size_t length) {
    zeros_due_ = emitted_ < length ? length - emitted_ : 0;
    emitted_ = length;
    text_ended_ = true;
  }
  bool text_ended() const { return text_ended_; }
  // Appends up to most of the zero bytes still due; true once none are.
  bool put_zeros(std::string& out, std::size_t most) {
    const std::size_t n = std::min(zeros_due_, most);
    out.append(n, '\0');
    zeros_due_ -= n;
    return zeros_due_ == 0;
  }
  std::size_t emitted() const { return emitted_; }

 private:
  std::string pending_;
  std::size_t emitted_ = 0;
  std::size_t zeros_due_ = 0;
  bool text_ended_ = false;
};

// Runs decode_six_bit_text over a piece, appending its bytes to out.
template <int (*value_of)(unsigned char)>
bool decode_six_bit_piece(SixBitGroup& group, const QuadTables& quads, const unsigned char* s, std::size_t n,
                          std::string& out) {
  const std::size_t base = out.size();
  const std::size_t room = 3 * (n / 4) + 8;  // a group begun in the last piece included
  out.resize(base + room);
  SixBitDecoder d(reinterpret_cast<unsigned char*>(out.data()) + base, room, group);
  const bool ended = decode_six_bit_text<value_of>(d, quads, s, n);
  group = d.group();
  out.resize(base + d.written());
  return ended;
}

// Ends the text of a streaming decoder in parts: first the bytes of the
// group the last piece left open, then up to most of the zero bytes that
// fill the result to its counted length. True with the last part.
inline bool finish_six_bit_text(SixBitGroup group, CappedOutput& output, std::size_t length, std::string& out,
                                std::size_t most) {
  if (output.text_ended()) return output.put_zeros(out, most);
  const std::size_t base = output.begin(out);
  unsigned char bytes[3] = {};
  SixBitDecoder d(bytes, sizeof bytes, group);
  d.end_group();
  out.append(reinterpret_cast<const char*>(bytes), d.written());
  output.end(out, base, length, true);
  output.end_text(length);
  return output.put_zeros(out, most);
}

}  // namespace jconvert_detail
