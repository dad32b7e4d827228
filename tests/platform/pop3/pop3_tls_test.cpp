// The client's TLS decisions against servers that misbehave: the scripted
// server (which speaks no TLS) and bare sockets. The real handshakes are in
// pop3_dovecot_tls_test.cpp.
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "mailbox_table.h"
#include "pop3_client.h"
#include "pop3_fake_server.h"

namespace {

using Lines = std::vector<std::string>;

struct Failure {
  TPop3Fault fault = TPop3Fault::Protocol;
  std::string message = "(no error)";
};

Failure ConnectFailure(TNMPOP3& client) {
  try {
    client.Connect();
    client.Disconnect();
  } catch (const EPop3Error& e) {
    return {e.Fault(), e.what()};
  }
  return {};
}

std::unique_ptr<TNMPOP3> ClientFor(const std::string& cell) {
  auto client = std::make_unique<TNMPOP3>();
  client->Host = cell;
  client->UserID = "alice";
  client->Password = "secret";
  client->TimeOut = 2000;
  client->IdleTimeOut = 2000;
  return client;
}

bool Sent(const FakePop3Server& server, const std::string& command) {
  const Lines& t = server.transcript();
  return std::any_of(t.begin(), t.end(), [&](const std::string& line) { return line.rfind(command, 0) == 0; });
}

// An STLS exchange that goes wrong before any TLS: whatever happens, the
// user name and the password never leave in clear.
TEST(Pop3Stls, AnStlsThatCannotBeTrustedEndsBeforeTheLogin) {
  struct Case {
    const char* name;
    const char* capa;
    const char* stls_reply;
    bool require_stls;
    TPop3Fault fault;
  };
  const Case cases[] = {
      // Bytes behind the "+OK" would be read after the handshake as if
      // they had come through TLS.
      {"reply injected behind +OK", "+OK\r\nSTLS\r\nUSER\r\n.\r\n", "+OK begin TLS\r\n+OK 9 99\r\n", false,
       TPop3Fault::StlsFailed},
      {"STLS refused", "+OK\r\nSTLS\r\n.\r\n", "-ERR not now\r\n", false, TPop3Fault::StlsFailed},
      {"pinned account, CAPA without STLS", "+OK\r\nUSER\r\nPIPELINING\r\n.\r\n", nullptr, true,
       TPop3Fault::StlsMissing},
      {"pinned account, CAPA refused", "-ERR no capabilities\r\n", nullptr, true, TPop3Fault::StlsMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto table = test_support::MailboxTable("alice", "secret", {});
    table["CAPA"] = {c.capa};
    if (c.stls_reply) table["STLS"] = {c.stls_reply};
    FakePop3Server server(table);
    auto client = ClientFor(server.host_port());
    client->RequireStls = c.require_stls;
    const Failure failure = ConnectFailure(*client);
    EXPECT_EQ(failure.fault, c.fault) << failure.message;
    EXPECT_FALSE(Sent(server, "USER")) << "the user name went out in clear";
    EXPECT_FALSE(Sent(server, "PASS"));
    EXPECT_FALSE(client->Connected());
    EXPECT_EQ(client->Security(), TNMPOP3::TSecurity::None);
  }
}

// Without a pin, a server that offers no STLS is spoken to in clear, and
// a -ERR to CAPA only means no capabilities.
TEST(Pop3Stls, AnUnpinnedAccountWithoutStlsLogsInInClear) {
  for (const char* capa : {"+OK\r\nUSER\r\n.\r\n", "-ERR unknown command\r\n"}) {
    SCOPED_TRACE(capa);
    auto table = test_support::MailboxTable("alice", "secret", {{"Subject: hi", "From: a@example.jp"}});
    table["CAPA"] = {capa};
    FakePop3Server server(table);
    auto client = ClientFor(server.host_port());
    EXPECT_EQ(ConnectFailure(*client).message, "(no error)");
    EXPECT_EQ(server.transcript(), (Lines{"CAPA", "USER alice", "PASS secret", "STAT", "QUIT"}));
    EXPECT_EQ(client->Security(), TNMPOP3::TSecurity::None);
    EXPECT_EQ(client->TlsProtocol(), "");
  }
}

// A TCP listener that accepts and then says nothing: a TLS handshake with
// it never completes.
class SilentServer {
 public:
  SilentServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) sockets_.push_back(s);
    });
  }
  quint16 port() const { return server_.serverPort(); }

 private:
  QTcpServer server_;
  std::vector<QTcpSocket*> sockets_;
};

