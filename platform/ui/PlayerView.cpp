#include "platform/ui/PlayerView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <cmath>

namespace duet {
namespace {

// Also the width of the play button, which is square.
constexpr int kBarHeight = 44;
constexpr int kTimeWidth = 52;
// How often the slider and the times follow a playing movie.
const MediaTime kControlsInterval(1, 10);

// The button's two glyphs, drawn once: a triangle and two bars, white.
ImagePtr glyph(bool playing) {
    // Drawn at 66 pixels a side for a scale of 3, which gives a glyph of 22 units.
    QImage picture(66, 66, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    if (playing) {
        painter.drawRect(QRectF(18, 15, 11, 36));
        painter.drawRect(QRectF(37, 15, 11, 36));
    } else {
        QPainterPath triangle;
        triangle.moveTo(21, 13);
        triangle.lineTo(53, 33);
        triangle.lineTo(21, 53);
        triangle.closeSubpath();
        painter.drawPath(triangle);
    }
    painter.end();
    return fromQImage(picture, 3.0);
}

Label* timeLabel(QWidget* parent, const char* name) {
    auto* label = new Label(parent);
    label->setObjectName(name);
    label->setAccessibleDescription(name);
    label->setTextColor(Qt::white);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

PlayerView::PlayerView(QWidget* parent)
    : QWidget(parent), picture_(new ImageView(this)), controls_(new QWidget(this)),
      playPause_(new Button(controls_)), scrubber_(new Slider(controls_)),
      elapsed_(timeLabel(controls_, "elapsedLabel")),
      remaining_(timeLabel(controls_, "remainingLabel")) {
    setBackgroundColor(Qt::black);
    picture_->setContentMode(ContentMode::AspectFit);
    // The movie's frame says nothing the player's own name does not: it is left off the bus.
    picture_->setObjectName("videoPicture");
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    controls_->setObjectName("playbackControls");
    controls_->setAutoFillBackground(true);
    QPalette bar = controls_->palette();
    bar.setColor(QPalette::Window, QColor(0, 0, 0, 140));
    controls_->setPalette(bar);
    playPause_->setObjectName("playPauseButton");
    playPause_->setAccessibleDescription("playPauseButton");
    scrubber_->setObjectName("scrubber");
    scrubber_->setAccessibleDescription("scrubber");
    scrubber_->setAccessibleName("Playback position");
    connect(playPause_, &Button::clicked, this, [this] { togglePlayback(); });
    connect(scrubber_, &Slider::valueChangedByUser, this, [this](float v) { scrub(v); });
    connect(scrubber_, &QSlider::sliderPressed, this, [this] {
        resumeAfterScrub_ = player_ && player_->rate() > 0;
        if (player_) player_->pause();
    });
    connect(scrubber_, &QSlider::sliderReleased, this, [this] {
        if (player_ && resumeAfterScrub_) player_->play();
        resumeAfterScrub_ = false;
    });
    updateControls();
}

PlayerView::~PlayerView() {
    detach();
}

void PlayerView::detach() {
    seeking_ = false;
    pendingScrub_.reset();
    if (!player_) return;
    // The observers and the sink capture this, and others may hold the player longer than the view
    // lives, so they must be gone before the pointer is dropped.
    for (auto token : tokens_)
        player_->removeObserver(token);
    tokens_.clear();
    player_->setFrameSink(nullptr);
    player_.reset();
}

void PlayerView::setPlayer(std::shared_ptr<Player> player) {
    // The argument is held by value, so a player that is already shown survives the reset in
    // detach.
    detach();
    player_ = std::move(player);
    picture_->setImage(player_ ? player_->currentFrame() : nullptr);
    if (player_) {
        player_->setFrameSink([this](const ImagePtr& frame, const MediaTime&) {
            picture_->setImage(frame);
            updateControls();
        });
        // The size limit is set on the player, so a new one needs it even when the view is not
        // resized.
        fitPictures();
        tokens_.push_back(player_->addPeriodicTimeObserver(
            kControlsInterval, [this](const MediaTime&) { updateControls(); }));
        tokens_.push_back(player_->addDidPlayToEndObserver([this] {
            // Controls first, so the owner's callback finds them up to date.
            updateControls();
            if (onPlayedToEnd_) onPlayedToEnd_();
        }));
    }
    updateControls();
}

void PlayerView::setContentMode(ContentMode mode) {
    picture_->setContentMode(mode);
    fitPictures();
}

void PlayerView::fitPictures() {
    if (!player_) return;
    // A fitted picture never needs more pixels than the view has; a filling one may be cut,
    // so it keeps the movie's own size.
    const QSizeF pixels = QSizeF(size()) * devicePixelRatioF();
    // A view not yet laid out has no area and sets no limit; resizeEvent comes back here once it
    // has one.
    if (picture_->contentMode() != ContentMode::AspectFit || pixels.isEmpty())
        return player_->setMaximumPictureSize(std::nullopt);
    // In device pixels: a view of 400 by 300 at ratio 2 asks for at most 800 by 600.
    player_->setMaximumPictureSize(Size{pixels.width(), pixels.height()});
}

ContentMode PlayerView::contentMode() const {
    return picture_->contentMode();
}

void PlayerView::setBackgroundColor(QColor color) {
    setAutoFillBackground(color.alpha() > 0);
    QPalette p = palette();
    p.setColor(QPalette::Window, color);
    setPalette(p);
}

void PlayerView::setShowsPlaybackControls(bool shows) {
    // Kept apart from the widget's own visibility, which is also false while the view itself is
    // hidden.
    showsControls_ = shows;
    controls_->setVisible(shows);
}

const ImagePtr& PlayerView::shownFrame() const {
    return picture_->image();
}

QString PlayerView::timeText(double seconds) {
    // A time that is negative or not finite counts as 0. Rounding comes before the split, so 59.6
    // becomes 60 and reads 1:00, not 0:60.
    const long total = std::isfinite(seconds) ? std::lround(std::max(0.0, seconds)) : 0;
    const long h = total / 3600, m = total / 60 % 60, s = total % 60;
    if (h > 0) return QString::asprintf("%ld:%02ld:%02ld", h, m, s);
    return QString::asprintf("%ld:%02ld", m, s);
}

void PlayerView::togglePlayback() {
    if (!player_) return;
    if (player_->rate() > 0)
        player_->pause();
    else
        player_->play();
    updateControls();
}

void PlayerView::scrub(float seconds) {
    if (!player_) return;
    if (seeking_) {
        // Overwrites a place still waiting: dragging over 3, 4 and 5 while the seek to 3 runs
        // leads to a seek to 5 and none to 4.
        pendingScrub_ = seconds;
        return;
    }
    // Set before the call, or a seek that calls back at once would leave it on for good.
    seeking_ = true;
    // The player may outlive the view, and call back after it is gone.
    player_->seek(MediaTime::fromSeconds(seconds, 600000),
                  [view = QPointer<PlayerView>(this)](bool) {
                      if (!view) return;
                      // Must be off before scrub is called below, which would otherwise store the
                      // place again and start no seek. The bool is ignored: whatever the outcome,
                      // the next place gets its turn.
                      view->seeking_ = false;
                      if (!view->pendingScrub_) return;
                      const float next = *view->pendingScrub_;
                      view->pendingScrub_.reset();
                      view->scrub(next);
                  });
}

// Works without a player too: a disabled Play button, 0:00 and -0:00.
void PlayerView::updateControls() {
    const bool playing = player_ && player_->rate() > 0;
    static const ImagePtr playGlyph = glyph(false), pauseGlyph = glyph(true);
    playPause_->setImage(playing ? pauseGlyph : playGlyph);
    playPause_->setAccessibleName(playing ? "Pause" : "Play");
    playPause_->setEnabled(player_ && player_->status() == PlayerStatus::ReadyToPlay);
    const double now = player_ ? player_->currentTime().seconds() : 0;
    const double length = player_ ? player_->duration().seconds() : 0;
    // Set before the value, since a slider keeps its value within its range.
    scrubber_->setRange(0, float(length));
    // While the thumb is held, the movie's time must not pull it away from the finger.
    if (!scrubber_->isSliderDown()) scrubber_->setValue(float(now));
    elapsed_->setText(timeText(now));
    elapsed_->setAccessibleName("Elapsed " + elapsed_->text());
    remaining_->setText("-" + timeText(length - now));
    remaining_->setAccessibleName("Remaining " + timeText(length - now));
}

void PlayerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
    fitPictures();
}

void PlayerView::layoutChildren() {
    picture_->setGeometry(rect());
    const int w = width();
    controls_->setGeometry(0, height() - kBarHeight, w, kBarHeight);
    playPause_->setGeometry(0, 0, kBarHeight, kBarHeight);
    elapsed_->setGeometry(kBarHeight, 0, kTimeWidth, kBarHeight);
    remaining_->setGeometry(w - kTimeWidth, 0, kTimeWidth, kBarHeight);
    // At width 400 the slider runs from 96 to 348; at 148 or less nothing is left, and the width
    // stays 0 instead of going negative.
    scrubber_->setGeometry(kBarHeight + kTimeWidth, 0, std::max(0, w - kBarHeight - 2 * kTimeWidth),
                           kBarHeight);
    controls_->raise();
}

} // namespace duet
