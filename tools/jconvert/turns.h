// Counters that threads take turns by: a thread waits until a counter
// reaches its number, does its part, and moves the counter on. And parts
// that one thread at a time may be in, in any order.
//
// A waiting thread first spins for a short while before it sleeps: the
// turns come every few tens of microseconds, and a thread put to sleep and
// woken by another processor costs about as much again (more in a virtual
// machine, where an idle processor is halted). The spin is bounded, and
// after one that comes to nothing the next few waits sleep at once: where
// the threads share a processor (a busy machine, a container's quota) the
// one spinning would only keep the one it waits for from running.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace jconvert_cli {

class Turns {
 public:
  using Counter = std::atomic<std::uint32_t>;

  // Waits until counter reaches turn, or until stop(): false then.
  bool wait_for(const Counter& counter, std::uint32_t turn) {
    return wait([&] { return counter.load() == turn; });
  }

  void advance(Counter& counter, std::uint32_t turn) {
    counter.store(turn);
    wake();
  }

  // Enters a part that one thread at a time may be in, whoever comes first;
  // false when stopped instead.
  bool enter(std::atomic<bool>& busy) {
    return wait([&] { return !busy.exchange(true); });
  }

  void leave(std::atomic<bool>& busy) {
    busy.store(false);
    wake();
  }

  // Ends every wait, now and later.
  void stop() {
    stopped_.store(true);
    wake();
  }

 private:
  static constexpr std::chrono::microseconds kSpin{50};
  static constexpr int kUnspunAfterMiss = 16;

  template <typename Done>
  bool wait(const Done& done) {
    const auto ready = [&] { return stopped_.load() || done(); };
    bool spun = false;
    if (unspun_.load(std::memory_order_relaxed) > 0) {
      unspun_.fetch_sub(1, std::memory_order_relaxed);
    } else {
      spun = spin(ready);
      if (!spun) unspun_.store(kUnspunAfterMiss, std::memory_order_relaxed);
    }
    if (!spun && !ready()) {
      std::unique_lock lock(mutex_);
      ++sleepers_;
      changed_.wait(lock, ready);
      --sleepers_;
    }
    return !stopped_.load();
  }

  template <typename Ready>
  static bool spin(const Ready& ready) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (unsigned i = 1;; ++i) {
      if (ready()) return true;
      pause();
      if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
    }
  }

  static void pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  // A sleeper counts itself before it looks at the counter, and a mover
  // moves the counter before it looks for sleepers: one of them sees the
  // other. The lock then keeps the wake from falling between a sleeper's
  // look and its sleep.
  void wake() {
    if (sleepers_.load() == 0) return;
    { const std::lock_guard lock(mutex_); }
    changed_.notify_all();
  }

  std::atomic<bool> stopped_{false};
  std::atomic<int> unspun_{0};  // waits left that sleep at once, after a spin that came to nothing
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace jconvert_cli
