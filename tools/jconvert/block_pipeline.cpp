#include "block_pipeline.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>

#include "Jconvert.h"

namespace jconvert_cli {
namespace {

// Blocks queued each way: enough for the reader and the writer to work in
// bursts of half of them while this thread converts the rest.
constexpr std::size_t kDepth = 4;

// Slots passed in order from one producer thread to one consumer thread.
// Each side works on its slot outside the lock: the producer's next slot is
// never one the consumer holds.
//
// A producer that found every slot full is woken only once half of them are
// free, and then fills them in one go. Woken for each slot, a reader that
// keeps ahead of the conversion sleeps and wakes once a block, and the
// scheduler tends to run it on the converting thread's core, one after the
// other; the conversion then waits for every read.
template <typename Slot>
class Handoff {
 public:
  // Producer: the slot to fill next, once one is free; nullptr once stopped.
  // Until it is published, the same slot again.
  Slot* free_slot() {
    std::unique_lock lock(mutex_);
    not_full_.wait(lock, [&] { return stopped_ || count_ < kDepth; });
    return stopped_ ? nullptr : &slots_[(head_ + count_) % kDepth];
  }
  // Producer: hands the slot from free_slot() on.
  void publish() {
    {
      std::lock_guard lock(mutex_);
      ++count_;
    }
    not_empty_.notify_one();
  }
  // Producer: nothing follows; error says why (0 for the end of the data).
  void close(int error) {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      error_ = error;
    }
    not_empty_.notify_one();
  }
  // Consumer: the oldest published slot; nullptr once stopped, or once it
  // is closed and every slot taken.
  Slot* next_slot() {
    std::unique_lock lock(mutex_);
    not_empty_.wait(lock, [&] { return stopped_ || count_ > 0 || closed_; });
    return stopped_ || count_ == 0 ? nullptr : &slots_[head_];
  }
  // Consumer: gives the slot from next_slot() back.
  void release() {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      head_ = (head_ + 1) % kDepth;
      --count_;
      wake = count_ == kDepth / 2;
    }
    if (wake) not_full_.notify_one();
  }
  // Either side: ends the handoff, waking whoever waits on it.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    not_full_.notify_all();
    not_empty_.notify_all();
  }
  // The error given to close(), once next_slot() has returned nullptr.
  int error() {
    std::lock_guard lock(mutex_);
    return error_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable not_full_;
  std::condition_variable not_empty_;
  std::array<Slot, kDepth> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  bool closed_ = false;
  bool stopped_ = false;
  int error_ = 0;
};

struct InputBlock {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};

class Pipeline {
 public:
  Pipeline(Input& input, std::size_t block_size) : input_(input), block_size_(block_size) {
    // A reader waiting on a pipe or terminal would never see a stop flag:
    // it waits in poll() on this pipe too.
    if (::pipe2(wake_, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
    try {
      writer_ = std::thread([this] { write_loop(); });
      reader_ = std::thread([this] { read_loop(); });
    } catch (...) {
      stop();
      if (writer_.joinable()) writer_.join();
      close_wake();
      throw;
    }
  }

  // Joins on every way out, an exception from the converter included.
  ~Pipeline() {
    stop();
    if (reader_.joinable()) reader_.join();
    if (writer_.joinable()) writer_.join();
    close_wake();
  }

  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  PipelineResult run(StreamConverter& stream) {
    bool complete = false;
    for (;;) {
      InputBlock* in = blocks_.next_slot();
      if (!in) {
        complete = blocks_.error() == 0;
        break;
      }
      std::string* out = results_.free_slot();
      if (!out) break;
      out->clear();
      stream.Feed(std::string_view(in->bytes.get(), in->size), *out);
      blocks_.release();
      if (!out->empty()) results_.publish();
    }
    // The rest in parts too: a decoder's zero bytes can be as long as its
    // input. Not after a failed read, which ends the output where it is.
    for (bool done = !complete; !done;) {
      std::string* out = results_.free_slot();
      if (!out) break;
      out->clear();
      done = stream.FinishPart(*out, block_size_);
      if (!out->empty()) results_.publish();
    }
    results_.close(0);
    writer_.join();
    if (write_error_ != 0) return {PipelineResult::kWriteFailed, write_error_};
    if (!complete) return {PipelineResult::kReadFailed, blocks_.error()};
    return {};
  }

 private:
  void read_loop() {
    for (;;) {
      InputBlock* in = blocks_.free_slot();
      if (!in || !wait_for_input()) return;
      if (!in->bytes) in->bytes.reset(new char[block_size_]);
      const long got = input_.read(in->bytes.get(), block_size_);
      if (got <= 0) {
        blocks_.close(got < 0 ? errno : 0);
        return;
      }
      in->size = static_cast<std::size_t>(got);
      blocks_.publish();
    }
  }

  // Whether to read now: false once stopped. A regular file is always
  // ready, so this only waits on a pipe, socket or terminal.
  bool wait_for_input() {
    pollfd fds[2] = {{input_.fd(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
      if (::poll(fds, 2, -1) >= 0) return fds[1].revents == 0;
      if (errno != EINTR) return true;  // let read() block, or report
    }
  }

  void write_loop() {
    while (std::string* out = results_.next_slot()) {
      if (!write_stdout(*out)) {
        write_error_ = errno;
        stop();
        return;
      }
      results_.release();
    }
  }

  void stop() {
    blocks_.stop();
    results_.stop();
    if (wake_[1] >= 0) {
      const char byte = 0;
      // Only the first byte matters: the pipe is never read.
      while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
      }
    }
  }

  void close_wake() {
    for (int& fd : wake_) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

  Input& input_;
  const std::size_t block_size_;
  int wake_[2] = {-1, -1};
  Handoff<InputBlock> blocks_;
  Handoff<std::string> results_;
  int write_error_ = 0;  // set by the writer before it ends, read after join
  std::thread reader_;
  std::thread writer_;
};

}  // namespace

PipelineResult convert_in_blocks(Input& input, StreamConverter& stream, std::size_t block_size) {
  Pipeline pipeline(input, block_size);
  return pipeline.run(stream);
}

}  // namespace jconvert_cli
