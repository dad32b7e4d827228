// jconvert converts a regular file's segments side by side: each thread
// guesses that the conversion is at rest after the last line end (or whole
// line of an encoding) of the segment before, and converts it again where
// it was not; decoders take their segments one after another. Whatever the text, the output must be the whole-string
// result: texts here are at rest at every line end, at none, at some, or
// have no line end to cut at, and run on more threads than this machine
// may have processors.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Jconvert.h"
#include "byte_assert.h"
#include "jconvert_runner.h"
#include "run_process.h"
#include "temp_file.h"

extern char** environ;

namespace {

using test_support::TempFile;

// A byte from lo to hi.
char pick(std::mt19937& rng, unsigned lo, unsigned hi) { return static_cast<char>(lo + rng() % (hi - lo + 1)); }

// Lines of up to line_most bytes, each from make_line, ended by LF or CR LF,
// until the text has size bytes.
std::string lines(std::size_t size, std::size_t line_most, const std::function<void(std::mt19937&, std::string&)>& add,
                  unsigned seed) {
  std::mt19937 rng(seed);
  std::string text;
  while (text.size() < size) {
    const std::size_t end = text.size() + 1 + rng() % line_most;
    while (text.size() < end) add(rng, text);
    text += rng() % 4 ? "\n" : "\r\n";
  }
  return text;
}

// Shift_JIS pairs, katakana with and without sound marks, and ASCII.
void add_sjis(std::mt19937& rng, std::string& s) {
  switch (rng() % 4) {
    case 0: s += {pick(rng, 0x81, 0x9F), pick(rng, 0x40, 0xFC)}; break;
    case 1: s += {pick(rng, 0xE0, 0xEF), pick(rng, 0x40, 0xFC)}; break;
    case 2: s += rng() % 2 ? std::string{pick(rng, 0xA1, 0xDF)} : std::string("\xB6\xDE"); break;
    default: s += pick(rng, 0x20, 0x7E);
  }
}

void add_euc(std::mt19937& rng, std::string& s) {
  switch (rng() % 3) {
    case 0: s += {pick(rng, 0xA1, 0xFE), pick(rng, 0xA1, 0xFE)}; break;
    case 1: s += {'\x8E', pick(rng, 0xA1, 0xDF)}; break;
    default: s += pick(rng, 0x20, 0x7E);
  }
}

// JIS two-byte runs between ASCII; closing_at_line_end is the chance in 4
// that a run open at the end of a line is closed before it.
std::function<void(std::mt19937&, std::string&)> add_jis(unsigned closing_in_4) {
  return [closing_in_4](std::mt19937& rng, std::string& s) {
    if (rng() % 8 == 0) {
      s += "\x1B$B";
      for (auto n = 1 + rng() % 6; n > 0; --n) s += {pick(rng, 0x21, 0x7E), pick(rng, 0x21, 0x7E)};
      if (rng() % 4 < closing_in_4) s += "\x1B(B";
    } else {
      s += pick(rng, 0x20, 0x7E);
    }
  };
}

struct Conversion {
  std::vector<std::string> args;
  std::function<std::string(const std::string&)> whole;
};

Conversion strict(const char* from, int source, const char* to, int target) {
  return {{"convert", "--from", from, "--to", to},
          [=](const std::string& t) { return StrictConvertJCode(t, source, target); }};
}

Conversion detected(const char* to, int target) {
  return {{"convert", "--to", to}, [=](const std::string& t) { return ConvertJCode(t, target); }};
}

std::vector<Conversion> encodings() {
  return {{{"base64-encode"}, [](const std::string& t) { return EncodeBase64R(t, ""); }},
          {{"base64-encode", "--line-break", "\\r\\n"}, [](const std::string& t) { return EncodeBase64R(t, "\r\n"); }},
          {{"uu-encode"}, [](const std::string& t) { return EncodeUU(t, "\r\n"); }},
          {{"uu-encode", "--line-break", "\\n"}, [](const std::string& t) { return EncodeUU(t, "\n"); }}};
}

Conversion base64_decode() {
  return {{"base64-decode"}, [](const std::string& t) { return DecodeBase64(t); }};
}
Conversion uu_decode() {
  return {{"uu-decode"}, [](const std::string& t) { return DecodeUU(t); }};
}

std::string random_bytes(std::size_t size) {
  std::mt19937 rng(9);
  std::string bytes;
  while (bytes.size() < size) bytes += static_cast<char>(rng());
  return bytes;
}

struct Case {
  const char* what;
  std::string text;
  std::vector<Conversion> conversions;
};

std::vector<Case> cases() {
  constexpr std::size_t kBlock = 128 << 10;  // jconvert's
  const std::string sjis = lines(900 << 10, 120, add_sjis, 1);
  std::string late;  // decided only some blocks in
  while (late.size() < 3 * kBlock) late += "plain ASCII line\n";
  late += sjis.substr(0, 200 << 10);
  std::string lead_before_lf;
  for (std::size_t n = 0; lead_before_lf.size() < 400 << 10; ++n)
    lead_before_lf += "ab\x82\xA0" + std::string(n % 7, 'c') + "\x82\n";
  return {
      {"Shift_JIS lines",
       sjis,
       {strict("sjis", JCODE_SJIS, "euc", JCODE_EUC), strict("sjis", JCODE_SJIS, "jis", JCODE_JIS83),
        strict("sjis", JCODE_SJIS, "sjis", JCODE_SJIS), detected("jis", JCODE_JIS83)}},
      {"EUC-JP lines",
       lines(700 << 10, 200, add_euc, 2),
       {strict("euc", JCODE_EUC, "sjis", JCODE_SJIS), strict("euc", JCODE_EUC, "jis", JCODE_JIS83)}},
      {"JIS back in ASCII at each line end",
       lines(700 << 10, 100, add_jis(4), 3),
       {strict("jis", JCODE_JIS83, "sjis", JCODE_SJIS), strict("jis", JCODE_JIS83, "euc", JCODE_EUC)}},
      {"JIS left in two-byte mode at line ends",
       lines(700 << 10, 100, add_jis(0), 4),
       {strict("jis", JCODE_JIS83, "sjis", JCODE_SJIS), strict("jis", JCODE_JIS83, "euc", JCODE_EUC)}},
      {"JIS back in ASCII at some line ends",
       lines(700 << 10, 30, add_jis(2), 5),
       {strict("jis", JCODE_JIS83, "euc", JCODE_EUC)}},
      {"code decided blocks in", late, {detected("euc", JCODE_EUC)}},
      {"lines longer than a segment's tail",
       lines(700 << 10, 12000, add_sjis, 6),
       {strict("sjis", JCODE_SJIS, "euc", JCODE_EUC)}},
      {"no line end",
       lines(500 << 10, 1 << 20, add_sjis, 7).substr(0, 500 << 10),
       {strict("sjis", JCODE_SJIS, "jis", JCODE_JIS83)}},
      {"a lead byte before each line end", lead_before_lf, {strict("sjis", JCODE_SJIS, "euc", JCODE_EUC)}},
      {"empty", "", {strict("sjis", JCODE_SJIS, "jis", JCODE_JIS83)}},
      {"random bytes", random_bytes((700 << 10) + 5), encodings()},
      {"random bytes, one block", random_bytes(kBlock), encodings()},
      {"no bytes", "", encodings()},
      {"Base64 lines", EncodeBase64R(random_bytes(600 << 10), "\r\n"), {base64_decode()}},
      {"UU body lines", EncodeUU(random_bytes(600 << 10), "\n"), {uu_decode()}},
      // Counted far beyond the last group: a long run of zero bytes to end.
      {"Base64 of spaces", "QQ" + std::string(700 << 10, ' '), {base64_decode()}},
      {"UU lines cut short",
       lines(
           400 << 10, 1, [](std::mt19937&, std::string& l) { l += "M!!!!"; }, 10),
       {uu_decode()}},
      {"a lone lead byte at the end", "abc\x82", {strict("sjis", JCODE_SJIS, "euc", JCODE_EUC)}},
      {"a long file ending in a lone lead byte", sjis + "\x82", {strict("sjis", JCODE_SJIS, "euc", JCODE_EUC)}},
      {"one line end", "\n", {strict("sjis", JCODE_SJIS, "jis", JCODE_JIS83)}},
      {"one block", sjis.substr(0, kBlock), {strict("sjis", JCODE_SJIS, "jis", JCODE_JIS83)}},
      {"one block and a byte", sjis.substr(0, kBlock + 1), {strict("sjis", JCODE_SJIS, "jis", JCODE_JIS83)}},
  };
}

std::string quoted(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& a : args) line += " '" + a + "'";
  return line;
}

