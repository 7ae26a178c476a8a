#pragma once

namespace duet {

// A slider's range and value as the editor sets them.
struct SliderSetting {
    double minimum = 0.0, maximum = 1.0, value = 0.5;
    bool operator==(const SliderSetting&) const = default;
};

// The layer the editor's tools act on (imagSelection).
inline constexpr int backgroundTarget = 1, foregroundTarget = 2, bothTargets = 3;

// The slider the editor shows after choosing filter row `row` with target `imagSelection`.
SliderSetting filterSliderSetting(int row, int imagSelection);
// The same for adjustment row `row`.
SliderSetting adjustSliderSetting(int row, int imagSelection);

} // namespace duet
