// The log of the window's check cycle: why an account failed, once; when it
// was reached again, once; never its password.
#include <sys/stat.h>

#include <regex>
#include <string>
#include <vector>

#include "cycle_fixture.h"

namespace app_test {
namespace {

class CheckLog : public CycleFixture {
 protected:
  std::vector<std::string> LogLines() const {
    const std::string text = ReadFile(Path("tolvane.log"));
    std::vector<std::string> lines;
    for (std::size_t from = 0, to; (to = text.find('\n', from)) != std::string::npos; from = to + 1)
      lines.push_back(text.substr(from, to - from));
    return lines;
  }
};

TEST_F(CheckLog, AFailureAndTheRecoveryAfterItAreLoggedOnceEachWithoutThePassword) {
  Start();
  std::map<std::string, FakeReply> refusing = MailboxTable("user", "s3cret", PlainMails(2));
  // A hostile or careless server repeats what it was sent.
  refusing["PASS s3cret"] = {"-ERR s3cret is not the password\r\n"};
  FakePop3Server& server = Serve(1, "A", refusing);
  SetRow(1, "A", server.host_port(), "user", "s3cret");
  SetRow(2, "\x83\x81\x81\x5b\x83\x8b", servers.back()->host_port(), "user", "s3cret");  // メール, same server

  Form1->CheckAllAccounts();
  std::vector<std::string> lines = LogLines();
  ASSERT_EQ(lines.size(), 2u);
  const std::string host = "127.0.0.1";
  const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )");
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_TRUE(std::regex_search(lines[i], stamp, std::regex_constants::match_continuous));
    EXPECT_EQ(lines[i].find(i == 0 ? "[A] " + server.host_port() + " " + host + ": "
                                   : "[メール] " + server.host_port() + " " + host + ": "),
              20u);
    EXPECT_NE(lines[i].find("-ERR **** is not the password"), std::string::npos);
    EXPECT_EQ(lines[i].find("s3cret"), std::string::npos);
  }
  struct stat st {};
  ASSERT_EQ(::stat(Path("tolvane.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  server.set_table(MailboxTable("user", "s3cret", PlainMails(2)));
  Form1->CheckAllAccounts();
  ASSERT_EQ(Form_POPMES->MailCount, 4);
  lines = LogLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(20), "[A] " + server.host_port() + " " + host + ": 接続しました (暗号化なし)");
  EXPECT_EQ(lines[3].substr(20), "[メール] " + server.host_port() + " " + host + ": 接続しました (暗号化なし)");

  // A success after a success is no event.
  Form1->CheckAllAccounts();
  EXPECT_EQ(LogLines().size(), 4u);
}

}  // namespace
}  // namespace app_test
