// What only the settings file holds for an account's TLS reaches the client
// at each check: the extra trust anchors, the trusted certificate, and the
// STLS requirement while the account's pin holds for its server cell.
#include "cycle_fixture.h"

namespace app_test {
namespace {

class TrustSettings : public CycleFixture {};

TEST_F(TrustSettings, EachCheckReadsTheTrustKeysAndRequiresStlsOnlyOnThePinnedCell) {
  servers.push_back(std::make_unique<FakePop3Server>(MailboxTable("user", "pw", PlainMails(1))));
  const std::string cell = servers.back()->host_port();
  const std::string row = "ShortName=A\r\nPOPServer=" + cell + "\r\nAccount=user\r\nPassword=pw\r\n";
  WriteFile(Path("tolvane.ini"), "[Option]\r\nCAFile=/etc/ssl/company.pem\r\n[Account:1]\r\n" + row +
                                     "CertSHA256=AB:CD\r\nSTLS=" + cell + "\r\n");
  Start();
  const struct {
    std::string cell, file, ca_file, cert;
    bool require_stls;
  } steps[] = {
      {cell, "", "/etc/ssl/company.pem", "AB:CD", true},
      // The user adds a certificate by hand while the program runs.
      {cell, "[Account:1]\r\n" + row + "CertSHA256=ef01\r\nSTLS=" + cell + "\r\n", "", "ef01", true},
      // The same server under another name is another cell: the pin is gone.
      {"localhost:" + std::to_string(servers.back()->port()), "", "", "ef01", false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.cell + " " + s.cert);
    if (!s.file.empty()) WriteFile(Path("tolvane.ini"), s.file);
    Form1->StringGrid1->SetCells(1, 1, s.cell);
    Form1->CheckAllAccounts();
    EXPECT_EQ(Form1->NMPOP31->Host, s.cell);
    EXPECT_EQ(Form1->NMPOP31->CAFile, s.ca_file);
    EXPECT_EQ(Form1->NMPOP31->CertSHA256, s.cert);
    EXPECT_EQ(Form1->NMPOP31->RequireStls, s.require_stls);
  }
}

}  // namespace
}  // namespace app_test
