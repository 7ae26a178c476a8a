#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

class QWidget;

namespace duet {

// How a toast looks and moves.
struct ToastStyle {
    QString fontFile = "Maple-Regular.otf"; // among the resources; else the system font
    double fontSize = 20;
    int maximumLines = 4;
    QColor background{112, 198, 241};
    QColor text = Qt::white;
    QColor shadow{128, 128, 128, 77}; // grey at opacity 0.3
    QPointF shadowOffset{4, 3};
    double top = 50;
    double height = 50;
    double slideDuration = 2.0;
    double fadeDelay = 1.0;
    double fadeDuration = 2.0;
    double damping = 0.5;
    double initialVelocity = 0.1;
};

// A message on the window, above every screen: a label that springs in from the right
// edge, waits, and fades out, then removes itself.
class Toast {
public:
    // Shows `text` on `window` (the app's window when null). Returns the label, which
    // lives until the fade has finished.
    static QWidget* show(const QString& text, QWidget* window = nullptr,
                         const ToastStyle& style = {});
};

} // namespace duet
