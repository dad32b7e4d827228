#include "segment_workers.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "Jconvert.h"
#include "turns.h"

namespace jconvert_cli {
namespace {

// A segment ends after the last line end in this many bytes before the end
// of its block; a block without one there is not cut, and the converter
// then rarely is at rest at its end. Units are smaller.
constexpr std::size_t kTailMost = 4096;

class Segments {
 public:
  Segments(Input& input, StreamConverter& stream, std::size_t block_size, unsigned threads, SegmentCut cut)
      : input_(input),
        block_size_(block_size),
        threads_(threads),
        cut_(cut),
        chain_(&stream),
        fresh_(stream.RestartHere()) {
    carry_.reserve(kTailMost);
    fresh_ready_.store(fresh_.get());
  }

  PipelineResult run() {
    std::vector<std::thread> others;
    try {
      for (unsigned t = 1; t < threads_; ++t) others.emplace_back([this] { work(); });
    } catch (...) {
      turns_.stop();
      for (std::thread& other : others) other.join();
      throw;
    }
    work();
    for (std::thread& other : others) other.join();
    if (failure_) std::rethrow_exception(failure_);
    if (write_error_ != 0) return {PipelineResult::kWriteFailed, write_error_};
    if (read_error_ != 0) return {PipelineResult::kReadFailed, read_error_};
    return {};
  }

 private:
  // What one thread keeps from segment to segment.
  struct Worker {
    std::unique_ptr<char[]> block;  // kTailMost bytes for the carry in front, then the block
    std::string out;
    std::unique_ptr<StreamConverter> guess;  // the new converter, kept if it was right
  };

  void work() {
    try {
      Worker worker;
      worker.block.reset(new char[kTailMost + block_size_]);
      while (take_segment(worker)) {
      }
    } catch (...) {
      {
        const std::lock_guard lock(failure_mutex_);
        if (!failure_) failure_ = std::current_exception();
      }
      turns_.stop();
    }
  }

  // Reads the next segment, converts it and writes it in its turn; false
  // once there is nothing more to do. Whichever thread is free reads next,
  // so one that is kept from running holds up no reading.
  bool take_segment(Worker& w) {
    if (!turns_.enter(reading_)) return false;
    const std::uint32_t s = next_++;
    if (s > last_) {  // the input ended in a segment before
      turns_.leave(reading_);
      return false;
    }
    const std::string_view segment = read_segment(w, s);
    const bool last = s == last_;
    turns_.leave(reading_);

    // Converted ahead by a new converter, in case the one before ends at
    // rest; the first ready to be restarted has been kept for that.
    w.out.clear();
    w.guess.reset();
    if (s > 0) {
      if (const StreamConverter* fresh = fresh_ready_.load(std::memory_order_acquire)) {
        w.guess = fresh->RestartHere();
        if (w.guess) w.guess->Feed(segment, w.out);
      }
    }

    if (!turns_.wait_for(chain_turn_, s)) return false;
    if (s == 0 || !w.guess || !chain_at_rest_) {
      w.out.clear();
      chain_->Feed(segment, w.out);
    } else {
      chain_owned_ = std::move(w.guess);
      chain_ = chain_owned_.get();
    }
    if (!last) {
      std::unique_ptr<StreamConverter> restarted = chain_->RestartHere();
      chain_at_rest_ = restarted != nullptr;
      if (restarted && !fresh_) {
        fresh_ = std::move(restarted);
        fresh_ready_.store(fresh_.get(), std::memory_order_release);
      }
    }
    turns_.advance(chain_turn_, s + 1);

    if (!turns_.wait_for(write_turn_, s) || !write(w.out)) return false;
    // The rest in parts: a decoder's zero bytes can be as long as its
    // input. Not after a failed read, which ends the output where it is.
    for (bool done = !last || read_error_ != 0; !done;) {
      w.out.clear();
      done = chain_->FinishPart(w.out, block_size_);
      if (!write(w.out)) return false;
    }
    turns_.advance(write_turn_, s + 1);
    return !last;
  }

  // Writes out in the write turn; on failure stops every thread.
  bool write(const std::string& out) {
    if (write_stdout(out)) return true;
    write_error_ = errno;
    turns_.stop();
    return false;
  }

  // Reads the block of segment s behind what the last one carried over, and
  // carries over what follows its last line end. Sets last_ when the input
  // ends (or fails) here.
  std::string_view read_segment(Worker& w, std::uint32_t s) {
    char* const block = w.block.get() + kTailMost;
    char* const begin = block - carry_.size();
    std::memcpy(begin, carry_.data(), carry_.size());
    const long got = input_.read(block, block_size_);
    if (got <= 0) {
      if (got < 0) read_error_ = errno;
      last_ = s;
      carry_.clear();
      return {begin, static_cast<std::size_t>(block - begin)};
    }
    char* const end = block + got;
    char* const cut = cut_at(begin, end);
    carry_.assign(cut, static_cast<std::size_t>(end - cut));
    return {begin, static_cast<std::size_t>(cut - begin)};
  }

  // Where the segment from begin to end stops; the rest, less than
  // kTailMost bytes, goes in front of the next.
  char* cut_at(char* begin, char* end) const {
    const std::size_t size = static_cast<std::size_t>(end - begin);
    if (cut_.unit > 0) return begin + (cut_.unit < kTailMost ? size - size % cut_.unit : size);
    const std::size_t tail = std::min(size, kTailMost);
    void* const line_end = ::memrchr(end - tail, '\n', tail);
    return line_end ? static_cast<char*>(line_end) + 1 : end;
  }

  Input& input_;
  const std::size_t block_size_;
  const unsigned threads_;
  const SegmentCut cut_;
  Turns turns_;
  std::atomic<bool> reading_{false};
  Turns::Counter chain_turn_{0};
  Turns::Counter write_turn_{0};

  // The reading thread's.
  std::uint32_t next_ = 0;  // the segment read next
  std::string carry_;       // what followed the last line end of the block before
  std::uint32_t last_ = UINT32_MAX;
  int read_error_ = 0;

  // The holder of the chain turn's: the converter that ended the segment
  // before, and whether it could have been restarted there.
  StreamConverter* chain_;
  std::unique_ptr<StreamConverter> chain_owned_;
  bool chain_at_rest_ = false;
  // A converter ready to be restarted, never fed: set once, then only read.
  std::unique_ptr<StreamConverter> fresh_;
  std::atomic<const StreamConverter*> fresh_ready_{nullptr};

  int write_error_ = 0;
  std::mutex failure_mutex_;
  std::exception_ptr failure_;
};

}  // namespace

unsigned segment_threads() {
  cpu_set_t cpus;
  if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  return static_cast<unsigned>(std::min(CPU_COUNT(&cpus), 4));
}

PipelineResult convert_in_segments(Input& input, StreamConverter& stream, std::size_t block_size, unsigned threads,
                                   SegmentCut cut) {
  Segments segments(input, stream, block_size, threads, cut);
  return segments.run();
}

}  // namespace jconvert_cli
