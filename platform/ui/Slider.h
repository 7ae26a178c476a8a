#pragma once

#include <QSlider>

namespace duet {

// A horizontal slider over a float range. Qt's slider counts in integers, so the range is
// mapped onto 10,000 steps; value() returns exactly what setValue() was given until the
// person moves the thumb.
class Slider : public QSlider {
    Q_OBJECT
public:
    explicit Slider(QWidget* parent = nullptr);

    float minimumValue() const { return min_; }
    float maximumValue() const { return max_; }
    void setRange(float minimum, float maximum);
    float value() const { return value_; }
    void setValue(float value);
    // As if the person had moved the thumb there (assistive tools): valueChangedByUser follows.
    void setValueByUser(float value);

signals:
    // The person moved the thumb (continuous while dragging).
    void valueChangedByUser(float value);

private:
    int toSteps(float v) const;
    float fromSteps(int steps) const;

    float min_ = 0, max_ = 1, value_ = 0;
    bool settingFromCode_ = false;
};

} // namespace duet
