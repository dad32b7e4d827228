// The result string of a transfer encoding, sized once and zero-filled.
#pragma once

#include <cstddef>
#include <string>

#include "huge_pages.h"

namespace jconvert_detail {

inline void size_result(std::string& s, std::size_t len) {
  if (len >= kHugePageWorthy) {
    s.reserve(len);
    advise_huge_pages(s);
  }
  s.resize(len);
}

// Room for a result of len bytes that is then appended to.
inline void reserve_result(std::string& s, std::size_t len) {
  s.reserve(len);
  advise_huge_pages(s);
}

}  // namespace jconvert_detail
