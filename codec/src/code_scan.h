// The steps of InCodeCheck, resumable so that a text arriving in pieces is
// detected as it comes. Shared by InCodeCheck and its streaming forms.
#pragma once

#include <cstddef>

#include "Jconvert.h"

namespace jconvert_detail {

// Length of the run of plain bytes at s (0x08..0x7F but ESC): they decide
// nothing, and every conversion copies them as they are.
std::size_t plain_run(const unsigned char* s, std::size_t n);

// Position of the first binary byte (below 0x08, or 0xFF) in s[from, to), or to.
std::size_t prescan_binary(const unsigned char* s, std::size_t from, std::size_t to);

// The main scan: the result so far and where it goes on.
struct CodeScan {
  int code = JCODE_ASCII;
  std::size_t i = 0;    // the next byte to classify
  bool in_run = false;  // inside the run after 0xA1..0xDF 0xE0..0xEF
  std::size_t run = 0;  // the next byte of that run

  // Classifies the bytes of s[0, n) from i on while the result is undecided.
  // With last false, more bytes follow n: the scan stops before a step whose
  // outcome a later byte could change, and goes on from there when called
  // again with more of the same text.
  void advance(const unsigned char* s, std::size_t n, bool last);

  bool decided() const { return code != JCODE_ASCII && code != JCODE_EUC_OR_SJIS; }

 private:
  bool finish_run(const unsigned char* s, std::size_t n, bool last);
};

}  // namespace jconvert_detail
