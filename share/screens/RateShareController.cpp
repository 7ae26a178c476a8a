#include "share/screens/RateShareController.h"

#include "ads/AdUnitIDs.h"
#include "ads/AdsConsentManager.h"
#include "platform/adkit/AdRequest.h"
#include "platform/adkit/AdSize.h"
#include "platform/base/Bundle.h"
#include "platform/base/Console.h"
#include "platform/base/Info.h"
#include "platform/base/MainQueue.h"
#include "platform/base/UserDefaults.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/net/Reachability.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/services/SpawnLauncher.h"
#include "platform/services/StoreReview.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/BannerView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/ShareSheet.h"
#include "platform/ui/Toast.h"
#include "platform/ui/ViewAnimation.h"
#include "platform/ui/ViewLayer.h"
#include "promo/CrossPromotionCoordinater.h"
#include "promo/FetchProductViewModel.h"
#include "promo/RatingListCheck.h"
#include "promo/screens/InterstitialPresentController.h"
#include "share/FeedbackMail.h"
#include "share/ResultFile.h"

namespace duet {

namespace {

// Constant of the panel's bottom constraint while it is out of view; showRatingPanel slides it
// from here to 0.
constexpr double ratingHidden = -550;
// Each of these tags needs a case in ratingTexts, because rateToolAction ignores a button that has
// no texts.
constexpr int rateTags[] = {600, 601, 602};
constexpr int moreAppsTag = 800;
constexpr double toastLabelDelay = 0.5;
constexpr double interstitialDelay = 3.0;
const char* const sampleResult = "stock_alpine_lake";

struct RatingTexts {
    const char* heading;
    const char* line;
    const char* button;
};

// Picks the choice buttons out of whatever buttons rateView holds, so that wiring and deselecting
// leave the others alone.
bool isRatingButton(QWidget* button) {
    const int tag = ViewLayer::of(button).tag();
    return std::find(std::begin(rateTags), std::end(rateTags), tag) != std::end(rateTags);
}

std::optional<RatingTexts> ratingTexts(int tag) {
    switch (tag) {
    case 600:
        return RatingTexts{"Need Help", "Don't worry, we are here to help you.", "ASK FOR HELP"};
    case 601:
        return RatingTexts{"Give Suggestion", "Or maybe, ask for new feature", "SEND"};
    case 602:
        return RatingTexts{"Thank You", "Please write a review on the App Store", "Rate Now"};
    default:
        return std::nullopt;
    }
}

} // namespace

RateShareController::RateShareController() : ViewController("RateShareController") {}

RateShareController::~RateShareController() = default;

std::shared_ptr<RateShareController>
RateShareController::presentOver(ViewController& from, const SaveModelDetails& details,
                                 RateShareEnvironment environment) {
    auto screen = std::make_shared<RateShareController>();
    // Everything is handed over before present, because viewDidLoad reads the environment and the
    // result as soon as the view loads.
    screen->environment = std::move(environment);
    screen->shareImage = details.shareimage;
    screen->fetchData = details.saveType;
    // For a JPG the picture itself is the result, so sharevideoURL stays empty even if the record
    // carries a URL.
    if (details.saveType != SavingtypeMethod::JPG) screen->sharevideoURL = details.sharedURL;
    screen->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    from.present(screen, true);
    return screen;
}

// Works only while a shared_ptr owns the screen, as presentOver arranges, and therefore not in the
// constructor. Returning a weak pointer keeps pending timers and replies from prolonging the
// screen's life.
std::weak_ptr<RateShareController> RateShareController::weakSelf() {
    return std::static_pointer_cast<RateShareController>(shared_from_this());
}

UserDefaults& RateShareController::defaults() const {
    return environment.defaults ? *environment.defaults : UserDefaults::standard();
}

PhotoLibrary& RateShareController::photoLibrary() const {
    return environment.photoLibrary ? *environment.photoLibrary : PhotoLibrary::shared();
}

std::shared_ptr<ProcessLauncher> RateShareController::launcher() const {
    return environment.launcher ? environment.launcher : SpawnLauncher::shared();
}

// The service's address and the account code are configuration values that a user
// default of the same name overrides, read through the screen's own defaults.
PromotionSettings RateShareController::promotion() const {
    // Without defaults of its own the screen takes the main configuration; with them, the bundle's
    // Info.json is read again so that overrides come from those defaults and not from the standard
    // ones.
    if (!environment.defaults) return PromotionSettings::fromMainInfo();
    const auto file = Bundle::main().pathForResource("Info", "json");
    return PromotionSettings::fromInfo(Info(file.value_or(""), *environment.defaults));
}

FeedbackDiagnostics RateShareController::diagnostics() const {
    return environment.diagnostics ? *environment.diagnostics : FeedbackDiagnostics::current();
}

QString RateShareController::toastText(SavingtypeMethod format) {
    switch (format) {
    case SavingtypeMethod::JPG:
    case SavingtypeMethod::PNG:
        return "Image saved successfully in Photos";
    case SavingtypeMethod::PDFStandard:
    case SavingtypeMethod::PDFPrint:
        return "Click on share icon to share PDF Document";
    case SavingtypeMethod::SVG:
        return "Click on share icon to share SVG Image";
    case SavingtypeMethod::MP4Video:
        return "Your Video has been saved in Photos.";
    case SavingtypeMethod::TIFF:
        return "Your Image has been saved in Photos.";
    }
    // Reached only by a value outside the cases above, which gets an empty text.
    return {};
}

QString RateShareController::notSavedToastText() {
    return "Your result could not be saved in Photos.";
}

// A preview alone does not count: a PNG with shareImage set but no file gives false and leads to
// the sample. A true answer for any format but JPG also guarantees that sharevideoURL may be
// dereferenced.
bool RateShareController::hasResult() const {
    return fetchData == SavingtypeMethod::JPG ? shareImage != nullptr : sharevideoURL.has_value();
}

void RateShareController::viewDidLoad() {
    wireActions();
    const bool reachable =
        environment.reachable ? environment.reachable() : Reachability::updateNetworkReachable();
    // Read before requestRating, which passes this value on to the rating check.
    isRate_ = defaults().boolForKey("isRate");
    // The panel starts hidden, so being offline or getting no decision simply leaves the banner in
    // view.
    hideRatingPanel();
    if (reachable) {
        prepareRatingPanel();
        requestRating();
    }
    checkLibraryAccess();
    actOnFormat();
    mainQueue().after(toastLabelDelay, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->fadeToastLabel();
    });
    mainQueue().after(interstitialDelay, [weak = weakSelf()] {
        if (auto self = weak.lock()) self->DelayFun();
    });
}

