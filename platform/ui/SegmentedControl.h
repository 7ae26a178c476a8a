#pragma once

#include <QStringList>
#include <QWidget>

namespace duet {

// A row of segments of which one is selected, drawn like the phone's control. A tap, or
// the arrow keys with focus, selects a segment and emits valueChanged.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    void setTitles(const QStringList& titles);
    const QStringList& titles() const { return titles_; }
    int selectedSegmentIndex() const { return selected_; }
    // From code: no signal, as on the phone.
    void setSelectedSegmentIndex(int index);
    QColor selectedTintColor = QColor(255, 255, 255);
    // The titles' colours, off the thumb and on it: the phone's label colour by default. The
    // control draws its own track and thumb, so its titles never take the desktop's text
    // colour, which a dark theme makes white; a control on a dark screen sets titleColor.
    QColor titleColor = QColor(0, 0, 0);
    QColor selectedTitleColor = QColor(0, 0, 0);

    QSize sizeHint() const override;
    // Where segment `index` lies, in the control's coordinates.
    QRectF segmentRect(int index) const;

signals:
    void valueChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(int index);

    QStringList titles_;
    int selected_ = 0;
};

} // namespace duet
