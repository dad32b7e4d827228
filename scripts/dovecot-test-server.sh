#!/usr/bin/env bash
# A private Dovecot POP3 server for the tests and the benchmark: its own
# configuration, users and maildirs in a folder of its own, listening on a
# free loopback port. It touches no system-wide service.
#
#   dovecot-test-server.sh start DIR [BULK_COUNT]       clear text; prints the port
#   dovecot-test-server.sh start-tls DIR [BULK_COUNT]   TLS only; prints the pop3s port
#   dovecot-test-server.sh stop DIR
#
# Users (password = user name + "-pw"):
#   alice  a few fixed messages with ISO-2022-JP encoded-word headers
#   bulk   BULK_COUNT generated messages (default 0)
#   demo   a handful of everyday Japanese mails for scripts/run.sh's demo; one
#          is an advertisement marked 未承認広告, the demo's NG word
#   headers  subjects and senders as mail writes them: UTF-8 B and Q words, a
#          character split across words, ISO-2022-JP with the code page 932
#          rows, raw 8-bit text, a Latin-1 word, a folded subject
# DIR/env holds TOLVANE_DOVECOT_PORT, _USER and _PASSWORD for alice.
#
# start-tls serves the same users with TLS required, from certificates it
# makes in DIR/tls (ca.pem is the private CA that signs the good ones):
#   pop3s (implicit TLS), one port on four addresses, a certificate each:
#     127.0.0.1  server.pem      CA-signed, IP:127.0.0.1, IP:127.0.0.2, DNS:localhost
#     127.0.0.3  wrong-name.pem  CA-signed, DNS:wrong.example only
#     127.0.0.4  expired.pem     CA-signed, IP:127.0.0.4, expired in 2021
#     127.0.0.5  selfsigned.pem  self-signed, IP:127.0.0.5
#   pop3 with STLS (server.pem), another port on 127.0.0.1 and 127.0.0.2.
#     Dovecot counts a connection from its own address as secure, so on
#     127.0.0.1 USER/PASS work in clear text; a client of 127.0.0.2 comes
#     from 127.0.0.1 and must send STLS before it may log in.
# Its DIR/env holds, in place of the clear server's names:
#   TOLVANE_DOVECOT_TLS_PORT, TOLVANE_DOVECOT_STLS_PORT, TOLVANE_DOVECOT_TLS_DIR
#   (DIR/tls), TOLVANE_DOVECOT_TLS_CA (its ca.pem), TOLVANE_DOVECOT_TLS_USER,
#   _PASSWORD and _HOME, the addresses TOLVANE_DOVECOT_TLS_HOST,
#   _WRONG_NAME_HOST, _EXPIRED_HOST, _SELF_SIGNED_HOST and
#   TOLVANE_DOVECOT_STLS_HOST (127.0.0.2), and
#   TOLVANE_DOVECOT_TLS_SELF_SIGNED_SHA256, the SHA-256 of selfsigned.pem's
#   DER form in lower-case hex, for pinning it.
set -euo pipefail

mail_user=tolvane-mail
PATH=$PATH:/usr/sbin:/sbin
# Where the TLS instance serves which certificate.
tls_good=127.0.0.1 stls_only=127.0.0.2
tls_wrong_name=127.0.0.3 tls_expired=127.0.0.4 tls_self_signed=127.0.0.5

die() { echo "dovecot-test-server: $*" >&2; exit 1; }

# free_ports COUNT ADDRESS...: COUNT distinct ports, each free on every
# address. The sockets stay open until all are found, so no port comes twice.
free_ports() {
  python3 - "$@" <<'PY'
import socket, sys
count, addresses = int(sys.argv[1]), sys.argv[2:]
held, ports = [], []
while len(ports) < count:
    first = socket.socket()
    first.bind((addresses[0], 0))
    port = first.getsockname()[1]
    group = [first]
    try:
        for address in addresses[1:]:
            s = socket.socket()
            group.append(s)
            s.bind((address, port))
    except OSError:
        for s in group:
            s.close()
        continue
    held += group
    ports.append(port)
print(*ports)
PY
}

