#!/usr/bin/env python3
"""The TLS test Dovecot (scripts/dovecot-test-server.sh start-tls) serves what
the client's TLS tests rely on: each address fails verification for its own
reason only, and the STLS port refuses clear-text login where it should.

Needs the variables of its DIR/env (scripts/test.sh sets them); skips without.
"""
import hashlib
import os
import socket
import ssl
import unittest

env = os.environ.get
PORT = env("TOLVANE_DOVECOT_TLS_PORT")
TIMEOUT = 5

# X509_V_ERR_* of OpenSSL
OK, EXPIRED, SELF_SIGNED, NO_LOCAL_ISSUER, IP_MISMATCH = 0, 10, 18, 20, 64


def verify_code(host, cafile, pin_to=None):
    """OpenSSL's verification result for the pop3s port at host, checking host
    as the certificate's name; with pin_to, that address's certificate is
    taken as the only anchor instead of cafile."""
    if pin_to:
        context = ssl.create_default_context(cadata=ssl.get_server_certificate((pin_to, int(PORT))))
    else:
        context = ssl.create_default_context(cafile=cafile)
    try:
        with socket.create_connection((host, int(PORT)), timeout=TIMEOUT) as raw:
            with context.wrap_socket(raw, server_hostname=host) as tls:
                greeting = tls.recv(64)
                assert greeting.startswith(b"+OK"), greeting
                return OK
    except ssl.SSLCertVerificationError as e:
        return e.verify_code


class Session:
    """A line-at-a-time POP3 conversation that can turn to TLS midway."""

    def __init__(self, host, port):
        self.sock = socket.create_connection((host, port), timeout=TIMEOUT)
        self.file = self.sock.makefile("rb")
        self.greeting = self.file.readline()

    def ask(self, line):
        self.sock.sendall(line.encode() + b"\r\n")
        return self.file.readline()

    def capabilities(self):
        assert self.ask("CAPA").startswith(b"+OK")
        caps = []
        for line in iter(self.file.readline, b".\r\n"):
            caps.append(line.strip().split(b" ")[0].decode())
        return caps

    def start_tls(self, host, cafile):
        assert self.ask("STLS").startswith(b"+OK")
        context = ssl.create_default_context(cafile=cafile)
        self.sock = context.wrap_socket(self.sock, server_hostname=host)
        self.file = self.sock.makefile("rb")

    def close(self):
        self.file.close()
        self.sock.close()


@unittest.skipUnless(PORT, "TOLVANE_DOVECOT_TLS_PORT is not set: no TLS test Dovecot")
class DovecotTls(unittest.TestCase):
    def setUp(self):
        self.ca = env("TOLVANE_DOVECOT_TLS_CA")

    def test_each_address_fails_for_its_own_reason(self):
        system_store = None
        rows = [
            # host, anchors, expected
            (env("TOLVANE_DOVECOT_TLS_HOST"), self.ca, OK),
            (env("TOLVANE_DOVECOT_TLS_HOST"), system_store, NO_LOCAL_ISSUER),
            (env("TOLVANE_DOVECOT_TLS_WRONG_NAME_HOST"), self.ca, IP_MISMATCH),
            (env("TOLVANE_DOVECOT_TLS_EXPIRED_HOST"), self.ca, EXPIRED),
            (env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_HOST"), self.ca, SELF_SIGNED),
        ]
        for host, cafile, expected in rows:
            with self.subTest(host=host, cafile=cafile):
                self.assertEqual(verify_code(host, cafile), expected)

    def test_self_signed_certificate_passes_when_pinned(self):
        host = env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_HOST")
        pem = ssl.get_server_certificate((host, int(PORT)))
        self.assertEqual(hashlib.sha256(ssl.PEM_cert_to_DER_cert(pem)).hexdigest(),
                         env("TOLVANE_DOVECOT_TLS_SELF_SIGNED_SHA256"))
        self.assertEqual(verify_code(host, None, pin_to=host), OK)

    def test_pop3s_logs_in_to_the_same_mailbox(self):
        context = ssl.create_default_context(cafile=self.ca)
        host = env("TOLVANE_DOVECOT_TLS_HOST")
        with socket.create_connection((host, int(PORT)), timeout=TIMEOUT) as raw:
            with context.wrap_socket(raw, server_hostname=host) as tls:
                self.assertIn(tls.version(), ("TLSv1.2", "TLSv1.3"))
                f = tls.makefile("rb")
                self.assertTrue(f.readline().startswith(b"+OK"))
                for line, reply in (("USER " + env("TOLVANE_DOVECOT_TLS_USER"), b"+OK"),
                                    ("PASS " + env("TOLVANE_DOVECOT_TLS_PASSWORD"), b"+OK"),
                                    # alice's four fixed messages
                                    ("STAT", b"+OK 4 ")):
                    tls.sendall(line.encode() + b"\r\n")
                    self.assertTrue(f.readline().startswith(reply), line)

    def test_stls_is_required_before_login_from_another_address(self):
        host = env("TOLVANE_DOVECOT_STLS_HOST")
        s = Session(host, int(env("TOLVANE_DOVECOT_STLS_PORT")))
        try:
            self.assertTrue(s.greeting.startswith(b"+OK"), s.greeting)
            caps = s.capabilities()
            self.assertIn("STLS", caps)
            self.assertNotIn("USER", caps)
            reply = s.ask("USER " + env("TOLVANE_DOVECOT_TLS_USER"))
            self.assertTrue(reply.startswith(b"-ERR"), reply)
            s.start_tls(host, self.ca)
            self.assertIn("USER", s.capabilities())
            self.assertTrue(s.ask("USER " + env("TOLVANE_DOVECOT_TLS_USER")).startswith(b"+OK"))
            self.assertTrue(s.ask("PASS " + env("TOLVANE_DOVECOT_TLS_PASSWORD")).startswith(b"+OK"))
            self.assertTrue(s.ask("STAT").startswith(b"+OK 4 "))
        finally:
            s.close()

    def test_stls_port_on_the_servers_own_address_allows_clear_text(self):
        s = Session(env("TOLVANE_DOVECOT_TLS_HOST"), int(env("TOLVANE_DOVECOT_STLS_PORT")))
        try:
            self.assertIn("STLS", s.capabilities())
            self.assertTrue(s.ask("USER " + env("TOLVANE_DOVECOT_TLS_USER")).startswith(b"+OK"))
            self.assertTrue(s.ask("PASS " + env("TOLVANE_DOVECOT_TLS_PASSWORD")).startswith(b"+OK"))
        finally:
            s.close()


if __name__ == "__main__":
    unittest.main()
