/*
 * Picks and runs the whole-string conversion for a source and target code, the source either given
 * or found by InCodeCheck. code_conversion pairs each pass with its whole function so that
 * streaming and whole-string conversion agree. Both JIS sources share the JIS pairs, and JIS83 is
 * the only JIS target with a conversion.
 */
#include "Jconvert.h"
#include "charcode_kernels.h"

namespace jconvert_detail {
namespace {

bool is_target(int code) { return code == JCODE_JIS83 || code == JCODE_EUC || code == JCODE_SJIS; }

}  // namespace

CodeConversion code_conversion(int source, int target) {
  switch (source) {
    case JCODE_JIS83:
    case JCODE_JIS78:
      if (target == JCODE_EUC) return {pass_jis2euc, jis2euc};
      if (target == JCODE_SJIS) return {pass_jis2sjis, jis2sjis};
      return {};
    case JCODE_EUC:
      if (target == JCODE_JIS83) return {pass_euc2jis83, euc2jis83};
      if (target == JCODE_SJIS) return {pass_euc2sjis, euc2sjis};
      return {};
    case JCODE_SJIS:
      if (target == JCODE_JIS83) return {pass_sjis2jis83, sjis2jis83};
      if (target == JCODE_EUC) return {pass_sjis2euc, sjis2euc};
      return {};
    default: return {};
  }
}

bool gives_empty(int source, int target) { return is_target(target) && source > JCODE_EUC_OR_SJIS; }

}  // namespace jconvert_detail

namespace {

std::string convert(const std::string& text, int source, int target) {
  if (jconvert_detail::gives_empty(source, target)) return {};
  const auto conversion = jconvert_detail::code_conversion(source, target);
  // Any pair that code_conversion does not list, a same-code pair included, returns the text
  // unchanged.
  return conversion.whole ? conversion.whole(text) : text;
}

}  // namespace

std::string ConvertJCode(const std::string& text, int target) { return convert(text, InCodeCheck(text), target); }

std::string StrictConvertJCode(const std::string& text, int source, int target) {
  return convert(text, source, target);
}
