#pragma once

#include "platform/photos/LibraryAccessPresenter.h"

#include <QDialog>
#include <functional>

class QStackedWidget;

namespace duet {

class LibraryFolderList;

// The first launch's question: it names the folders Duet will read and offers "Allow",
// "Limited" (then a chooser for which of them, or others) and "Don't Allow". Closing it
// any other way is taken as "Don't Allow": nothing is read without a yes.
class LibraryAccessDialog : public QDialog {
    Q_OBJECT
public:
    LibraryAccessDialog(std::vector<std::filesystem::path> folders,
                        std::function<void(LibraryAccessAnswer)> answered,
                        QWidget* parent = nullptr);
    ~LibraryAccessDialog() override;

    void allow();
    void limit();         // shows the folder chooser
    void finishLimited(); // the chooser's "Done"
    void dontAllow();
    LibraryFolderList* folderList() const { return list_; }

private:
    QWidget* makeQuestionPage();
    QWidget* makeChooserPage();
    void answer(LibraryAccessAnswer answer);

    std::vector<std::filesystem::path> folders_;
    std::function<void(LibraryAccessAnswer)> answered_;
    QStackedWidget* pages_;
    LibraryFolderList* list_;
};

} // namespace duet
