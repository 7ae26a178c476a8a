#include "platform/ui/ShareSheet.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/graphics/JpegDataSource.h"
#include "platform/photos/MediaFileReader.h"
#include "platform/photos/ResultFileName.h"
#include "platform/photos/UserDirectories.h"
#include "platform/ui/ImageConversion.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMimeData>
#include <QProcess>
#include <QUrl>

namespace duet {

namespace {

QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

// The desktop as it is: Qt's file dialog and clipboard, the desktop's default programs.
class RealDesktop : public ShareDesktop {
public:
    std::optional<std::filesystem::path>
    chooseSaveLocation(const std::filesystem::path& suggested) override {
        const QString chosen =
            QFileDialog::getSaveFileName(nullptr, "Save a copy", qpath(suggested));
        // A dismissed dialog returns an empty string, passed on as no location.
        if (chosen.isEmpty()) return std::nullopt;
        return std::filesystem::path(chosen.toStdString());
    }
    void copyPicture(const ImagePtr& picture) override {
        QApplication::clipboard()->setImage(toQImage(picture));
    }
    void copyFile(const std::filesystem::path& file) override {
        auto* data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(qpath(file))});
        // The clipboard takes ownership of the mime data, so it is not deleted here. It carries
        // the file's URL, not its contents.
        QApplication::clipboard()->setMimeData(data);
    }
    bool open(const std::filesystem::path& file) override {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(qpath(file)));
    }
    bool showInFileManager(const std::filesystem::path& file) override {
        // Opens the folder that holds the file, without selecting the file in it.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(qpath(file.parent_path())));
    }
    bool attachToMail(const std::filesystem::path& file) override {
        // True means that the mail helper started, not that a message was sent.
        return QProcess::startDetached("xdg-email", {"--attach", qpath(file)});
    }
};

// Returns a reference to the shared pointer itself, so that install() can swap in another desktop.
// The real one is made on first use.
std::shared_ptr<ShareDesktop>& installed() {
    static std::shared_ptr<ShareDesktop> desktop = std::make_shared<RealDesktop>();
    return desktop;
}

} // namespace

ShareDesktop& ShareDesktop::current() {
    return *installed();
}

// Null brings the real desktop back. The previous desktop is returned, so a caller can reinstall
// it later; if nobody keeps it, references obtained from current() dangle.
std::shared_ptr<ShareDesktop> ShareDesktop::install(std::shared_ptr<ShareDesktop> desktop) {
    if (!desktop) desktop = std::make_shared<RealDesktop>();
    std::swap(installed(), desktop);
    return desktop;
}

std::shared_ptr<ShareSheet> ShareSheet::forPicture(ImagePtr picture, Completion completion) {
    auto sheet = std::make_shared<ShareSheet>(std::move(picture), std::filesystem::path(),
                                              std::move(completion));
    sheet->addActivities();
    return sheet;
}

std::shared_ptr<ShareSheet> ShareSheet::forFile(std::filesystem::path file, Completion completion) {
    auto sheet = std::make_shared<ShareSheet>(nullptr, std::move(file), std::move(completion));
    sheet->addActivities();
    return sheet;
}

ShareSheet::ShareSheet(ImagePtr picture, std::filesystem::path file, Completion completion)
    : AlertController("", "", Style::ActionSheet), picture_(std::move(picture)),
      file_(std::move(file)), completion_(std::move(completion)) {}

void ShareSheet::addActivities() {
    const std::pair<const char*, const char*> activities[] = {
        {"Save to Files…", "save"},   {"Copy", "copy"}, {"Open", "open"},
        {"Show in Folder", "reveal"}, {"Mail", "mail"},
    };
    for (const auto& [title, activity] : activities) {
        // The activity is copied into the callback, but the sheet is captured as a bare pointer
        // and must be alive when the button runs.
        addAction({title, Action::Style::Default, [this, a = std::string(activity)] { run(a); }});
    }
    addAction({"Cancel", Action::Style::Cancel, [this] {
                   if (completion_) completion_("", false);
               }});
}

std::optional<std::filesystem::path> ShareSheet::fileToShare() {
    if (!file_.empty()) return file_;
    if (!picture_ || !picture_->uprightBitmap()) return std::nullopt;
    // A JPEG result still holds the bytes its sheet encoded: those are shared as they are.
    // Any other picture is shared as PNG, which keeps every pixel.
    std::vector<uint8_t> bytes;
    std::string extension = ".png";
    if (auto jpeg = jpegDataOf(*picture_)) {
        bytes = *jpeg, extension = ".jpg";
    } else if (auto png = encodePNG(*picture_->uprightBitmap())) {
        bytes = std::move(*png);
    }
    const auto path = Files::temp() / ("Shared Picture" + extension);
    if (bytes.empty() || !writeFileAtomically(path, bytes)) {
        console().line("Could not prepare the picture for sharing");
        return std::nullopt;
    }
    file_ = path;
    return file_;
}

std::filesystem::path ShareSheet::suggestedSaveLocation(const std::filesystem::path& file) {
    bool movie = MediaFileReader::mediaTypeForPath(file) == LibraryMediaType::Video;
    std::filesystem::path folder = movie ? UserDirectories::videos() : UserDirectories::pictures();
    return folder /
           ResultFileName::make(std::chrono::system_clock::now(), file.extension().string());
}

void ShareSheet::run(const std::string& activity) {
    ShareDesktop& desktop = ShareDesktop::current();
    bool done = false;
    if (activity == "copy" && picture_) {
        desktop.copyPicture(picture_);
        done = true;
    } else if (const auto file = fileToShare()) {
        if (activity == "copy") {
            desktop.copyFile(*file);
            done = true;
        } else if (activity == "save") {
            const auto target = desktop.chooseSaveLocation(suggestedSaveLocation(*file));
            std::error_code error;
            done = target &&
                   std::filesystem::copy_file(
                       *file, *target, std::filesystem::copy_options::overwrite_existing, error);
            if (target && !done)
                console().line("Could not save a copy to " + target->string() + ": " +
                               error.message());
        } else if (activity == "open") {
            done = desktop.open(*file);
        } else if (activity == "reveal") {
            done = desktop.showInFileManager(*file);
        } else if (activity == "mail") {
            done = desktop.attachToMail(*file);
        }
    }
    if (completion_) completion_(activity, done);
}

} // namespace duet
