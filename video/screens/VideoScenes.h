#pragma once

namespace duet {

class Storyboard;

// Registers the video editor and the video crop in `storyboard`. Until a presenter hands
// them their clips they show the sample library's pair, so a screenshot shows something.
void registerVideoScenes(Storyboard& storyboard);

} // namespace duet