void RateShareController::wireActions() {
    // Naming this as the context object makes Qt drop the connection when the screen is destroyed,
    // which is why these lambdas can hold a raw pointer.
    connect(outlet<Button>("backButton"), &Button::clicked, this, [this] { backClick(); });
    connect(outlet<Button>("shareButton"), &Button::clicked, this, [this] { shareClick(); });
    connect(outlet<Button>("suggestionBtn"), &Button::clicked, this, [this] { suggestionClick(); });
    connect(outlet<Button>("cancelRatingBtn"), &Button::clicked, this,
            [this] { cancelRatingPopup(); });
    auto* more = outlet<Button>("moreAppsBtn");
    connect(more, &Button::clicked, this, [this, more] { moreclick(more); });
    // findChildren searches nested widgets too, and each lambda copies its own button pointer
    // because rateToolAction needs to know which one was pressed.
    for (auto* button : outlet<QWidget>("rateView")->findChildren<Button*>())
        if (isRatingButton(button))
            connect(button, &Button::clicked, this, [this, button] { rateToolAction(button); });
}

void RateShareController::prepareRatingPanel() {
    auto* question = outlet<Label>("mainInstruction");
    question->setText("We tried to make this app helpful and easy to use.Please select how you "
                      "feel.");
    question->setAdjustsFontSizeToFitWidth(true);
    ViewLayer& panel = ViewLayer::of(outlet<QWidget>("rateView"));
    panel.setCornerRadius(10);
    panel.setShadow(Qt::darkGray, {-1, 1}, 1);
}

