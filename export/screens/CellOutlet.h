#pragma once

#include "platform/base/Console.h"
#include "platform/ui/CollectionViewCell.h"

namespace duet {

// A widget of a cell's interface file by its outlet name. A missing one is reported on the
// console and replaced by a hidden stand-in, as a screen's missing outlet is, so the cell
// still works.
template <class T> T* cellOutlet(CollectionViewCell& cell, const char* name) {
    QWidget* content = cell.contentView();
    if (content)
        if (auto* found = content->findChild<T*>(QString::fromUtf8(name))) return found;
    console().line(std::string("Missing cell outlet ") + name);
    auto* standIn = new T(content ? content : &cell);
    standIn->setObjectName(QString::fromUtf8(name));
    standIn->hide();
    return standIn;
}

} // namespace duet
