// The EUC-JP <-> Shift_JIS kernels of wide_kernels.h.
//
// Where each character starts in a block follows from which bytes can lead
// a pair: a run of such bytes after any other byte alternates lead, trail,
// lead..., and a pair's trail may be any byte. With the leads known, every
// byte is converted at once, as a lead (with the byte after it) or as a
// trail (with the byte before it), and the right form chosen per byte.
#include <cstdint>

#include "wide_kernels.h"

#if defined(JCONVERT_WIDE)
#include <immintrin.h>
#endif

#if defined(JCONVERT_WIDE)

bool jconvert_detail::have_wide_kernels() { return __builtin_cpu_supports("avx2"); }

JCONVERT_WIDE_BEGIN

#include "wide_simd.h"

namespace jconvert_detail {
namespace {

// Shuffles for eight bytes at a time: for each mask of bytes, where each
// output byte comes from. `insert` puts a free byte (index 0x80, which the
// shuffle turns to zero) in front of each marked byte; `drop` leaves the
// marked bytes out.
struct GroupShuffles {
  alignas(16) unsigned char insert[256][16];
  alignas(16) unsigned char drop[256][16];
};

constexpr GroupShuffles make_group_shuffles() {
  GroupShuffles t{};
  for (int m = 0; m < 256; ++m) {
    int in = 0, dr = 0;
    for (int i = 0; i < 8; ++i) {
      if (m >> i & 1) {
        t.insert[m][in++] = 0x80;
      } else {
        t.drop[m][dr++] = static_cast<unsigned char>(i);
      }
      t.insert[m][in++] = static_cast<unsigned char>(i);
    }
    while (in < 16) t.insert[m][in++] = 0x80;
    while (dr < 16) t.drop[m][dr++] = 0x80;
  }
  return t;
}

alignas(64) constexpr GroupShuffles kGroups = make_group_shuffles();

inline __m128i load_shuffle(const unsigned char (&row)[16]) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(row));
}

// The eight bytes of group g (0..3) of w, in the low half.
inline __m128i group(__m256i w, int g) {
  const __m128i half = g < 2 ? _mm256_castsi256_si128(w) : _mm256_extracti128_si256(w, 1);
  return g % 2 == 0 ? half : _mm_srli_si128(half, 8);
}

// Writes the 32 bytes of w to o with `mark` before each byte of `marked`,
// the first `n` bytes counted; returns the bytes written for them.
inline unsigned store_inserting(unsigned char* o, __m256i w, std::uint32_t marked, unsigned n, int mark) {
  const std::uint32_t counted = n == 32 ? marked : marked & ((1u << n) - 1);
  const __m128i free_index = _mm_set1_epi8(static_cast<char>(0x80));
  const __m128i mark_bytes = _mm_set1_epi8(static_cast<char>(mark));
  for (int g = 0; g < 4; ++g) {
    const unsigned m = marked >> (8 * g) & 0xFF;
    const __m128i shuffle = load_shuffle(kGroups.insert[m]);
    const __m128i out = _mm_or_si128(_mm_shuffle_epi8(group(w, g), shuffle),
                                     _mm_and_si128(_mm_cmpeq_epi8(shuffle, free_index), mark_bytes));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), out);
    o += 8 + __builtin_popcount(m);
  }
  return n + static_cast<unsigned>(__builtin_popcount(counted));
}

// Writes the 32 bytes of w to o leaving out the bytes of `dropped`, the
// first `n` bytes counted; returns the bytes written for them.
inline unsigned store_dropping(unsigned char* o, __m256i w, std::uint32_t dropped, unsigned n) {
  const std::uint32_t counted = n == 32 ? dropped : dropped & ((1u << n) - 1);
  for (int g = 0; g < 4; ++g) {
    const unsigned m = dropped >> (8 * g) & 0xFF;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(group(w, g), load_shuffle(kGroups.drop[m])));
    o += 8 - __builtin_popcount(m);
  }
  return n - static_cast<unsigned>(__builtin_popcount(counted));
}

}  // namespace