// The rating list decides on its own queue; the panel changes on the main queue, and only
// while the screen is still there.
void RateShareController::requestRating() {
    RatingListCheck(promotion()).request(isRate_, [weak = weakSelf()](RatingDecision decision) {
        mainQueue().async([weak, decision] {
            auto self = weak.lock();
            if (!self) return;
            // A decision that is neither show nor hide leaves the panel as it stands.
            if (decision.panel == RatingPanel::show) self->showRatingPanel();
            if (decision.panel == RatingPanel::hide) self->hideRatingPanel();
        });
    });
}

void RateShareController::hideRatingPanel() {
    panelSlideWanted_ = false;
    outlet<QWidget>("rateView")->hide();
    outlet<QWidget>("bannerView")->show();
    outlet<LayoutConstraint>("ratebottomConstraints")->setConstant(ratingHidden);
}

void RateShareController::showRatingPanel() {
    outlet<QWidget>("rateView")->show();
    outlet<QWidget>("bannerView")->hide();
    panelSlideWanted_ = true;
    // The slide's end is laid out when the slide starts, a second from now, not when the
    // answer comes: it may come while this screen is still sliding onto the window, and a
    // layout made then measures the safe area of a screen half off the window, which the
    // slide would leave in place (the movie player squeezed to nothing, the top buttons
    // pushed up).
    mainQueue().after(1.0, [weak = weakSelf()] {
        auto self = weak.lock();
        if (!self || !self->panelSlideWanted_) return;
        ViewAnimation::animate(
            0.5, 0, AnimationCurve::easeIn(),
            [self] {
                self->outlet<LayoutConstraint>("ratebottomConstraints")->setConstant(0);
                AnchorLayout::layoutIfNeeded(self->view());
            },
            {}, self->view());
    });
}

void RateShareController::cancelRatingPopup() {
    panelSlideWanted_ = false;
    outlet<QWidget>("bannerView")->show();
    mainQueue().async([weak = weakSelf()] {
        auto self = weak.lock();
        if (!self) return;
        ViewAnimation::transition(self->outlet<QWidget>("rateView"), 1.0, true, [self] {
            self->outlet<LayoutConstraint>("ratebottomConstraints")->setConstant(ratingHidden);
            AnchorLayout::layoutIfNeeded(self->view());
        });
    });
}

// Only asks and logs. viewDidLoad does not wait for the answer before it goes on to store the
// result, and whether a write succeeded is learned in changeLibrary.
void RateShareController::checkLibraryAccess() {
    PhotoLibrary& library = photoLibrary();
    switch (library.authorizationStatus()) {
    case AuthorizationStatus::NotDetermined:
        library.requestAuthorization([](AuthorizationStatus status) {
            if (status != AuthorizationStatus::Authorized) console().line("Access not granted");
        });
        break;
    case AuthorizationStatus::Restricted:
    case AuthorizationStatus::Denied:
        console().line("Access denied or restricted");
        break;
    case AuthorizationStatus::Authorized:
        break;
    default:
        console().line("Unknown authorization status");
        break;
    }
}

void RateShareController::actOnFormat() {
    // The cases below and the storing methods dereference sharevideoURL without testing it, so
    // they depend on this early return.
    if (!hasResult()) return showSample();
    auto* picture = outlet<ImageView>("shareImageView");
    switch (fetchData) {
    case SavingtypeMethod::MP4Video:
        playMovie(*sharevideoURL);
        break;
    case SavingtypeMethod::TIFF:
        showTIFF(*sharevideoURL);
        break;
    default:
        // For PNG, PDF and SVG this is the preview that came along, not the contents of the file.
        picture->setImage(shareImage);
        break;
    }
    // The toast says what really happened: a write the library refused, or a file it could
    // not take, is not announced as saved.
    storeInLibrary([format = fetchData](bool stored) {
        // The callback copies the format and does not touch the screen, so a library reply that
        // arrives after closing still raises its toast.
        Toast::show(stored ? toastText(format) : notSavedToastText());
    });
}

// Nothing was handed over (the screen opened on its own): a sample shows what the screen
// looks like, marked as such, and nothing is stored, shared or announced.
void RateShareController::showSample() {
    console().line("RateShareController: no result to share");
    outlet<ImageView>("shareImageView")->setImage(Image::named(sampleResult));
    outlet<QWidget>("sampleLbl")->show();
    outlet<Button>("shareButton")->setEnabled(false);
}

