// The real binary answers --help and --version anywhere, and without a
// display says so in one line instead of letting Qt abort; --check runs one
// check cycle with no display at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "run_process.h"
#include "temp_dir.h"

namespace {

using test_support::run_process;

// The binary with no display of any kind in its environment, plus extra.
test_support::ProcessResult RunWithoutDisplay(std::vector<std::string> extra_env, std::vector<std::string> args) {
  // env -u clears each variable that could name a display, so the binary sees none unless
  // extra_env puts one back as a NAME=value word that env sets before running it.
  std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"};
  argv.insert(argv.end(), extra_env.begin(), extra_env.end());
  argv.push_back(TOLVANE_BINARY);
  argv.insert(argv.end(), args.begin(), args.end());
  return run_process(argv);
}

// Both options must be answered before any display is opened: --version with no display variable
// at all, and --help even with a DISPLAY that cannot be opened.
TEST(CommandLine, VersionAndHelpNeedNoDisplay) {
  const auto version = RunWithoutDisplay({}, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "tolvane " TOLVANE_VERSION "\n");
  EXPECT_EQ(version.err, "");

  for (const char* option : {"--help", "-h"}) {
    const auto help = RunWithoutDisplay({"DISPLAY=:9999"}, {option});
    EXPECT_EQ(help.exit_code, 0) << option;
    // rfind from position 0 can match only at the start, so this checks that the help begins with
    // the usage line.
    EXPECT_EQ(help.out.rfind("Usage: tolvane", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("~/.config/tolvane/"), std::string::npos);
    EXPECT_EQ(help.err, "") << option;
  }
}

// Each case leaves no usable display in a different way: none set, an unopenable DISPLAY, the xcb
// platform forced with one, and the -display option. Every case must give status 1 and exactly one
// line on standard error.
TEST(CommandLine, NoDisplayIsOneLineAndStatusOne) {
  struct Case {
    std::vector<std::string> env;
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{}, {}, "tolvane: no display to show the windows on: DISPLAY is not set\n"},
      {{"DISPLAY=:9999"}, {}, "tolvane: cannot open display :9999\n"},
      {{"QT_QPA_PLATFORM=xcb", "DISPLAY=:9998"}, {}, "tolvane: cannot open display :9998\n"},
      {{}, {"-display", ":9997"}, "tolvane: cannot open display :9997\n"},
  };
  for (const Case& c : cases) {
    const auto result = RunWithoutDisplay(c.env, c.args);
    EXPECT_EQ(result.exit_code, 1) << c.line;
    EXPECT_EQ(result.err, c.line);
    EXPECT_EQ(result.out, "");
  }
}

namespace fs = std::filesystem;

// A missing file yields an empty string, because the stream has nothing to read.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// An unset variable reads as empty, which is how the Dovecot tests decide to skip.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

struct Row {
  std::string short_name, server, account, password;
};

// The text uses CRLF line ends and numbers the accounts from 1. It ends inside the last account's
// section, so any line appended to it belongs to that account.
std::string Settings(const std::vector<Row>& rows) {
  std::string text = "[Option]\r\nStop=0\r\nCAFile=\r\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += "[Account:" + std::to_string(i + 1) + "]\r\nShortName=" + rows[i].short_name +
            "\r\nPOPServer=" + rows[i].server + "\r\nAccount=" + rows[i].account + "\r\nPassword=" + rows[i].password +
            "\r\nCertSHA256=\r\n";
  }
  return text;
}

