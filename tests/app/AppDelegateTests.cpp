#include "ManualMainQueue.h"
#include "ScriptedPromptPresenter.h"
#include "TempDir.h"
#include "app/AppDelegate.h"
#include "platform/base/ConsoleCapture.h"
#include "platform/base/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/services/AppServices.h"
#include "platform/services/Application.h"
#include "platform/services/Messaging.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/NotificationSender.h"
#include "platform/services/SystemPrompts.h"
#include "platform/services/TrackingAuthorization.h"

#include <chrono>
#include <gtest/gtest.h>

namespace duet {
namespace {

using namespace std::chrono_literals;

// A launched application with its delegate over services of the test's own, a network
// the test switches on and off, and every dialog answered by the scripted presenter.
struct AppDelegateTest : testing::Test {
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings{dir / "defaults.json"};
    test::InstalledPrompts prompts;
    NotificationCenter center{settings};
    Messaging messaging;
    AppServices appServices;
    TrackingAuthorization tracking{settings};
    std::filesystem::path socket = dir / "run" / "notifications.sock";
    Application app{{socket, &center, &messaging}};
    // Read through the lambda given to the delegate, so a change made in the middle of a test
    // counts from the next time the delegate asks.
    bool online = true;
    std::shared_ptr<AppDelegate> delegate;

    // The network flag is shared by the whole process. Starting from false means that a true seen
    // later was written by the delegate and not left over from another test.
    AppDelegateTest() {
        Reachability::setNetworkReachable(false);
        delegate = std::make_shared<AppDelegate>(AppDelegate::Services{
            [this] { return online; }, &app, &appServices, &messaging, &center, &tracking});
        app.setDelegate(delegate);
    }
    // Terminates while the services and the socket's folder still exist, then restores the shared
    // flag for the next test. One test has already terminated the application by then, so
    // terminate() is called a second time there.
    ~AppDelegateTest() override {
        app.terminate();
        Reachability::setNetworkReachable(false);
    }

