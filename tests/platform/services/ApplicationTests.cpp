/*
 * Checks how an application object reports life-cycle changes, badge numbers and remote
 * notifications. One Recorder serves as delegate of the application, the notification center and
 * messaging, so that callbacks from the first two land in one list in the order they happened.
 * Work meant for the main queue waits in a ManualMainQueue until the test calls runPending, which
 * lets a test look at the state before and after. A notification sent over the socket needs
 * registration first and then waitForTask, as it does not arrive through a direct call.
 */
#include "ManualMainQueue.h"
#include "TempDir.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/Application.h"
#include "platform/services/Messaging.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/NotificationCenterDelegate.h"
#include "platform/services/NotificationSender.h"

#include <chrono>
#include <gtest/gtest.h>

namespace duet {
namespace {

using namespace std::chrono_literals;

class Recorder : public ApplicationDelegate,
                 public NotificationCenterDelegate,
                 public MessagingDelegate {
public:
    bool didFinishLaunching(Application&, const nlohmann::json&) override {
        events.push_back("launched");
        return true;
    }
    void didBecomeActive(Application&) override { events.push_back("active"); }
    void willResignActive(Application&) override { events.push_back("resign"); }
    void didEnterBackground(Application&) override { events.push_back("background"); }
    void willEnterForeground(Application&) override { events.push_back("foreground"); }
    void willTerminate(Application&) override { events.push_back("terminate"); }
    void didRegisterForRemoteNotifications(Application&, const std::vector<uint8_t>& t) override {
        events.push_back("registered");
        token = t;
    }
    void didFailToRegisterForRemoteNotifications(Application&, const Error& e) override {
        events.push_back("registration failed");
        failure = e;
    }
    // Answers at once with NewData, which the tests expect to come back through the completion
    // handed to receiveRemoteNotification.
    void didReceiveRemoteNotification(Application&, const nlohmann::json& info,
                                      std::function<void(BackgroundFetchResult)> done) override {
        events.push_back("remote " + info.dump());
        done(BackgroundFetchResult::NewData);
    }
    void willPresent(NotificationCenter&, const Notification& n,
                     std::function<void(NotificationOptions)> completion) override {
        events.push_back("present " + n.userInfo.dump());
        completion({});
    }
    void didReceiveResponse(NotificationCenter&, const NotificationResponse&,
                            std::function<void()> completion) override {
        completion();
    }
    // Kept out of events, so registering shows up there as a single entry although messaging is
    // told as well.
    void didReceiveRegistrationToken(Messaging&, const std::optional<std::string>& t) override {
        messagingToken = t;
    }

    std::vector<std::string> events;
    std::vector<uint8_t> token;
    std::optional<Error> failure;
    std::optional<std::string> messagingToken;
};

// The order of the members matters: the application takes the socket path and pointers to the
// center and messaging, so it is built last and destroyed first. The main queue is built first and
// outlives the rest.
struct ApplicationTest : testing::Test {
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings{dir / "defaults.json"};
    NotificationCenter center{settings};
    Messaging messaging;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::filesystem::path socket = dir / "run" / "notifications.sock";
    Application app{{socket, &center, &messaging}};

    ApplicationTest() {
        app.setDelegate(recorder);
        center.setDelegate(recorder);
        messaging.setDelegate(recorder);
    }
};

// Eight calls give eight events: the repeated becomeActive is dropped, while entering the
// background from the active state reports resign first. Coming to the foreground does not make
// the application active by itself, and terminate leaves the state at Inactive.
TEST_F(ApplicationTest, LifeCycleEventsReachTheDelegateInOrderAndRepeatsAreIgnored) {
    EXPECT_TRUE(app.finishLaunching());
    app.becomeActive();
    app.becomeActive();
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    app.resignActive();
    app.terminate();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"launched", "active", "resign", "background", "foreground",
                                        "active", "resign", "terminate"}));
    EXPECT_EQ(app.state(), ApplicationState::Inactive);
}