void RateShareController::playMovie(const std::filesystem::path& movie) {
    auto* host = outlet<QWidget>("playerView");
    avplayer = std::make_shared<Player>(PlayerItem::make(movie));
    avplayer->setActionAtItemEnd(PlayerActionAtItemEnd::Pause);
    // The host widget is the parent and deletes the player view with itself; playerController only
    // borrows it and must not be deleted separately.
    playerController = new PlayerView(host);
    playerController->setObjectName("playerController");
    playerController->setBackgroundColor(Qt::white);
    playerController->setShowsPlaybackControls(true);
    playerController->setPlayer(avplayer);
    AnchorLayout::anchor(playerController, "left=0; right=0; top=0; bottom=0",
                         "RateShareController");
    // Qt leaves a child hidden if it is created after its parent was shown, so the player view
    // needs its own show call.
    playerController->show();
    host->show();
    outlet<QWidget>("shareImageView")->hide();
    avplayer->play();
}

void RateShareController::showTIFF(const std::filesystem::path& file) {
    auto decoded = Image::fromFile(file);
    if (!decoded) {
        console().line("Could not read the TIFF file " + file.string() + ": " +
                       decoded.error().description);
        return;
    }
    outlet<ImageView>("shareImageView")->setImage(decoded.value());
}

// The file a library write may take: set, present and of its format; a console line names
// it otherwise.
std::optional<std::filesystem::path> RateShareController::checkedFile() const {
    // The file is known to be set: actOnFormat stops without a result, and the JPG case never
    // calls this.
    if (auto status = ResultFile::check(*sharevideoURL, fetchData); !status) {
        console().line(status.error().description);
        return std::nullopt;
    }
    return sharevideoURL;
}

void RateShareController::storeInLibrary(const Announce& announce) {
    switch (fetchData) {
    case SavingtypeMethod::JPG:
        return storePicture(shareImage, announce);
    case SavingtypeMethod::PNG:
        // The PNG file itself goes in, so the library keeps a PNG, opaque or not; a picture
        // handed over instead would be stored as a camera stores one, a JPEG when opaque.
        // It is decoded first: the library must not gain a picture that cannot be read.
        if (auto file = checkedFile()) {
            auto decoded = Image::fromFile(*file);
            if (decoded) return storeImageFile(*file, announce);
            console().line("Could not read the PNG file " + file->string() + ": " +
                           decoded.error().description);
        }
        return announce(false);
    case SavingtypeMethod::MP4Video:
        if (auto file = checkedFile()) return storeMovie(*file, announce);
        return announce(false);
    case SavingtypeMethod::TIFF:
        checkedFile();
        return announce(true); // stored by its writer
    default:
        return announce(true); // PDF and SVG are shared as files, never stored
    }
}

void RateShareController::storePicture(ImagePtr picture, const Announce& announce) {
    // The block holds its own picture, as storeMovie's block holds its own path, so it stays valid
    // if the library runs it after this method has returned.
    changeLibrary([picture](ChangeRequest& request) { request.createAsset(picture); }, announce);
}

void RateShareController::storeImageFile(const std::filesystem::path& file,
                                         const Announce& announce) {
    changeLibrary([file](ChangeRequest& request) { request.createAssetFromImageFile(file); },
                  announce);
}

void RateShareController::storeMovie(const std::filesystem::path& file, const Announce& announce) {
    changeLibrary([file](ChangeRequest& request) { request.createAssetFromVideoFile(file); },
                  announce);
}

// The library answers on its own queue; the toast goes up on the main queue.
void RateShareController::changeLibrary(std::function<void(ChangeRequest&)> block,
                                        const Announce& announce) {
    // announce comes in by reference and is copied into both callbacks, since the caller's object
    // may be gone when the answer arrives. A failure without an error still logs a line, with
    // nothing after the colon.
    photoLibrary().performChanges(
        std::move(block), [announce](bool success, std::optional<Error> error) {
            if (!success)
                console().line("Could not save to Photos: " + (error ? error->description : ""));
            mainQueue().async([announce, success] { announce(success); });
        });
}