const unsigned char* sjis2euc_wide(const unsigned char* p, const unsigned char* const stop,
                                   const unsigned char* const end, unsigned char*& out) {
  unsigned char* o = out;   // a local copy: stores through out could alias it
  std::uint32_t carry = 0;  // byte 0 is the trail of the last block's last byte
  // 33 bytes: a lead in the last byte is converted with the byte after it.
  while (p < stop && end - p >= 33) {
    const SjisForms f = sjis_forms(p, carry);
    carry = f.leads >> 31;
    // EUC-JP is JIS with 0x80 added to both bytes of a pair.
    const __m256i high = splat(0x80);
    const __m256i w = _mm256_blendv_epi8(_mm256_blendv_epi8(load32(p), _mm256_add_epi8(f.row, high), bytes_of(f.leads)),
                                         _mm256_add_epi8(f.cell, high), bytes_of(f.trails));
    // A katakana byte keeps its value behind an added 0x8E.
    if (f.kana == 0) {
      store32(o, w);
      o += 32;
    } else {
      o += store_inserting(o, w, f.kana, 32, 0x8E);
    }
    p += 32;
  }
  // A pair cut by the last block is left to the caller, from its lead.
  p -= carry;
  o -= carry;
  out = o;
  return p;
}

const unsigned char* euc2sjis_wide(const unsigned char* p, const unsigned char* const stop,
                                   const unsigned char* const end, unsigned char*& out) {
  unsigned char* o = out;  // a local copy: stores through out could alias it
  // Byte 0 is the trail of the last block's last byte, of a pair or of a
  // katakana.
  std::uint32_t carry_pair = 0, carry_kana = 0;
  const unsigned char* const first = p;
  while (p < stop && end - p >= 32) {
    const __m256i v = load32(p);
    // 0x81..0xFE lead a pair; 0x80 and 0xFF stand alone.
    const __m256i can_lead = _mm256_and_si256(at_least(v, 0x81), at_most(v, 0xFE));
    const std::uint32_t all_leads = lead_bits(bits_of(can_lead) & ~(carry_pair | carry_kana));
    // A 0x8E pair is its second byte as it is.
    const std::uint32_t kana = all_leads & bits_of(_mm256_cmpeq_epi8(v, splat(0x8E)));
    const std::uint32_t leads = all_leads & ~kana;
    const std::uint32_t trails = (leads << 1) | carry_pair;
    carry_pair = leads >> 31;
    carry_kana = kana >> 31;

    // Row and cell are the low seven bits. As a lead: (row + 1) / 2 + 0x70,
    // or 0xB0 from row 0x5F; as a trail: cell + 0x7E after an even row,
    // else cell + 0x1F up to 0x5F and cell + 0x20 past it.
    const __m256i seven = splat(0x7F);
    const __m256i row = _mm256_and_si256(v, seven);
    const __m256i base = _mm256_sub_epi8(splat(0xB0), _mm256_and_si256(at_most(row, 0x5E), splat(0x40)));
    const __m256i lead = _mm256_add_epi8(_mm256_avg_epu8(row, _mm256_setzero_si256()), base);
    const __m256i cell = row;
    // The byte before each (before the first block there is none to read,
    // and its first byte is no trail).
    const __m256i before = p == first ? previous_bytes(v) : load32(p - 1);
    const __m256i even_row = _mm256_cmpeq_epi8(_mm256_and_si256(before, splat(1)), _mm256_setzero_si256());
    const __m256i odd_add = _mm256_add_epi8(splat(0x20), at_most(cell, 0x5F));  // 0x1F or 0x20
    const __m256i trail = _mm256_add_epi8(cell, _mm256_blendv_epi8(odd_add, splat(0x7E), even_row));

    const __m256i w = _mm256_blendv_epi8(_mm256_blendv_epi8(v, lead, bytes_of(leads)), trail, bytes_of(trails));
    if (kana == 0) {
      store32(o, w);
      o += 32;
    } else {
      o += store_dropping(o, w, kana, 32);
    }
    p += 32;
  }
  // A pair cut by the last block is left to the caller, from its lead
  // (a katakana's lead wrote nothing).
  p -= carry_pair | carry_kana;
  o -= carry_pair;
  out = o;
  return p;
}

}  // namespace jconvert_detail

JCONVERT_WIDE_END

#else

namespace jconvert_detail {

bool have_wide_kernels() { return false; }

const unsigned char* sjis2euc_wide(const unsigned char* p, const unsigned char*, const unsigned char*,
                                   unsigned char*&) {
  return p;
}
const unsigned char* euc2sjis_wide(const unsigned char* p, const unsigned char*, const unsigned char*,
                                   unsigned char*&) {
  return p;
}

}  // namespace jconvert_detail

#endif
