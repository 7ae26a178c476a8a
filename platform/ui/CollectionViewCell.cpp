#include "platform/ui/CollectionViewCell.h"

#include "platform/ui/AccessibleView.h"
#include "platform/ui/ImageView.h"

#include <QLabel>

namespace duet {

CollectionViewCell::CollectionViewCell(QWidget* parent) : QWidget(parent) {}

void CollectionViewCell::setContentView(QWidget* content) {
    // The cell owns its content: replacing it destroys the old widget at once, and pointers to
    // outlets inside it die too.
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

// A cell says what its pictures are called and every text it shows, each once and as it is
// spoken: "Photo, 14 Jun 2024", "Video, 0:02" (not its duration twice), "PDF Print, Best for
// printing". With neither, a picture's description stands in, then the reuse identifier.
void CollectionViewCell::updateAccessibility() {
    setAccessibleDescription(reuseIdentifier_ + ' ' + QString::number(indexPath_.item));
    QString said;
    const auto add = [&said](const QString& part) {
        if (part.isEmpty() || said.contains(part)) return;
        said += (said.isEmpty() ? "" : ", ") + part;
    };
    for (const ImageView* picture : findChildren<ImageView*>())
        if (picture->isVisibleTo(this) && !AccessibleView::isNamedByOutletOnly(picture))
            add(picture->accessibleName());
    for (const QLabel* label : findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->isVisibleTo(this))
            add(label->accessibleName().isEmpty() ? label->text() : label->accessibleName());
    for (const ImageView* picture : findChildren<ImageView*>())
        if (said.isEmpty() && picture->isVisibleTo(this)) add(picture->accessibleDescription());
    setAccessibleName(said.isEmpty() ? reuseIdentifier_ : said);
}

} // namespace duet
