#pragma once

#include <QLabel>

namespace duet {

// A text label: a number of lines (0 for as many as it takes), a text colour, and
// optionally a font that shrinks, down to a minimum scale, until the text fits its width.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);

    void setText(const QString& text);
    int numberOfLines() const { return lines_; }
    void setNumberOfLines(int lines);
    void setTextColor(QColor color);
    void setAdjustsFontSizeToFitWidth(bool adjusts, double minimumScale = 0.5);
    // The font the label starts from before shrinking (setFont would be undone by a shrink).
    void setDesignFont(const QFont& font);
    // The font size the label shows now, in points (smaller than its design when shrunk).
    double shownPointSize() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitFont();

    int lines_ = 1;
    bool adjusts_ = false;
    double minimumScale_ = 0.5;
    QFont designFont_;
    bool designFontSet_ = false;
};

} // namespace duet
