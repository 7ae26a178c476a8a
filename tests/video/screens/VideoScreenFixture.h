#pragma once

// What the video screens' tests share: a window whose root presents the screen under test,
// clips made by the tests, and main-queue work run until a condition holds while the
// player's, the thumbnails' and the exports' workers get on with it.

#include "ClipFactory.h"
#include "TempDir.h"
#include "UiFixture.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

namespace duet::test {

class VideoScreenTest : public UiTest {
protected:
    explicit VideoScreenTest(DeviceProfile device = DeviceProfile::phone()) : UiTest(device) {
        root = std::make_shared<ViewController>();
        window_->setRootViewController(root);
        window_->show();
    }

    std::filesystem::path makeClip(const std::string& name, ClipSpec recipe) {
        const auto path = clips / name;
        EXPECT_TRUE(writeClip(path, recipe));
        return path;
    }

    // Runs main-queue work as it arrives until `done` holds; false after 30 s of real time.
    bool waitUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            queue_->runPending();
            if (done()) return true;
            queue_->waitForTask(std::chrono::milliseconds(20));
        }
        return false;
    }

    TempHome home;
    TempDir clips;
    std::shared_ptr<ViewController> root;
};

} // namespace duet::test
