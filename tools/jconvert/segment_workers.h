// Conversion of a regular file by several threads at once, for conversions
// that can start afresh after a line end, or after so many bytes
// (StreamConverter::RestartHere).
//
// The file is read a block at a time, by whichever thread is free; each
// block, behind what the block before left over and less what follows its
// last line end (or its last whole unit of bytes), makes a segment. A
// thread converts its segment with a new converter while the segments
// before it are still being converted, and keeps that output only if the
// converter that ended the segment before could indeed have been restarted
// there; otherwise that converter converts the segment again. The outputs
// are written in turn. So the output is always the one converter run over
// the whole file would give.
#pragma once

#include <cstddef>

#include "block_pipeline.h"
#include "file_io.h"

class StreamConverter;

namespace jconvert_cli {

// How many threads convert_in_segments would use here: one per processor
// this process may run on, at most four; below two it is not worth it.
unsigned segment_threads();

// Where segments end: after their last line end (unit 0), or after a whole
// number of units of bytes.
struct SegmentCut {
  std::size_t unit = 0;
};

// Runs stream over input (a regular file) onto standard output with
// threads threads (at least two), reading blocks of block_size. Ends, and
// reports, like convert_in_blocks. Throws std::system_error when a thread
// cannot be started, and rethrows what a converter throws.
PipelineResult convert_in_segments(Input& input, StreamConverter& stream, std::size_t block_size, unsigned threads,
                                   SegmentCut cut);

}  // namespace jconvert_cli
