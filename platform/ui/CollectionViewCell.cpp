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
    // Every text the cell shows, in order, as each is spoken: "PDF Print, Best for printing".
    QStringList texts;
    for (const QLabel* label : findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->isVisibleTo(this))
            texts << (label->accessibleName().isEmpty() ? label->text() : label->accessibleName());
    if (!texts.isEmpty()) {
        setAccessibleName(texts.join(", "));
        return;
    }
    // A picture is heard by what it shows: its spoken name, else its description.
    for (const ImageView* picture : findChildren<ImageView*>()) {
        const QString said = picture->accessibleName().isEmpty() ? picture->accessibleDescription()
                                                                 : picture->accessibleName();
        if (!said.isEmpty() && picture->isVisibleTo(this)) {
            setAccessibleName(said);
            return;
        }
    }
    setAccessibleName(reuseIdentifier_);
}

} // namespace duet
