#pragma once

namespace duet {

// An editor asks the home screen to give back one or both items of the pair.
class ImageEffectReplaceProtocol {
public:
    virtual ~ImageEffectReplaceProtocol() = default;
    // slot: 0 the first item, 1 the second, 2 both. isPhoto: true from the photo editor,
    // false from the video editor.
    virtual void replaceItem(int slot, bool isPhoto) = 0;
};

} // namespace duet
