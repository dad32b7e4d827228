// Line-end detection and rewriting. Only the one convention named as the
// source is rewritten; other line ends in a mixed text stay as they are.
#include <cstring>
#include <string_view>

#include "Jconvert.h"
#include "carry_stream.h"

namespace {

std::string_view sequence_of(int retcode) {
  switch (retcode) {
    case RETCODE_CRLF: return "\r\n";
    case RETCODE_CR: return "\r";
    case RETCODE_LF: return "\n";
    default: return {};
  }
}

// Position of the next occurrence of `from` at or after pos, or npos.
std::size_t find_next(std::string_view text, std::string_view from, std::size_t pos) {
  const char first = from[0];
  while (pos < text.size()) {
    const void* hit = std::memchr(text.data() + pos, first, text.size() - pos);
    if (!hit) return std::string::npos;
    pos = static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
    if (from.size() == 1 || (pos + 1 < text.size() && text[pos + 1] == from[1])) return pos;
    ++pos;
  }
  return std::string::npos;
}

// Appends text to out with every `from` replaced by `to` (from not empty).
void rewrite_into(std::string_view text, std::string_view from, std::string_view to, std::string& out) {
  std::size_t count = 0;
  for (std::size_t p = find_next(text, from, 0); p != std::string::npos; p = find_next(text, from, p + from.size())) {
    ++count;
  }
  const std::size_t base = out.size();
  out.resize(base + text.size() - count * from.size() + count * to.size());
  char* w = out.data() + base;
  std::size_t pos = 0;
  for (std::size_t p = find_next(text, from, 0); p != std::string::npos; p = find_next(text, from, p + from.size())) {
    std::memcpy(w, text.data() + pos, p - pos);
    w += p - pos;
    if (!to.empty()) {  // an empty view's data() may be null
      std::memcpy(w, to.data(), to.size());
      w += to.size();
    }
    pos = p + from.size();
  }
  if (text.size() > pos) std::memcpy(w, text.data() + pos, text.size() - pos);
}

// Whether a rewrite from source to target changes anything.
bool rewrites(int source, int target) {
  return source != RETCODE_NONE && source != target && !sequence_of(source).empty();
}

std::string rewrite(const std::string& text, int source, int target) {
  if (!rewrites(source, target)) return text;
  std::string out;
  rewrite_into(text, sequence_of(source), sequence_of(target), out);
  return out;
}

// The convention of the first line end in text, or -1 when that needs the
// byte after the text's last (a CR at its end, with more to come).
int first_line_end(std::string_view text, bool last) {
  const std::size_t p = text.find_first_of("\r\n");
  if (p == std::string::npos) return RETCODE_NONE;
  if (text[p] == '\n') return RETCODE_LF;
  if (p + 1 < text.size()) return text[p + 1] == '\n' ? RETCODE_CRLF : RETCODE_CR;
  return last ? RETCODE_CR : -1;
}

// Rewrites the pieces from source (-1: the first line end decides) to target.
class LineEndPass {
 public:
  LineEndPass(int source, int target) : source_(source), target_(target) {}

  const unsigned char* operator()(const unsigned char* p, const unsigned char* end, bool last, std::string& out) {
    std::string_view text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    if (source_ < 0) {
      const int found = first_line_end(text, last);
      if (found == RETCODE_NONE) {
        out.append(text);  // no line end yet: nothing to rewrite
        return end;
      }
      if (found < 0) {  // a CR at the end of the piece: its follower decides
        out.append(text.substr(0, text.size() - 1));
        return end - 1;
      }
      source_ = found;
    }
    if (!rewrites(source_, target_)) {
      out.append(text);
      return end;
    }
    // A CR at the end may be the first half of a CR LF.
    const bool hold_cr = source_ == RETCODE_CRLF && !last && !text.empty() && text.back() == '\r';
    if (hold_cr) text.remove_suffix(1);
    rewrite_into(text, sequence_of(source_), sequence_of(target_), out);
    return p + text.size();
  }

 private:
  int source_;
  int target_;
};

}  // namespace

int ReturnCodeCheck(const std::string& text) { return first_line_end(text, true); }

std::string ConvertReturnCode(const std::string& text, int target) {
  return rewrite(text, ReturnCodeCheck(text), target);
}

std::string StrictConvertReturnCode(const std::string& text, int source, int target) {
  return rewrite(text, source, target);
}

std::unique_ptr<StreamConverter> ConvertReturnCodeStream(int target) {
  return jconvert_detail::make_carry_stream(LineEndPass(-1, target));
}

std::unique_ptr<StreamConverter> StrictConvertReturnCodeStream(int source, int target) {
  // A stated source below 0 is no convention: nothing is rewritten.
  return jconvert_detail::make_carry_stream(LineEndPass(source < 0 ? RETCODE_NONE : source, target));
}

void ReturnCodeDetector::Feed(std::string_view piece) {
  if (Decided() || piece.empty()) return;
  if (cr_last_) {
    result_ = piece[0] == '\n' ? RETCODE_CRLF : RETCODE_CR;
    return;
  }
  const int found = first_line_end(piece, false);
  if (found < 0) cr_last_ = true;
  else if (found != RETCODE_NONE) result_ = found;
}

int ReturnCodeDetector::Finish() {
  if (!Decided()) result_ = cr_last_ ? RETCODE_CR : RETCODE_NONE;
  return result_;
}