TEST(JconvertSegments, AnyTextGivesTheWholeStringResult) {
  for (const Case& c : cases()) {
    const TempFile file(c.text);
    for (const Conversion& conversion : c.conversions) {
      const std::string expected = conversion.whole(c.text);
      for (const char* threads : {"2", "3", "4"}) {
        SCOPED_TRACE(std::string(c.what) + ", " + quoted(conversion.args) + ", " + threads + " threads");
        std::vector<std::string> args = {"--threads", threads};
        args.insert(args.end(), conversion.args.begin(), conversion.args.end());
        args.push_back(file.path());
        const auto r = jconvert_test::jconvert(args);
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err, "");
        if (r.out != expected) {
          ASSERT_BYTES_EQ(r.out, expected);
        }
      }
    }
  }
}

// A file given as standard input is read the same way, from where the
// shell's commands before have left it, and is left at its end for those
// after.
TEST(JconvertSegments, ARegularFileOnStandardInput) {
  const std::string text = lines(600 << 10, 80, add_jis(3), 8);
  const TempFile file(text);
  const std::size_t skipped = 1000;
  const auto r = test_support::run_process(
      {"sh", "-c",
       "{ dd bs=" + std::to_string(skipped) + " count=1 status=none >/dev/null; " + JCONVERT_BINARY +
           " --threads 3 convert --from jis --to sjis; cat; } < '" + file.path() + "'"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_BYTES_EQ(r.out, StrictConvertJCode(text.substr(skipped), JCODE_JIS83, JCODE_SJIS));
}

// jconvert's own peak resident memory (VmHWM, in KiB) once it has written
// `after` bytes into a pipe, read on to the end; -1 if it did not exit with
// 0. Its parent's memory does not count, as it would in the rusage of a
// process spawned from this one.
long peak_rss_kib_after(const std::vector<std::string>& args, std::size_t after) {
  std::vector<std::string> argv = {JCONVERT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> ptrs;
  for (std::string& a : argv) ptrs.push_back(a.data());
  ptrs.push_back(nullptr);
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, ptrs[0], &actions, nullptr, ptrs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    return -1;
  }
  char buffer[1 << 16];
  std::size_t got = 0;
  long kib = -1;
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) {
    got += static_cast<std::size_t>(n);
    if (kib < 0 && got >= after) {
      std::ifstream status("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) kib = std::stol(line.substr(6));
      }
    }
  }
  ::close(out[0]);
  int exit_status = 0;
  if (::waitpid(pid, &exit_status, 0) != pid || !WIFEXITED(exit_status) || WEXITSTATUS(exit_status) != 0) return -1;
  return kib;
}

// A decoder's result may end in zero bytes up to a length counted over the
// whole text, here 48 MiB of them, all due at the end: they are written in
// parts, as they are from a pipe, so memory stays small.
TEST(JconvertSegments, ADecodersLongRunOfZerosIsWrittenInParts) {
  const TempFile file("QQ" + std::string(64 << 20, ' '));
  for (const char* threads : {"1", "2"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    const long kib = peak_rss_kib_after({"--threads", threads, "base64-decode", file.path()}, 1 << 20);
    EXPECT_GT(kib, 0);
    EXPECT_LT(kib, 32 << 10);
  }
}

}  // namespace
