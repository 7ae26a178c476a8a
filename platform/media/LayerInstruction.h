#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/MediaTimeRange.h"

#include <vector>

namespace duet {

// How one composition video track is drawn: a transform and an opacity over time. A value
// set at a time holds from that time until the next setting; before the first setting the
// transform is the identity and the opacity 1; a ramp moves linearly across its range and
// its end value holds after it.
class LayerInstruction {
public:
    explicit LayerInstruction(int trackID = 0) : trackID_(trackID) {}

    int trackID() const { return trackID_; }
    void setTransform(const AffineTransform& transform, const MediaTime& at);
    void setOpacity(double opacity, const MediaTime& at);
    void setOpacityRamp(double from, double to, const MediaTimeRange& range);

    AffineTransform transformAt(const MediaTime& t) const;
    double opacityAt(const MediaTime& t) const;

    struct TransformSetting {
        MediaTime at;
        AffineTransform transform;
    };
    // A setting is a ramp whose range is empty.
    struct OpacitySetting {
        MediaTimeRange range;
        double from = 1, to = 1;
    };
    const std::vector<TransformSetting>& transformSettings() const { return transforms_; }
    const std::vector<OpacitySetting>& opacitySettings() const { return opacities_; }

private:
    int trackID_;
    std::vector<TransformSetting> transforms_; // sorted by time
    std::vector<OpacitySetting> opacities_;    // sorted by start
};

} // namespace duet