# greets PORT [ADDRESS [tls [CAFILE]]]: whether a POP3 greeting arrives, over
# TLS when asked (verified against CAFILE when given).
greets() {
  python3 - "$@" <<'PY'
import socket, ssl, sys
port, address = int(sys.argv[1]), sys.argv[2] if len(sys.argv) > 2 else "127.0.0.1"
tls, cafile = len(sys.argv) > 3, sys.argv[4] if len(sys.argv) > 4 else None
try:
    s = socket.create_connection((address, port), timeout=0.5)
    if tls:
        context = ssl.create_default_context(cafile=cafile)
        if not cafile:
            context.check_hostname, context.verify_mode = False, ssl.CERT_NONE
        s = context.wrap_socket(s, server_hostname=address)
    sys.exit(0 if s.recv(64).startswith(b"+OK") else 1)
except OSError:
    sys.exit(1)
PY
}

# Writes the maildirs. The message order is the order of the file names,
# whose time stamps rise with the message number.
fill_mailboxes() {
  python3 - "$1" "$2" <<'PY'
import base64, os, sys

home, bulk = sys.argv[1], int(sys.argv[2])

def jis_word(text):
    return "=?ISO-2022-JP?B?" + base64.b64encode(text.encode("iso2022_jp")).decode() + "?="

def write(user, messages):
    cur = os.path.join(home, user, "Maildir", "cur")
    for sub in ("cur", "new", "tmp"):
        os.makedirs(os.path.join(home, user, "Maildir", sub), exist_ok=True)
    for i, headers in enumerate(messages, 1):
        body = "\r\n".join(headers) + "\r\n\r\nbody of message %d\r\n" % i
        data = body.encode("latin-1")
        name = "%d.M%dP1.tolvane,S=%d:2,S" % (1700000000 + i, i, len(data))
        with open(os.path.join(cur, name), "wb") as f:
            f.write(data)

fixed = [
    ["From: " + jis_word("山田太郎") + " <yamada@example.jp>",
     "Subject: " + jis_word("会議のお知らせ"),
     "To: alice@example.jp"],
    ["Received: from example.jp",
     "Subject: Hello from Dovecot",
     "From: bob@example.com"],
    # a folded subject, listed whole
    ["Subject: " + jis_word("長い件名の") ,
     " " + jis_word("続きです"),
     "From: " + jis_word("広告") + " <ad@example.jp>"],
    # no sender line, a lower-case subject line, then the real one
    ["subject: lower case",
     "Subject: Re: " + jis_word("広告") + " test"],
]
write("alice", fixed)
write("demo", [
    ["From: " + jis_word("佐藤花子") + " <hanako@example.jp>",
     "Subject: " + jis_word("週末の打ち合わせについて")],
    ["From: " + jis_word("田中一郎") + " <ichiro@example.jp>",
     "Subject: " + jis_word("資料をお送りします")],
    ["From: shop@example.com",
     "Subject: " + jis_word("未承認広告※今だけ半額セール")],
    ["From: Tolvane <info@example.org>",
     "Subject: Welcome to Tolvane"],
    ["From: " + jis_word("鈴木") + " <suzuki@example.jp>",
     "Subject: Re: " + jis_word("来週の予定")],
])

def utf8_b(text):
    return "=?UTF-8?B?" + base64.b64encode(text.encode()).decode() + "?="

def q_text(data):
    return "".join("=%02X" % b for b in data)

def raw(text, codec):
    # 8-bit header bytes, carried through the latin-1 encoding of write()
    return text.encode(codec).decode("latin-1")

nihongo = "日本語".encode()
write("headers", [
    ["Subject: " + utf8_b("会議のお知らせ"),
     "From: =?utf-8?q?" + q_text("山田".encode()) + "?= <yamada@example.jp>"],
    # 日 cut between two Q words
    ["Subject: =?UTF-8?Q?" + q_text(nihongo[:2]) + "?= =?utf-8?Q?" + q_text(nihongo[2:]) + "?=",
     "From: =?shift_jis?B?" + base64.b64encode("佐藤".encode("cp932")).decode() + "?= <sato@example.jp>"],
    # ①㈱髙﨑: NEC row 13 and NEC-selected IBM extensions
    ["Subject: =?iso-2022-jp?B?GyRCLSEtanxieXUbKEI=?=",
     "From: " + raw("鈴木", "utf-8") + " <suzuki@example.jp>"],
    ["Subject: " + raw("Re: 日本", "cp932"),
     "From: =?iso-8859-1?Q?Ren=E9?= <rene@example.fr>"],
    ["Subject: " + utf8_b("広告のお知らせ"),
     "From: ad@example.jp"],
    ["Subject: " + utf8_b("長い件名は三行に"),
     " " + utf8_b("折り返されて"),
     "\t" + utf8_b("届きます"),
     "From: fold@example.jp"],
])
write("bulk", [["From: " + jis_word("送信者%d" % i) + " <s%d@example.jp>" % i,
                "Subject: " + jis_word("お知らせ第%d号" % i),
                "Message-ID: <%d@example.jp>" % i] for i in range(1, bulk + 1)])
PY
}

