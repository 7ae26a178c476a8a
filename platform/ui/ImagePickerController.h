#pragma once

#include "platform/graphics/Image.h"
#include "platform/photos/LibraryAsset.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace duet {

class CollectionView;
class PhotoLibrary;

// What a person picked: the media type ("public.image" or "public.movie"), the picture
// (for a photo: upright, full size; for a movie: its poster frame) and, for a movie, the
// library's file to play.
struct PickedMedia {
    std::string mediaType;
    ImagePtr originalImage;
    std::optional<std::filesystem::path> mediaURL;
};

// The system picker over the photo library: a grid of the library's photos or movies,
// newest first, with Cancel. Picking reports to `didFinishPicking`; cancelling to
// `didCancel` (by default the picker closes itself). As on the phone, the picker stays
// open after a pick until its presenter closes it.
class ImagePickerController : public ViewController {
    Q_OBJECT
public:
    static constexpr const char* imageType = "public.image";
    static constexpr const char* movieType = "public.movie";
    enum class VideoQuality { High, Medium, Low };

    // `library` null: the app's shared library.
    explicit ImagePickerController(PhotoLibrary* library = nullptr);

    // What a library item is heard as, here and wherever a screen shows one: "Photo, 14 Jun
    // 2024" (the day it was taken) or "Video, 0:02".
    static QString spokenName(const LibraryAsset& asset);

    // "public.image" (the default) or "public.movie".
    std::vector<std::string> mediaTypes{imageType};
    bool allowsEditing = false;
    VideoQuality videoQualityType = VideoQuality::High;

    std::function<void(ImagePickerController&, const PickedMedia&)> didFinishPicking;
    std::function<void(ImagePickerController&)> didCancel;

    // The assets on offer (fetched when the view loads).
    const std::vector<LibraryAsset>& assets() const { return assets_; }
    // Picks the asset at `row`, as a tap on it does.
    void pick(std::size_t row);
    void cancel();

    void escapePressed() override { cancel(); }

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    bool showsMovies() const;
    void fetch();
    void configureGrid();
    void deliver(PickedMedia media);

    PhotoLibrary* library_;
    std::vector<LibraryAsset> assets_;
    CollectionView* grid_ = nullptr;
    bool picking_ = false;
};

} // namespace duet
