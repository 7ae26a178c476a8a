#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace duet {

// The "please wait" layer over the whole window: a light panel with a spinning flat ring
// and a status text, on a gradient backdrop that takes every click and key meant for the
// screens beneath until it is dismissed. One at a time: showing again updates the text.
class ProgressOverlay : public QWidget {
    Q_OBJECT
public:
    static void show(const QString& status, QWidget* window = nullptr);
    static void dismiss();
    static bool isVisible();
    // The overlay on screen, if any.
    static ProgressOverlay* current();

    QString status() const { return status_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit ProgressOverlay(QWidget* window);
    ~ProgressOverlay() override;

    QString status_;
    double angle_ = 0;
    std::uint64_t spinner_ = 0;
};

} // namespace duet
