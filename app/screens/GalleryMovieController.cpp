/*
 * Plays one movie in a loop for as long as the screen is visible. loadView creates the player
 * along with its view, and the appearance callbacks start and pause it.
 */
#include "app/screens/GalleryMovieController.h"

#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/PlayerView.h"
#include "platform/ui/ViewLayer.h"

namespace duet::app {

GalleryMovieController::GalleryMovieController(std::filesystem::path movie)
    : movie_(std::move(movie)) {}

QWidget* GalleryMovieController::loadView() {
    auto* root = new QWidget;
    ViewLayer::of(root).setBackgroundColor(Qt::black);
    auto* playerView = new PlayerView(root);
    playerView->setObjectName("playerView");
    playerView->setAccessibleName("Movie");
    AnchorLayout::anchor(playerView, "left=0; right=0; top=safe+52; bottom=safe", "movie");
    auto* close = new Button(root);
    close->setObjectName("closeButton");
    close->setTitle("Close");
    close->setTitleColor(Qt::white);
    AnchorLayout::anchor(close, "left=12; top=safe+8; width=72; height=36", "movie");
    // Created here because viewDidAppear and viewWillDisappear use player_ without a null check;
    // it has to exist before either runs.
    player_ = std::make_shared<Player>(PlayerItem::make(movie_));
    player_->setActionAtItemEnd(PlayerActionAtItemEnd::Loop);
    playerView->setPlayer(player_);
    connect(close, &Button::clicked, this, [this] { dismiss(true); });
    return root;
}

void GalleryMovieController::viewDidAppear(bool) {
    player_->play();
}

// Pauses as the screen starts to leave, so the sound does not run on through the closing
// animation.
void GalleryMovieController::viewWillDisappear(bool) {
    player_->pause();
}

} // namespace duet::app
