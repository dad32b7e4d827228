/*
 * Writes one timestamped line per event, with control characters and the password removed, to an
 * optional echo stream and to a log file. The file moves to path.1 before a line would take it
 * past kMaxBytes. The file is opened, appended to and closed for each line, so no descriptor stays
 * open between events.
 */
#include "event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "utf8_text.h"

namespace {

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  if (what.empty()) return;
  // The search resumes after the inserted text, so text inside a replacement is never matched
  // again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

std::string TimeStamp(std::time_t t) {
  std::tm local{};
  char buf[32] = "";
  // If local time cannot be computed, the stamp is empty and the line starts with the blank before
  // "[".
  if (localtime_r(&t, &local)) std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return buf;
}

void WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // An error or a zero-length write ends the loop with no retry.
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::string HidePassword(std::string line, const std::string& password_sjis) {
  ReplaceAll(line, password_sjis, "****");
  ReplaceAll(line, SjisToUtf8(password_sjis), "****");
  return line;
}

TEventLog::TEventLog(std::string path, std::FILE* echo, std::function<std::time_t()> now)
    : FPath(std::move(path)), FEcho(echo), FNow(std::move(now)) {}

void TEventLog::Write(const std::string& short_name, const std::string& server, const std::string& reason,
                      const std::string& detail, const std::string& password) const {
  std::string line = TimeStamp(FNow()) + " [" + SjisToUtf8(short_name) + "] " + SjisToUtf8(server) + " " + reason;
  if (!detail.empty()) line += " (" + detail + ")";
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  // The password is hidden after the whole line is assembled, so it is caught in the reason and
  // detail too.
  line = HidePassword(std::move(line), password) + "\n";

  if (FEcho) {
    std::fputs(line.c_str(), FEcho);
    std::fflush(FEcho);
  }
  struct stat st {};
  // The rotation check runs before the write. A 1,048,000-byte file and a 600-byte line sum past
  // 1,048,576, so the file becomes path.1 and the line starts a new file.
  if (::stat(FPath.c_str(), &st) == 0 && static_cast<std::uintmax_t>(st.st_size) + line.size() > kMaxBytes)
    std::rename(FPath.c_str(), (FPath + ".1").c_str());
  // Mode 0600 applies only when the file is created. O_CLOEXEC keeps the descriptor out of child
  // processes.
  const int fd = ::open(FPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  WriteAll(fd, line);
  ::close(fd);
}
