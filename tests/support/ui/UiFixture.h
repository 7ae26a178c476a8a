#pragma once

#include "ManualMainQueue.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewController.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace duet::test {

// The process's QApplication, offscreen, made on first use.
QApplication& testApplication();

// A window of the given device on a manual main queue, its console captured. Animations
// finish by advancing the virtual clock: `settle()` runs everything due within a second.
class UiTest : public ::testing::Test {
protected:
    explicit UiTest(DeviceProfile profile = DeviceProfile::phone());
    ~UiTest() override;

    void settle(double seconds = 1.0);
    std::vector<std::string> consoleLines() const { return console_.lines(); }
    bool consoleHas(const std::string& text) const;

    ManualMainQueue queue_;
    ConsoleCapture console_;
    std::unique_ptr<AppWindow> window_;
};

// A screen that writes its lifecycle calls into a shared log, as "Name: event".
class LoggingController : public ViewController {
public:
    LoggingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    std::string className() const override { return name_; }
    void viewDidLoad() override { note("didLoad"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void note(const std::string& event) { log_->push_back(name_ + ": " + event); }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

} // namespace duet::test
