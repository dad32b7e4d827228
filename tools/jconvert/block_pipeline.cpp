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

// Blocks queued each way: enough for the input and output thread to read
// several blocks in a row, or write them, while this thread converts.
constexpr std::size_t kDepth = 4;

// A ring of kDepth slots. Whoever holds the lock moves head and count; the
// slot being filled (the one after the last) or emptied (the head) is
// worked on outside the lock by its one owner.
template <typename Slot>
struct Ring {
  std::array<Slot, kDepth> slots;
  std::size_t head = 0;
  std::size_t count = 0;

  bool full() const { return count == kDepth; }
  Slot& front() { return slots[head]; }
  Slot& next() { return slots[(head + count) % kDepth]; }
  void pop() {
    head = (head + 1) % kDepth;
    --count;
  }
};

struct InputBlock {
  std::unique_ptr<char[]> bytes;
  std::size_t size = 0;
};

// One thread does all the reading and writing, writing first, while the
// calling thread converts: a core for each. A reader and a writer of their
// own, both woken at each block, contend for the other core, and the
// scheduler then often puts one of them on the converting thread's core,
// where the conversion waits for it.
class Pipeline {
 public:
  Pipeline(Input& input, std::size_t block_size) : input_(input), block_size_(block_size) {
    // Waiting for input that may never come (a pipe, a terminal), the input
    // and output thread waits in poll() on this pipe too, to be woken for
    // output or to stop.
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category());
    // A standard stream that was closed stays closed: its number must not
    // name the pipe.
    for (int& fd : wake_) {
      if (fd > STDERR_FILENO) continue;
      const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      const int error = errno;
      ::close(fd);
      fd = moved;
      if (moved < 0) {
        close_wake();
        throw std::system_error(error, std::generic_category());
      }
    }
    try {
      io_ = std::thread([this] { io_loop(); });
    } catch (...) {
      close_wake();
      throw;
    }
  }

  // Joins on every way out, an exception from the converter included; a
  // write in progress still has to end by itself.
  ~Pipeline() {
    if (io_.joinable()) {
      std::unique_lock lock(mutex_);
      stopped_ = true;
      wake_io(lock);
      io_.join();
    }
    close_wake();
  }

  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;

  PipelineResult run(StreamConverter& stream) {
    std::unique_lock lock(mutex_);
    for (;;) {
      main_wait_.wait(lock, [&] { return stopped_ || blocks_.count > 0 || input_done_; });
      if (stopped_ || blocks_.count == 0) break;
      main_wait_.wait(lock, [&] { return stopped_ || !results_.full(); });
      if (stopped_) break;
      InputBlock& in = blocks_.front();
      std::string& out = results_.next();
      lock.unlock();
      out.clear();
      stream.Feed(std::string_view(in.bytes.get(), in.size), out);
      lock.lock();
      blocks_.pop();
      if (!out.empty()) ++results_.count;
      // Refilled in bursts once half is free, unless woken for output anyway.
      if (!out.empty() || blocks_.count == kDepth / 2) {
        wake_io(lock);
        lock.lock();
      }
    }
    // The rest in parts too: a decoder's zero bytes can be as long as its
    // input. Not after a failed read, which ends the output where it is.
    for (bool done = stopped_ || read_error_ != 0; !done;) {
      main_wait_.wait(lock, [&] { return stopped_ || !results_.full(); });
      if (stopped_) break;
      std::string& out = results_.next();
      lock.unlock();
      out.clear();
      done = stream.FinishPart(out, block_size_);
      lock.lock();
      if (!out.empty()) {
        ++results_.count;
        wake_io(lock);
        lock.lock();
      }
    }
    output_done_ = true;
    wake_io(lock);
    io_.join();
    if (write_error_ != 0) return {PipelineResult::kWriteFailed, write_error_};
    if (read_error_ != 0) return {PipelineResult::kReadFailed, read_error_};
    return {};
  }

 private:
  void io_loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stopped_) return;
      if (results_.count > 0) {
        std::string& out = results_.front();
        lock.unlock();
        const bool written = write_stdout(out);
        const int error = errno;
        lock.lock();
        if (!written) {
          write_error_ = error;
          stopped_ = true;
          lock.unlock();
          main_wait_.notify_one();
          return;
        }
        results_.pop();
        lock.unlock();
        main_wait_.notify_one();
        lock.lock();
      } else if (output_done_) {
        return;
      } else if (!input_done_ && !blocks_.full()) {
        InputBlock& in = blocks_.next();
        polling_ = true;
        lock.unlock();
        const bool ready = wait_for_input();
        long got = 0;
        int error = 0;
        if (ready) {
          if (!in.bytes) in.bytes.reset(new char[block_size_]);
          got = input_.read(in.bytes.get(), block_size_);
          error = errno;
        }
        lock.lock();
        polling_ = false;
        if (!ready) continue;
        if (got > 0) {
          in.size = static_cast<std::size_t>(got);
          ++blocks_.count;
        } else {
          input_done_ = true;
          read_error_ = got < 0 ? error : 0;
        }
        lock.unlock();
        main_wait_.notify_one();
        lock.lock();
      } else {
        io_wait_.wait(lock);
      }
    }
  }

  // Waits until the input can be read: true then, false when woken for
  // output or to stop first. A regular file can always be read at once.
  bool wait_for_input() {
    pollfd fds[2] = {{input_.fd(), POLLIN, 0}, {wake_[0], POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
      if (errno != EINTR) return true;  // let read() wait, or report
    }
    if (fds[1].revents == 0) return true;
    char drain[64];
    while (::read(wake_[0], drain, sizeof drain) > 0) {
    }
    return false;
  }

  // Called with the lock held, and lets it go first: woken under the lock,
  // the thread would only wait for it again, and on a shared core be
  // switched to and from once more.
  void wake_io(std::unique_lock<std::mutex>& lock) {
    const bool polling = polling_;
    lock.unlock();
    io_wait_.notify_one();
    if (polling) {
      const char byte = 0;
      // A full pipe wakes it as well.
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
  std::thread io_;

  std::mutex mutex_;
  std::condition_variable main_wait_;  // for input, room for output, or a stop
  std::condition_variable io_wait_;    // for output, room for input, or a stop
  Ring<InputBlock> blocks_;
  Ring<std::string> results_;
  bool input_done_ = false;   // no more blocks will come
  bool output_done_ = false;  // no more results will come
  bool polling_ = false;      // the input and output thread waits in poll()
  bool stopped_ = false;      // a write failed, or the pipeline is going
  int read_error_ = 0;
  int write_error_ = 0;
};

}  // namespace

PipelineResult convert_in_blocks(Input& input, StreamConverter& stream, std::size_t block_size) {
  Pipeline pipeline(input, block_size);
  return pipeline.run(stream);
}

}  // namespace jconvert_cli