new_key() {
  openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 -out "$1" 2>/dev/null
  chmod 600 "$1"
}

# ca_signed TLS_DIR NAME CN SAN START END: NAME.key and NAME.pem, signed by
# the CA of TLS_DIR for START to END (YYYYMMDDHHMMSSZ).
ca_signed() {
  local tls=$1 name=$2
  new_key "$tls/$name.key"
  openssl req -new -config "$tls/ca/openssl.cnf" -key "$tls/$name.key" -subj "/CN=$3" \
    -addext "subjectAltName = $4" -out "$tls/ca/$name.csr"
  openssl ca -batch -notext -config "$tls/ca/openssl.cnf" -extensions server_ext \
    -startdate "$5" -enddate "$6" -in "$tls/ca/$name.csr" -out "$tls/$name.pem" 2>/dev/null ||
    die "openssl ca could not sign $name.pem"
}

# Makes the CA and the four server certificates in $1. EC P-256 keys, quick
# to make. `openssl x509 -req` of OpenSSL 3.0 cannot backdate, so the
# CA-signed ones go through `openssl ca`, which takes any validity period.
make_certs() {
  local tls=$1
  command -v openssl >/dev/null || die "openssl is not installed"
  rm -rf "$tls"
  mkdir -p "$tls/ca"
  : >"$tls/ca/index.txt"
  echo 1000 >"$tls/ca/serial"
  cat >"$tls/ca/openssl.cnf" <<CNF
[req]
distinguished_name = req_dn
[req_dn]
[ca]
default_ca = test_ca
[test_ca]
database = $tls/ca/index.txt
new_certs_dir = $tls/ca
serial = $tls/ca/serial
certificate = $tls/ca.pem
private_key = $tls/ca/ca.key
default_md = sha256
policy = any_name
unique_subject = no
# The names come with the request.
copy_extensions = copy
[any_name]
commonName = supplied
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
# No key usage: a self-signed leaf limited to digitalSignature could not
# vouch for itself when a client takes it as its own anchor.
[self_ext]
basicConstraints = critical, CA:FALSE
extendedKeyUsage = serverAuth
subjectKeyIdentifier = hash
CNF
  local cnf=$tls/ca/openssl.cnf now later
  now=$(date -u -d '-1 day' +%Y%m%d%H%M%SZ)
  later=$(date -u -d '+10 years' +%Y%m%d%H%M%SZ)
  new_key "$tls/ca/ca.key"
  openssl req -x509 -new -config "$cnf" -extensions ca_ext -key "$tls/ca/ca.key" \
    -subj "/CN=Tolvane test CA" -days 3650 -out "$tls/ca.pem"
  # A CN equal to the address helps clients that match names against CNs only.
  ca_signed "$tls" server "$tls_good" "IP:$tls_good, IP:$stls_only, DNS:localhost" "$now" "$later"
  ca_signed "$tls" wrong-name wrong.example "DNS:wrong.example" "$now" "$later"
  ca_signed "$tls" expired "$tls_expired" "IP:$tls_expired" 20200101000000Z 20210101000000Z
  new_key "$tls/selfsigned.key"
  openssl req -x509 -new -config "$cnf" -extensions self_ext -addext "subjectAltName = IP:$tls_self_signed" \
    -key "$tls/selfsigned.key" -subj "/CN=$tls_self_signed" -days 3650 -out "$tls/selfsigned.pem"
  chmod 644 "$tls"/*.pem
  chmod 755 "$tls"
}

# Prepares DIR, whose path Dovecot's unprivileged processes must be able to
# walk, and sets the ids the instance runs its processes as.
prepare_dir() {
  local dir=$1
  [[ -f $dir/run/master.pid ]] && stop "$dir"
  rm -rf "${dir:?}/home" "$dir/run" "$dir/state"
  mkdir -p "$dir/home" "$dir/run" "$dir/state"
  # Dovecot's unprivileged processes read the configuration and passwd file.
  chmod 755 "$dir"
  local up=$dir
  while [[ $(id -u) == 0 && $up != / ]]; do
    up=$(dirname "$up")
    [[ $(( 0$(stat -c %a "$up") & 1 )) == 1 ]] ||
      die "$dir is inside $up, which Dovecot's own users cannot enter (mode $(stat -c %a "$up")); use a folder elsewhere, such as one made by mktemp -d"
  done

  extra=""
  if [[ $(id -u) == 0 ]]; then
    # Dovecot refuses mail access as root: the mail belongs to a user of its own.
    id "$mail_user" >/dev/null 2>&1 ||
      useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$mail_user"
    uid=$(id -u "$mail_user"); gid=$(id -g "$mail_user")
    login_user=dovenull; internal_user=dovecot; internal_group=dovecot
    id dovenull >/dev/null 2>&1 || login_user=$mail_user
    id dovecot >/dev/null 2>&1 || { internal_user=$mail_user; internal_group=$(id -gn "$mail_user"); }
  else
    uid=$(id -u); gid=$(id -g)
    login_user=$(id -un); internal_user=$(id -un); internal_group=$(id -gn)
    # Without root no chroot is possible.
    extra="service pop3-login {
  chroot =
}
service anvil {
  chroot =
}
service auth {
  user = $internal_user
}"
  fi
}

# write_config DIR PORT [STLS_PORT]: clear text on PORT, or with STLS_PORT
# pop3s on PORT and pop3 with STLS on STLS_PORT, TLS required on both.
write_config() {
  local dir=$1 port=$2 stls_port=${3:-} tls=$1/tls
  {
    cat <<CONF
# Private test instance; see scripts/dovecot-test-server.sh.
instance_name = tolvane-test-$port
base_dir = $dir/run
state_dir = $dir/state
log_path = $dir/dovecot.log
protocols = pop3
listen = 127.0.0.1
auth_mechanisms = plain
default_login_user = $login_user
default_internal_user = $internal_user
default_internal_group = $internal_group
first_valid_uid = 1
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
# Failed logins must not slow down the next ones.
auth_failure_delay = 0
service anvil {
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $dir/passwd
}
userdb {
  driver = static
  args = uid=$uid gid=$gid home=$dir/home/%u
}
CONF
    if [[ -z $stls_port ]]; then
      cat <<CONF
ssl = no
disable_plaintext_auth = no
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = $port
  }
  inet_listener pop3s {
    port = 0
  }
}
CONF
    else
      # The keys are read by the configuration process (as root when root
      # starts it), so they may stay private to their owner.
      cat <<CONF
ssl = required
disable_plaintext_auth = yes
ssl_min_protocol = TLSv1.2
ssl_cert = <$tls/server.pem
ssl_key = <$tls/server.key
local $tls_wrong_name {
  ssl_cert = <$tls/wrong-name.pem
  ssl_key = <$tls/wrong-name.key
}
local $tls_expired {
  ssl_cert = <$tls/expired.pem
  ssl_key = <$tls/expired.key
}
local $tls_self_signed {
  ssl_cert = <$tls/selfsigned.pem
  ssl_key = <$tls/selfsigned.key
}
service pop3-login {
  inet_listener pop3 {
    address = $tls_good $stls_only
    port = $stls_port
  }
  inet_listener pop3s {
    address = $tls_good $tls_wrong_name $tls_expired $tls_self_signed
    port = $port
    ssl = yes
  }
}
CONF
    fi
    echo "$extra"
  } >"$dir/dovecot.conf"
}

# Whether every listener of the instance in DIR greets.
listening() {
  local dir=$1 port=$2 stls_port=${3:-}
  if [[ -z $stls_port ]]; then
    greets "$port"
    return
  fi
  greets "$port" "$tls_good" tls "$dir/tls/ca.pem" &&
    greets "$port" "$tls_wrong_name" tls && greets "$port" "$tls_expired" tls &&
    greets "$port" "$tls_self_signed" tls &&
    greets "$stls_port" "$tls_good" && greets "$stls_port" "$stls_only"
}

# start MODE DIR BULK_COUNT, MODE clear or tls.
start() {
  local mode=$1 dir=$2 bulk=$3
  command -v dovecot >/dev/null || die "dovecot is not installed (dovecot-core dovecot-pop3d)"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  local uid gid login_user internal_user internal_group extra
  prepare_dir "$dir"

  fill_mailboxes "$dir/home" "$bulk"
  [[ $(id -u) == 0 ]] && chown -R "$uid:$gid" "$dir/home"

  printf '%s\n' "alice:{PLAIN}alice-pw" "bulk:{PLAIN}bulk-pw" "demo:{PLAIN}demo-pw" "headers:{PLAIN}headers-pw" \
    >"$dir/passwd"
  chmod 644 "$dir/passwd"

  local port stls_port=
  if [[ $mode == tls ]]; then
    make_certs "$dir/tls"
    read -r port stls_port < <(free_ports 2 "$tls_good" "$stls_only" "$tls_wrong_name" "$tls_expired" "$tls_self_signed")
  else
    port=$(free_ports 1 127.0.0.1)
  fi
  write_config "$dir" "$port" "$stls_port"

  dovecot -c "$dir/dovecot.conf" || { cat "$dir/dovecot.log" >&2 2>/dev/null; die "dovecot did not start"; }
  for _ in $(seq 100); do
    listening "$dir" "$port" "$stls_port" && break
    sleep 0.1
  done
  listening "$dir" "$port" "$stls_port" ||
    { cat "$dir/dovecot.log" >&2 2>/dev/null; stop "$dir"; die "no POP3 greeting on port $port ${stls_port:+or $stls_port}"; }

  if [[ $mode == tls ]]; then
    local pin
    pin=$(openssl x509 -in "$dir/tls/selfsigned.pem" -outform DER | sha256sum | cut -d' ' -f1)
    printf '%s\n' "TOLVANE_DOVECOT_TLS_PORT=$port" "TOLVANE_DOVECOT_STLS_PORT=$stls_port" \
      "TOLVANE_DOVECOT_TLS_USER=alice" "TOLVANE_DOVECOT_TLS_PASSWORD=alice-pw" \
      "TOLVANE_DOVECOT_TLS_HOME=$dir/home" \
      "TOLVANE_DOVECOT_TLS_DIR=$dir/tls" "TOLVANE_DOVECOT_TLS_CA=$dir/tls/ca.pem" \
      "TOLVANE_DOVECOT_TLS_HOST=$tls_good" "TOLVANE_DOVECOT_TLS_WRONG_NAME_HOST=$tls_wrong_name" \
      "TOLVANE_DOVECOT_TLS_EXPIRED_HOST=$tls_expired" "TOLVANE_DOVECOT_TLS_SELF_SIGNED_HOST=$tls_self_signed" \
      "TOLVANE_DOVECOT_TLS_SELF_SIGNED_SHA256=$pin" "TOLVANE_DOVECOT_STLS_HOST=$stls_only" >"$dir/env"
  else
    printf '%s\n' "TOLVANE_DOVECOT_PORT=$port" "TOLVANE_DOVECOT_USER=alice" "TOLVANE_DOVECOT_PASSWORD=alice-pw" \
      >"$dir/env"
    # The users' homes, for tests that change a mailbox between two checks
    # (bulk's, which the tests leave empty otherwise).
    echo "TOLVANE_DOVECOT_HOME=$dir/home" >>"$dir/env"
  fi
  echo "$port"
}

stop() {
  local dir=$1 pid
  [[ -f $dir/run/master.pid ]] || return 0
  pid=$(cat "$dir/run/master.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$dir/run/master.pid"
}

usage="usage: $0 start DIR [BULK_COUNT] | start-tls DIR [BULK_COUNT] | stop DIR"
[[ $# -ge 2 ]] || die "$usage"
case $1 in
  start) start clear "$2" "${3:-0}" ;;
  start-tls) start tls "$2" "${3:-0}" ;;
  stop) stop "$2" ;;
  *) die "$usage" ;;
esac