void RateShareController::fadeToastLabel() {
    auto* label = outlet<QWidget>("toastLbl");
    ViewLayer::of(label).setAlpha(1);
    // Only the label fades: an animation over the whole view would also carry the rating
    // panel along from wherever its own slide had it at this moment.
    ViewAnimation::animate(
        2.0, 1.0, AnimationCurve::easeOut(), [label] { ViewLayer::of(label).setAlpha(0); }, {},
        label);
}

// The sheet opens once the screen is on the window: a screen still being presented cannot
// present another.
void RateShareController::viewDidAppear(bool) {
    // Each appearance loads the banner for the current width, whereas the sheet opens by itself
    // only once.
    loadBanner(view()->width());
    if (sheetOpened_ || !hasResult()) return;
    // Set before presenting, so that returning from the sheet does not open it again.
    sheetOpened_ = true;
    openShareSheet();
}

void RateShareController::viewWillTransitionToSize(QSizeF size) {
    // The coming width is passed on because the view may still have its old one during the
    // transition.
    loadBanner(size.width());
}

void RateShareController::openShareSheet() {
    if (!hasResult()) return;
    // Formats other than JPG share the file itself, so the receiver gets the document or movie and
    // not the preview.
    auto sheet = fetchData == SavingtypeMethod::JPG ? ShareSheet::forPicture(shareImage)
                                                    : ShareSheet::forFile(*sharevideoURL);
    // The popover is anchored to the whole view in window coordinates: a 400 by 800 view placed 40
    // below the window's top gives the rectangle 0, 40, 400, 800.
    sheet->setPopoverSourceRect(
        QRectF(view()->mapTo(view()->window(), QPoint(0, 0)), QSizeF(view()->size())));
    present(sheet, true);
}

void RateShareController::backClick() {
    // Only playMovie creates a player, so for other formats there is nothing to pause. Pausing
    // first keeps the sound from running on while the screen is being dismissed.
    if (avplayer) avplayer->pause();
    dismiss(true);
}

void RateShareController::shareClick() {
    openShareSheet();
}

void RateShareController::rateToolAction(Button* sender) {
    const int tag = ViewLayer::of(sender).tag();
    const auto texts = ratingTexts(tag);
    // Leaving before any change keeps the earlier choice and its texts intact when the tag is
    // unknown.
    if (!texts) return;
    // Clearing all choice buttons before selecting the sender keeps exactly one selected.
    for (auto* button : outlet<QWidget>("rateView")->findChildren<Button*>())
        if (isRatingButton(button)) button->setSelected(false);
    sender->setSelected(true);
    // suggestionClick later chooses between mail and review by this tag.
    currentseletedIndex = tag;
    // The constants are absolute, not added to the present ones, so choosing again gives the same
    // layout.
    outlet<LayoutConstraint>("rategoodbtnverticleConstraints")->setConstant(-35);
    outlet<LayoutConstraint>("maininstrucverticlaconstrints")->setConstant(5);
    outlet<LayoutConstraint>("goodbtnWidthCOnstraints")->setConstant(44);
    outlet<LayoutConstraint>("goodBtnHeightConstraints")->setConstant(44);
    outlet<Label>("instructionLbl")->setText(texts->heading);
    outlet<Label>("instructionLbl2")->setText(texts->line);
    auto* action = outlet<Button>("suggestionBtn");
    action->setTitle(texts->button);
    if (tag == 602) action->setTitleColor(Qt::white);
    outlet<Label>("mainInstruction")->setText("");
    // The emptied question also gives up its height, leaving no gap above the new texts.
    outlet<LayoutConstraint>("mainInstrucHeightConstraints")->setConstant(0);
    ViewLayer& look = ViewLayer::of(action);
    look.setCornerRadius(6);
    look.setBackgroundColor(Qt::darkGray);
    look.setBorder(2, Qt::transparent);
}

void RateShareController::suggestionClick() {
    // An empty optional equals neither tag, so the review branch serves 602 and also a press made
    // before any choice.
    if (currentseletedIndex == 600 || currentseletedIndex == 601)
        composeFeedback();
    else
        askForReview();
}

