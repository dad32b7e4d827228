// EUC-JP <-> Shift_JIS. Half-width katakana keep their width: 0x8E k in EUC-JP
// is the single byte k in Shift_JIS.
#include "Jconvert.h"
#include "byte_writer.h"
#include "charcode_kernels.h"
#include "jis_arith.h"
#include "wide_kernels.h"

using namespace jconvert_detail;

namespace {

#if defined(JCONVERT_SIMD)
// Lanes whose first byte starts an EUC-JP pair other than 0x8E:
// 0x81..0xFE, as euc2sjis pairs them.
__m128i euc_pair_lanes(__m128i v) {
  // Each 16-bit lane holds two bytes, its first in the low half; masked to 0x00FF it is a value
  // 0..255, so the signed 16-bit compares below read it correctly.
  const __m128i lead = _mm_and_si128(v, _mm_set1_epi16(0x00FF));
  const __m128i pair =
      _mm_and_si128(_mm_cmpgt_epi16(lead, _mm_set1_epi16(0x80)), _mm_cmplt_epi16(lead, _mm_set1_epi16(0xFF)));
  const __m128i kana = _mm_cmpeq_epi16(lead, _mm_set1_epi16(0x8E));
  // 0x8E lanes are dropped because the scalar path turns them into one katakana byte, not a pair;
  // e.g. lane 0xB0 0xA1 gives all ones, and lane 0x8E 0xB1 gives zero.
  return _mm_andnot_si128(kana, pair);
}
#endif

}  // namespace

