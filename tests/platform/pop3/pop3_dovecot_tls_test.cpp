// The client against a real Dovecot that requires TLS: the TLS instance of
// scripts/dovecot-test-server.sh (start-tls), with a private CA and a
// certificate of each kind, whose ports and files arrive in
// TOLVANE_DOVECOT_TLS_* and TOLVANE_DOVECOT_STLS_*.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "pop3_client.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

struct Outcome {
  bool ok = false;
  TPop3Fault fault = TPop3Fault::Protocol;
  std::string message;
  std::string fingerprint;
  std::int64_t listed = 0;
};

class Pop3DovecotTls : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("TOLVANE_DOVECOT_TLS_PORT").empty())
      GTEST_SKIP() << "TOLVANE_DOVECOT_TLS_PORT is not set: no TLS test POP3 server. scripts/test.sh starts one "
                      "(scripts/dovecot-test-server.sh start-tls DIR; then source DIR/env).";
    tls_port = Env("TOLVANE_DOVECOT_TLS_PORT");
    stls_port = Env("TOLVANE_DOVECOT_STLS_PORT");
    ca = Env("TOLVANE_DOVECOT_TLS_CA");
  }

  // Logs in as alice on cell and lists every message, as the check does.
  Outcome Check(const std::string& cell, const std::string& ca_file, const std::string& pin = "",
                bool require_stls = false) {
    client.Host = cell;
    client.UserID = Env("TOLVANE_DOVECOT_TLS_USER");
    client.Password = Env("TOLVANE_DOVECOT_TLS_PASSWORD");
    client.TimeOut = 5000;
    client.IdleTimeOut = 10000;
    client.CAFile = ca_file;
    client.CertSHA256 = pin;
    client.RequireStls = require_stls;
    Outcome outcome;
    client.OnConnect = [&outcome](TNMPOP3* sender) {
      sender->BeginListing(sender->MessageCount(), false);
      for (std::int64_t i = 1; i <= sender->MessageCount(); ++i) {
        sender->GetSummary(i);
        ++outcome.listed;
      }
    };
    try {
      client.Connect();
      client.Disconnect();
      outcome.ok = true;
    } catch (const EPop3Error& e) {
      outcome.fault = e.Fault();
      outcome.message = e.what();
      outcome.fingerprint = e.Fingerprint();
    }
    return outcome;
  }

  TNMPOP3 client;
  std::string tls_port, stls_port, ca;
};

TEST_F(Pop3DovecotTls, ImplicitTlsListsTheMailboxAndKnowsTheCapabilities) {
  const Outcome o = Check("pop3s://127.0.0.1:" + tls_port, ca);
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_EQ(o.listed, 4);
  EXPECT_EQ(client.Security(), TNMPOP3::TSecurity::ImplicitTls);
  EXPECT_EQ(client.TlsProtocol(), "TLS 1.3");
  EXPECT_TRUE(client.HasCapability("PIPELINING"));
  EXPECT_TRUE(client.HasCapability("UIDL"));
}

TEST_F(Pop3DovecotTls, StlsIsTakenWhenTheServerOffersIt) {
  const Outcome o = Check("127.0.0.1:" + stls_port, ca);
  ASSERT_TRUE(o.ok) << o.message;
  EXPECT_EQ(o.listed, 4);
  EXPECT_EQ(client.Security(), TNMPOP3::TSecurity::Stls);
  EXPECT_EQ(client.TlsProtocol(), "TLS 1.3");
  // The capabilities asked again under TLS: Dovecot offers STLS only in clear.
  EXPECT_FALSE(client.HasCapability("STLS"));
  EXPECT_TRUE(client.HasCapability("UIDL"));
}

// "pop3://" is clear text whatever the server offers; Dovecot itself then
// refuses the login, except from the address it listens on (which it takes
// for a secure peer): connecting to 127.0.0.2 comes from 127.0.0.1.
TEST_F(Pop3DovecotTls, ClearTextMeetsTheServersOwnRefusal) {
  const Outcome o = Check("pop3://" + Env("TOLVANE_DOVECOT_STLS_HOST") + ":" + stls_port, ca);
  ASSERT_FALSE(o.ok);
  EXPECT_EQ(o.fault, TPop3Fault::ServerRefused) << o.message;
  EXPECT_EQ(o.message.rfind("-ERR", 0), 0u) << o.message;
  EXPECT_EQ(client.Security(), TNMPOP3::TSecurity::None);
}

