// tolvane --check: one check cycle of the accounts in the settings, with no
// window, tray or display, reported on standard output.
#pragma once

#include <cstdio>

// Exit status of the check command.
inline constexpr int kCheckMailListed = 0;
inline constexpr int kCheckNoMail = 1;
inline constexpr int kCheckAccountFailed = 2;

// Checks every complete account of the settings folder the program would
// use, as the window does (the same client settings, listing and NG words),
// and prints for each a line "[short name] server security: outcome", then
// its listed mails as "short name<TAB>subject<TAB>sender", all UTF-8. It
// creates, copies and writes nothing (no settings, no STLS pin, no log):
// its output is the report. Returns kCheckAccountFailed when an account
// failed (the others are still checked), else kCheckMailListed or
// kCheckNoMail.
int RunCheckCommand(int argc, char** argv, std::FILE* out, std::FILE* err);