// Setting 3 twice is one change, so the observer hears 3 and then 0. The 9 comes after its
// removal: the number is still set, but not heard.
TEST_F(ApplicationTest, BadgeObserversHearEachChangeUntilRemoved) {
    std::vector<int> seen;
    auto token = app.addBadgeObserver([&](int badge) { seen.push_back(badge); });
    app.setApplicationIconBadgeNumber(3);
    app.setApplicationIconBadgeNumber(3);
    app.setApplicationIconBadgeNumber(0);
    app.removeBadgeObserver(token);
    app.setApplicationIconBadgeNumber(9);
    EXPECT_EQ(seen, (std::vector{3, 0}));
    EXPECT_EQ(app.applicationIconBadgeNumber(), 9);
}

TEST_F(ApplicationTest, RegisteringListensAndHandsTheTokenToDelegateAndMessaging) {
    app.registerForRemoteNotifications();
    EXPECT_TRUE(recorder->events.empty()) << "the outcome arrives on the main queue";
    queue->runPending();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"registered"});
    // The delegate gets 16 bytes and messaging a string of 32 characters, two for each byte.
    EXPECT_EQ(recorder->token.size(), 16u);
    ASSERT_TRUE(recorder->messagingToken);
    EXPECT_EQ(recorder->messagingToken->size(), 32u);
    EXPECT_TRUE(app.isRegisteredForRemoteNotifications());
    EXPECT_TRUE(std::filesystem::exists(socket));
    app.terminate();
    EXPECT_FALSE(app.isRegisteredForRemoteNotifications());
}

TEST_F(ApplicationTest, ARegistrationThatCannotListenIsReportedToTheDelegate) {
    // A Unix socket path has room for about a hundred bytes, 108 on Linux, so a folder name of 120
    // letters is enough by itself to make listening fail.
    Application blocked({dir / std::string(120, 'x') / "n.sock", &center, &messaging});
    blocked.setDelegate(recorder);
    blocked.registerForRemoteNotifications();
    queue->runPending();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"registration failed"});
    EXPECT_EQ(recorder->failure->domain, "NotificationChannel");
}

TEST_F(ApplicationTest, ANotificationInTheForegroundIsFetchedAndPresented) {
    app.becomeActive();
    std::optional<BackgroundFetchResult> fetched;
    // While the application is active, its delegate is told first and the notification is then
    // presented; in the background the second step is left out. No runPending is needed, as both
    // calls report before they return.
    app.receiveRemoteNotification({{"badge", 2}}, [&](BackgroundFetchResult r) { fetched = r; });
    app.enterBackground();
    app.receiveRemoteNotification({{"badge", 3}});
    EXPECT_EQ(fetched, BackgroundFetchResult::NewData);
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"active", "remote {\"badge\":2}", "present {\"badge\":2}",
                                        "resign", "background", "remote {\"badge\":3}"}));
}

TEST_F(ApplicationTest, ANotificationSentOverTheChannelReachesTheDelegate) {
    app.registerForRemoteNotifications();
    // Delivers the outcome of registering first; otherwise waitForTask below could be satisfied by
    // that task instead of the notification.
    queue->runPending();
    ASSERT_TRUE(NotificationSender::send(socket, {{"badge", 4}}).ok());
    // The message takes its own time through the socket, so the test waits up to five seconds for
    // it to be queued, and runPending then delivers it.
    ASSERT_TRUE(queue->waitForTask(5s));
    queue->runPending();
    EXPECT_EQ(recorder->events.back(), "remote {\"badge\":4}");
}

// Does without the fixture, because the application has to be destroyed while the queue, center
// and messaging live on.
TEST(ApplicationLifetimeTest, QueuedWorkForAnApplicationThatIsGoneIsDropped) {
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings(dir / "defaults.json");
    NotificationCenter center(settings);
    Messaging messaging;
    auto recorder = std::make_shared<Recorder>();
    {
        Application app({dir / "run" / "n.sock", &center, &messaging});
        app.setDelegate(recorder);
        app.registerForRemoteNotifications();
    }
    // Runs what registering may have left queued. The recorder is still alive and would note a
    // call, so an empty list shows that the outcome was not delivered for an application already
    // gone.
    queue->runPending();
    EXPECT_TRUE(recorder->events.empty());
}

} // namespace
} // namespace duet
