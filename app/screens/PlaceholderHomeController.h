#pragma once

#include "platform/ui/ViewController.h"

namespace duet::app {

// The front door until the home screen arrives: the app's name, what it does, and a way
// into the gallery of the platform's views.
class PlaceholderHomeController : public ViewController {
    Q_OBJECT
public:
    PlaceholderHomeController() : ViewController("PlaceholderHomeController") {}

    void viewDidLoad() override;
};

} // namespace duet::app
