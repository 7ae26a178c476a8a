#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/ImageView.h"

#include <QLabel>

namespace duet {

CollectionViewCell::CollectionViewCell(QWidget* parent) : QWidget(parent) {}

void CollectionViewCell::setContentView(QWidget* content) {
    delete content_;
    content_ = content;
    if (!content_) return;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
}

void CollectionViewCell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) content_->setGeometry(rect());
}

void CollectionViewCell::updateAccessibility() {
    setAccessibleDescription(reuseIdentifier_ + ' ' + QString::number(indexPath_.item));
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && label->isVisibleTo(this)) {
            setAccessibleName(label->text());
            return;
        }
    }
    for (const ImageView* picture : findChildren<ImageView*>()) {
        if (!picture->accessibleDescription().isEmpty() && picture->isVisibleTo(this)) {
            setAccessibleName(picture->accessibleDescription());
            return;
        }
    }
    setAccessibleName(reuseIdentifier_);
}

} // namespace duet
