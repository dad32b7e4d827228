// The one error type of the POP3 client: every failure (lookup, connection,
// time-out, TLS, a refused command, a hostile reply, an abort) is reported
// as an EPop3Error carrying a readable message and what kind of failure it
// was, so the caller needs one catch and can still tell the user why.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

enum class TPop3Fault {
  Protocol,            // a broken or hostile reply, a hang-up, a call the client refused
  HostNotFound,        // the server's name does not resolve
  ConnectionRefused,   // nothing listens on that port
  TimedOut,            // no connection, no handshake or no reply in time
  NotTls,              // TLS was expected, the port speaks something else
  UntrustedIssuer,     // self-signed, or signed by an authority nobody here trusts
  NameMismatch,        // the certificate is for another host
  ExpiredCertificate,  // expired or not valid yet
  PinMismatch,         // not the certificate pinned by CertSHA256
  TlsTooOld,           // the server offers nothing from TLS 1.2 up
  TlsFailed,           // any other handshake failure
  StlsMissing,         // an account that has used STLS meets a server without it
  StlsFailed,          // the server refused STLS, or broke its exchange
  ServerRefused,       // the server's own -ERR to a command
  CaFile,              // the extra trust anchors cannot be read
  Aborted,             // the caller ended the wait
};

class EPop3Error : public std::runtime_error {
 public:
  explicit EPop3Error(const std::string& message, TPop3Fault fault = TPop3Fault::Protocol, std::string detail = {},
                      std::string fingerprint = {})
      : std::runtime_error(message), FFault(fault), FDetail(std::move(detail)), FFingerprint(std::move(fingerprint)) {}

  TPop3Fault Fault() const { return FFault; }
  // The network or TLS library's own (English) words, when it had any.
  const std::string& Detail() const { return FDetail; }
  // The server certificate's SHA-256 (lower-case hex) on certificate faults.
  const std::string& Fingerprint() const { return FFingerprint; }

 private:
  TPop3Fault FFault;
  std::string FDetail;
  std::string FFingerprint;
};
