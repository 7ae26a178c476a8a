#pragma once

#include "platform/ui/ViewController.h"

#include <filesystem>

namespace duet {
class Player;
}

namespace duet::app {

// The gallery's try-out of the player: a movie from the library playing in a loop with its
// controls, on black, with Close.
class GalleryMovieController : public duet::ViewController {
    Q_OBJECT
public:
    explicit GalleryMovieController(std::filesystem::path movie);

    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    QWidget* loadView() override;

private:
    std::filesystem::path movie_;
    std::shared_ptr<Player> player_;
};

} // namespace duet::app