    // A failed ASSERT leaves only this helper, not the calling test, so later checks in that test
    // still run after a failed launch.
    void launch() {
        ASSERT_TRUE(app.finishLaunching());
        queue->runPending();
    }
    std::size_t trackingRequests() { return prompts->count(SystemPrompts::kTrackingAuthorization); }
    // The completion has to run before willPresent() returns, because the queue is not run here.
    // The optional tells "never called" from "called with no options", and value_or() keeps a
    // failure from reading an empty optional.
    NotificationOptions presentWithBadge(const nlohmann::json& badge) {
        std::optional<NotificationOptions> chosen;
        delegate->willPresent(center, {"n", {{"badge", badge}}},
                              [&](NotificationOptions o) { chosen = o; });
        EXPECT_TRUE(chosen) << "the completion must be called";
        return chosen.value_or(NotificationOptions{});
    }
};

TEST_F(AppDelegateTest, LaunchSetsUpEveryServiceInOrderAndSucceeds) {
    online = true;
    launch();
    EXPECT_TRUE(Reachability::networkReachable());
    EXPECT_TRUE(appServices.isConfigured());
    EXPECT_EQ(appServices.options().displayName, "Duet");
    EXPECT_EQ(messaging.delegate(), delegate);
    EXPECT_EQ(center.delegate(), delegate);
    // Guards the index below, and shows that launching asks for nothing besides notifications.
    ASSERT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(prompts->shown[0].identifier, SystemPrompts::kNotificationAuthorization);
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    EXPECT_TRUE(messaging.registrationToken().has_value());
    EXPECT_EQ(trackingRequests(), 0u) << "tracking is asked on activation, not at launch";
}

TEST_F(AppDelegateTest, LaunchOfflineStoresTheFlagAndARefusedPermissionChangesNothing) {
    online = false;
    // Set to the opposite of what the launch should store, so the false checked below can only
    // come from a fresh look at the network.
    Reachability::setNetworkReachable(true);
    launch(); // the scripted presenter refuses notifications
    EXPECT_FALSE(Reachability::networkReachable());
    EXPECT_EQ(center.authorizationStatus(), NotificationAuthorizationStatus::Denied);
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
}

TEST_F(AppDelegateTest, OnlineActivationAsksForTrackingAfterTwoSecondsAndClearsTheBadge) {
    launch();
    app.setApplicationIconBadgeNumber(5);
    app.becomeActive();
    // Checked before the queue moves: the badge is cleared during activation itself and does not
    // wait for the tracking delay.
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
    // 1.99 seconds is just short of the delay, and the next 0.01 brings the total to 2.00, where
    // the request must appear.
    queue->advance(1.99);
    EXPECT_EQ(trackingRequests(), 0u);
    queue->advance(0.01);
    EXPECT_EQ(trackingRequests(), 1u);
}

TEST_F(AppDelegateTest, OfflineActivationSkipsTrackingUntilAnOnlineOne) {
    launch();
    online = false;
    app.becomeActive();
    EXPECT_FALSE(Reachability::networkReachable());
    // Ten seconds is well past the two-second delay, so the request was never scheduled rather
    // than merely late.
    queue->advance(10);
    EXPECT_EQ(trackingRequests(), 0u);

    app.enterBackground();
    online = true;
    app.enterForeground();
    app.becomeActive();
    EXPECT_TRUE(Reachability::networkReachable());
    // The delay counts from the second activation. Had the ten seconds above counted, the request
    // would already have appeared here.
    queue->advance(1.9);
    EXPECT_EQ(trackingRequests(), 0u);
    queue->advance(0.1);
    EXPECT_EQ(trackingRequests(), 1u);
}

TEST_F(AppDelegateTest, TheTrackingAnswerIsKeptSoLaterActivationsAskNobody) {
    prompts->answer(SystemPrompts::kTrackingAuthorization, "Allow");
    launch();
    // Each round waits out the full delay before resigning, so every activation gets its chance to
    // ask. One request in three rounds shows that the stored answer stops the later ones.
    for (int i = 0; i < 3; ++i) {
        app.becomeActive();
        queue->advance(2.0);
        app.resignActive();
    }
    EXPECT_EQ(trackingRequests(), 1u);
    EXPECT_EQ(tracking.status(), TrackingAuthorizationStatus::Authorized);
}

TEST_F(AppDelegateTest, ADelegateGoneBeforeTheDelayAsksNothing) {
    launch();
    app.becomeActive();
    // The application, the notification center and the fixture each let go of the delegate while
    // the delayed request is pending. The waiting task must neither keep the delegate alive nor
    // ask on its behalf.
    app.setDelegate(nullptr);
    center.setDelegate({});
    delegate.reset();
    queue->advance(3);
    EXPECT_EQ(trackingRequests(), 0u);
}

TEST_F(AppDelegateTest, AForegroundNotificationSetsTheBadgeAndIsShownWithOptionsSeven) {
    launch();
    app.becomeActive();
    EXPECT_EQ(presentWithBadge(5).rawValue, 7u);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 5);
}

struct UnusableBadge {
    const char* name;
    nlohmann::json badge;
    friend void PrintTo(const UnusableBadge& b, std::ostream* os) { *os << b.name; }
};

// Adds the parameter through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class UnusableBadgeTest : public AppDelegateTest,
                          public testing::WithParamInterface<UnusableBadge> {};

TEST_P(UnusableBadgeTest, LeavesTheBadgeAloneWithOneLineAndStillShows) {
    // The starting value 3 differs from what any row would give if it were converted, such as 5
    // for the text or 1 for the boolean, so a wrong conversion cannot pass unnoticed.
    app.setApplicationIconBadgeNumber(3);
    ConsoleCapture console;
    EXPECT_EQ(presentWithBadge(GetParam().badge).rawValue, 7u);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    ASSERT_EQ(console.lines().size(), 1u);
    // rfind() with position 0 matches only at the start of the line, so this is a prefix check.
    EXPECT_EQ(console.lines()[0].rfind("Notification badge ignored: ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Badges, UnusableBadgeTest,
    testing::Values(UnusableBadge{"Text", "5"}, UnusableBadge{"Fraction", 5.5},
                    UnusableBadge{"WholeFloat", 5.0}, UnusableBadge{"Boolean", true},
                    UnusableBadge{"Null", nullptr}, UnusableBadge{"Object", {{"n", 5}}},
                    UnusableBadge{"Negative", -1}, UnusableBadge{"MostNegative", -2147483648ll},
                    UnusableBadge{"TooLarge", 4294967296ll},
                    UnusableBadge{"TooLargeUnsigned", 18446744073709551615ull}),
    [](const auto& info) { return info.param.name; });

// A missing badge is not the same as a null one: the null row above costs a console line, while a
// missing key must stay silent.
TEST_F(AppDelegateTest, ANotificationWithoutABadgeLeavesItAloneQuietly) {
    app.setApplicationIconBadgeNumber(3);
    ConsoleCapture console;
    std::optional<NotificationOptions> chosen;
    delegate->willPresent(center, {"n", {{"title", "Hi"}}}, [&](auto o) { chosen = o; });
    EXPECT_EQ(chosen, NotificationOptions{7});
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
    EXPECT_TRUE(console.lines().empty());
}

TEST_F(AppDelegateTest, ARemoteNotificationSetsTheBadgeAndReportsNewData) {
    std::optional<BackgroundFetchResult> result;
    delegate->didReceiveRemoteNotification(app, {{"badge", 12}},
                                           [&](BackgroundFetchResult r) { result = r; });
    EXPECT_EQ(app.applicationIconBadgeNumber(), 12);
    ASSERT_TRUE(result);
    // Compares the number behind the enumerator, so reordering the enumeration would fail here.
    EXPECT_EQ(int(*result), 0);
}

TEST_F(AppDelegateTest, AResponseSetsTheBadgeAndCompletes) {
    bool completed = false;
    // The extra level of braces wraps the notification, with its identifier and payload, inside a
    // response.
    delegate->didReceiveResponse(center, {{"n", {{"badge", 2}}}}, [&] { completed = true; });
    EXPECT_EQ(app.applicationIconBadgeNumber(), 2);
    EXPECT_TRUE(completed);
}

TEST_F(AppDelegateTest, BecomingActiveClearsABadgeANotificationJustSet) {
    launch();
    app.becomeActive();
    app.resignActive();
    presentWithBadge(8);
    ASSERT_EQ(app.applicationIconBadgeNumber(), 8);
    app.becomeActive();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 0);
}

TEST_F(AppDelegateTest, TheQuietCallbacksChangeNothing) {
    launch();
    app.becomeActive();
    presentWithBadge(4);
    // Switched off after activation so that a callback which looked at the network again would
    // turn the stored flag false. The flag staying true and the badge staying 4 show that none of
    // the calls below touches either.
    online = false;
    app.resignActive();
    app.enterBackground();
    app.enterForeground();
    delegate->didReceiveRegistrationToken(messaging, "token");
    delegate->didRegisterForRemoteNotifications(app, {1, 2, 3});
    app.terminate();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 4);
    EXPECT_TRUE(Reachability::networkReachable());
}

TEST_F(AppDelegateTest, AFailedRemoteRegistrationWritesOneLine) {
    ConsoleCapture console;
    Error error{"NotificationChannel", 3, "The notification socket path is too long"};
    delegate->didFailToRegisterForRemoteNotifications(app, error);
    // Comparing the whole list checks the text and also that nothing else was written.
    EXPECT_EQ(console.lines(),
              std::vector<std::string>{"Failed to register for remote notifications: " +
                                       error.toString()});
}

TEST_F(AppDelegateTest, ALaunchThatCannotListenGoesOnAndSaysWhy) {
    // A directory name of 120 characters makes the path longer than a Unix domain socket address
    // can hold, so listening fails however the machine is set up. The launch must still return
    // true, with the failure reaching the delegate as one console line.
    Application blocked({dir / std::string(120, 'x') / "n.sock", &center, &messaging});
    blocked.setDelegate(delegate);
    ConsoleCapture console;
    EXPECT_TRUE(blocked.finishLaunching());
    queue->runPending();
    ASSERT_EQ(console.lines().size(), 1u);
    EXPECT_EQ(console.lines()[0].rfind("Failed to register for remote notifications: "
                                       "NotificationChannel 3 ",
                                       0),
              0u)
        << console.lines()[0];
}

TEST_F(AppDelegateTest, ABadgeSentOverTheLocalChannelReachesTheIcon) {
    launch();
    app.becomeActive();
    std::vector<int> seen;
    // Added after activation so that the clearing to 0 is not recorded; the list then holds just
    // the change made by the message.
    app.addBadgeObserver([&](int badge) { seen.push_back(badge); });
    ASSERT_TRUE(NotificationSender::send(socket, {{"badge", 6}}).ok());
    // The message arrives outside the test's control, so the test first blocks until a task is
    // queued, for at most five seconds, and then runs it on its own thread.
    ASSERT_TRUE(queue->waitForTask(5s));
    queue->runPending();
    EXPECT_EQ(app.applicationIconBadgeNumber(), 6);
    EXPECT_EQ(seen, std::vector<int>{6});
}

} // namespace
} // namespace duet
