#include "pop3_connection.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "pop3_error.h"
#include "pop3_reply.h"

namespace pop3 {
namespace {

const char kDestroyed[] = "The POP3 client was destroyed while it waited.";
const char kAborted[] = "The POP3 exchange was aborted.";

std::string Sha256Hex(const QSslCertificate& certificate) {
  if (certificate.isNull()) return {};
  return certificate.digest(QCryptographicHash::Sha256).toHex().toStdString();
}

// Lower-case hex without the colons or blanks a copied fingerprint may have.
std::string NormalisedFingerprint(const std::string& text) {
  std::string hex;
  for (const char c : text) {
    if (c == ':' || c == ' ') continue;
    hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return hex;
}

// Reading the system's store takes a fifth of a second; it is read once a
// run.
const QList<QSslCertificate>& SystemCaCertificates() {
  static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
  return certificates;
}

bool HasError(const std::vector<int>& errors, std::initializer_list<QSslError::SslError> wanted) {
  return std::any_of(errors.begin(), errors.end(), [&](int e) {
    return std::find(wanted.begin(), wanted.end(), static_cast<QSslError::SslError>(e)) != wanted.end();
  });
}

bool Mentions(const std::string& text, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

}  // namespace

Connection::Connection() : FTimer(std::make_unique<QTimer>()) {
  FTimer->setSingleShot(true);
  // A coarse timer may fire up to 5 % early; a limit is a limit.
  FTimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(FTimer.get(), &QTimer::timeout, [this] {
    FTimedOut = true;
    FWoken = true;
  });
}

Connection::~Connection() {
  *FAlive = false;
  FTimer->stop();
  if (FSocket) {
    FSocket->disconnect();
    FSocket->abort();
  }
}

bool Connection::IsOpen() const {
  // A peer that hung up after its last reply still has that reply to read.
  return FSocket && (FSocket->state() == QAbstractSocket::ConnectedState || FSocket->bytesAvailable() > 0);
}

void Connection::Close() {
  if (!FSocket) return;
  // Only the wake-up lambdas run inside the socket's signals, never a
  // caller, so the socket can go at once.
  FSocket->disconnect();
  FSocket->abort();
  FSocket.reset();
  FWoken = true;
}

void Connection::Abort() {
  FAborted = true;
  Close();
}

void Connection::Fail(const std::string& message, TPop3Fault fault, const std::string& detail,
                      const std::string& fingerprint) {
  Close();
  throw EPop3Error(message, fault, detail, fingerprint);
}

bool Connection::Wait(QDeadlineTimer deadline) {
  if (FAborted) throw EPop3Error(kAborted, TPop3Fault::Aborted);
  if (FWaiting) throw EPop3Error("The POP3 client is busy.");
  // The loop is driven one batch of events at a time and the wake-up only
  // sets a flag: quitting an exec() would cost an extra dispatcher wake-up
  // per reply line.
  QEventLoop loop;
  FWaiting = true;
  FWoken = false;
  FTimedOut = false;
  if (!deadline.isForever()) FTimer->start(static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
  const std::shared_ptr<bool> alive = FAlive;
  try {
    while (*alive && !FWoken) loop.processEvents(QEventLoop::WaitForMoreEvents);
  } catch (...) {
    // A handler's exception must not leave the client busy for good.
    if (*alive) {
      FWaiting = false;
      FTimer->stop();
    }
    throw;
  }
  if (!*alive) throw EPop3Error(kDestroyed, TPop3Fault::Aborted);
  FWaiting = false;
  FTimer->stop();
  if (FAborted) throw EPop3Error(kAborted, TPop3Fault::Aborted);
  return !FTimedOut;
}

void Connection::Open(const std::string& host, std::uint16_t port, int timeout_ms, bool tls, const TlsTrust& trust) {
  Close();
  FHost = host;
  FTrust = trust;
  FTrust.pinned_sha256 = NormalisedFingerprint(trust.pinned_sha256);
  FSocket = std::make_unique<QSslSocket>();
  QSslSocket* socket = FSocket.get();
  auto wake = [this] { FWoken = true; };
  QObject::connect(socket, &QSslSocket::connected, socket, wake);
  QObject::connect(socket, &QSslSocket::disconnected, socket, wake);
  QObject::connect(socket, &QSslSocket::readyRead, socket, wake);
  QObject::connect(socket, &QSslSocket::errorOccurred, socket, wake);
  QObject::connect(socket, &QSslSocket::encrypted, socket, wake);
  // Decided inside the signal: the handshake goes on only if the errors are
  // ignored before it returns.
  QObject::connect(socket, &QSslSocket::sslErrors, socket, [this, socket](const QList<QSslError>& errors) {
    FWoken = true;
    FPeerSha256 = Sha256Hex(socket->peerCertificate());
    for (const QSslError& e : errors) FSslErrors.push_back(e.error());
    if (!FTrust.pinned_sha256.empty() && FPeerSha256 == FTrust.pinned_sha256) socket->ignoreSslErrors();
  });

  const QDeadlineTimer deadline = timeout_ms > 0 ? QDeadlineTimer(timeout_ms) : QDeadlineTimer(QDeadlineTimer::Forever);
  // Bounded from the start: data the server sends between two calls is
  // buffered up to this size only.
  socket->setReadBufferSize(65536 + 2);
  FBufferCap = 65536 + 2;
  socket->connectToHost(QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())), port);
  while (FSocket.get() == socket && socket->state() != QAbstractSocket::ConnectedState &&
         socket->state() != QAbstractSocket::UnconnectedState) {
    if (!Wait(deadline))
      Fail("No connection to " + host + " within " + std::to_string(timeout_ms) + " ms.", TPop3Fault::TimedOut);
  }
  if (FSocket.get() != socket) throw EPop3Error(kAborted, TPop3Fault::Aborted);
  if (socket->state() != QAbstractSocket::ConnectedState) FailConnect(host);
  // One command and one reply at a time: Nagle and delayed ACKs would add
  // tens of milliseconds to every round trip.
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  if (tls) Handshake(timeout_ms);
}

void Connection::FailConnect(const std::string& host) {
  const std::string detail = FSocket->errorString().toStdString();
  TPop3Fault fault = TPop3Fault::Protocol;
  switch (FSocket->error()) {
    case QAbstractSocket::HostNotFoundError: fault = TPop3Fault::HostNotFound; break;
    case QAbstractSocket::ConnectionRefusedError: fault = TPop3Fault::ConnectionRefused; break;
    case QAbstractSocket::SocketTimeoutError: fault = TPop3Fault::TimedOut; break;
    default: break;
  }
  Fail("Cannot connect to " + host + ": " + detail, fault, detail);
}

void Connection::StartTls(int timeout_ms) {
  if (FAborted) throw EPop3Error(kAborted, TPop3Fault::Aborted);
  if (!IsOpen()) Fail("Not connected to the POP3 server.");
  Handshake(timeout_ms);
}

void Connection::Handshake(int timeout_ms) {
  QSslSocket* socket = FSocket.get();
  if (!QSslSocket::supportsSsl())
    Fail("TLS is not available: Qt's OpenSSL backend or libssl is missing.", TPop3Fault::TlsFailed);
  QSslConfiguration config = QSslConfiguration::defaultConfiguration();
  config.setProtocol(QSsl::TlsV1_2OrLater);
  config.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!FTrust.ca_file.empty()) {
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(QString::fromStdString(FTrust.ca_file), QSsl::Pem,
                                                                   QSslCertificate::PatternSyntax::FixedString);
    if (extra.isEmpty()) Fail("No PEM certificate can be read from " + FTrust.ca_file + ".", TPop3Fault::CaFile);
    // Anchors of our own end Qt's loading of the system's on demand: both
    // are set in full.
    config.setCaCertificates(SystemCaCertificates() + extra);
  }
  socket->setSslConfiguration(config);
  socket->setPeerVerifyName(QString::fromStdString(FHost));
  FSslErrors.clear();
  FPeerSha256.clear();
  socket->startClientEncryption();
  const QDeadlineTimer deadline = timeout_ms > 0 ? QDeadlineTimer(timeout_ms) : QDeadlineTimer(QDeadlineTimer::Forever);
  while (FSocket.get() == socket && !socket->isEncrypted() && socket->state() == QAbstractSocket::ConnectedState) {
    if (!Wait(deadline))
      Fail("No TLS handshake with " + FHost + " within " + std::to_string(timeout_ms) + " ms.", TPop3Fault::TimedOut);
  }
  if (FSocket.get() != socket) throw EPop3Error(kAborted, TPop3Fault::Aborted);
  if (!socket->isEncrypted()) FailHandshake();
  if (FPeerSha256.empty()) FPeerSha256 = Sha256Hex(socket->peerCertificate());
  CheckPin();
}

// A pinned account accepts its one certificate and no other, even one that
// a trusted authority signed.
void Connection::CheckPin() {
  if (FTrust.pinned_sha256.empty() || FPeerSha256 == FTrust.pinned_sha256) return;
  Fail("The certificate of " + FHost + " is not the one pinned for the account.", TPop3Fault::PinMismatch, {},
       FPeerSha256);
}

void Connection::FailHandshake() {
  const std::string detail = FSocket->errorString().toStdString();
  const std::string fingerprint = FPeerSha256;
  const std::string& host = FHost;
  if (!FTrust.pinned_sha256.empty() && !fingerprint.empty() && fingerprint != FTrust.pinned_sha256)
    Fail("The certificate of " + host + " is not the one pinned for the account.", TPop3Fault::PinMismatch, detail,
         fingerprint);
  using E = QSslError;
  if (HasError(FSslErrors,
               {E::SelfSignedCertificate, E::SelfSignedCertificateInChain, E::UnableToGetLocalIssuerCertificate,
                E::UnableToGetIssuerCertificate, E::UnableToVerifyFirstCertificate, E::CertificateUntrusted,
                E::CertificateRejected, E::InvalidCaCertificate}))
    Fail("The certificate of " + host + " is not signed by a trusted authority.", TPop3Fault::UntrustedIssuer, detail,
         fingerprint);
  if (HasError(FSslErrors, {E::CertificateExpired, E::CertificateNotYetValid}))
    Fail("The certificate of " + host + " has expired or is not valid yet.", TPop3Fault::ExpiredCertificate, detail,
         fingerprint);
  if (HasError(FSslErrors, {E::HostNameMismatch}))
    Fail("The certificate of " + host + " is for another host.", TPop3Fault::NameMismatch, detail, fingerprint);
  if (!FSslErrors.empty())
    Fail("The certificate of " + host + " was refused: " + detail, TPop3Fault::TlsFailed, detail, fingerprint);
  // OpenSSL's words for a peer that answered in something other than TLS,
  // and for one that offers only versions below 1.2.
  if (Mentions(detail, {"wrong version number", "packet length too long", "unknown protocol", "http request",
                        "record layer failure", "unexpected eof"}))
    Fail(host + " does not speak TLS on this port.", TPop3Fault::NotTls, detail);
  if (Mentions(detail, {"unsupported protocol", "protocol version", "no protocols available", "version too low"}))
    Fail(host + " offers no TLS version from 1.2 up.", TPop3Fault::TlsTooOld, detail);
  Fail("The TLS handshake with " + host + " failed: " + detail, TPop3Fault::TlsFailed, detail);
}

bool Connection::Encrypted() const { return FSocket && FSocket->isEncrypted(); }

std::string Connection::TlsProtocol() const {
  if (!Encrypted()) return {};
  switch (FSocket->sessionProtocol()) {
    case QSsl::TlsV1_3: return "TLS 1.3";
    case QSsl::TlsV1_2: return "TLS 1.2";
    default: break;
  }
  return "TLS";
}

std::size_t Connection::Buffered() const {
  return FSocket ? static_cast<std::size_t>(std::max<qint64>(0, FSocket->bytesAvailable())) : 0;
}

void Connection::PutLine(const std::string& line) {
  if (FAborted) throw EPop3Error(kAborted, TPop3Fault::Aborted);
  if (!FSocket) Fail("Not connected to the POP3 server.");
  if (FSocket->state() != QAbstractSocket::ConnectedState) Fail("The POP3 server closed the connection.");
  PutLineNoWait(line);
}

void Connection::PutLineNoWait(const std::string& line) {
  if (!FSocket || FSocket->state() != QAbstractSocket::ConnectedState) return;
  std::string out;
  out.reserve(line.size() + 2);
  out += line;
  out += "\r\n";
  std::size_t sent = 0;
  if (FSocket->mode() == QSslSocket::UnencryptedMode && FSocket->bytesToWrite() == 0) {
    // A clear-text command goes straight to the kernel: Qt's buffered write
    // switches the write notifier on and off, which wakes the event
    // dispatcher once more per command. Whatever the kernel does not take
    // goes through Qt. Under TLS every byte must pass the socket.
    const ssize_t n =
        ::send(static_cast<int>(FSocket->socketDescriptor()), out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) sent = static_cast<std::size_t>(n);
  }
  if (sent == out.size()) return;
  FSocket->write(out.data() + sent, static_cast<qint64>(out.size() - sent));
  FSocket->flush();
}

std::string Connection::GetLine(std::size_t max_line, int idle_ms) {
  if (FAborted) throw EPop3Error(kAborted, TPop3Fault::Aborted);
  if (!FSocket) throw EPop3Error("Not connected to the POP3 server.");
  // Room for the longest allowed line and its CR LF; Qt stops reading from
  // the network when its buffer is full, so memory stays bounded.
  max_line = std::min<std::size_t>(max_line, std::size_t{1} << 30);
  const std::size_t cap = max_line + 2;
  if (FBufferCap != cap) {
    FSocket->setReadBufferSize(static_cast<qint64>(cap));
    FBufferCap = cap;
  }
  for (;;) {
    QSslSocket* socket = FSocket.get();
    if (socket->canReadLine()) {
      // One buffer for every line: a fresh allocation of the largest size
      // per line costs more than the round trip on a virtual machine.
      if (FLine.size() < cap + 1) FLine.resize(cap + 1);  // readLine counts the NUL it writes
      const qint64 got = socket->readLine(FLine.data(), static_cast<qint64>(cap) + 1);
      const std::string_view raw(FLine.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
      const std::string_view line = StripLineEnd(raw);
      if (raw.empty() || raw.back() != '\n' || line.size() > max_line)
        Fail("The POP3 server sent a line longer than " + std::to_string(max_line) + " bytes.");
      return std::string(line);
    }
    if (static_cast<std::size_t>(socket->bytesAvailable()) >= cap)
      Fail("The POP3 server sent a line longer than " + std::to_string(max_line) + " bytes.");
    if (socket->state() != QAbstractSocket::ConnectedState) Fail("The POP3 server closed the connection.");
    const QDeadlineTimer deadline = idle_ms > 0 ? QDeadlineTimer(idle_ms) : QDeadlineTimer(QDeadlineTimer::Forever);
    if (!Wait(deadline))
      Fail("The POP3 server sent nothing for " + std::to_string(idle_ms) + " ms.", TPop3Fault::TimedOut);
    if (!FSocket || FSocket.get() != socket) throw EPop3Error(kAborted, TPop3Fault::Aborted);
  }
}

}  // namespace pop3
