// Text generators shared by the codec's tests, each aimed at one code's
// structure and its malformed forms.
#pragma once

#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace text_generators {

using Generator = std::function<void(std::mt19937&, std::string&)>;

// The explicit length of 33 keeps every listed byte, including a zero byte, which the constructor
// taking only a C string would stop at.
inline const std::string kSpecial(
    "\x1B$B(J@\r\n a\x21\x7E\x7F\x80\x8E\x8F\x9F\xA0\xA1\xB6\xCA\xDE\xDF\xE0\xEF\xF0\xFD\xFE\xFF\x00\x40\x9E", 33);

inline unsigned draw(std::mt19937& rng) { return static_cast<unsigned>(rng()); }
// Inclusive range: pick(rng, 0x81, 0x9F) yields one of 31 values, 0x81 plus draw modulo 31.
inline unsigned pick(std::mt19937& rng, unsigned lo, unsigned hi) { return lo + draw(rng) % (hi - lo + 1); }

inline void add(std::string& s, unsigned b) { s += static_cast<char>(b); }

// Built once on first call and shared by every caller afterwards; each entry's name labels its
// generator.
inline const std::vector<std::pair<const char*, Generator>>& generators() {
  static const std::vector<std::pair<const char*, Generator>> all = {
      {"any bytes", [](std::mt19937& rng, std::string& s) { add(s, draw(rng) & 0xFF); }},
      {"special bytes", [](std::mt19937& rng, std::string& s) { s += kSpecial[draw(rng) % kSpecial.size()]; }},
      {"Shift_JIS-like",
       [](std::mt19937& rng, std::string& s) {
         // r in 0..74 gives a two-byte pair, whose second byte is in 0x40..0xFC for r below 65 and
         // any byte for 65..74; 75..84 gives one byte in 0xA1..0xDF; the rest gives a special
         // byte.
         const unsigned r = draw(rng) % 100;
         if (r < 75) {
           add(s, draw(rng) % 2 ? pick(rng, 0x81, 0x9F) : pick(rng, 0xE0, 0xFF));
           add(s, r < 65 ? pick(rng, 0x40, 0xFC) : draw(rng) & 0xFF);
         } else if (r < 85) {
           add(s, pick(rng, 0xA1, 0xDF));
         } else {
           s += kSpecial[draw(rng) % kSpecial.size()];
         }
       }},
      {"EUC-JP-like",
       [](std::mt19937& rng, std::string& s) {
         const unsigned r = draw(rng) % 100;
         if (r < 75) {
           add(s, pick(rng, 0x80, 0xFF));
           // Of the 75 pair cases, r 70..74 gives an arbitrary second byte.
           add(s, r < 70 ? pick(rng, 0xA1, 0xFE) : draw(rng) & 0xFF);
         } else if (r < 85) {
           add(s, 0x8E);
           // r 75..82 follows 0x8E with 0xA1..0xDF; r 83..84 follows it with any byte.
           add(s, r < 83 ? pick(rng, 0xA1, 0xDF) : draw(rng) & 0xFF);
         } else {
           s += kSpecial[draw(rng) % kSpecial.size()];
         }
       }},
      {"JIS-like",
       [](std::mt19937& rng, std::string& s) {
         const unsigned r = draw(rng) % 100;
         // r 0..4 and 5..7 add the two escape sequences, 8..9 a lone ESC, 10..79 a pair of
         // 0x21..0x7E bytes.
         if (r < 5) s += "\x1B$B";
         else if (r < 8) s += "\x1B(J";
         else if (r < 10) s += "\x1B";
         else if (r < 80) {
           add(s, pick(rng, 0x21, 0x7E));
           add(s, pick(rng, 0x21, 0x7E));
         } else {
           s += kSpecial[draw(rng) % kSpecial.size()];
         }
       }},
  };
  return all;
}

}  // namespace text_generators
