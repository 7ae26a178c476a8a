#pragma once

#include "platform/base/Error.h"
#include "platform/graphics/Image.h"
#include "platform/photos/AuthorizationStatus.h"
#include "platform/photos/ChangeRequest.h"
#include "platform/photos/FetchResult.h"
#include "platform/photos/ImageRequestOptions.h"
#include "platform/photos/LibraryAccessPresenter.h"
#include "platform/photos/LibraryScanner.h"
#include "platform/photos/SerialQueue.h"
#include "platform/photos/ThumbnailCache.h"
#include "platform/photos/ThumbnailStore.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace duet {

class LibraryIndex;
class LibraryFolder;
class UserDefaults;

struct PhotoLibraryConfiguration {
    // Where created assets (saved results) are written, made on the first save; scanned
    // like the other folders.
    std::filesystem::path ownFolder;
    // Where saved movies go, beside the person's other videos; ownFolder when empty.
    std::filesystem::path ownVideoFolder;
    // The time saved results are named after (ResultFileName); the system's clock when empty.
    std::function<std::chrono::system_clock::time_point()> clock;
    // Further folders whose photos and videos the library always shows (read only).
    std::vector<std::filesystem::path> extraFolders;
    // The folders the access question names; with Authorized they are all read, with
    // Limited the ones the person chose. The answer's folders are kept in the setting
    // "LibraryFolders" (a JSON array of paths), which is read as well.
    std::vector<std::filesystem::path> offeredFolders;
    // The SQLite index; ownFolder/"Library.sqlite" when empty.
    std::filesystem::path databaseFile;
    // Where the authorisation status and the folders are kept and "PhotoLibraryAccess" is
    // read; UserDefaults::standard() when null.
    UserDefaults* defaults = nullptr;
    // Who asks the person; libraryAccessPresenter() when null, and when that is null too
    // the setting answers.
    std::shared_ptr<LibraryAccessPresenter> accessPresenter;
    size_t thumbnailCacheBytes = size_t(128) << 20;
    // Where made thumbnails are kept for the next launch (see ThumbnailStore); none when
    // empty. Outside every library folder, or the scan would find them.
    std::filesystem::path thumbnailFolder;
    // What the kept thumbnails may take; trimmed after each background scan.
    std::uintmax_t thumbnailFolderBytes = std::uintmax_t(256) << 20;

    // The app's library. With $DUET_HOME set (tests, duet-cli): Files::home()/"Photo Library"
    // and nothing offered, so nothing outside the home is read. Otherwise the person's own:
    // the desktop's Pictures and Videos folders are offered, results are saved in
    // Pictures/"Duet", and the index lives in Files::home(). Either way thumbnails are kept
    // in Files::home()/"Thumbnails".
    static PhotoLibraryConfiguration standard();
};

// Our stand-in for the phone's photo library: the photos and videos of some folders,
// indexed in SQLite, with the phone library's calls: authorisation, fetches newest first,
// pictures at a target size, a video's playable file, and changes that add assets.
//
// Completions of asynchronous calls run on the library's own serial queue (queue()); the
// caller moves results to the main queue. Synchronous calls may come from any thread.
class PhotoLibrary {
public:
    // The app's library (PhotoLibraryConfiguration::standard()), opened on first use. If
    // its index cannot be opened, it works from an index in memory.
    static PhotoLibrary& shared();

    // Opens (creating when needed) the own folder and the index. The folders are scanned
    // by the first fetch or look-up, or by rescan().
    static Result<std::unique_ptr<PhotoLibrary>> open(PhotoLibraryConfiguration configuration);
    ~PhotoLibrary();
    PhotoLibrary(const PhotoLibrary&) = delete;
    PhotoLibrary& operator=(const PhotoLibrary&) = delete;

    // Where saved results go; made by the first save.
    const std::filesystem::path& ownFolder() const;
    // Every folder read now: the own folder, the extra ones and those access was given to.
    std::vector<std::filesystem::path> folders() const;
    // The folders the access question names.
    const std::vector<std::filesystem::path>& offeredFolders() const {
        return configuration_.offeredFolders;
    }
    // The folders access was given to (the kept answer, or the settings dialog's).
    std::vector<std::filesystem::path> grantedFolders() const;

    // --- Authorisation ---
    // The stored answer; NotDetermined until a request has been answered.
    AuthorizationStatus authorizationStatus() const;
    // Asks once, through the access presenter on the main queue, naming offeredFolders();
    // requests made while the question is open wait for its answer. Without a presenter
    // the setting "PhotoLibraryAccess" answers ("authorized", "denied", "restricted" or
    // "limited"; authorized when absent, denied when it holds anything else) with every
    // offered folder. The answer and its folders are stored; later requests hand back the
    // stored answer. The completion runs on the library's queue.
    void requestAuthorization(std::function<void(AuthorizationStatus)> completion);
    // Stores a new answer and its folders (the settings dialog) and rescans, so observers
    // hear of assets that came or went. Runs on the caller's thread.
    Status setAccess(const LibraryAccessAnswer& answer);

    // --- Index ---
    // Brings the index up to date with the folders (see LibraryScanner) on the calling
    // thread. Observers are told when something changed.
    Result<ScanSummary> rescan() const;
    using ScanObserver = std::function<void(const ScanProgress&)>;
    // The first scan, on the library's queue in steps, so that pictures, files and changes
    // asked for meanwhile are served between them. `observer` hears, on the library's
    // queue, after each step that wrote to the index and once with `finished` (at once when
    // the folders were scanned already, or a rescan overtook this one). Change observers
    // are told at the end when something changed.
    void scanInBackground(ScanObserver observer);
    // Every image or every video, newest first (equal dates by identifier). Empty unless
    // the status is Authorized or Limited. Scans first on first use unless a scan has begun.
    FetchResult fetchAssets(LibraryMediaType type) const;
    // The same from the index as it stands, never scanning: cheap enough for the main
    // thread while a scan runs.
    FetchResult indexedAssets(LibraryMediaType type) const;
    // One asset by identifier; nothing when unknown or not Authorized.
    std::optional<LibraryAsset> asset(const std::string& localIdentifier) const;

