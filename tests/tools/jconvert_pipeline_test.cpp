// jconvert reads ahead, converts and writes behind at once. Seen from
// outside it must still behave as one loop of read, convert and write: each
// piece of a slow input is written before the next arrives, a failed write
// ends it even while its input stays open, and a failed read keeps the
// output of everything read before it. Each wait here is bounded, so a hang
// fails the test instead of stalling the run.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Jconvert.h"
#include "byte_assert.h"
#include "temp_dir.h"
#include "temp_file.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using test_support::TempFile;

// Far longer than any of these runs takes, sanitizers included.
constexpr auto kPatience = std::chrono::seconds(10);

int ms_until(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// A descriptor closed when it goes out of scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() { reset(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

struct FdPair {
  Fd read_end, write_end;
};

FdPair make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {Fd(fds[0]), Fd(fds[1])};
}

Fd open_or_throw(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return Fd(fd);
}

// All of data into fd (the test's own end, made non-blocking) by the
// deadline; false if the other end goes or the time runs out.
bool write_by(int fd, std::string_view data, Clock::time_point deadline) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  while (!data.empty()) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, ms_until(deadline)) <= 0) return false;
    const ssize_t put = ::write(fd, data.data(), data.size());
    if (put < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (put > 0) data.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

// What fd gives until it has size bytes or ends, or the deadline passes.
std::string read_by(int fd, std::size_t size, Clock::time_point deadline) {
  std::string got;
  char buf[1 << 16];
  while (got.size() < size) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms_until(deadline)) <= 0) break;
    const ssize_t n = ::read(fd, buf, std::min(sizeof buf, size - got.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

std::string file_content(const std::string& path) {
  const Fd fd = open_or_throw(path, O_RDONLY);
  return read_by(fd.get(), std::string::npos, Clock::now() + kPatience);
}

// jconvert on standard streams the test sets up itself, which run_process
// cannot: an input kept open, an output into a file or a closed pipe, or a
// stream not open at all (-1). Killed if still running when it goes.
class Started {
 public:
  Started(const std::vector<std::string>& args, int in, int out, int err) {
    std::signal(SIGPIPE, SIG_IGN);  // inherited: a write to a closed pipe fails with EPIPE
    std::vector<std::string> argv = {JCONVERT_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> ptrs;
    for (std::string& a : argv) ptrs.push_back(a.data());
    ptrs.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const int streams[] = {in, out, err};
    for (int n = 0; n < 3; ++n) {
      if (streams[n] < 0) posix_spawn_file_actions_addclose(&actions, n);
      else posix_spawn_file_actions_adddup2(&actions, streams[n], n);
    }
    const int rc = ::posix_spawn(&pid_, ptrs[0], &actions, nullptr, ptrs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start jconvert");
    pidfd_ = Fd(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    if (pidfd_.get() < 0) throw std::runtime_error("pidfd_open failed");
  }
  ~Started() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

  // Its exit status, if it exits by the deadline (not by a signal).
  std::optional<int> exit_code(Clock::time_point deadline) {
    pollfd p{pidfd_.get(), POLLIN, 0};
    while (::poll(&p, 1, ms_until(deadline)) < 0 && errno == EINTR) {
    }
    if (!(p.revents & POLLIN)) return std::nullopt;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
  Fd pidfd_;
};

using Stream = std::unique_ptr<StreamConverter>;

struct Command {
  std::vector<std::string> args;
  std::function<Stream()> stream;  // what jconvert runs for args
};

const Command kSjisToEuc = {{"convert", "--from", "sjis", "--to", "euc"},
                            [] { return StrictConvertJCodeStream(JCODE_SJIS, JCODE_EUC); }};
const Command kCrlfToLf = {{"eol", "--from", "crlf", "--to", "lf"},
                           [] { return StrictConvertReturnCodeStream(RETCODE_CRLF, RETCODE_LF); }};
const Command kBase64 = {{"base64-encode"}, [] { return EncodeBase64Stream(""); }};
const Command kUu = {{"uu-encode"}, [] { return EncodeUUStream("\r\n"); }};

// Shift_JIS lines, size bytes or a little more: many blocks of input.
std::string sjis_lines(std::size_t size) {
  std::string text;
  while (text.size() < size) text += "\x8A\xBF\x8E\x9A abc " + std::to_string(text.size()) + "\r\n";
  return text;
}

TEST(JconvertPipeline, EachPieceOfASlowInputIsWrittenBeforeTheNextArrives) {
  const struct {
    Command command;
    std::vector<std::string> pieces;  // each settles some output by itself
  } cases[] = {
      {kSjisToEuc,
       {"\x82\xA0"
        "abc\r\n",
        "\x8A\xBF\x8E\x9A\r\n", "x\r\n"}},
      {kCrlfToLf, {"one\r\n", "two\r\n"}},
      {kBase64, {"abc", "defghi", "jklm"}},
      {kUu, {std::string(45, 'a'), std::string(90, 'b')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.command.args));
    const auto deadline = Clock::now() + kPatience;
    FdPair in = make_pipe(), out = make_pipe();
    const TempFile err("");
    const Fd err_fd = open_or_throw(err.path(), O_WRONLY);
    Started j(c.command.args, in.read_end.get(), out.write_end.get(), err_fd.get());
    in.read_end.reset();
    out.write_end.reset();
    const Stream expected = c.command.stream();
    for (const std::string& piece : c.pieces) {
      std::string settled;
      expected->Feed(piece, settled);
      ASSERT_FALSE(settled.empty()) << "a piece that settles nothing cannot show the wait";
      ASSERT_TRUE(write_by(in.write_end.get(), piece, deadline));
      // The input stays open: this output can only come from this piece.
      EXPECT_BYTES_EQ(read_by(out.read_end.get(), settled.size(), deadline), settled);
    }
    in.write_end.reset();
    std::string rest;
    expected->Finish(rest);
    EXPECT_BYTES_EQ(read_by(out.read_end.get(), std::string::npos, deadline), rest);
    EXPECT_EQ(j.exit_code(deadline), 0);
    EXPECT_EQ(file_content(err.path()), "");
  }
}

// Nothing is written until the end, so no output makes room for more
// input: the reading must still go on to the last of many blocks.
TEST(JconvertPipeline, AnInputThatSettlesNothingBeforeItsEndIsReadToTheEnd) {
  std::string ambiguous;  // EUC-JP and Shift_JIS alike: never decided
  while (ambiguous.size() < (std::size_t{2} << 20)) ambiguous += "\xA4\xA2\xA4\xA4 ";
  const std::string sjis = sjis_lines(std::size_t{2} << 20);
  const auto whole = [](const Stream& stream, const std::string& input) {
    std::string out;
    stream->Feed(input, out);
    EXPECT_EQ(out, "") << "settles output early";
    stream->Finish(out);
    return out;
  };
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string expected;
  } cases[] = {
      {{"convert", "--to", "euc"}, ambiguous, whole(ConvertJCodeStream(JCODE_EUC), ambiguous)},
      {{"guess"}, sjis, "JCODE_SJIS\n"},
      {{"eol-guess"}, sjis, "RETCODE_CRLF\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto deadline = Clock::now() + kPatience;
    const TempFile in(c.input), out(""), err("");
    const Fd in_fd = open_or_throw(in.path(), O_RDONLY), out_fd = open_or_throw(out.path(), O_WRONLY),
             err_fd = open_or_throw(err.path(), O_WRONLY);
    Started j(c.args, in_fd.get(), out_fd.get(), err_fd.get());
    EXPECT_EQ(j.exit_code(deadline), 0);
    EXPECT_TRUE(file_content(out.path()) == c.expected);
    EXPECT_EQ(file_content(err.path()), "");
  }
}

// Its input stays open, so the reader is left waiting for more of it, or,
// with more input than the queue holds, for room to put it in; the output
// queue may be full too. None of them may outlast the failed write.
TEST(JconvertPipeline, AFailedWriteEndsItWhileTheInputStaysOpen) {
  const struct {
    const char* name;
    std::function<Fd()> output;
    std::string error;
  } outputs[] = {
      {"full disk", [] { return open_or_throw("/dev/full", O_WRONLY); },
       std::string("jconvert: cannot write standard output: ") + std::strerror(ENOSPC) + "\n"},
      {"reader gone", [] { return std::move(make_pipe().write_end); }, ""},  // its read end closes at once
  };
  for (const auto& o : outputs) {
    for (const std::size_t size : {std::size_t{4} << 10, std::size_t{4} << 20}) {
      SCOPED_TRACE(std::string(o.name) + ", input " + std::to_string(size));
      const auto deadline = Clock::now() + kPatience;
      FdPair in = make_pipe();
      const Fd out = o.output();
      ASSERT_GE(out.get(), 0);
      const TempFile err("");
      const Fd err_fd = open_or_throw(err.path(), O_WRONLY);
      Started j(kSjisToEuc.args, in.read_end.get(), out.get(), err_fd.get());
      in.read_end.reset();
      // Fails once jconvert has gone without reading the rest.
      write_by(in.write_end.get(), sjis_lines(size), deadline);
      EXPECT_EQ(j.exit_code(deadline), 1) << "still running with its input open";
      EXPECT_EQ(file_content(err.path()), o.error);
    }
  }
}

// A stream socket whose peer closes with bytes it has not read fails its
// next read with ECONNRESET, once the bytes sent before are read: a read
// error after as many blocks as wanted.
TEST(JconvertPipeline, AFailedReadKeepsTheOutputOfAllReadBeforeIt) {
  const test_support::TempDir dir;
  const std::string binary = [] {
    std::string s;
    for (int i = 0; i < (1 << 21); ++i) s += static_cast<char>(i * 7 + i / 251);
    return s;
  }();
  const struct {
    Command command;
    std::string input;  // sent before the reset
    std::string file;   // read instead of standard input, when given
    int error;
  } cases[] = {
      {kSjisToEuc, sjis_lines(3 << 20), "", ECONNRESET},
      {kBase64, binary, "", ECONNRESET},
      {kUu, binary, "", ECONNRESET},
      {kSjisToEuc, "", dir.path(), EISDIR},  // at the first read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.command.args) + " " + c.file);
    const auto deadline = Clock::now() + kPatience;
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    Fd ours(fds[0]), theirs(fds[1]);
    ASSERT_EQ(::write(theirs.get(), "x", 1), 1);  // left unread on our side
    const TempFile out(""), err("");
    const Fd out_fd = open_or_throw(out.path(), O_WRONLY), err_fd = open_or_throw(err.path(), O_WRONLY);
    std::vector<std::string> args = c.command.args;
    if (!c.file.empty()) args.push_back(c.file);
    Started j(args, theirs.get(), out_fd.get(), err_fd.get());
    theirs.reset();
    ASSERT_TRUE(write_by(ours.get(), c.input, deadline));
    ours.reset();
    EXPECT_EQ(j.exit_code(deadline), 1);
    std::string settled;  // no end of the text: only what the input settles
    c.command.stream()->Feed(c.input, settled);
    EXPECT_EQ(settled.size() > 0, !c.input.empty());
    const std::string written = file_content(out.path());
    EXPECT_EQ(written.size(), settled.size());
    EXPECT_TRUE(written == settled);
    const std::string named = c.file.empty() ? "standard input" : c.file;
    EXPECT_EQ(file_content(err.path()), "jconvert: cannot read " + named + ": " + std::strerror(c.error) + "\n");
  }
}

// A descriptor jconvert opens for itself takes the lowest number free, that
// of a closed standard stream too, where it must not be taken for it.
TEST(JconvertPipeline, AClosedStandardStreamIsReportedAsClosed) {
  const TempFile text(sjis_lines(1000));
  const std::string closed = std::strerror(EBADF);
  const struct {
    bool input_open, output_open;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {false, true, kSjisToEuc.args, "jconvert: cannot read standard input: " + closed + "\n"},
      {true, false, kSjisToEuc.args, "jconvert: cannot write standard output: " + closed + "\n"},
      {false, false, kSjisToEuc.args, "jconvert: cannot read standard input: " + closed + "\n"},
      {false, false, {"guess", text.path()}, "jconvert: cannot write standard output: " + closed + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.input_open ? "" : " <&-") + (c.output_open ? "" : " >&-"));
    const auto deadline = Clock::now() + kPatience;
    const TempFile out(""), err("");
    const Fd in_fd = open_or_throw(text.path(), O_RDONLY), out_fd = open_or_throw(out.path(), O_WRONLY),
             err_fd = open_or_throw(err.path(), O_WRONLY);
    Started j(c.args, c.input_open ? in_fd.get() : -1, c.output_open ? out_fd.get() : -1, err_fd.get());
    EXPECT_EQ(j.exit_code(deadline), 1);
    EXPECT_EQ(file_content(err.path()), c.error);
    EXPECT_EQ(file_content(out.path()), "");
  }
}

}  // namespace
