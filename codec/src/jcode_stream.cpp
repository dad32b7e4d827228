// Character code conversion and detection over a text that arrives in pieces.
#include <algorithm>
#include <cstdint>

#include "Jconvert.h"
#include "carry_stream.h"
#include "charcode_kernels.h"
#include "code_scan.h"

namespace jconvert_detail {
namespace {

// InCodeCheck as the pieces come. Leading plain bytes are only counted:
// they decide nothing. From the first other byte on the text is held, since
// the pre-scan and the main scan may both need to look back at it, until
// the result can no longer change.
class StreamDetection {
 public:
  // Leading plain bytes of piece are passed to plain_out (when given) while
  // nothing is held yet; the rest is held and scanned.
  void feed(std::string_view piece, std::string* plain_out) {
    if (result_ >= 0) return;
    if (held_.empty() && !scan_.in_run) {
      const std::size_t k = plain_run(reinterpret_cast<const unsigned char*>(piece.data()), piece.size());
      if (plain_out) plain_out->append(piece.data(), k);
      prescan_left_ -= static_cast<std::int64_t>(k);
      piece.remove_prefix(k);
      if (piece.empty()) return;
    }
    held_.append(piece);
    look();
  }

  bool decided() const { return result_ >= 0; }
  int result() const { return result_; }

  int finish() {
    if (result_ < 0) {
      scan_.advance(bytes(held_), held_.size(), true);
      result_ = scan_.code;
    }
    return result_;
  }

  std::string& held() { return held_; }
  void release() { std::string().swap(held_); }

  // Forgets the held bytes that neither scan will look at again.
  void drop_looked_at() {
    std::size_t drop = std::min(scan_.in_run ? scan_.run : scan_.i, held_.size());
    if (prescan_left_ > 0) drop = std::min(drop, prescanned_);
    if (drop == 0) return;
    held_.erase(0, drop);
    if (scan_.in_run) scan_.run -= drop;
    else scan_.i -= drop;
    prescanned_ -= std::min(prescanned_, drop);  // past the pre-scan it no longer counts
    prescan_left_ -= static_cast<std::int64_t>(drop);
  }

 private:
  void look() {
    const unsigned char* s = bytes(held_);
    const std::size_t n = held_.size();
    // The pre-scan covers positions followed by another byte only.
    if (prescan_left_ > 0) {
      const std::size_t to = std::min(static_cast<std::size_t>(prescan_left_), n - 1);
      if (prescanned_ < to) {
        if (prescan_binary(s, prescanned_, to) < to) {
          result_ = JCODE_BINARY;
          return;
        }
        prescanned_ = to;
      }
    }
    scan_.advance(s, n, false);
    const bool prescan_done = prescan_left_ <= 0 || prescanned_ >= static_cast<std::size_t>(prescan_left_);
    if (scan_.decided() && (prescan_done || scan_.code == JCODE_BINARY)) result_ = scan_.code;
  }

  std::string held_;
  std::int64_t prescan_left_ = STRICT_CHECK_LEN;  // pre-scan positions from held_[0] on
  std::size_t prescanned_ = 0;                    // held_ positions the pre-scan has passed
  CodeScan scan_;
  int result_ = -1;
};

class NoOutput final : public StreamConverter {
 public:
  void Feed(std::string_view, std::string&) override {}
  void Finish(std::string&) override {}
  std::unique_ptr<StreamConverter> RestartHere() const override { return std::make_unique<NoOutput>(); }
};

class Unchanged final : public StreamConverter {
 public:
  void Feed(std::string_view piece, std::string& out) override { out.append(piece); }
  void Finish(std::string&) override {}
  std::unique_ptr<StreamConverter> RestartHere() const override { return std::make_unique<Unchanged>(); }
};

// A code pass with its state, for CarryStream.
struct CodeStreamPass {
  CodePass pass;
  CodeState state;

  const unsigned char* operator()(const unsigned char* p, const unsigned char* end, bool last, std::string& out) {
    ByteWriter writer(out, static_cast<std::size_t>(end - p) + kSlack);
    const unsigned char* stopped = pass(p, end, last, state, writer);
    writer.finish();
    return stopped;
  }
  bool at_rest() const { return !state.two_byte && !state.after_escape; }
};

class DetectThenConvert final : public StreamConverter {
 public:
  explicit DetectThenConvert(int target) : target_(target) {}

  void Feed(std::string_view piece, std::string& out) override {
    if (then_) return then_->Feed(piece, out);
    detection_.feed(piece, &out);
    if (detection_.decided()) start(detection_.result(), out);
  }

  void Finish(std::string& out) override {
    if (!then_) start(detection_.finish(), out);
    then_->Finish(out);
  }

  // Once decided, the rest is the chosen conversion's.
  std::unique_ptr<StreamConverter> RestartHere() const override { return then_ ? then_->RestartHere() : nullptr; }

 private:
  void start(int source, std::string& out) {
    then_ = StrictConvertJCodeStream(source, target_);
    then_->Feed(detection_.held(), out);
    detection_.release();
  }

  int target_;
  StreamDetection detection_;
  std::unique_ptr<StreamConverter> then_;
};

}  // namespace
}  // namespace jconvert_detail

using namespace jconvert_detail;

std::unique_ptr<StreamConverter> StrictConvertJCodeStream(int source, int target) {
  if (gives_empty(source, target)) return std::make_unique<NoOutput>();
  const CodePass pass = code_conversion(source, target).pass;
  if (!pass) return std::make_unique<Unchanged>();
  return make_carry_stream(CodeStreamPass{pass, {}});
}

std::unique_ptr<StreamConverter> ConvertJCodeStream(int target) { return std::make_unique<DetectThenConvert>(target); }

class CodeDetector::Impl {
 public:
  StreamDetection detection;
};

CodeDetector::CodeDetector() : impl_(std::make_unique<Impl>()) {}
CodeDetector::~CodeDetector() = default;

void CodeDetector::Feed(std::string_view piece) {
  impl_->detection.feed(piece, nullptr);
  impl_->detection.drop_looked_at();
}

bool CodeDetector::Decided() const { return impl_->detection.decided(); }

int CodeDetector::Finish() { return impl_->detection.finish(); }
