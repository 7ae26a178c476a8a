#pragma once

#include "platform/graphics/Image.h"

#include <QAbstractButton>
#include <QPointer>

namespace duet {

class FocusRing;

// A phone-style button: a title and/or a picture (with its own picture when selected),
// a title colour, a selected state and a tag. Taps arrive as Qt's clicked() signal, and
// Space or Enter press it when it has focus.
class Button : public QAbstractButton {
    Q_OBJECT
    // A button laid over a picture shows the keyboard's focus as a list's ring around it
    // (the plain dotted frame is lost in a photo).
    Q_PROPERTY(bool ringsFocus READ ringsFocus WRITE setRingsFocus)
public:
    explicit Button(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const { return text(); }
    void setTitleColor(QColor color);
    void setImage(ImagePtr image);
    const ImagePtr& image() const { return image_; }
    void setSelectedImage(ImagePtr image);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    bool ringsFocus() const { return ringsFocus_; }
    void setRingsFocus(bool rings);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool showsKeyboardFocus() const;
    void placeRing();

    ImagePtr image_;
    ImagePtr selectedImage_;
    QColor titleColor_;
    bool selected_ = false;
    bool ringsFocus_ = false;
    QPointer<FocusRing> ring_;
};

} // namespace duet
