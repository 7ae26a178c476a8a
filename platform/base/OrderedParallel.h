#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace duet {

class ThreadPool;

// Makes the pieces of an output, 0 to count - 1, on every core at once, and hands them to
// `consume` in order on the calling thread as soon as each is ready. At most a few pieces per
// thread are made and not yet consumed: memory stays bounded however many pieces there are,
// and no piece waits for a whole batch to finish. Each piece is made into a buffer that the
// pieces before it used, so the buffers are allocated once.
//
// Every thread taking part calls makeProducer once and makes its pieces with what it returns
// (a producer keeps its own scratch space). The calling thread makes pieces too while the
// next one is not ready, so a call from a pool thread cannot deadlock. consume returning false
// stops the run; so does a producer's exception, which is rethrown here once the pieces under
// way have finished.
using PieceProducer = std::function<void(int piece, std::vector<uint8_t>& out)>;
void orderedParallel(int count, const std::function<PieceProducer()>& makeProducer,
                     const std::function<bool(int piece, std::span<const uint8_t>)>& consume);
void orderedParallel(ThreadPool& pool, int count,
                     const std::function<PieceProducer()>& makeProducer,
                     const std::function<bool(int piece, std::span<const uint8_t>)>& consume);

} // namespace duet