// The user's settings folder of a scratch XDG_CONFIG_HOME, with the settings
// and NG words given; the binary runs --check on it with no display.
class CheckCommand : public ::testing::Test {
 protected:
  // This runs --check against the scratch config. It then checks that the settings are unchanged
  // byte for byte and that no file was added beside the two written here.
  test_support::ProcessResult Check(const std::string& settings, const std::string& ng_words) {
    fs::create_directories(folder_);
    WriteFile(folder_ / "tolvane.ini", settings);
    WriteFile(folder_ / "ngword.txt", ng_words);
    const auto result = RunWithoutDisplay({"XDG_CONFIG_HOME=" + config_.string()}, {"--check"});
    // It reads the settings and never writes them, nor anything else there.
    EXPECT_EQ(ReadFile(folder_ / "tolvane.ini"), settings);
    EXPECT_EQ(Names(), (std::vector<std::string>{"ngword.txt", "tolvane.ini"}));
    return result;
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // Sorting makes the comparison independent of the order the directory lists its entries.
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  test_support::TempDir scratch_;
  // Members initialise in declaration order, so scratch_ exists before config_ and folder_ are
  // derived from its path. Nothing is created until Check calls create_directories.
  const fs::path config_ = fs::path(scratch_.path()) / "config";
  const fs::path folder_ = config_ / "tolvane";
};

constexpr char kMail[] = "\x83\x81\x81\x5b\x83\x8b";  // メール
constexpr char kAdvert[] = "\x8d\x4c\x8d\x90";        // 広告

// The Shift_JIS short name comes back as UTF-8. The output is one account line, then one
// tab-separated line per listed mail, and the mail whose subject holds the NG word is left out of
// the count.
TEST_F(CheckCommand, ListsTheMailOfEachAccountAfterTheNgWords) {
  const std::string port = Env("TOLVANE_DOVECOT_PORT");
  if (port.empty()) GTEST_SKIP() << "TOLVANE_DOVECOT_PORT is not set: no private Dovecot running";
  const std::string server = "127.0.0.1:" + port;
  const auto result = Check(Settings({{kMail, server, "alice", "alice-pw"}}), std::string(kAdvert) + "\r\n");
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "[メール] " + server +
                            " 暗号化なし: 3 通\n"
                            "メール\t会議のお知らせ\t山田太郎 <yamada@example.jp>\n"
                            "メール\tHello from Dovecot\tbob@example.com\n"
                            "メール\t長い件名の続きです\t広告 <ad@example.jp>\n");
  EXPECT_EQ(result.err, "");
}

// When every mail is filtered out, nothing is listed: status 1, with only the account's line.
TEST_F(CheckCommand, NoMailListedIsStatusOne) {
  const std::string port = Env("TOLVANE_DOVECOT_PORT");
  if (port.empty()) GTEST_SKIP() << "TOLVANE_DOVECOT_PORT is not set: no private Dovecot running";
  const std::string server = "127.0.0.1:" + port;
  // Every subject of the mailbox holds one of the words.
  const std::string words = "\x89\xef\x8b\x63\r\nHello\r\n\x92\xb7\x82\xa2\r\n" + std::string(kAdvert) + "\r\n";
  const auto result = Check(Settings({{"A", server, "alice", "alice-pw"}}), words);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "[A] " + server + " 暗号化なし: 0 通\n");
}

