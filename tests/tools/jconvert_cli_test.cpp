// jconvert as users and scripts reach it: a separate process, bytes in,
// bytes out, exit status.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Jconvert.h"
#include "byte_assert.h"
#include "jconvert_runner.h"
#include "temp_dir.h"
#include "temp_file.h"

namespace {

using jconvert_test::jconvert;
using test_support::TempFile;

// Each case runs jconvert once as a separate process and requires exit status 0, an empty standard
// error and output equal byte for byte to the expected string; several expectations come from
// whole-string functions such as sjis2euc, so the command line must agree with them.
TEST(JconvertCli, ConversionsWriteExactlyTheResultBytes) {
  const std::string sjis = "a\x82\xA0\xB1\r\n";
  const struct {
    std::vector<std::string> args;
    std::string input;
    std::string expected;
  } cases[] = {
      {{"convert", "--to", "euc"}, sjis, sjis2euc(sjis)},
      {{"convert", "--to", "jis"}, sjis, "a\x1B$B\x24\x22\x25\x22\x1B(J\r\n"},
      {{"convert", "--to", "jis83"}, sjis, sjis2jis83(sjis)},
      {{"convert", "--to=5", "--from", "euc"}, "\xA4\xA2", "\x82\xA0"},
      {{"convert", "--from", "sjis", "--to", "euc"}, "\xA4\xA2", "\x8E\xA4\x8E\xA2"},
      {{"convert", "--to", "sjis"}, "\xA4\xA2", "\xA4\xA2"},  // undecided: unchanged
      {{"convert", "--to", "sjis", "--from", "7"}, "\xA4\xA2", ""},
      {{"convert", "--to", "-1"}, sjis, sjis},
      {{"convert", "--to", "euc"}, "", ""},
      {{"guess"}, sjis, "JCODE_SJIS\n"},
      {{"guess"}, "", "JCODE_ASCII\n"},
      {{"guess"}, "\xA4\xA2\xA4\xA4", "JCODE_EUC_OR_SJIS\n"},
      {{"guess"}, "x\x1B$@", "JCODE_JIS78\n"},
      {{"--strict-check-len", "0", "guess"}, std::string("\x1B$B\0zz", 6), "JCODE_JIS83\n"},
      {{"guess"}, std::string("\x1B$B\0zz", 6), "JCODE_BINARY\n"},
      {{"eol-guess"}, "x\r\ny", "RETCODE_CRLF\n"},
      {{"eol-guess"}, "xy", "RETCODE_NONE\n"},
      {{"eol", "--to", "lf"}, "x\r\ny\r\n", "x\ny\n"},
      {{"eol", "--to", "crlf", "--from", "cr"}, "x\ry\n", "x\r\ny\n"},
      {{"eol", "--to", "none"}, "x\r\ny", "xy"},
      {{"eol", "--to", "9"}, "x\ny", "xy"},
  };
  // The trace prints the argument list, so a failing case shows which arguments it ran with.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto r = jconvert(c.args, c.input);
    // On a nonzero status the standard error text is printed with the failure to show why.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_BYTES_EQ(r.out, c.expected);
    EXPECT_EQ(r.err, "");
  }
}

// The path is passed as the last argument; the second run passes "-" and supplies the same bytes
// on standard input, expecting the Shift_JIS guess for them.
TEST(JconvertCli, ReadsANamedFile) {
  TempFile file("\x82\xA0");
  const auto r = jconvert({"convert", "--to", "euc", file.path()});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_BYTES_EQ(r.out, "\xA4\xA2");
  const auto dash = jconvert({"guess", "-"}, "\x82\xA0");
  EXPECT_EQ(dash.out, "JCODE_SJIS\n");
}

// Every argument list must give exit status 2 and nothing on standard output; input "abc" is
// supplied so a command that wrongly ran would have bytes to read.
TEST(JconvertCli, UsageErrorsExitTwoWithOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate"},
      {"convert"},  // --to is required
      {"convert", "--to", "klingon"},
      {"convert", "--to", "99999999999"},  // not an int
      {"convert", "--to"},
      {"convert", "--to", "euc", "--bogus", "1"},
      {"guess", "a", "b"},
      {"eol", "--to", "crlf", "--from", "lfcr"},
      {"--strict-check-len", "x", "guess"},
      {"--threads", "0", "convert", "--to", "euc"},
      {"--threads", "17", "convert", "--to", "euc"},
      {"--threads=two", "convert", "--to", "euc"},
      {"guess", "--to", "euc"},  // not an option of guess
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const auto r = jconvert(args, "abc");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    ASSERT_FALSE(r.err.empty());
    // find returns the first newline, so its being at the last index means the message holds
    // exactly one newline and it ends the text.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
}

// A missing file and a directory must each exit 1, write no output and name the path in the
// message.
TEST(JconvertCli, UnreadableFileExitsOneNamingIt) {
  const test_support::TempDir dir;
  for (const std::string& path : {dir.File("no-such-file"), dir.path()}) {
    const auto r = jconvert({"convert", "--to", "euc", path});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  }
}

TEST(JconvertCli, HelpListsEveryCommand) {
  const auto r = jconvert({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // "eol --to" is searched as one phrase, so the help must show the eol command together with its
  // option.
  for (const char* command : {"guess", "convert", "eol-guess", "eol --to"}) {
    EXPECT_NE(r.out.find(command), std::string::npos) << command;
  }
  EXPECT_EQ(jconvert({"convert", "--help"}).exit_code, 0);
}

TEST(JconvertCli, LargeInputThroughPipes) {
  // Several pipe buffers' worth each way, in one process run.
  std::string sjis;
  // Each line is 10 bytes, so the input is 2,000,000 bytes, many pipe buffers; run_process writes
  // and reads at once, so neither side blocks on a full pipe.
  for (int i = 0; i < 200000; ++i) sjis += "\x8A\xBF\x8E\x9A abc\r\n";
  const auto r = jconvert({"convert", "--to", "euc"}, sjis);
  EXPECT_EQ(r.exit_code, 0);
  // Sizes are compared first for a short message, then the bytes with EXPECT_TRUE so a mismatch
  // does not print megabytes.
  EXPECT_EQ(r.out.size(), sjis2euc(sjis).size());
  EXPECT_TRUE(r.out == sjis2euc(sjis));
}

}  // namespace
