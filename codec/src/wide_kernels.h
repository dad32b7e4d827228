// 32-byte kernels for the character code conversions, for CPUs with AVX2.
//
// Each kernel converts whole 32-byte blocks of mixed text (ASCII, pairs,
// their boundaries found with bit arithmetic instead of a branch a
// character) from p, a character boundary, while 32 bytes remain before end
// and p is short of stop, and returns where it stopped (a lead byte of the
// last block waits for the next), having advanced o by what it wrote. o
// needs room for twice the bytes converted plus 64.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__)
#define JCONVERT_WIDE 1
// Code between these is compiled for AVX2 whatever the build's target.
#if defined(__clang__)
#define JCONVERT_WIDE_BEGIN _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi\"))), apply_to = function)")
#define JCONVERT_WIDE_END _Pragma("clang attribute pop")
#else
#define JCONVERT_WIDE_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi\")")
#define JCONVERT_WIDE_END _Pragma("GCC pop_options")
#endif
#endif

namespace jconvert_detail {

// Whether this CPU runs the kernels below. Cheap enough to ask once a call.
bool have_wide_kernels();

const unsigned char* sjis2euc_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                   unsigned char*& o);
const unsigned char* euc2sjis_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                   unsigned char*& o);

// JIS to Shift_JIS and to EUC-JP from p, a character boundary that is not
// right after an escape sequence, in the mode two_byte (updated by the
// escape sequences passed). Stops in front of an escape sequence other than
// ESC $ x and ESC ( x, or one followed by ESC.
const unsigned char* jis2sjis_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                   unsigned char*& o, bool& two_byte);
const unsigned char* jis2euc_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                  unsigned char*& o, bool& two_byte);

// Shift_JIS and EUC-JP to JIS from p, a character boundary, writing an
// escape sequence wherever the mode (two_byte, updated) changes. Stops at a
// katakana, and where o's room, counted to stop, would no longer hold a
// whole block: o needs room for five times the bytes up to stop.
const unsigned char* sjis2jis_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                   unsigned char*& o, bool& two_byte);
const unsigned char* euc2jis_wide(const unsigned char* p, const unsigned char* stop, const unsigned char* end,
                                  unsigned char*& o, bool& two_byte);

}  // namespace jconvert_detail
