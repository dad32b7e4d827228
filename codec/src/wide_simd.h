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

}  // namespace
}  // namespace jconvert_detail
