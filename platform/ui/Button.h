#pragma once

#include "platform/graphics/Image.h"

#include <QAbstractButton>

namespace duet {

// A phone-style button: a title and/or a picture (with its own picture when selected),
// a title colour, a selected state and a tag. Taps arrive as Qt's clicked() signal, and
// Space or Enter press it when it has focus.
class Button : public QAbstractButton {
    Q_OBJECT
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

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ImagePtr image_;
    ImagePtr selectedImage_;
    QColor titleColor_;
    bool selected_ = false;
};

} // namespace duet
