// The JIS encoding kernels of wide_kernels.h.
//
// In Japanese text the mode changes every few bytes, so a loop from one
// stretch of a mode to the next mispredicts at nearly every change. Here a
// 32-byte block is converted without a branch on its content: every byte is
// converted as if it were in its mode (a pair's lead or trail, or ASCII as it
// is), the bytes where the mode changes are found with bit arithmetic, and
// each eight bytes are spread out by a table-driven shuffle that puts an
// escape sequence in front of each change. A katakana, rare, is left to the
// byte loop, with what follows it in its block.
#include "wide_kernels.h"

#if defined(JCONVERT_WIDE)
#include <immintrin.h>

#include <cstdint>

JCONVERT_WIDE_BEGIN

#include "wide_simd.h"

namespace jconvert_detail {
namespace {

constexpr unsigned char ESC = 0x1B;

// Shuffles for eight input bytes, by which of them change the mode: each
// changing byte gets an escape sequence in front. The shuffled register
// holds the eight converted bytes, then ESC and the two bytes of the first
// change's sequence, then those of the second; changes alternate between
// the two.
struct EscapeShuffles {
  alignas(32) unsigned char row[256][32];
};

constexpr EscapeShuffles make_escape_shuffles() {
  EscapeShuffles t{};
  for (int m = 0; m < 256; ++m) {
    int n = 0, changes = 0;
    for (int i = 0; i < 8; ++i) {
      if (m >> i & 1) {
        const int second = changes++ % 2;
        t.row[m][n++] = 8;
        t.row[m][n++] = static_cast<unsigned char>(9 + 2 * second);
        t.row[m][n++] = static_cast<unsigned char>(10 + 2 * second);
      }
      t.row[m][n++] = static_cast<unsigned char>(i);
    }
    while (n < 32) t.row[m][n++] = 0x80;
  }
  return t;
}

alignas(64) constexpr EscapeShuffles kEscapes = make_escape_shuffles();

// The escape bytes of a group (bytes 8..12 of the shuffled register, and the
// same again in the upper half for unpackhi), by the mode before the group:
// from one-byte mode the first change enters two-byte mode.
alignas(16) constexpr unsigned char kEscapeBytes[2][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, ESC, '$', 'B', '(', 'J', 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, ESC, '(', 'J', '$', 'B', 0, 0, 0},
};

// Writes the 32 converted bytes of w to o, an escape sequence in front of
// each byte of `changes`; before_bits bit i is the mode before byte i.
// Writes up to 128 bytes, and 32 past the end of the output.
inline void store_with_escapes(unsigned char* o, __m256i w, std::uint32_t changes, std::uint32_t before_bits) {
  const __m128i halves[2] = {_mm256_castsi256_si128(w), _mm256_extracti128_si256(w, 1)};
#pragma GCC unroll 4
  for (int g = 0; g < 4; ++g) {
    const unsigned m = changes >> (8 * g) & 0xFF;
    const __m128i escapes = _mm_load_si128(reinterpret_cast<const __m128i*>(kEscapeBytes[before_bits >> (8 * g) & 1]));
    // Group g's eight bytes, then the escape bytes.
    const __m128i source = g % 2 == 0 ? _mm_unpacklo_epi64(halves[g / 2], _mm_srli_si128(escapes, 8))
                                      : _mm_unpackhi_epi64(halves[g / 2], escapes);
    const __m256i shuffle = _mm256_load_si256(reinterpret_cast<const __m256i*>(kEscapes.row[m]));
    // Where the group starts: not from the group before, so that the four
    // stores do not wait on each other.
    const std::uint32_t changes_before = g == 0 ? 0 : changes & ((1u << (8 * g)) - 1);
    store32(o + 8 * g + 3 * __builtin_popcount(changes_before),
            _mm256_shuffle_epi8(_mm256_broadcastsi128_si256(source), shuffle));
  }
}

// Where the characters of a block start and what each byte becomes.
struct Block {
  std::uint32_t two_byte;  // bytes of pairs
  std::uint32_t kana;      // katakana: only the bytes before the first are converted here
  std::uint32_t carry;     // the last byte leads a pair that goes on in the next block
  __m256i converted;
};

// Shift_JIS: pairs to rows and cells. p has 33 bytes to read.
inline Block sjis_block(const unsigned char* p, std::uint32_t carry) {
  const SjisForms f = sjis_forms(p, carry);
  const __m256i w =
      _mm256_blendv_epi8(_mm256_blendv_epi8(load32(p), f.row, bytes_of(f.leads)), f.cell, bytes_of(f.trails));
  return {f.leads | f.trails, f.kana, f.leads >> 31, w};
}

// EUC-JP: 0x80 and up lead a pair, whose bytes lose their top bit; 0x8E
// pairs are katakana.
inline Block euc_block(const unsigned char* p, std::uint32_t carry) {
  const __m256i v = load32(p);
  const std::uint32_t leads = lead_bits(bits_of(v) & ~carry);
  const std::uint32_t kana = leads & bits_of(_mm256_cmpeq_epi8(v, splat(0x8E)));
  // Bytes of one-byte mode are below 0x80 already.
  return {leads | (leads << 1) | carry, kana, leads >> 31, _mm256_and_si256(v, splat(0x7F))};
}

template <Block (*convert)(const unsigned char*, std::uint32_t)>
const unsigned char* encode(const unsigned char* p, const unsigned char* const stop, const unsigned char* const end,
                            unsigned char*& out, bool& mode) {
  // Local copies: stores through out could otherwise alias them.
  unsigned char* o = out;
  std::uint32_t two_byte = mode ? 1 : 0;
  std::uint32_t carry = 0;  // byte 0 is the trail of the last block's last byte
  // A block writes at most four bytes a byte and stores 32 past them: the
  // room of five bytes a byte up to stop holds every block that ends by it.
  while (stop - p >= 32 && end - p >= 33) {
    const Block b = convert(p, carry);
    const std::uint32_t before = (b.two_byte << 1) | two_byte;
    const std::uint32_t changes = b.two_byte ^ before;
    store_with_escapes(o, b.converted, changes, before);
    if (b.kana != 0) {
      // What comes before the katakana is kept; the caller goes on from it.
      const unsigned n = static_cast<unsigned>(__builtin_ctz(b.kana));
      const std::uint32_t kept = (1u << n) - 1;
      if (n > 0) {
        o += n + 3 * static_cast<unsigned>(__builtin_popcount(changes & kept));
        two_byte = before >> n & 1;
        carry = 0;
        p += n;
      }
      break;
    }
    o += 32 + 3 * static_cast<unsigned>(__builtin_popcount(changes));
    two_byte = b.two_byte >> 31;
    carry = b.carry;
    p += 32;
  }
  // A pair cut by the last block is left to the caller, from its lead, in
  // the mode its escape sequence (if any) has set.
  p -= carry;
  o -= carry;
  out = o;
  mode = two_byte != 0;
  return p;
}

}  // namespace

const unsigned char* sjis2jis_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                   unsigned char*& o, bool& two_byte) {
  return encode<sjis_block>(p, stop, end, o, two_byte);
}

const unsigned char* euc2jis_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                  unsigned char*& o, bool& two_byte) {
  return encode<euc_block>(p, stop, end, o, two_byte);
}

}  // namespace jconvert_detail

JCONVERT_WIDE_END

#else

namespace jconvert_detail {

const unsigned char* sjis2jis_wide(const unsigned char* p, const unsigned char*, const unsigned char*, unsigned char*&,
                                   bool&) {
  return p;
}
const unsigned char* euc2jis_wide(const unsigned char* p, const unsigned char*, const unsigned char*, unsigned char*&,
                                  bool&) {
  return p;
}

}  // namespace jconvert_detail

#endif