    // --- Pictures and files ---
    using ImageHandler = std::function<void(ImagePtr)>;
    // The asset's picture at `targetSize` pixels (see deliveredPixelSize), upright, scale 1;
    // nullptr when it cannot be delivered (not Authorized, file gone or damaged). With
    // options.synchronous the handler runs before this returns, else on the library's queue.
    void requestImage(const LibraryAsset& asset, PixelSize targetSize, ImageContentMode mode,
                      const ImageRequestOptions& options, ImageHandler handler);
    // The same picture made on the calling thread, or why it cannot be made (domain
    // "PhotoLibrary" for access, else the decoder's or the movie reader's error).
    Result<ImagePtr> imageNow(const LibraryAsset& asset, PixelSize targetSize,
                              ImageContentMode mode);
    // The picture when the memory cache holds it already, else nullptr; never decodes, so
    // the main thread may ask.
    ImagePtr cachedImageIfAny(const LibraryAsset& asset, PixelSize targetSize,
                              ImageContentMode mode);
    // Makes the pictures of these assets on every core and keeps them in the memory
    // cache, so the requests that follow are served at once. Returns when done.
    void cacheImages(const std::vector<LibraryAsset>& assets, PixelSize targetSize,
                     ImageContentMode mode);
    // The file to play: the asset's own file in the library folder, or an error (domain
    // "PhotoLibrary"), on the library's queue.
    void requestVideoFile(const LibraryAsset& asset,
                          std::function<void(Result<std::filesystem::path>)> completion);

    // --- Changes ---
    using ChangeCompletion = std::function<void(bool success, std::optional<Error> error)>;
    // Runs the block on the library's queue, then carries out what it asked for in one go:
    // every new file is written and indexed, or none is. Refused unless Authorized (limited
    // access reads the chosen folders only).
    void performChanges(std::function<void(ChangeRequest&)> block, ChangeCompletion completion);

    // Observers are called on the library's queue after each successful change and after a
    // rescan that changed something. Returns a token for unregistering.
    int registerChangeObserver(std::function<void()> observer);
    void unregisterChangeObserver(int token);

    // --- Plumbing ---
    SerialQueue& queue() { return *queue_; }
    // Waits until everything posted to the library's queue so far has run.
    void drain() { queue_->drain(); }
    ThumbnailCache& thumbnailCache() { return cache_; }

private:
    PhotoLibrary(PhotoLibraryConfiguration configuration, std::unique_ptr<LibraryIndex> index);

    bool authorized() const { return authorizationStatus() == AuthorizationStatus::Authorized; }
    // Reading needs Authorized or Limited; the folders decide what Limited reads.
    bool mayRead() const;
    UserDefaults& defaults() const;
    void useFolders(const std::vector<std::filesystem::path>& granted);
    AuthorizationStatus answerFromSetting() const;
    void ask(std::shared_ptr<LibraryAccessPresenter> presenter);
    void storeAnswer(const LibraryAccessAnswer& answer);
    Result<ImagePtr> cachedImage(const LibraryAsset& asset, PixelSize size, ImageContentMode mode);
    Result<ImagePtr> renderOnce(const ThumbnailCache::Key& key, const LibraryAsset& asset);
    std::optional<Error> applyChanges(const ChangeRequest& request);
    void scanOnFirstUse() const;
    void startBackgroundScan(const ScanObserver& observer);
    void continueBackgroundScan(std::shared_ptr<LibraryScan> scan, ScanObserver observer,
                                int generation);
    void notifyObservers() const;

    PhotoLibraryConfiguration configuration_;
    std::vector<std::filesystem::path> folders_;
    std::unique_ptr<LibraryFolder> ownFolder_;
    std::unique_ptr<LibraryFolder> ownVideoFolder_;
    std::shared_ptr<const LibraryScanner> scanner_;
    // Guards the index; a scan holds it only while it reads or writes the index, a change
    // throughout, so a scan never meets a half-added asset.
    mutable std::mutex indexMutex_;
    std::unique_ptr<LibraryIndex> index_;
    // One scan at a time. A scan that runs whole, or a change of folders, counts up the
    // generation, and a background scan begun in an earlier one stops: its list is stale.
    mutable std::mutex scanMutex_;
    mutable int scanGeneration_ = 0;
    mutable bool scanned_ = false;
    ThumbnailCache cache_;
    ThumbnailStore store_;
    // Pictures being made now: a second request for one waits for the first instead of
    // decoding the same file again (the grid's own request meeting the prefetch).
    std::mutex renderMutex_;
    std::condition_variable rendered_;
    std::set<ThumbnailCache::Key> rendering_;
    // Completions waiting for the open access question.
    std::mutex askMutex_;
    bool asking_ = false;
    std::vector<std::function<void(AuthorizationStatus)>> waiting_;
    mutable std::mutex observerMutex_;
    std::map<int, std::function<void()>> observers_;
    int nextObserver_ = 1;
    // Last, so it stops (finishing what is due) before the rest goes.
    std::unique_ptr<SerialQueue> queue_;
};

} // namespace duet
