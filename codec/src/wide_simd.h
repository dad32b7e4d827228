// Building blocks of the 32-byte kernels. Include it only after
// JCONVERT_WIDE_BEGIN, where the AVX2 target is switched on.
#pragma once

#include <immintrin.h>

#include <cstdint>

namespace jconvert_detail {
namespace {

// The leads among the bytes of a block whose first byte starts a character,
// given the bytes that can lead a pair (bit i for byte i).
inline std::uint32_t lead_bits(std::uint32_t can_lead) {
  constexpr std::uint32_t kEven = 0x55555555u;
  const std::uint32_t starts = can_lead & ~(can_lead << 1);
  // Adding a run's first bit carries through the run and clears it.
  const std::uint32_t even_runs = can_lead & ~(can_lead + (starts & kEven));
  const std::uint32_t odd_runs = can_lead ^ even_runs;
  return (even_runs & kEven) | (odd_runs & ~kEven);
}

// All-ones bytes where the mask has its bits.
inline __m256i bytes_of(std::uint32_t bits) {
  const __m256i spread = _mm256_shuffle_epi8(
      _mm256_set1_epi32(static_cast<int>(bits)),
      _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i select = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ULL));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, select), select);
}

inline std::uint32_t bits_of(__m256i bytes) { return static_cast<std::uint32_t>(_mm256_movemask_epi8(bytes)); }

inline __m256i splat(int c) { return _mm256_set1_epi8(static_cast<char>(c)); }

// All-ones bytes where a <= c, unsigned.
inline __m256i at_most(__m256i a, int c) { return _mm256_cmpeq_epi8(_mm256_min_epu8(a, splat(c)), a); }
inline __m256i at_least(__m256i a, int c) { return _mm256_cmpeq_epi8(_mm256_max_epu8(a, splat(c)), a); }

// Byte i - 1 at byte i (zero first).
inline __m256i previous_bytes(__m256i v) { return _mm256_alignr_epi8(v, _mm256_permute2x128_si256(v, v, 0x08), 15); }

inline __m256i load32(const unsigned char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void store32(unsigned char* o, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(o), v); }

// 32 bytes of Shift_JIS from p (33 read), byte 0 a pair's trail when carry
// is 1: where its pairs and katakana are, and each byte's JIS form both as
// a lead and as a trail.
struct SjisForms {
  std::uint32_t leads;   // 0x80 and up lead a pair but the katakana 0xA1..0xDF
  std::uint32_t trails;  // any byte after a lead
  std::uint32_t kana;    // katakana, which stand alone
  __m256i row;   // as a lead, with the byte after it: 2 * (lead - 0x70 or 0xB0), one less before a trail below 0x9F
  __m256i cell;  // as a trail
};

inline SjisForms sjis_forms(const unsigned char* p, std::uint32_t carry) {
  const __m256i v = load32(p);
  const std::uint32_t kana_range = bits_of(_mm256_and_si256(at_least(v, 0xA1), at_most(v, 0xDF)));
  const std::uint32_t leads = lead_bits(bits_of(v) & ~kana_range & ~carry);
  const std::uint32_t trails = (leads << 1) | carry;
  const __m256i low_lead = at_most(v, 0x9F);
  const __m256i half_row = _mm256_sub_epi8(v, _mm256_sub_epi8(splat(0xB0), _mm256_and_si256(low_lead, splat(0x40))));
  const __m256i odd_row = at_most(load32(p + 1), 0x9E);
  const __m256i odd_cell = _mm256_add_epi8(splat(0x20), at_most(v, 0x7F));  // 0x1F or 0x20
  const __m256i cell_offset = _mm256_blendv_epi8(splat(0x7E), odd_cell, at_most(v, 0x9E));
  return {leads, trails, kana_range & ~trails, _mm256_add_epi8(_mm256_add_epi8(half_row, half_row), odd_row),
          _mm256_sub_epi8(v, cell_offset)};
}

}  // namespace
}  // namespace jconvert_detail
