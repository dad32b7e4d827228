// The transport under the POP3 client: one TCP connection, in clear or under
// TLS, with put-line and get-line, waiting for the network inside a nested
// event loop so that the application's other handlers keep running (and may
// re-enter, abort or even destroy the owner) while a reply is awaited.
#pragma once

#include <QDeadlineTimer>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pop3_error.h"

class QSslSocket;
class QTimer;

namespace pop3 {

// How a connection trusts its server's certificate: the system's trust
// store, plus the anchors of ca_file (PEM) when given; or, when pinned_sha256
// (hex) is given, that one certificate whatever its issuer, name or dates.
struct TlsTrust {
  std::string ca_file;
  std::string pinned_sha256;
};

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Resolves host (IPv4 or IPv6) and connects within timeout_ms (no limit
  // when <= 0); with tls set, then completes the TLS handshake within
  // another timeout_ms. Throws EPop3Error on failure, leaving nothing open.
  void Open(const std::string& host, std::uint16_t port, int timeout_ms, bool tls, const TlsTrust& trust);
  // Turns the open connection into TLS (STLS), within timeout_ms. Throws
  // EPop3Error and closes on failure.
  void StartTls(int timeout_ms);
  // Connected, or hung up by the peer with data still to read.
  bool IsOpen() const;
  bool Encrypted() const;
  // "TLS 1.3" or "TLS 1.2" once encrypted, else empty.
  std::string TlsProtocol() const;
  // Bytes received and not yet read as lines.
  std::size_t Buffered() const;
  // Drops the connection at once, without any farewell; harmless when closed.
  void Close();

  // Sends one command line; CR LF is added.
  void PutLine(const std::string& line);
  // Sends without waiting for anything, for the farewell on an error path.
  void PutLineNoWait(const std::string& line);

  // Returns the next line without its line end. A line longer than
  // max_line bytes, a silence of more than idle_ms (no limit when <= 0) or
  // the peer hanging up ends it with EPop3Error and closes the connection.
  std::string GetLine(std::size_t max_line, int idle_ms);

  // Ends a pending wait at once with an error and closes the connection;
  // every later wait fails too until ClearAbort().
  void Abort();
  bool Aborted() const { return FAborted; }
  void ClearAbort() { FAborted = false; }
  bool Waiting() const { return FWaiting; }

 private:
  // Runs the event loop until the socket reports something, the deadline
  // passes or the wait is cut short. Returns false when the deadline passed.
  bool Wait(QDeadlineTimer deadline);
  [[noreturn]] void Fail(const std::string& message, TPop3Fault fault = TPop3Fault::Protocol,
                         const std::string& detail = {}, const std::string& fingerprint = {});
  [[noreturn]] void FailConnect(const std::string& host);
  [[noreturn]] void FailHandshake();
  void Handshake(int timeout_ms);
  void CheckPin();

  std::unique_ptr<QSslSocket> FSocket;
  std::string FHost;
  TlsTrust FTrust;
  // What the certificate check found in the last handshake.
  std::vector<int> FSslErrors;  // QSslError::SslError values
  std::string FPeerSha256;
  std::unique_ptr<QTimer> FTimer;
  bool FWaiting = false;
  bool FWoken = false;  // set by the socket's signals, the timer and Abort()
  bool FTimedOut = false;
  bool FAborted = false;
  std::size_t FBufferCap = 0;
  std::string FLine;
  // Cleared by the destructor; a wait that wakes up to find it cleared
  // returns without touching the destroyed object.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace pop3
