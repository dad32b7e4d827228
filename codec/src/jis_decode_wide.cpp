// The JIS decoding kernels of wide_kernels.h: a stretch of one mode up to
// the next escape sequence is converted 32 bytes at a time; in two-byte
// mode only an ESC where a row byte stands ends it.
#include "wide_kernels.h"

#if defined(JCONVERT_WIDE)
#include <immintrin.h>

#include <cstdint>

JCONVERT_WIDE_BEGIN

#include "wide_simd.h"

namespace jconvert_detail {
namespace {

constexpr unsigned char ESC = 0x1B;

// Sixteen JIS pairs (row in the low byte of each 16-bit lane) as Shift_JIS.
inline __m256i jis_pairs_to_sjis(__m256i v) {
  const __m256i lo = _mm256_set1_epi16(0x00FF);
  const __m256i row = _mm256_and_si256(v, lo);
  const __m256i cell = _mm256_srli_epi16(v, 8);
  const __m256i high = _mm256_cmpgt_epi16(row, _mm256_set1_epi16(0x5E));
  const __m256i base = _mm256_add_epi16(_mm256_set1_epi16(0x70), _mm256_and_si256(high, _mm256_set1_epi16(0x40)));
  const __m256i lead = _mm256_add_epi16(_mm256_srli_epi16(_mm256_add_epi16(row, _mm256_set1_epi16(1)), 1), base);
  const __m256i one = _mm256_set1_epi16(1);
  const __m256i odd = _mm256_cmpeq_epi16(_mm256_and_si256(row, one), one);
  const __m256i low_cell = _mm256_cmpgt_epi16(_mm256_set1_epi16(0x60), cell);
  const __m256i odd_add = _mm256_add_epi16(_mm256_set1_epi16(0x20), low_cell);  // 0x1F or 0x20
  const __m256i add = _mm256_blendv_epi8(_mm256_set1_epi16(0x7E), odd_add, odd);
  const __m256i trail = _mm256_add_epi16(cell, add);
  return _mm256_or_si256(_mm256_and_si256(lead, lo), _mm256_slli_epi16(trail, 8));
}

// Two-byte mode to EUC-JP: 0x21..0x7E gain 0x80, every other byte passes.
inline __m256i jis_bytes_to_euc(__m256i v) {
  const __m256i graphic = _mm256_andnot_si256(_mm256_cmpeq_epi8(v, splat(0x7F)), _mm256_cmpgt_epi8(v, splat(0x20)));
  return _mm256_or_si256(v, _mm256_and_si256(graphic, splat(0x80)));
}

// cell_escapes: whether an ESC in a cell position stays data in two-byte
// mode (Shift_JIS keeps pairs whole) or ends the mode's stretch (EUC-JP
// works byte by byte).
template <__m256i (*two_byte_form)(__m256i), bool cell_escapes>
const unsigned char* decode(const unsigned char* p, const unsigned char* const stop, const unsigned char* const end,
                            unsigned char*& out, bool& mode) {
  // Local copies: stores through out could otherwise alias them.
  unsigned char* o = out;
  bool two_byte = mode;
  // 35 bytes: an escape sequence and a block after it. A stretch and the
  // escape sequence that ends it are one step, and the mode is not branched
  // on: stretches of the two modes alternate.
  while (p < stop && end - p >= 35) {
    const __m256i v = load32(p);
    const std::uint32_t escapes =
        bits_of(_mm256_cmpeq_epi8(v, splat(ESC))) & (cell_escapes && two_byte ? 0x55555555u : 0xFFFFFFFFu);
    const unsigned n = escapes ? static_cast<unsigned>(__builtin_ctz(escapes)) : 32;
    store32(o, _mm256_blendv_epi8(v, two_byte_form(v), _mm256_set1_epi8(two_byte ? -1 : 0)));
    p += n;
    o += n;
    if (n < 32) {
      if (end - p < 35 || (p[1] != '$' && p[1] != '(') || p[3] == ESC) break;
      two_byte = p[1] == '$';
      p += 3;
    }
  }
  out = o;
  mode = two_byte;
  return p;
}

}  // namespace

const unsigned char* jis2sjis_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                   unsigned char*& o, bool& two_byte) {
  return decode<jis_pairs_to_sjis, true>(p, stop, end, o, two_byte);
}

const unsigned char* jis2euc_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                  unsigned char*& o, bool& two_byte) {
  return decode<jis_bytes_to_euc, false>(p, stop, end, o, two_byte);
}

}  // namespace jconvert_detail

JCONVERT_WIDE_END

#else

namespace jconvert_detail {

const unsigned char* jis2sjis_wide(const unsigned char* p, const unsigned char*, const unsigned char*, unsigned char*&,
                                   bool&) {
  return p;
}
const unsigned char* jis2euc_wide(const unsigned char* p, const unsigned char*, const unsigned char*, unsigned char*&,
                                  bool&) {
  return p;
}

}  // namespace jconvert_detail

#endif
