#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jconvert_cli {

// An input file ("" or "-" for standard input) read in blocks.
class Input {
 public:
  // Opens path; check ok() (errno is set when it failed).
  explicit Input(const std::string& path);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  bool ok() const { return fd_ >= 0; }
  int fd() const { return fd_; }
  // Whether it is a regular file, which can always be read at once.
  bool regular() const;
  // The next up to size bytes into buffer: how many (0 at the end), or -1
  // with errno set.
  long read(char* buffer, std::size_t size);

 private:
  int fd_;
  bool owned_;
};

// Writes all of data to standard output; false with errno set on failure.
bool write_stdout(std::string_view data);

}  // namespace jconvert_cli
