// MIME header encoded-words in ISO-2022-JP with the B encoding.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "Jconvert.h"
#include "byte_writer.h"
#include "carry_stream.h"
#include "mime_header.h"

namespace jconvert_detail {

bool is_cp932_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace jconvert_detail

namespace {

using namespace jconvert_detail;

constexpr char kPrefix[] = "=?ISO-2022-JP?B?";
constexpr std::size_t kPrefixLen = sizeof kPrefix - 1;
constexpr char kEscRoman[] = "\x1B(J";

unsigned char ascii_upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 0x20) : c; }

// Position of the first prefix at or after from, letters in any case; npos
// when there is none.
std::size_t find_prefix(std::string_view s, std::size_t from) {
  const std::size_t n = s.size();
  while (n - from >= kPrefixLen) {
    const void* eq = std::memchr(s.data() + from, '=', n - from - kPrefixLen + 1);
    if (!eq) return std::string::npos;
    const std::size_t p = static_cast<std::size_t>(static_cast<const char*>(eq) - s.data());
    std::size_t k = 1;
    while (k < kPrefixLen && ascii_upper(static_cast<unsigned char>(s[p + k])) == kPrefix[k]) ++k;
    if (k == kPrefixLen) return p;
    from = p + 1;
  }
  return std::string::npos;
}

// Length of the longest tail of s that begins a prefix (shorter than one).
std::size_t prefix_start_at_end(std::string_view s) {
  for (std::size_t k = std::min(s.size(), kPrefixLen - 1); k > 0; --k) {
    std::size_t j = 0;
    while (j < k && ascii_upper(static_cast<unsigned char>(s[s.size() - k + j])) == kPrefix[j]) ++j;
    if (j == k) return k;
  }
  return 0;
}

// CreateHeaderString as the pieces come: a run of double-byte characters
// goes through the JIS encoder and Base64 as it arrives.
class CreatePass {
 public:
  const unsigned char* operator()(const unsigned char* p, const unsigned char* end, bool last, std::string& out) {
    while (p < end) {
      if (!run_jis_) {
        const unsigned char* q = p;
        while (q < end && !is_cp932_lead_byte(*q)) ++q;
        out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p));
        p = q;
        if (p == end) break;
        if (p + 1 == end) {
          if (!last) return p;             // a lead byte waits for its trail
          out += static_cast<char>(*p++);  // no character: stays as it is
          break;
        }
        out += kPrefix;
        run_jis_ = StrictConvertJCodeStream(JCODE_SJIS, JCODE_JIS83);
        run_base64_ = EncodeBase64Stream(std::string());
      }
      const unsigned char* q = p;
      while (q + 1 < end && is_cp932_lead_byte(*q)) q += 2;
      jis_.clear();
      run_jis_->Feed(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(q - p)), jis_);
      run_base64_->Feed(jis_, out);
      p = q;
      const bool run_goes_on = p == end || (p + 1 == end && is_cp932_lead_byte(*p));
      if (run_goes_on && !last) return p;
      end_run(out);
    }
    if (last && run_jis_) end_run(out);
    return p;
  }

 private:
  void end_run(std::string& out) {
    jis_.clear();
    run_jis_->Finish(jis_);
    run_base64_->Feed(jis_, out);
    run_base64_->Finish(out);
    out += "?=";
    run_jis_.reset();
    run_base64_.reset();
  }

  std::unique_ptr<StreamConverter> run_jis_;  // set inside a run
  std::unique_ptr<StreamConverter> run_base64_;
  std::string jis_;
};

// DecodeHeaderString as the pieces come. An encoded-word is held from its
// prefix to its closing "?="; one that never closes is text, and so is all
// that follows it, less any prefixes.
class DecodePass {
 public:
  const unsigned char* operator()(const unsigned char* p, const unsigned char* end, bool last, std::string& out) {
    const std::string_view text(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
    std::size_t pos = 0;
    while (pos < text.size()) {
      if (!in_word_) {
        const std::size_t at = find_prefix(text, pos);
        if (at == std::string_view::npos) {
          const std::size_t keep = last ? 0 : prefix_start_at_end(text.substr(pos));
          out.append(text.substr(pos, text.size() - keep - pos));
          return end - keep;
        }
        out.append(text.substr(pos, at - pos));
        pos = at + kPrefixLen;
        in_word_ = true;
      } else {
        const std::size_t close = text.find("?=", pos);
        if (close == std::string_view::npos) {
          const std::size_t keep = !last && text.back() == '?' ? 1 : 0;
          word_.append(text.substr(pos, text.size() - keep - pos));
          if (!last) return end - keep;
          break;
        }
        word_.append(text.substr(pos, close - pos));
        out += DecodeBase64(word_);
        out += kEscRoman;
        word_.clear();
        in_word_ = false;
        pos = close + 2;
      }
    }
    if (last && in_word_) {
      // No "?=" follows: the word and the rest are text without prefixes.
      out += DecodeHeaderString(word_);
      word_.clear();
      in_word_ = false;
    }
    return end;
  }

 private:
  bool in_word_ = false;
  std::string word_;  // the encoded text of the open word
};

}  // namespace

// Runs of double-byte characters become one encoded-word each, with nothing
// added around it. A lead byte with no byte after it is no character: it
// stays in the text as it is rather than being turned into one.
std::string CreateHeaderString(const std::string& sjisText) {
  const unsigned char* s = bytes(sjisText);
  const std::size_t n = sjisText.size();
  std::string result;
  std::size_t i = 0;
  while (i < n) {
    const std::size_t plain = i;
    while (i < n && !(is_cp932_lead_byte(s[i]) && i + 1 < n)) ++i;
    result.append(sjisText, plain, i - plain);
    if (i == n) break;
    const std::size_t run = i;
    while (i + 1 < n && is_cp932_lead_byte(s[i])) i += 2;
    result += kPrefix;
    result += EncodeBase64(sjis2jis83(sjisText.substr(run, i - run)));
    result += "?=";
  }
  return result;
}

// One pass from left to right: the decoded bytes of a word are never
// searched again, so a word can neither be decoded twice nor be pieced
// together from decoded bytes and the text around them.
std::string DecodeHeaderString(const std::string& headerValue) {
  std::size_t p = find_prefix(headerValue, 0);
  if (p == std::string::npos) return headerValue;
  std::string result;
  std::size_t from = 0;
  // Once no "?=" follows a prefix, none follows any later one: not looking
  // again keeps a value of many unclosed prefixes linear.
  bool closing_left = true;
  while (p != std::string::npos) {
    result.append(headerValue, from, p - from);
    const std::size_t start = p + kPrefixLen;
    const std::size_t end = closing_left ? headerValue.find("?=", start) : std::string::npos;
    closing_left = end != std::string::npos;
    if (end == std::string::npos) {
      // No closing "?=": the prefix goes, the rest stays as plain text.
      from = start;
    } else {
      result += DecodeBase64(headerValue.substr(start, end - start));
      result += kEscRoman;
      from = end + 2;
    }
    p = find_prefix(headerValue, from);
  }
  result.append(headerValue, from, std::string::npos);
  return result;
}

std::unique_ptr<StreamConverter> CreateHeaderStringStream() { return make_carry_stream(CreatePass()); }

std::unique_ptr<StreamConverter> DecodeHeaderStringStream() { return make_carry_stream(DecodePass()); }