TEST(Pop3Tls, TheHandshakeIsBoundedByTheTimeOutAndEndsAtOnceOnAnAbort) {
  SilentServer server;
  {
    auto client = ClientFor("pop3s://127.0.0.1:" + std::to_string(server.port()));
    client->TimeOut = 300;
    QElapsedTimer elapsed;
    elapsed.start();
    const Failure failure = ConnectFailure(*client);
    EXPECT_EQ(failure.fault, TPop3Fault::TimedOut) << failure.message;
    EXPECT_GE(elapsed.elapsed(), 290);
    EXPECT_LT(elapsed.elapsed(), 1500);
  }
  {
    auto client = ClientFor("pop3s://127.0.0.1:" + std::to_string(server.port()));
    client->TimeOut = 10000;
    QTimer::singleShot(100, [&] { client->Abort(); });
    QElapsedTimer elapsed;
    elapsed.start();
    const Failure failure = ConnectFailure(*client);
    EXPECT_EQ(failure.fault, TPop3Fault::Aborted) << failure.message;
    EXPECT_LT(elapsed.elapsed(), 1000);
    EXPECT_FALSE(client->Connected());
  }
}

TEST(Pop3Tls, APlainPop3PortIsNotTakenForTls) {
  FakePop3Server server(test_support::MailboxTable("alice", "secret", {}));
  auto client = ClientFor("pop3s://127.0.0.1:" + std::to_string(server.port()));
  const Failure failure = ConnectFailure(*client);
  EXPECT_EQ(failure.fault, TPop3Fault::NotTls) << failure.message;
  // The server took the client's hello for garbage lines; nothing else came.
  EXPECT_FALSE(Sent(server, "USER"));
}

// A server of TLS 1.0 or 1.1 only answers a hello that asks for 1.2 or more
// with a fatal protocol_version alert (RFC 5246 E.1), in a TLS 1.0 record.
TEST(Pop3Tls, AServerBelowTls12IsTooOld) {
  QTcpServer server;
  server.listen(QHostAddress::LocalHost);
  std::vector<std::unique_ptr<QTcpSocket>> sockets;
  QObject::connect(&server, &QTcpServer::newConnection, [&] {
    sockets.emplace_back(server.nextPendingConnection());
    QTcpSocket* socket = sockets.back().get();
    QObject::connect(socket, &QTcpSocket::readyRead, [socket] {
      socket->readAll();
      socket->write(QByteArray("\x15\x03\x01\x00\x02\x02\x46", 7));
      socket->disconnectFromHost();
    });
  });
  auto client = ClientFor("pop3s://127.0.0.1:" + std::to_string(server.serverPort()));
  const Failure failure = ConnectFailure(*client);
  EXPECT_EQ(failure.fault, TPop3Fault::TlsTooOld) << failure.message;
}

TEST(Pop3Tls, AnUnreadableCaFileIsItsOwnFault) {
  SilentServer server;
  auto client = ClientFor("pop3s://127.0.0.1:" + std::to_string(server.port()));
  client->CAFile = "/nonexistent/ca.pem";
  const Failure failure = ConnectFailure(*client);
  EXPECT_EQ(failure.fault, TPop3Fault::CaFile) << failure.message;
  EXPECT_NE(failure.message.find("/nonexistent/ca.pem"), std::string::npos);
}

// What a connection that fails before any POP3 says is named by its kind.
TEST(Pop3Connect, FailuresBeforeTheGreetingNameTheirKind) {
  // A port that was just free: nothing listens there.
  quint16 closed_port = 0;
  {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    closed_port = probe.serverPort();
  }
  struct Case {
    std::string cell;
    TPop3Fault fault;
  };
  const Case cases[] = {
      {"127.0.0.1:" + std::to_string(closed_port), TPop3Fault::ConnectionRefused},
      {"pop3s://127.0.0.1:" + std::to_string(closed_port), TPop3Fault::ConnectionRefused},
      // RFC 6761: .invalid never resolves.
      {"no-such-host.invalid:110", TPop3Fault::HostNotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    auto client = ClientFor(c.cell);
    const Failure failure = ConnectFailure(*client);
    EXPECT_EQ(failure.fault, c.fault) << failure.message;
  }
}

}  // namespace
