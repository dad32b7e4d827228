// The reasons a user reads for a check: one short Japanese line per kind of
// failure, naming the host, with the line that trusts an unknown certificate.
#include "check_reason.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fingerprint given to the faults that carry one; an expected reason that names a fingerprint must
// repeat exactly this text.
constexpr char kFp[] = "3f0c9a1b";

// Each reason starts with the host and a colon. Only the untrusted-issuer and pin-mismatch faults
// that carry a fingerprint add the settings line naming the case's row, so the same fault without
// one, and a name mismatch with one, add nothing.
TEST(FailureReason, EveryFaultHasItsOwnReasonNamingTheHost) {
  const struct {
    EPop3Error error;
    int row;
    std::string reason;
  } cases[] = {
      {EPop3Error("x", TPop3Fault::HostNotFound), 1, "mail.example.jp: サーバが見つかりません"},
      {EPop3Error("x", TPop3Fault::ConnectionRefused), 1, "mail.example.jp: 接続を拒否されました"},
      {EPop3Error("x", TPop3Fault::TimedOut), 1, "mail.example.jp: 時間内に応答がありません"},
      {EPop3Error("x", TPop3Fault::NotTls), 1, "mail.example.jp: TLS のポートではありません"},
      {EPop3Error("x", TPop3Fault::UntrustedIssuer, "", kFp), 3,
       "mail.example.jp: 証明書の発行者を信頼できません (SHA-256 3f0c9a1b; 信頼するには [Account:3] に "
       "CertSHA256=3f0c9a1b を加えてください)"},
      {EPop3Error("x", TPop3Fault::UntrustedIssuer), 1, "mail.example.jp: 証明書の発行者を信頼できません"},
      {EPop3Error("x", TPop3Fault::NameMismatch, "", kFp), 1, "mail.example.jp: 証明書のホスト名が一致しません"},
      {EPop3Error("x", TPop3Fault::ExpiredCertificate), 1, "mail.example.jp: 証明書の有効期限が切れています"},
      {EPop3Error("x", TPop3Fault::PinMismatch, "", kFp), 2,
       "mail.example.jp: 証明書が CertSHA256 のものと違います (SHA-256 3f0c9a1b; この証明書を信頼するには "
       "[Account:2] の CertSHA256 を 3f0c9a1b にしてください)"},
      {EPop3Error("x", TPop3Fault::TlsTooOld), 1, "mail.example.jp: TLS のバージョンが古すぎます (TLS 1.2 以上が必要)"},
      {EPop3Error("x", TPop3Fault::TlsFailed), 1, "mail.example.jp: TLS で接続できません"},
      {EPop3Error("x", TPop3Fault::StlsMissing), 1,
       "mail.example.jp: STLS が使えなくなりました (以前は STLS で接続していました)"},
      {EPop3Error("x", TPop3Fault::StlsFailed), 1, "mail.example.jp: STLS に失敗しました"},
      {EPop3Error("-ERR [AUTH] Authentication failed.", TPop3Fault::ServerRefused), 1,
       "mail.example.jp: サーバの応答: -ERR [AUTH] Authentication failed."},
      // A reply in Shift_JIS reads as such; a line break and an escape
      // cannot break the line (the break reads as a fold, the escape as a
      // blank).
      {EPop3Error("-ERR \x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68\r\n\x1b[2J", TPop3Fault::ServerRefused), 1,
       "mail.example.jp: サーバの応答: -ERR パスワード  [2J"},
      {EPop3Error("x", TPop3Fault::CaFile), 1, "mail.example.jp: CAFile の証明書を読み込めません"},
      {EPop3Error("x", TPop3Fault::Aborted), 1, "mail.example.jp: 確認を中断しました"},
      {EPop3Error("x", TPop3Fault::Protocol), 1, "mail.example.jp: サーバとのやりとりに失敗しました"},
  };
  for (const auto& c : cases) {
    // The trace shows the fault's enum value, so a failing row can be found among the cases.
    SCOPED_TRACE(static_cast<int>(c.error.Fault()));
    EXPECT_EQ(FailureReason(c.error, "mail.example.jp", c.row), c.reason);
  }
}

// The expected detail is the third constructor argument where one is given, or else the message
// for an error with no fault, for CaFile and for StlsFailed. It is empty for a timeout and for a
// server refusal, whose reason already quotes the reply.
TEST(FailureReason, DetailIsTheLibrarysWordsOrTheClientsOwnWhereTheyTellMore) {
  const struct {
    EPop3Error error;
    std::string detail;
  } cases[] = {
      {EPop3Error("The host was not found.", TPop3Fault::HostNotFound, "Host not found"), "Host not found"},
      {EPop3Error("Timed out.", TPop3Fault::TimedOut), ""},
      {EPop3Error("The server hung up."), "The server hung up."},
      {EPop3Error("No PEM certificate can be read from /etc/ca.pem.", TPop3Fault::CaFile),
       "No PEM certificate can be read from /etc/ca.pem."},
      {EPop3Error("h sent data after its STLS reply.", TPop3Fault::StlsFailed), "h sent data after its STLS reply."},
      // The reason quotes a refusal already.
      {EPop3Error("-ERR no", TPop3Fault::ServerRefused, "-ERR no"), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FailureDetail(c.error), c.detail) << c.error.what();
}

TEST(FailureReason, HostIsTheCellsHostOrTheCellWhenItIsNoAddress) {
  const struct {
    std::string cell, host;
  } cases[] = {
      {"mail.example.jp", "mail.example.jp"},
      {"mail.example.jp:1110", "mail.example.jp"},
      {"pop3s://mail.example.jp", "mail.example.jp"},
      {"[2001:db8::1]:995", "2001:db8::1"},
      {"mail.example.jp:99999", "mail.example.jp:99999"},
      {"\x83\x81\x81\x5b\x83\x8b:x", "メール:x"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReasonHost(c.cell), c.host) << c.cell;
}

// Implicit TLS reads as the protocol alone. STLS wraps the protocol in parentheses and falls back
// to a bare TLS when the protocol is empty.
TEST(SecurityName, NamesTheTransportAndTheTlsVersion) {
  using S = TNMPOP3::TSecurity;
  const struct {
    S security;
    std::string protocol, name;
  } cases[] = {
      {S::None, "", "暗号化なし"},
      {S::ImplicitTls, "TLS 1.3", "TLS 1.3"},
      {S::Stls, "TLS 1.2", "STLS (TLS 1.2)"},
      {S::Stls, "", "STLS (TLS)"},
  };
  for (const auto& c : cases) EXPECT_EQ(SecurityName(c.security, c.protocol), c.name) << c.name;
}

}  // namespace
