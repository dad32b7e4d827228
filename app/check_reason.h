// What a user reads about a check of an account: why it failed, how it was
// secured, and the notes of the log. UTF-8, for the log, standard error and
// the check command; the windows keep their own captions.
#pragma once

#include <cstdint>
#include <string>

#include "pop3_client.h"

// The host a reason names: the host part of the server cell, or the cell
// itself when it is no valid address.
std::string ReasonHost(const std::string& server_cell);

// A short reason naming the host, for a check of account row `row`
// ([Account:row]) that failed with `error`. A refusal quotes the server's
// own reply; an untrusted or unexpected certificate gives its fingerprint and
// the line that trusts it.
std::string FailureReason(const EPop3Error& error, const std::string& host, int row);

// What may follow the reason in the log: the network or TLS library's own
// English words, or the client's for a broken exchange; often empty.
std::string FailureDetail(const EPop3Error& error);

// "TLS 1.3" for implicit TLS, "STLS (TLS 1.3)", "暗号化なし" for clear text.
std::string SecurityName(TNMPOP3::TSecurity security, const std::string& tls_protocol);

// The log's line for an account reached at last (the first time, or after a
// failure).
std::string ReachedNote(const std::string& host, const std::string& security);

// The log's line for a mailbox that held more than the listing takes.
std::string CappedNote(const std::string& host, std::int64_t listed, std::int64_t waiting);