// Accounts fail at a refused port, an unresolvable name and a wrong password, and then one account
// works. Status 2 reports the failures while the last account still lists its mail.
TEST_F(CheckCommand, AFailedAccountIsStatusTwoAndTheOthersAreStillChecked) {
  const std::string port = Env("TOLVANE_DOVECOT_PORT");
  if (port.empty()) GTEST_SKIP() << "TOLVANE_DOVECOT_PORT is not set: no private Dovecot running";
  const std::string server = "127.0.0.1:" + port;
  const auto result = Check(Settings({{"R", "127.0.0.1:1", "u", "p"},
                                      {"N", "nonexistent.invalid", "u", "p"},
                                      {"W", server, "alice", "wrong-secret"},
                                      {"A", server, "alice", "alice-pw"}}),
                            "");
  EXPECT_EQ(result.exit_code, 2);
  std::vector<std::string> lines;
  // A trailing piece with no newline is not kept as a line.
  for (std::size_t from = 0, to; (to = result.out.find('\n', from)) != std::string::npos; from = to + 1)
    lines.push_back(result.out.substr(from, to - from));
  // Eight lines: three failures, the working account's line, and its four mails.
  ASSERT_EQ(lines.size(), 8u) << result.out;
  // Nothing was reached before these failed: no security to name.
  EXPECT_EQ(lines[0].rfind("[R] 127.0.0.1:1 -: 127.0.0.1: 接続を拒否されました", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("[N] nonexistent.invalid -: nonexistent.invalid: サーバが見つかりません", 0), 0u)
      << lines[1];
  EXPECT_EQ(lines[2].rfind("[W] " + server + " ", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find("-ERR [AUTH] Authentication failed."), std::string::npos) << lines[2];
  EXPECT_EQ(lines[3], "[A] " + server + " 暗号化なし: 4 通");
  EXPECT_EQ(lines[4], "A\t会議のお知らせ\t山田太郎 <yamada@example.jp>");
  EXPECT_EQ(result.out.find("wrong-secret"), std::string::npos);
}

// Against the TLS instance of the test server: the security each account
// reached, a certificate fault with the line that would trust it, and an
// account pinned to STLS meeting the clear-text server, which offers none.
TEST_F(CheckCommand, NamesTheSecurityOfEachAccountAndWhyTlsFailed) {
  const std::string tls_port = Env("TOLVANE_DOVECOT_TLS_PORT"), clear_port = Env("TOLVANE_DOVECOT_PORT");
  if (tls_port.empty() || clear_port.empty())
    GTEST_SKIP() << "TOLVANE_DOVECOT_TLS_PORT or TOLVANE_DOVECOT_PORT is not set: no private Dovecots running";
  const std::string implicit = "pop3s://127.0.0.1:" + tls_port;
  const std::string stls = "127.0.0.1:" + Env("TOLVANE_DOVECOT_STLS_PORT");
  const std::string self_signed = "pop3s://" + Env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_HOST") + ":" + tls_port;
  const std::string pinned = "127.0.0.1:" + clear_port;
  std::string settings = Settings({{"T", implicit, "alice", "alice-pw"},
                                   {"S", stls, "alice", "alice-pw"},
                                   {"X", self_signed, "alice", "alice-pw"},
                                   {"P", pinned, "alice", "alice-pw"}});
  // Nine is the length of CAFile= plus CRLF, so the empty line in [Option] is replaced whole by
  // one that names the test CA.
  settings.replace(settings.find("CAFile=\r\n"), 9, "CAFile=" + Env("TOLVANE_DOVECOT_TLS_CA") + "\r\n");
  settings += "STLS=" + pinned + "\r\n";  // the last account's
  const auto result = Check(settings, "");
  EXPECT_EQ(result.exit_code, 2);
  std::vector<std::string> accounts;
  for (std::size_t from = 0, to; (to = result.out.find('\n', from)) != std::string::npos; from = to + 1) {
    // Mail lines begin with the short name, so only lines opening with a bracket are account
    // lines.
    if (result.out[from] == '[') accounts.push_back(result.out.substr(from, to - from));
  }
  ASSERT_EQ(accounts.size(), 4u) << result.out;
  EXPECT_EQ(accounts[0], "[T] " + implicit + " TLS 1.3: 4 通");
  EXPECT_EQ(accounts[1], "[S] " + stls + " STLS (TLS 1.3): 4 通");
  const std::string fingerprint = Env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_SHA256");
  EXPECT_NE(accounts[2].find("証明書の発行者を信頼できません"), std::string::npos) << accounts[2];
  EXPECT_NE(accounts[2].find("[Account:3] に CertSHA256=" + fingerprint + " を加えて"), std::string::npos)
      << accounts[2];
  EXPECT_NE(accounts[3].find("STLS が使えなくなりました"), std::string::npos) << accounts[3];
}

// Without settings, --check still ends with status 1, as if no mail were listed. It names the
// missing NG-word file by its full path and creates no folder.
TEST_F(CheckCommand, WithoutSettingsNothingIsCreatedAndNoMailIsStatusOne) {
  const auto result = RunWithoutDisplay({"XDG_CONFIG_HOME=" + config_.string()}, {"--check"});
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.out, "");
  // The window would say the NG-word list is missing; so does the check.
  EXPECT_NE(result.err.find(folder_.string() + "/ngword.txt"), std::string::npos) << result.err;
  EXPECT_FALSE(fs::exists(config_));
}

}  // namespace
