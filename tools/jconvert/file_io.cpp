/*
 * Opens a path for reading, or uses standard input for "" or "-" and never closes it; reads and
 * writes are retried after signal interruptions. Callers check ok() first.
 */
#include "file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace jconvert_cli {

// owned_ is computed from fd_, so fd_ must stay declared before it in the class.
Input::Input(const std::string& path)
    : fd_(path.empty() || path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC)),
      owned_(fd_ != STDIN_FILENO) {
#if defined(POSIX_FADV_SEQUENTIAL)
  if (owned_ && fd_ >= 0) ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);  // only a hint
#endif
}

Input::~Input() {
  if (owned_ && fd_ >= 0) ::close(fd_);
}

bool Input::regular() const {
  struct stat st;
  return ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
}

long Input::read(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

bool write_stdout(std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // A short write loops on the rest: 100 bytes put as 60, then 40.
    const ssize_t put = ::write(STDOUT_FILENO, data.data() + done, data.size() - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace jconvert_cli
