// The check's log: one line per event in tolvane.log (mode 0600) and on
// standard error, never a password, kept under 1 MiB by one rotation.
#include "event_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// 2026-06-12 12:34:56 UTC.
constexpr std::time_t kNow = 1781267696;

class EventLog : public ::testing::Test {
 protected:
  // TZ is pinned to UTC and tzset is called so the fixed clock formats to one stamp on any
  // machine. The previous TZ, or its absence, is kept for TearDown, and the echo goes to an
  // anonymous temporary file.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    old_tz_ = tz ? tz : "";
    had_tz_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
    echo_ = std::tmpfile();
  }
  // TZ is unset again if it had been unset, rather than left set to some value.
  void TearDown() override {
    if (had_tz_) setenv("TZ", old_tz_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
    std::fclose(echo_);
  }

  TEventLog Log() const {
    // Each log is built fresh on the same path and echo, with a clock that always returns kNow.
    return TEventLog(path_, echo_, [] { return kNow; });
  }

  std::string Echoed() const {
    // The stream is flushed and then read from its start each time, so every call sees all the
    // echoed text.
    std::fflush(echo_);
    std::rewind(echo_);
    std::string text;
    for (int c; (c = std::fgetc(echo_)) != EOF;) text += static_cast<char>(c);
    return text;
  }

  test_support::TempDir dir_;
  const std::string path_ = dir_.File("tolvane.log");
  std::FILE* echo_ = nullptr;

 private:
  std::string old_tz_;
  bool had_tz_ = false;
};

TEST_F(EventLog, OneLinePerEventInTheFileAndOnTheEcho) {
  const TEventLog log = Log();
  // The Shift_JIS short name is written as UTF-8, and a non-empty detail is appended in
  // parentheses.
  log.Write("\x83\x81\x81\x5b\x83\x8b", "pop3s://mail.example.jp", "mail.example.jp: サーバが見つかりません",
            "Host not found", "secret");
  log.Write("B", "pop.example.jp:1110", "pop.example.jp: 接続しました (暗号化なし)", "", "secret");
  const std::string expected =
      "2026-06-12 12:34:56 [メール] pop3s://mail.example.jp mail.example.jp: サーバが見つかりません (Host not "
      "found)\n"
      "2026-06-12 12:34:56 [B] pop.example.jp:1110 pop.example.jp: 接続しました (暗号化なし)\n";
  EXPECT_EQ(ReadFile(path_), expected);
  EXPECT_EQ(Echoed(), expected);
  struct stat st {};
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// Each case removes the file first so it holds one line. Each occurrence of the password, also in
// its UTF-8 form, becomes four stars, so hunter2hunter2 gives eight. CR, LF and an escape byte
// each become a blank.
TEST_F(EventLog, NoPasswordAndNoLineBreakFromWhatAServerSaid) {
  const struct {
    std::string password, reason, detail, line;
  } cases[] = {
      {"hunter2", "h: サーバの応答: -ERR bad password hunter2", "", "h: サーバの応答: -ERR bad password ****"},
      {"hunter2", "h: サーバとのやりとりに失敗しました", "PASS hunter2hunter2 refused",
       "h: サーバとのやりとりに失敗しました (PASS ******** refused)"},
      // A Shift_JIS password turns up in UTF-8 once the reply is read.
      {"\x83\x70\x83\x58", "h: サーバの応答: -ERR パス?", "", "h: サーバの応答: -ERR ****?"},
      {"pw", "h: line\r\nbreak\x1b[0m", "", "h: line  break [0m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fs::remove(path_);
    Log().Write("A", "h", c.reason, c.detail, c.password);
    EXPECT_EQ(ReadFile(path_), "2026-06-12 12:34:56 [A] h " + c.line + "\n");
  }
  EXPECT_EQ(Echoed().find("hunter2"), std::string::npos);
}

TEST_F(EventLog, ALineThatWouldPassOneMebibyteStartsAFreshFile) {
  const std::string line = "2026-06-12 12:34:56 [A] h r\n";
  // When room equals the line's length, the file ends exactly at kMaxBytes and stays as it is.
  // With one byte less, the old file replaces .1, losing what .1 held, and the line starts a new
  // file.
  for (const std::size_t room : {line.size(), line.size() - 1}) {
    SCOPED_TRACE(room);
    const std::string old(TEventLog::kMaxBytes - room, 'x');
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << old;
    std::ofstream(path_ + ".1", std::ios::binary | std::ios::trunc) << "older\n";
    Log().Write("A", "h", "r", "", "pw");
    if (room == line.size()) {
      // Exactly full: still one file.
      EXPECT_EQ(ReadFile(path_), old + line);
      EXPECT_EQ(ReadFile(path_ + ".1"), "older\n");
    } else {
      EXPECT_EQ(ReadFile(path_), line);
      EXPECT_EQ(ReadFile(path_ + ".1"), old);
    }
  }
}

// The missing folder means the file cannot be opened. The line still reaches the echo, and the
// folder is not created.
TEST_F(EventLog, AFileThatCannotBeWrittenIsIgnored) {
  const TEventLog log(dir_.File("missing/tolvane.log"), echo_, [] { return kNow; });
  log.Write("A", "h", "r", "", "pw");
  EXPECT_EQ(Echoed(), "2026-06-12 12:34:56 [A] h r\n");
  EXPECT_FALSE(fs::exists(dir_.File("missing")));
}

}  // namespace
