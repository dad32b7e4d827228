// jconvert as a filter whose output fails: a full disk is an error named on
// standard error, a reader that goes away ends it quietly. Input and output
// go in blocks, so a large input is already half written when either happens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Jconvert.h"
#include "jconvert_runner.h"
#include "run_process.h"
#include "temp_file.h"

namespace {

using test_support::run_process;
using test_support::TempFile;

// Several megabytes of Shift_JIS text: many blocks in and out.
std::string large_text() {
  std::string text;
  for (int i = 0; i < 300000; ++i) text += "\x8A\xBF\x8E\x9A abc\r\n";
  return text;
}

const std::vector<std::vector<std::string>> kCommands = {
    {"convert", "--to", "euc"},
    {"convert", "--from", "sjis", "--to", "jis"},
    {"eol", "--to", "lf"},
    {"base64-encode", "--line-break", "\\r\\n"},
    {"uu-encode"},
    {"binhex-encode"},
};

// The command line of jconvert with args on file, for sh.
std::string command_line(const std::vector<std::string>& args, const std::string& file) {
  std::string line = JCONVERT_BINARY;
  for (const std::string& a : args) line += " '" + a + "'";
  return line + " '" + file + "'";
}

TEST(JconvertIo, FullDiskExitsOneNamingStandardOutput) {
  const TempFile input(large_text());
  for (const auto& args : kCommands) {
    SCOPED_TRACE(args[0]);
    const auto r = run_process({"sh", "-c", command_line(args, input.path()) + " > /dev/full"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("standard output"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  }
}

// The tests run with SIGPIPE ignored, which their children inherit: the
// write fails with EPIPE instead of the signal ending jconvert.
TEST(JconvertIo, ReaderGoingAwayEndsQuietly) {
  const TempFile input(large_text());
  for (const auto& args : kCommands) {
    SCOPED_TRACE(args[0]);
    const auto r = run_process(
        {"sh", "-c",
         "{ " + command_line(args, input.path()) + "; echo \"status $?\" >&2; } | head -c 100 > /dev/null"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "status 1\n");
  }
}

}  // namespace
