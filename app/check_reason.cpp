/*
 * Turns an account check into the UTF-8 lines a user reads: the host to name, a reason chosen by
 * the fault kind of an EPop3Error, an optional detail, a security label, and the log's notes for a
 * reached or capped mailbox. ReasonHost supplies the host that FailureReason, ReachedNote and
 * CappedNote put first. FailureDetail's result is meant to follow FailureReason's in the log.
 * Shift_JIS or raw server text goes through SjisToUtf8 or ServerTextToUtf8 before it is joined
 * with the UTF-8 literals here.
 */
#include "check_reason.h"

#include "pop3_address.h"
#include "utf8_text.h"

std::string ReasonHost(const std::string& server_cell) {
  try {
    // Only the host part of the split is kept, so the port passed here never reaches a reason.
    return SjisToUtf8(SplitServerAddress(server_cell, 110).Host);
  } catch (const EPop3Error&) {
    return SjisToUtf8(server_cell);
  }
}

std::string FailureReason(const EPop3Error& error, const std::string& host, int row) {
  const std::string& fp = error.Fingerprint();
  // The hint names the exact settings section to edit: row 2 gives "[Account:2]".
  const std::string section = "[Account:" + std::to_string(row) + "]";
  std::string text;
  switch (error.Fault()) {
    case TPop3Fault::HostNotFound: text = "サーバが見つかりません"; break;
    case TPop3Fault::ConnectionRefused: text = "接続を拒否されました"; break;
    case TPop3Fault::TimedOut: text = "時間内に応答がありません"; break;
    case TPop3Fault::NotTls: text = "TLS のポートではありません"; break;
    case TPop3Fault::UntrustedIssuer:
      text = "証明書の発行者を信頼できません";
      // Without a fingerprint there is no value to copy into CertSHA256, so no trust hint is
      // added.
      if (!fp.empty())
        text += " (SHA-256 " + fp + "; 信頼するには " + section + " に CertSHA256=" + fp + " を加えてください)";
      break;
    case TPop3Fault::NameMismatch: text = "証明書のホスト名が一致しません"; break;
    case TPop3Fault::ExpiredCertificate: text = "証明書の有効期限が切れています"; break;
    case TPop3Fault::PinMismatch:
      text = "証明書が CertSHA256 のものと違います";
      if (!fp.empty())
        text += " (SHA-256 " + fp + "; この証明書を信頼するには " + section + " の CertSHA256 を " + fp +
                " にしてください)";
      break;
    case TPop3Fault::TlsTooOld: text = "TLS のバージョンが古すぎます (TLS 1.2 以上が必要)"; break;
    case TPop3Fault::TlsFailed: text = "TLS で接続できません"; break;
    case TPop3Fault::StlsMissing: text = "STLS が使えなくなりました (以前は STLS で接続していました)"; break;
    case TPop3Fault::StlsFailed: text = "STLS に失敗しました"; break;
    // The reply goes through ServerTextToUtf8, so control characters in it become blanks.
    case TPop3Fault::ServerRefused: text = "サーバの応答: " + ServerTextToUtf8(error.what()); break;
    case TPop3Fault::CaFile: text = "CAFile の証明書を読み込めません"; break;
    case TPop3Fault::Aborted: text = "確認を中断しました"; break;
    case TPop3Fault::Protocol: text = "サーバとのやりとりに失敗しました"; break;
  }
  return host + ": " + text;
}

std::string FailureDetail(const EPop3Error& error) {
  // A refusal's reason quotes the reply already.
  if (error.Fault() == TPop3Fault::ServerRefused) return {};
  // A library detail takes precedence over the client's own message for every fault.
  if (!error.Detail().empty()) return ServerTextToUtf8(error.Detail());
  // The client's own words are all a broken exchange, a failed STLS or an
  // unreadable CA file has to say (which file, what the server did).
  switch (error.Fault()) {
    case TPop3Fault::Protocol:
    case TPop3Fault::StlsFailed:
    case TPop3Fault::CaFile:
    case TPop3Fault::TlsFailed: return ServerTextToUtf8(error.what());
    default: break;
  }
  return {};
}

std::string SecurityName(TNMPOP3::TSecurity security, const std::string& tls_protocol) {
  // An empty protocol name falls back to plain "TLS", giving "STLS (TLS)" for STLS.
  const std::string tls = tls_protocol.empty() ? "TLS" : tls_protocol;
  switch (security) {
    case TNMPOP3::TSecurity::ImplicitTls: return tls;
    case TNMPOP3::TSecurity::Stls: return "STLS (" + tls + ")";
    case TNMPOP3::TSecurity::None: break;
  }
  // None, and any value the switch does not name, are reported as clear text.
  return "暗号化なし";
}

std::string ReachedNote(const std::string& host, const std::string& security) {
  return host + ": 接続しました (" + security + ")";
}

std::string CappedNote(const std::string& host, std::int64_t listed, std::int64_t waiting) {
  // For example, listed 10000 of waiting 12000 reads "host: 12000 通のうち最初の 10000 通を一覧にしました".
  return host + ": " + std::to_string(waiting) + " 通のうち最初の " + std::to_string(listed) + " 通を一覧にしました";
}
