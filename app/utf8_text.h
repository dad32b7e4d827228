// UTF-8 for what leaves the program as text (the log, standard error, the
// check command's report), from the Shift_JIS it keeps inside.
#pragma once

#include <string>

// Shift_JIS (code page 932) as UTF-8; a byte it cannot read becomes U+FFFD.
std::string SjisToUtf8(const std::string& sjis);

// A raw text from a server (a reply line, a header value) as UTF-8, read the
// way the mail list reads headers: control characters become blanks, so it
// can never break a line of the log or of the report.
std::string ServerTextToUtf8(const std::string& raw);
