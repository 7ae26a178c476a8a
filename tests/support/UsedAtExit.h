#pragma once

#include <cstdlib>
#include <functional>
#include <thread>

namespace duet::test {

// Runs `use` once, and again on a thread of its own from an exit handler registered before that
// first run: the second run comes after the destructors of whatever statics the first one made,
// and meets them as a pool task meets them when it is still working while the main thread
// exits. A static that is destroyed is then read after its end, which AddressSanitizer reports
// (the plain build cannot tell). For EXPECT_EXIT in a process of its own, as ctest runs each
// test: it ends the process with status 0.
[[noreturn]] inline void useAgainAtExit(std::function<void()> use) {
    static std::function<void()>* again = nullptr;
    again = new std::function<void()>(std::move(use));
    std::atexit([] { std::thread(*again).join(); });
    (*again)();
    std::exit(0);
}

} // namespace duet::test
