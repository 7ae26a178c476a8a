#include "platform/photos/PhotoLibrary.h"

#include "platform/base/Console.h"
#include "platform/base/Files.h"
#include "platform/base/MainQueue.h"
#include "platform/base/ParallelFor.h"
#include "platform/base/UserDefaults.h"
#include "platform/photos/AssetImageRenderer.h"
#include "platform/photos/LibraryFolder.h"
#include "platform/photos/LibraryIndex.h"
#include "platform/photos/MediaFileReader.h"
#include "platform/photos/UserDirectories.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace fs = std::filesystem;

namespace duet {
namespace {

constexpr const char* kStatusKey = "PhotoLibraryAuthorizationStatus";
constexpr const char* kAccessSetting = "PhotoLibraryAccess";
constexpr const char* kFoldersSetting = "LibraryFolders";
constexpr const char* kDatabaseName = "Library.sqlite";

// Works on the spelling alone, so the folder need not exist: /home/p/x/../Pictures becomes
// /home/p/Pictures. Folders are compared as paths elsewhere, which needs one spelling for each;
// links are not resolved.
fs::path absoluteFolder(const fs::path& folder) {
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    return (error ? folder : absolute).lexically_normal();
}

Error notAuthorized() {
    return photoLibraryError(kPhotoLibraryNotAuthorized,
                             "the app has no access to the photo library");
}

} // namespace

PhotoLibraryConfiguration PhotoLibraryConfiguration::standard() {
    PhotoLibraryConfiguration configuration;
    configuration.thumbnailFolder = Files::home() / "Thumbnails";
    if (const char* home = std::getenv("DUET_HOME"); home && *home) {
        configuration.ownFolder = Files::home() / "Photo Library";
        return configuration;
    }
    fs::path pictures = UserDirectories::pictures();
    configuration.ownFolder = pictures / "Duet";
    configuration.ownVideoFolder = UserDirectories::videos() / "Duet";
    configuration.offeredFolders = {pictures, UserDirectories::videos()};
    // The index is Duet's own business, not a file to find among the person's pictures.
    configuration.databaseFile = Files::home() / kDatabaseName;
    return configuration;
}

PhotoLibrary& PhotoLibrary::shared() {
    // Made once, on first use, and not deleted, so no destructor runs at exit while queued work
    // may still use the library.
    static PhotoLibrary* library = [] {
        auto configuration = PhotoLibraryConfiguration::standard();
        auto opened = open(configuration);
        if (!opened) {
            console().line("Photo library index unavailable, keeping it in memory: " +
                           opened.error().description);
            configuration.databaseFile = ":memory:";
            opened = open(configuration);
        }
        PhotoLibrary* made = opened ? opened->release() : nullptr;
        if (!made) std::abort(); // an index in memory cannot fail to open
        return made;
    }();
    return *library;
}

Result<std::unique_ptr<PhotoLibrary>> PhotoLibrary::open(PhotoLibraryConfiguration configuration) {
    configuration.ownFolder = absoluteFolder(configuration.ownFolder);
    configuration.ownVideoFolder = configuration.ownVideoFolder.empty()
                                       ? configuration.ownFolder
                                       : absoluteFolder(configuration.ownVideoFolder);
    for (auto& folder : configuration.offeredFolders)
        folder = absoluteFolder(folder);
    if (configuration.databaseFile.empty())
        configuration.databaseFile = configuration.ownFolder / kDatabaseName;
    // Only the index's folder is made now; the own folder, when it is elsewhere, waits for
    // the first save, so a person who never saves finds no empty folder in Pictures.
    std::error_code error;
    if (configuration.databaseFile != ":memory:")
        fs::create_directories(configuration.databaseFile.parent_path(), error);
    auto index = LibraryIndex::open(configuration.databaseFile);
    if (!index) return index.error();
    return std::unique_ptr<PhotoLibrary>(
        new PhotoLibrary(std::move(configuration), std::move(*index)));
}

PhotoLibrary::PhotoLibrary(PhotoLibraryConfiguration configuration,
                           std::unique_ptr<LibraryIndex> index)
    : configuration_(std::move(configuration)),
      ownFolder_(std::make_unique<LibraryFolder>(configuration_.ownFolder, configuration_.clock)),
      ownVideoFolder_(
          std::make_unique<LibraryFolder>(configuration_.ownVideoFolder, configuration_.clock)),
      index_(std::move(index)), cache_(configuration_.thumbnailCacheBytes),
      store_(configuration_.thumbnailFolder),
      queue_(std::make_unique<SerialQueue>("Photo library queue")) {
    useFolders(grantedFolders());
}

// A missing setting, one that is not an array, and entries that are not text give no folder and no
// error.
std::vector<fs::path> PhotoLibrary::grantedFolders() const {
    std::vector<fs::path> granted;
    if (auto folders = defaults().objectForKey(kFoldersSetting); folders && folders->is_array())
        for (const auto& folder : *folders)
            if (folder.is_string()) granted.emplace_back(folder.get<std::string>());
    return granted;
}

std::vector<fs::path> PhotoLibrary::folders() const {
    std::lock_guard lock(indexMutex_);
    return folders_;
}

// The own folders first (pictures, then movies), then the extra ones and the granted ones,
// each once; limited access reads only the chosen folders (and the results saved in the own
// folders). The own folders are quiet when missing: they only exist once something was saved.
void PhotoLibrary::useFolders(const std::vector<fs::path>& granted) {
    std::set<fs::path> seen;
    std::vector<fs::path> folders{configuration_.ownFolder};
    seen.insert(configuration_.ownFolder);
    if (seen.insert(configuration_.ownVideoFolder).second)
        folders.push_back(configuration_.ownVideoFolder);
    std::set<fs::path> own = seen;
    const std::vector<fs::path> none;
    const auto& extra =
        authorizationStatus() == AuthorizationStatus::Limited ? none : configuration_.extraFolders;
    for (const auto* list : {&extra, &granted})
        for (const auto& extra : *list)
            if (auto folder = absoluteFolder(extra); seen.insert(folder).second)
                folders.push_back(folder);
    std::lock_guard scanning(scanMutex_);
    std::lock_guard lock(indexMutex_);
    folders_ = folders;
    scanner_ = std::make_shared<LibraryScanner>(folders, own);
    scanned_ = false;
    ++scanGeneration_;
}

PhotoLibrary::~PhotoLibrary() {
    // Queued jobs use the other members through a bare this, so the queue goes while those still
    // exist.
    queue_.reset();
}

const fs::path& PhotoLibrary::ownFolder() const {
    return ownFolder_->path();
}

UserDefaults& PhotoLibrary::defaults() const {
    return configuration_.defaults ? *configuration_.defaults : UserDefaults::standard();
}

AuthorizationStatus PhotoLibrary::authorizationStatus() const {
    auto stored = defaults().stringForKey(kStatusKey);
    if (!stored) return AuthorizationStatus::NotDetermined;
    // A stored name that is not known counts as no answer, so the question comes up again.
    return authorizationStatusNamed(*stored).value_or(AuthorizationStatus::NotDetermined);
}

bool PhotoLibrary::mayRead() const {
    AuthorizationStatus status = authorizationStatus();
    return status == AuthorizationStatus::Authorized || status == AuthorizationStatus::Limited;
}

// No setting means full access, a name that is not known means denied. NotDetermined becomes
// Denied too, since storing it would leave the question open.
AuthorizationStatus PhotoLibrary::answerFromSetting() const {
    auto answer = defaults().stringForKey(kAccessSetting);
    AuthorizationStatus status =
        answer ? authorizationStatusNamed(*answer).value_or(AuthorizationStatus::Denied)
               : AuthorizationStatus::Authorized;
    return status == AuthorizationStatus::NotDetermined ? AuthorizationStatus::Denied : status;
}

void PhotoLibrary::storeAnswer(const LibraryAccessAnswer& answer) {
    nlohmann::json folders = nlohmann::json::array();
    for (const auto& folder : answer.folders)
        folders.push_back(absoluteFolder(folder).string());
    // Folders first, status second: if the folders cannot be stored, the status is not written
    // either, and a person not yet asked is asked again later. The answered folders are used now
    // in either case.
    Status saved = defaults().set(kFoldersSetting, folders);
    if (saved)
        saved = defaults().set(kStatusKey, std::string(authorizationStatusName(answer.status)));
    if (!saved)
        console().line("Cannot store the photo library access: " + saved.error().description);
    useFolders(answer.folders);
}

void PhotoLibrary::requestAuthorization(std::function<void(AuthorizationStatus)> completion) {
    queue_->async([this, completion = std::move(completion)]() mutable {
        AuthorizationStatus status = authorizationStatus();
        auto presenter = configuration_.accessPresenter ? configuration_.accessPresenter
                                                        : libraryAccessPresenter();
        if (status == AuthorizationStatus::NotDetermined && presenter) {
            std::lock_guard lock(askMutex_);
            waiting_.push_back(std::move(completion));
            // exchange returns the old value, so only the first request opens the question: three
            // requests before the answer give one question and three completions.
            if (!std::exchange(asking_, true)) ask(std::move(presenter));
            return;
        }
        if (status == AuthorizationStatus::NotDetermined) {
            // Headless, the setting plays the person answering the question, for every
            // offered folder; folders the setting already lists stay.
            status = answerFromSetting();
            std::vector<fs::path> folders = grantedFolders();
            for (const auto& offered : configuration_.offeredFolders)
                if (std::find(folders.begin(), folders.end(), offered) == folders.end())
                    folders.push_back(offered);
            storeAnswer({status, folders});
        }
        if (completion) completion(status);
    });
}

// The question is a window, so it is asked on the main queue; the answer comes back to the
// library's queue, where every waiting request hears it.
void PhotoLibrary::ask(std::shared_ptr<LibraryAccessPresenter> presenter) {
    mainQueue().async([this, presenter, folders = configuration_.offeredFolders] {
        presenter->askForAccess(folders, [this](LibraryAccessAnswer answer) {
            queue_->async([this, answer = std::move(answer)] {
                // Comes before the completions, so one that fetches at once already meets the new
                // folders.
                storeAnswer(answer);
                std::vector<std::function<void(AuthorizationStatus)>> waiting;
                {
                    std::lock_guard lock(askMutex_);
                    // Taken out under the lock and called without it, so a completion can make a
                    // new request.
                    waiting.swap(waiting_);
                    asking_ = false;
                }
                for (auto& completion : waiting)
                    if (completion) completion(answer.status);
            });
        });
    });
}

Status PhotoLibrary::setAccess(const LibraryAccessAnswer& answer) {
    storeAnswer(answer);
    // Scans at once on the caller's thread instead of leaving it to the first fetch, so a failure
    // reaches the caller.
    auto summary = rescan();
    if (!summary) return summary.error();
    return success();
}

Result<ScanSummary> PhotoLibrary::rescan() const {
    Result<ScanSummary> summary = [this] {
        std::lock_guard scanning(scanMutex_);
        std::shared_ptr<const LibraryScanner> scanner;
        {
            std::lock_guard lock(indexMutex_);
            scanned_ = true;
            ++scanGeneration_;
            scanner = scanner_;
        }
        return scanner->scan(*index_, indexMutex_);
    }();
    if (summary && summary->changedAnything()) notifyObservers();
    return summary;
}

void PhotoLibrary::scanInBackground(ScanObserver observer) {
    queue_->async([this, observer = std::move(observer)] { startBackgroundScan(observer); });
}

void PhotoLibrary::startBackgroundScan(const ScanObserver& observer) {
    std::shared_ptr<LibraryScan> scan;
    int generation = 0;
    {
        std::lock_guard scanning(scanMutex_);
        std::shared_ptr<const LibraryScanner> scanner;
        {
            std::lock_guard lock(indexMutex_);
            if (!std::exchange(scanned_, true) && mayRead()) scanner = scanner_;
            generation = scanGeneration_;
        }
        if (scanner) {
            auto begun = scanner->begin(*index_, indexMutex_);
            if (begun)
                scan = std::make_shared<LibraryScan>(std::move(*begun));
            else
                console().line("Photo library scan failed: " + begun.error().description);
        }
    }
    if (!scan) {
        if (observer) observer(ScanProgress{0, 0, true});
        return;
    }
    continueBackgroundScan(std::move(scan), observer, generation);
}

// One step, then the next is queued behind whatever was asked for meanwhile.
void PhotoLibrary::continueBackgroundScan(std::shared_ptr<LibraryScan> scan, ScanObserver observer,
                                          int generation) {
    ScanProgress progress;
    bool stop = false;
    {
        std::lock_guard scanning(scanMutex_);
        stop = generation != scanGeneration_;
        if (!stop) {
            scan->readNext();
            std::lock_guard lock(indexMutex_);
            if (auto written = scan->writeRead(*index_); !written) {
                console().line("Photo library scan failed: " + written.error().description);
                stop = true;
            }
        }
        progress = scan->progress();
    }
    progress.finished = stop || progress.finished;
    if (observer) observer(progress);
    if (!progress.finished)
        return queue_->async([this, scan, observer, generation] {
            continueBackgroundScan(scan, observer, generation);
        });
    if (scan->summary().changedAnything()) notifyObservers();
    store_.trim(configuration_.thumbnailFolderBytes);
}

void PhotoLibrary::scanOnFirstUse() const {
    {
        // Released before rescan, which takes the same lock. A failed scan is only logged, and the
        // fetch goes on with what the index holds.
        std::lock_guard lock(indexMutex_);
        if (scanned_) return;
    }
    if (auto summary = rescan(); !summary)
        console().line("Photo library scan failed: " + summary.error().description);
}

FetchResult PhotoLibrary::fetchAssets(LibraryMediaType type) const {
    if (!mayRead()) return {};
    scanOnFirstUse();
    return indexedAssets(type);
}

FetchResult PhotoLibrary::indexedAssets(LibraryMediaType type) const {
    if (!mayRead()) return {};
    std::lock_guard lock(indexMutex_);
    auto assets = index_->assets(type);
    if (!assets) {
        console().line("Photo library fetch failed: " + assets.error().description);
        return {};
    }
    return FetchResult(std::move(*assets));
}

std::optional<LibraryAsset> PhotoLibrary::asset(const std::string& localIdentifier) const {
    if (!mayRead()) return std::nullopt;
    scanOnFirstUse();
    std::lock_guard lock(indexMutex_);
    auto found = index_->asset(localIdentifier);
    return found ? *found : std::nullopt;
}

Result<ImagePtr> PhotoLibrary::cachedImage(const LibraryAsset& asset, PixelSize size,
                                           ImageContentMode mode) {
    ThumbnailCache::Key key{asset.localIdentifier, size, mode, asset.modificationTime};
    if (ImagePtr hit = cache_.find(key)) return hit;
    if (ImagePtr kept = store_.find(key)) {
        cache_.insert(key, kept);
        return kept;
    }
    return renderOnce(key, asset);
}

ImagePtr PhotoLibrary::cachedImageIfAny(const LibraryAsset& asset, PixelSize targetSize,
                                        ImageContentMode mode) {
    if (!mayRead()) return nullptr;
    return cache_.find({asset.localIdentifier, targetSize, mode, asset.modificationTime});
}

// Whoever comes first decodes; a request for the same picture meanwhile waits and takes
// it from the cache. A failed picture is not cached, so the waiter tries once itself and
// reports its own error.
Result<ImagePtr> PhotoLibrary::renderOnce(const ThumbnailCache::Key& key,
                                          const LibraryAsset& asset) {
    {
        std::unique_lock lock(renderMutex_);
        bool waited = false;
        while (rendering_.count(key)) {
            rendered_.wait(lock);
            waited = true;
        }
        if (waited)
            if (ImagePtr hit = cache_.find(key)) return hit;
        rendering_.insert(key);
    }
    auto made = AssetImageRenderer::render(asset, key.size, key.mode);
    if (made) {
        cache_.insert(key, *made);
        store_.insert(key, **made);
    }
    {
        std::lock_guard lock(renderMutex_);
        rendering_.erase(key);
    }
    rendered_.notify_all();
    if (!made) return made.error();
    return *made;
}

Result<ImagePtr> PhotoLibrary::imageNow(const LibraryAsset& asset, PixelSize targetSize,
                                        ImageContentMode mode) {
    if (!mayRead()) return notAuthorized();
    return cachedImage(asset, targetSize, mode);
}

void PhotoLibrary::requestImage(const LibraryAsset& asset, PixelSize targetSize,
                                ImageContentMode mode, const ImageRequestOptions& options,
                                ImageHandler handler) {
    // Copies what it needs, since the job may run after the caller has returned. Access is checked
    // when it runs, and the handler gets a null picture for any error.
    auto deliver = [this, asset, targetSize, mode, handler = std::move(handler)] {
        auto image = imageNow(asset, targetSize, mode);
        if (handler) handler(image ? *image : nullptr);
    };
    // The handler runs on the caller's thread when synchronous, else on the library's queue, not
    // on the main one.
    if (options.synchronous)
        deliver();
    else
        queue_->async(std::move(deliver));
}

void PhotoLibrary::cacheImages(const std::vector<LibraryAsset>& assets, PixelSize targetSize,
                               ImageContentMode mode) {
    if (!mayRead()) return;
    // The block captures by reference, so it relies on parallelFor returning only when all ranges
    // are done. A picture that fails is passed over and tried again when asked for.
    parallelFor(0, int(assets.size()), 1, [&](int begin, int end) {
        for (int i = begin; i < end; ++i)
            (void)cachedImage(assets[size_t(i)], targetSize, mode);
    });
}

void PhotoLibrary::requestVideoFile(const LibraryAsset& asset,
                                    std::function<void(Result<fs::path>)> completion) {
    queue_->async([this, asset, completion = std::move(completion)] {
        if (!completion) return;
        if (!mayRead()) return completion(notAuthorized());
        if (asset.mediaType != LibraryMediaType::Video)
            return completion(photoLibraryError(kPhotoLibraryNoSuchAsset, "not a video"));
        if (!MediaFileReader::stamp(asset.filePath))
            return completion(photoLibraryError(
                kPhotoLibraryNoSuchAsset, "the video's file is gone: " + asset.filePath.string()));
        completion(asset.filePath);
    });
}

void PhotoLibrary::performChanges(std::function<void(ChangeRequest&)> block,
                                  ChangeCompletion completion) {
    queue_->async([this, block = std::move(block), completion = std::move(completion)] {
        std::optional<Error> error;
        bool changed = false;
        if (!authorized()) {
            error = notAuthorized();
        } else {
            ChangeRequest request;
            // Runs on the queue without indexMutex_ held, so the block can fetch assets itself.
            if (block) block(request);
            error = applyChanges(request);
            changed = !error && !request.creations().empty();
        }
        // Called before the observers, whose calls are only queued behind this job.
        if (completion) completion(!error, error);
        if (changed) notifyObservers();
    });
}

std::optional<Error> PhotoLibrary::applyChanges(const ChangeRequest& request) {
    // Not between a scan's listing of the folders and its look at the index either: a file
    // added then would look gone.
    std::lock_guard scanning(scanMutex_);
    std::lock_guard lock(indexMutex_);
    std::vector<LibraryAsset> made;
    auto undo = [&] {
        for (const auto& asset : made)
            ownFolder_->discard(asset);
    };
    for (const auto& creation : request.creations()) {
        const LibraryFolder& folder =
            creation.mediaType == LibraryMediaType::Video ? *ownVideoFolder_ : *ownFolder_;
        auto asset = folder.create(creation);
        if (!asset) {
            undo();
            return asset.error();
        }
        asset->localIdentifier = creation.identifier;
        made.push_back(std::move(*asset));
    }
    Status stored = index_->begin();
    for (size_t i = 0; stored && i < made.size(); ++i)
        stored = index_->store(made[i]);
    if (stored) stored = index_->commit();
    if (!stored) {
        index_->rollback();
        undo();
        return stored.error();
    }
    return std::nullopt;
}

int PhotoLibrary::registerChangeObserver(std::function<void()> observer) {
    std::lock_guard lock(observerMutex_);
    int token = nextObserver_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void PhotoLibrary::unregisterChangeObserver(int token) {
    std::lock_guard lock(observerMutex_);
    observers_.erase(token);
}

void PhotoLibrary::notifyObservers() const {
    // Looked up when the call runs, so an observer unregistered meanwhile is not called.
    std::vector<int> tokens;
    {
        std::lock_guard lock(observerMutex_);
        for (const auto& [token, observer] : observers_)
            tokens.push_back(token);
    }
    for (int token : tokens)
        queue_->async([this, token] {
            std::function<void()> observer;
            {
                std::lock_guard lock(observerMutex_);
                auto found = observers_.find(token);
                if (found == observers_.end()) return;
                // Copied and called without the lock, so an observer can register or unregister
                // from inside its call.
                observer = found->second;
            }
            observer();
        });
}

} // namespace duet
