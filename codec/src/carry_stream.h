// A StreamConverter over a resumable pass: pass(p, end, last, out) converts
// from p up to end, appending to out, and returns where it stopped. With
// last false it may stop short of end at a character, escape, line end or
// group that the next piece completes; those bytes are carried over and
// handed in again in front of it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Jconvert.h"

namespace jconvert_detail {

template <typename Pass>
class CarryStream final : public StreamConverter {
 public:
  explicit CarryStream(Pass pass) : pass_(std::move(pass)) {}

  void Feed(std::string_view piece, std::string& out) override {
    const auto* p = reinterpret_cast<const unsigned char*>(piece.data());
    const unsigned char* const end = p + piece.size();
    // Settle the carried bytes on a small window of the piece first, so
    // the piece itself is never copied.
    while (!carry_.empty() && p < end) {
      const std::size_t held = carry_.size();
      const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(end - p), kWindow);
      carry_.append(reinterpret_cast<const char*>(p), take);
      const auto* c = reinterpret_cast<const unsigned char*>(carry_.data());
      const std::size_t used = static_cast<std::size_t>(pass_(c, c + carry_.size(), false, out) - c);
      if (used >= held) {
        p += used - held;
        carry_.clear();
      } else {
        carry_.erase(0, used);
        p += take;
      }
    }
    if (p < end) {
      const unsigned char* const stopped = pass_(p, end, false, out);
      carry_.assign(reinterpret_cast<const char*>(stopped), static_cast<std::size_t>(end - stopped));
    }
  }

  void Finish(std::string& out) override { FinishPart(out, SIZE_MAX); }

  // A pass whose state is that of a new one says so with at_rest().
  std::unique_ptr<StreamConverter> RestartHere() const override {
    if constexpr (requires { pass_.at_rest(); }) {
      if (carry_.empty() && !finished_ && pass_.at_rest()) return std::make_unique<CarryStream>(pass_);
    }
    return nullptr;
  }

  // A pass may leave zero bytes due after the last piece (put_zeros).
  bool FinishPart(std::string& out, std::size_t most) override {
    if (!finished_) {
      const auto* c = reinterpret_cast<const unsigned char*>(carry_.data());
      pass_(c, c + carry_.size(), true, out);
      carry_.clear();
      finished_ = true;
    }
    if constexpr (requires { pass_.put_zeros(out, most); }) {
      return pass_.put_zeros(out, most);
    } else {
      return true;
    }
  }

 private:
  // Enough to settle what any pass carries, a UU line of 45 bytes the most.
  static constexpr std::size_t kWindow = 64;

  Pass pass_;
  std::string carry_;
  bool finished_ = false;
};

template <typename Pass>
std::unique_ptr<StreamConverter> make_carry_stream(Pass pass) {
  return std::make_unique<CarryStream<Pass>>(std::move(pass));
}

}  // namespace jconvert_detail
