/*
 * Applies the fixed client settings once, then before each connect sets the account's host,
 * credentials, trust settings and, while its pin holds, required STLS.
 */
#include "check_client.h"

void SetupCheckClient(TNMPOP3& client) {
  client.Port = 110;
  client.TimeOut = 10000;
  client.ReportLevel = 2;
  client.DeleteOnRead = false;
}

void PointClientAt(TNMPOP3& client, const TAccountSettings& account, const std::string& ca_file) {
  client.Host = account.Server;
  client.UserID = account.Account;
  client.Password = account.Password;
  client.CAFile = ca_file;
  client.CertSHA256 = account.CertSHA256;
  client.RequireStls = StlsPinned(account.StlsPin, account.Server);
}
