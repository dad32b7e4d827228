// The log of the mail check: one line per event (a failed check of an
// account, an account reached again, a cut listing) to standard error and to
// tolvane.log in the settings folder. The file is the user's only record of
// why a check failed while the program sat in the tray.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>

// The line with every occurrence of the password (the Shift_JIS cell, and
// its UTF-8 form) replaced by "****": a server may echo what it was sent.
std::string HidePassword(std::string line, const std::string& password_sjis);

class TEventLog {
 public:
  static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;

  // Lines go to path (created with mode 0600) and to echo, when not null.
  explicit TEventLog(
      std::string path, std::FILE* echo = stderr, std::function<std::time_t()> now = [] { return std::time(nullptr); });

  // "YYYY-MM-DD HH:MM:SS [short name] server reason", then " (detail)" when
  // there is one; the short name and the server are the table's Shift_JIS
  // cells, reason and detail UTF-8. Control characters become blanks and
  // the password is hidden. A line that would take the file past kMaxBytes
  // first moves it to path.1 (replacing that). A failed write is ignored:
  // the check goes on without its log.
  void Write(const std::string& short_name, const std::string& server, const std::string& reason,
             const std::string& detail, const std::string& password) const;

 private:
  std::string FPath;
  std::FILE* FEcho;
  std::function<std::time_t()> FNow;
};