void RateShareController::composeFeedback() {
    const FeedbackDiagnostics about = diagnostics();
    const std::string subject = FeedbackMail::subject(about);
    // The composer is a member because its answer comes through a callback after this method has
    // ended; a new feedback mail replaces the previous composer.
    mailComposer_ = std::make_unique<MailComposer>(launcher());
    // The subject is built before this test because the alert uses it as its title.
    if (!mailComposer_->canSendMail()) return showNoMailAlert(subject);
    mailComposer_->setSubject(subject);
    mailComposer_->setToRecipients(
        {environment.supportMail ? *environment.supportMail
                                 : Info::main().configurationValue("SupportMail").value_or("")});
    mailComposer_->setMessageBody(FeedbackMail::htmlBody(about), true);
    mailComposer_->compose(
        this, [weak = weakSelf()](MailComposeResult result, std::optional<Error> error) {
            // An error is logged even if the screen has gone, but isRate is set only while it
            // still exists.
            if (error) console().line("Mail error: " + error->description);
            if (auto self = weak.lock()) self->mailComposeControllerDidFinish(result);
        });
}

void RateShareController::mailComposeControllerDidFinish(MailComposeResult) {
    // Whatever the result, the feedback counts as given. isRate_ keeps its old value, so the
    // rating check sees the change when a share screen next loads.
    defaults().set("isRate", true);
}

void RateShareController::showNoMailAlert(const std::string& subject) {
    auto alert = std::make_shared<AlertController>(subject, "Please configure Your Mail..",
                                                   AlertController::Style::Alert);
    alert->addAction({"Cancel", AlertController::Action::Style::Cancel, {}});
    // The share sheet or another screen may already be on top, and a controller that is presenting
    // one cannot present a second.
    topPresentedViewController()->present(alert, true);
}

void RateShareController::askForReview() {
    StoreReview::shared().requestReview(this);
    // The flag records that a review was requested, not that one was written.
    defaults().set("isRate", true);
}

void RateShareController::moreclick(Button* sender) {
    sender->setSelected(true);
    // A button with another tag is marked selected but opens nothing.
    if (ViewLayer::of(sender).tag() != moreAppsTag) return;
    const std::string page = environment.developerPage
                                 ? *environment.developerPage
                                 : Info::main().configurationValue("DeveloperPage").value_or("");
    UrlOpener(launcher()).open(page);
}

// The promotion service's answer may come more than once and from its own queue; the first
// picture with a link is shown, on the main queue, while the screen is still there.
void RateShareController::DelayFun() {
    const PromotionSettings settings = promotion();
    // Keeping the coordinator in a member holds it alive while its request is under way.
    promotionCoordinator = CrossPromotionCoordinater::make(
        FetchProductViewModel::make(settings.baseAddress), settings.displayName.value_or(""));
    promotionCoordinator->loadCustomInterstitial(
        [weak = weakSelf()](ImagePtr image, std::optional<std::string> link, std::optional<Error>) {
            // The error is not looked at: an answer lacking a picture or a link is dropped, and a
            // later complete one can still be shown.
            if (!image || !link) return;
            mainQueue().async([weak, image, link] {
                if (auto self = weak.lock()) self->presentInterstitial(image, *link);
            });
        });
}

void RateShareController::presentInterstitial(ImagePtr image, const std::string& link) {
    // Test and set both happen on the main queue, so no lock is needed. If two complete answers
    // are queued, the first presents and the second returns here.
    if (interstitialShown_) return;
    interstitialShown_ = true;
    auto interstitial = std::make_shared<InterstitialPresentController>();
    interstitial->interstititalImage = std::move(image);
    interstitial->appstoreLink = link;
    interstitial->launcher = environment.launcher;
    interstitial->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    topPresentedViewController()->present(interstitial, true);
}

void RateShareController::loadBanner(double viewWidth) {
    // Without permission to request ads no banner is loaded; the next appearance or size change
    // asks again.
    if (!AdsConsentManager::shared().canRequestAds()) return;
    outlet<BannerView>("bannerView")
        ->loadAdaptive(AdUnitIDs::banner(), this, viewWidth,
                       outlet<LayoutConstraint>("bannerViewHeightConst"));
}

} // namespace duet
