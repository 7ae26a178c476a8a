#pragma once

namespace duet::app {

// Registers every scene of the storyboard "Main" and its initial screen. Idempotent.
void registerMainStoryboard();

} // namespace duet::app
