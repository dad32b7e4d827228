// Conversion of a whole input with its reading and writing overlapped: a
// thread of their own reads blocks ahead and writes the results behind,
// while the calling thread converts. The converter only ever runs on the
// calling thread.
#pragma once

#include <cstddef>

#include "file_io.h"

class StreamConverter;

namespace jconvert_cli {

struct PipelineResult {
  enum Status { kDone, kReadFailed, kWriteFailed };
  Status status = kDone;
  int error = 0;  // errno of the failed read or write
};

// Runs stream over input onto standard output in blocks of block_size. A few
// blocks are queued each way, so memory stays the same for any input. Each
// read's output is handed on at once, however short the read, so a slow pipe
// still streams. A failed write stops the reading at once; after a failed
// read the output of the blocks before it is still written, as a loop of
// read, convert and write would have done. Throws std::system_error when the
// thread cannot be started.
PipelineResult convert_in_blocks(Input& input, StreamConverter& stream, std::size_t block_size);

}  // namespace jconvert_cli
