/*
 * Keeps a float value beside Qt's integer position: writes from code go through setValue, which
 * mutes the valueChanged handler, while thumb movement passes through that handler and is
 * announced.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace duet {

namespace {
constexpr int steps = 10000;
}

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    QSlider::setRange(0, steps);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QSlider::valueChanged, this, [this](int v) {
        if (settingFromCode_) return;
        value_ = fromSteps(v);
        emit valueChangedByUser(value_);
    });
}

int Slider::toSteps(float v) const {
    if (max_ <= min_) return 0;
    // In a range of 2 to 4, 2.5 lies a quarter along and gives step 2500.
    return int(std::lround((v - min_) / (max_ - min_) * steps));
}

float Slider::fromSteps(int s) const {
    return min_ + (max_ - min_) * float(s) / steps;
}

void Slider::setRange(float minimum, float maximum) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum)) return;
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    // The same value lies at another step in the new range, or outside it, so it is clamped and
    // placed again.
    setValue(value_);
}

void Slider::setValue(float value) {
    if (std::isnan(value)) return;
    value_ = std::clamp(value, min_, max_);
    // Without the flag the handler would replace the exact value with its step's and announce it
    // as the person's.
    settingFromCode_ = true;
    QSlider::setValue(toSteps(value_));
    settingFromCode_ = false;
}

} // namespace duet

namespace duet {

void Slider::setValueByUser(float value) {
    setValue(value);
    emit valueChangedByUser(value_);
}

} // namespace duet