TEST_F(Pop3DovecotTls, EachCertificateFaultHasItsReason) {
  struct Case {
    const char* name;
    std::string host;
    std::string ca_file;
    TPop3Fault fault;
  };
  const Case cases[] = {
      {"wrong name", Env("TOLVANE_DOVECOT_TLS_WRONG_NAME_HOST"), ca, TPop3Fault::NameMismatch},
      {"expired", Env("TOLVANE_DOVECOT_TLS_EXPIRED_HOST"), ca, TPop3Fault::ExpiredCertificate},
      {"self-signed", Env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_HOST"), ca, TPop3Fault::UntrustedIssuer},
      // The system's trust store alone does not know the private CA.
      {"unknown CA", "127.0.0.1", "", TPop3Fault::UntrustedIssuer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Check("pop3s://" + c.host + ":" + tls_port, c.ca_file);
    ASSERT_FALSE(o.ok);
    EXPECT_EQ(o.fault, c.fault) << o.message;
    EXPECT_EQ(o.fingerprint.size(), 64u) << "the fingerprint to pin";
    EXPECT_FALSE(client.Connected());
  }
  const Outcome self_signed = Check("pop3s://" + Env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_HOST") + ":" + tls_port, ca);
  EXPECT_EQ(self_signed.fingerprint, Env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_SHA256"));
}

TEST_F(Pop3DovecotTls, APinnedCertificateIsAcceptedAndNoOther) {
  const std::string self_signed = "pop3s://" + Env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_HOST") + ":" + tls_port;
  std::string pin = Env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_SHA256");
  // Written as a browser shows it: upper case, colons between the bytes.
  std::string shown;
  for (std::size_t i = 0; i < pin.size(); i += 2) {
    if (i) shown += ':';
    shown += static_cast<char>(std::toupper(static_cast<unsigned char>(pin[i])));
    shown += static_cast<char>(std::toupper(static_cast<unsigned char>(pin[i + 1])));
  }
  const Outcome pinned = Check(self_signed, "", shown);
  ASSERT_TRUE(pinned.ok) << pinned.message;
  EXPECT_EQ(pinned.listed, 4);

  std::string other = pin;
  other[0] = other[0] == '0' ? '1' : '0';
  const Outcome refused = Check(self_signed, "", other);
  EXPECT_EQ(refused.fault, TPop3Fault::PinMismatch) << refused.message;
  EXPECT_EQ(refused.fingerprint, pin);
  // A certificate that the CA vouches for is still not the pinned one.
  const Outcome trusted_but_other = Check("pop3s://127.0.0.1:" + tls_port, ca, pin);
  EXPECT_EQ(trusted_but_other.fault, TPop3Fault::PinMismatch) << trusted_but_other.message;
}

TEST_F(Pop3DovecotTls, TlsExpectedOnAClearPortIsNotTls) {
  const Outcome o = Check("pop3s://127.0.0.1:" + stls_port, ca);
  EXPECT_EQ(o.fault, TPop3Fault::NotTls) << o.message;
}

// An account pinned to STLS meets a server that does not offer it (the
// clear-text instance): it stops before USER.
TEST_F(Pop3DovecotTls, APinnedStlsAccountRefusesAServerWithoutStls) {
  const std::string clear_port = Env("TOLVANE_DOVECOT_PORT");
  if (clear_port.empty()) GTEST_SKIP() << "TOLVANE_DOVECOT_PORT is not set: no clear-text test POP3 server.";
  const Outcome o = Check("127.0.0.1:" + clear_port, ca, "", true);
  EXPECT_EQ(o.fault, TPop3Fault::StlsMissing) << o.message;
  const Outcome unpinned = Check("127.0.0.1:" + clear_port, ca);
  EXPECT_TRUE(unpinned.ok) << unpinned.message;
  EXPECT_EQ(client.Security(), TNMPOP3::TSecurity::None);
}

}  // namespace
