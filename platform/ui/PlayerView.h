#pragma once

#include "platform/media/Player.h"
#include "platform/ui/ImageView.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace duet {

class Button;
class Label;
class Slider;

// Shows a player's pictures, aspect fit (or aspect fill), with or without playback controls:
// a play/pause button, a scrubbing slider and the elapsed and remaining times. The view is
// the player's frame sink while it shows it, and tells its owner when the movie has played
// to its end.
class PlayerView : public QWidget {
    Q_OBJECT
public:
    explicit PlayerView(QWidget* parent = nullptr);
    ~PlayerView() override;

    void setPlayer(std::shared_ptr<Player> player);
    const std::shared_ptr<Player>& player() const { return player_; }

    // AspectFit (the default) or AspectFill.
    void setContentMode(ContentMode mode);
    ContentMode contentMode() const;
    // Black by default; a clear background lets a view stacked above another show the
    // one below it around its picture (the editor's half-opacity blend preview).
    void setBackgroundColor(QColor color);
    void setShowsPlaybackControls(bool shows);
    bool showsPlaybackControls() const { return showsControls_; }
    // Called each time the movie plays to its end.
    void setOnPlayedToEnd(std::function<void()> callback) { onPlayedToEnd_ = std::move(callback); }

    // The frame on screen.
    const ImagePtr& shownFrame() const;

    Button* playPauseButton() const { return playPause_; }
    Slider* scrubber() const { return scrubber_; }
    Label* elapsedLabel() const { return elapsed_; }
    Label* remainingLabel() const { return remaining_; }

    // "1:05", or "1:02:05" from an hour on.
    static QString timeText(double seconds);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void detach();
    void togglePlayback();
    void scrub(float seconds);
    void updateControls();
    void layoutChildren();
    // Tells the player how many pixels the view shows, so it draws no bigger pictures.
    void fitPictures();

    std::shared_ptr<Player> player_;
    std::vector<Player::ObserverToken> tokens_;
    std::function<void()> onPlayedToEnd_;
    bool showsControls_ = true;
    bool resumeAfterScrub_ = false;
    // While the thumb moves, one seek runs at a time and the latest place waits its turn,
    // so the picture keeps up with the finger instead of every seek cancelling the last.
    bool seeking_ = false;
    std::optional<float> pendingScrub_;
    ImageView* picture_;
    QWidget* controls_;
    Button* playPause_;
    Slider* scrubber_;
    Label* elapsed_;
    Label* remaining_;
};

} // namespace duet
