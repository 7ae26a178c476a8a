#pragma once

#include <functional>

namespace duet {

class ThreadPool;

// Runs body(chunkBegin, chunkEnd) over [begin, end) split into chunks of at least `grain`
// items and returns when every chunk is done. The calling thread works through chunks as
// well, so a call from a pool thread cannot deadlock even when every worker is busy. Ranges
// too short for two chunks run inline on the caller, and so do loops nested inside a chunk
// of a split loop. The first exception a body throws is rethrown here once the chunks
// already started have finished; chunks not yet started are skipped.
void parallelFor(int begin, int end, int grain, const std::function<void(int, int)>& body);
void parallelFor(ThreadPool& pool, int begin, int end, int grain,
                 const std::function<void(int, int)>& body);

} // namespace duet
