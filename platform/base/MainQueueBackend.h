#pragma once

#include "platform/base/Queue.h"

namespace duet {

// What the main queue runs on. The command-line tool uses RunLoop, tests use ManualQueue,
// and the desktop app plugs in its event loop: async posts an event that calls the task,
// after starts a single-shot timer, and isMainThread compares against the GUI thread.
//
// An implementation must accept async and after from any thread, run tasks one at a time
// on its main thread, run async tasks in the order they were posted, and run timers in
// order of due time (in posting order when two fall due together).
class MainQueueBackend : public Queue {
public:
    virtual bool isMainThread() const = 0;
    // Seconds on the clock that `after` counts in: the steady clock for real loops, the
    // virtual clock in tests. Animations read it so that tests finish them by advancing.
    virtual double now() const = 0;
};

} // namespace duet