namespace jconvert_detail {

template <bool wide>
const unsigned char* euc2sjis_pass(const unsigned char* p, const unsigned char* const end, bool last, ByteWriter& out) {
  while (p < end) {
    const unsigned char* const stop = p + std::min<std::size_t>(static_cast<std::size_t>(end - p), kBlock);
    // EUC-JP never grows into Shift_JIS (pairs stay pairs, and 0x8E pairs shrink to one byte), so
    // the block's size is enough room; the slack covers 16-byte stores of which only part is kept.
    // A pair may run one byte past stop, and the next block starts after it.
    unsigned char* o = out.room(static_cast<std::size_t>(stop - p) + 2 * kSlack);
    while (p < stop) {
      if constexpr (wide) {
        // The wide kernel converts what it can in 32-byte blocks; if it stops short, one step runs
        // below and the kernel is tried again.
        p = euc2sjis_wide(p, stop, end, o);
        if (p >= stop) break;
      }
      const unsigned char c = *p;
      if (c < 0x80) {
        const std::size_t k = copy_ascii(p, end, o);
        p += k;
        o += k;
        continue;
      }
#if defined(JCONVERT_SIMD)
      if (end - p >= 16) {
        // All sixteen bytes are converted; the pairs that really are pairs are kept.
        const __m128i v = load16(p);
        const __m128i pairs = euc_pair_lanes(v);
        store16(o, jis_to_sjis_x8(_mm_and_si128(v, _mm_set1_epi8(0x7F))));
        // With zero kept bytes, this step is left to the single-byte cases below.
        if (const std::size_t k = kept_bytes(pairs)) {
          p += k;
          o += k;
          continue;
        }
      }
#endif
      if (c == 0x80 || c == 0xFF) {
        *o++ = c;
        ++p;
      } else if (p + 1 == end) {
        // A lead whose trail is in the next piece: the output so far is committed and p returned,
        // so the caller hands this byte in again.
        if (!last) {
          out.commit(o);
          return p;
        }
        *o++ = c;  // a lead byte left alone at the end
        ++p;
      } else if (c == 0x8E) {
        *o++ = p[1];
        p += 2;
      } else {
        // e.g. 0xB0 0xA1 is JIS 0x30 0x21, which in Shift_JIS is 0x88 0x9F.
        const BytePair q = jis_to_sjis_fast(c & 0x7F, p[1] & 0x7F);
        o[0] = q.first;
        o[1] = q.second;
        o += 2;
        p += 2;
      }
    }
    out.commit(o);
  }
  return p;
}

template <bool wide>
const unsigned char* sjis2euc_pass(const unsigned char* p, const unsigned char* const end, bool last, ByteWriter& out) {
  while (p < end) {
    const unsigned char* const stop = p + std::min<std::size_t>(static_cast<std::size_t>(end - p), kBlock);
    // Room is doubled because each half-width katakana byte becomes two.
    unsigned char* o = out.room(2 * static_cast<std::size_t>(stop - p) + 2 * kSlack);
    while (p < stop) {
      if constexpr (wide) {
        p = sjis2euc_wide(p, stop, end, o);
        if (p >= stop) break;
      }
      const unsigned char c = *p;
      if (c < 0x80) {
        const std::size_t k = copy_ascii(p, end, o);
        p += k;
        o += k;
        continue;
      }
#if defined(JCONVERT_SIMD)
      if (end - p >= 16) {
        const __m128i v = load16(p);
        const __m128i pairs = sjis_pair_lanes(v);
        // JIS bytes are below 0x80, so the xor sets the high bit, the same as the +0x80 of the
        // scalar path.
        store16(o, _mm_xor_si128(sjis_to_jis_x8(v), _mm_set1_epi8(static_cast<char>(0x80))));
        if (const std::size_t k = kept_bytes(pairs)) {
          p += k;
          o += k;
          continue;
        }
      }
#endif
      // Half-width katakana are single bytes in Shift_JIS, so they are tested before the pair
      // cases.
      if (c >= 0xA1 && c <= 0xDF) {
        o[0] = 0x8E;
        o[1] = c;
        o += 2;
        ++p;
      } else if (p + 1 == end) {
        if (!last) {
          out.commit(o);
          return p;
        }
        *o++ = c;  // lead byte left alone at the end
        ++p;
      } else {
        const BytePair q = sjis_to_jis_fast(c, p[1]);
        o[0] = static_cast<unsigned char>(q.first + 0x80);
        o[1] = static_cast<unsigned char>(q.second + 0x80);
        o += 2;
        p += 2;
      }
    }
    out.commit(o);
  }
  return p;
}

// The AVX2 check runs on each call; state is unused because neither code has modes.
const unsigned char* pass_euc2sjis(const unsigned char* p, const unsigned char* end, bool last, CodeState&,
                                   ByteWriter& out) {
  return have_wide_kernels() ? euc2sjis_pass<true>(p, end, last, out) : euc2sjis_pass<false>(p, end, last, out);
}

const unsigned char* pass_sjis2euc(const unsigned char* p, const unsigned char* end, bool last, CodeState&,
                                   ByteWriter& out) {
  return have_wide_kernels() ? sjis2euc_pass<true>(p, end, last, out) : sjis2euc_pass<false>(p, end, last, out);
}

const unsigned char* pass_euc2sjis_narrow(const unsigned char* p, const unsigned char* end, bool last, CodeState&,
                                          ByteWriter& out) {
  return euc2sjis_pass<false>(p, end, last, out);
}

const unsigned char* pass_sjis2euc_narrow(const unsigned char* p, const unsigned char* end, bool last, CodeState&,
                                          ByteWriter& out) {
  return sjis2euc_pass<false>(p, end, last, out);
}

}  // namespace jconvert_detail

// Nothing grows from EUC-JP to Shift_JIS. From Shift_JIS a katakana byte
// doubles; text with few katakana stays close to its own size, and the
// writer grows for the rest.
std::string euc2sjis(const std::string& text) { return run_whole(pass_euc2sjis, text, text.size()); }

std::string sjis2euc(const std::string& text) {
  // Room for one katakana in sixteen beyond the text: 1600 bytes reserve 1700 plus kSlack.
  return run_whole(pass_sjis2euc, text, text.size() + text.size() / 16 + kSlack);
}
