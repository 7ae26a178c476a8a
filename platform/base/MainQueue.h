#pragma once

#include "platform/base/MainQueueBackend.h"

#include <memory>

namespace duet {

// The queue whose tasks run on the main thread. The reference stays valid for the life of
// the process and always forwards to the backend installed at the time of each call.
Queue& mainQueue();

// Installs the backend behind mainQueue() and returns the one it replaces, so that a test
// can put it back. Passing nullptr restores the process-wide RunLoop, which is also what
// the main queue uses when nobody installed anything.
std::shared_ptr<MainQueueBackend> setMainQueue(std::shared_ptr<MainQueueBackend> backend);

// The backend currently installed (never null).
std::shared_ptr<MainQueueBackend> currentMainQueue();

// True when the caller runs on the thread the current backend treats as main.
bool onMainThread();

// The main queue's clock in seconds (see MainQueueBackend::now).
double mainQueueNow();

} // namespace duet
