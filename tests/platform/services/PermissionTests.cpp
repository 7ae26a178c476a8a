#include "ManualMainQueue.h"
#include "ScriptedPromptPresenter.h"
#include "TempDir.h"
#include "platform/base/TextLength.h"
#include "platform/base/UserDefaults.h"
#include "platform/services/NotificationCenter.h"
#include "platform/services/NotificationCenterDelegate.h"
#include "platform/services/SystemPrompts.h"
#include "platform/services/TrackingAuthorization.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

// Members are built in the order written and destroyed in reverse, so the folder exists before
// `settings` opens its file and is still there when `settings` goes away.
struct PermissionFixture : testing::Test {
    test::ManualMainQueue queue;
    test::TempDir dir;
    UserDefaults settings{dir / "defaults.json"};
    test::InstalledPrompts prompts;
};

using TrackingTest = PermissionFixture;

TEST_F(TrackingTest, AsksOnceAndAnswersLaterRequestsFromTheKeptValue) {
    prompts->answer(SystemPrompts::kTrackingAuthorization, "Allow");
    TrackingAuthorization tracking(settings);
    EXPECT_EQ(tracking.status(), TrackingAuthorizationStatus::NotDetermined);
    std::vector<TrackingAuthorizationStatus> answers;
    tracking.request([&](auto s) { answers.push_back(s); });
    queue->runPending();
    // Another run of the app: a fresh object over the same settings.
    TrackingAuthorization(settings).request([&](auto s) { answers.push_back(s); });
    // The second object was a temporary and is already gone, so its answer cannot depend on the
    // object being alive when the queue runs.
    queue->runPending();
    EXPECT_EQ(answers, (std::vector{TrackingAuthorizationStatus::Authorized,
                                    TrackingAuthorizationStatus::Authorized}));
    EXPECT_EQ(prompts->count(SystemPrompts::kTrackingAuthorization), 1u);
    EXPECT_EQ(settings.stringForKey("TrackingAuthorization"), "granted");
}

TEST_F(TrackingTest, RequestsWhileTheDialogIsOpenShareItsAnswer) {
    // A held prompt stays open while both requests come in, so the second has to join the first
    // instead of showing another dialog. Both callbacks then get the one answer, here Denied.
    prompts->hold();
    TrackingAuthorization tracking(settings);
    std::vector<TrackingAuthorizationStatus> answers;
    tracking.request([&](auto s) { answers.push_back(s); });
    tracking.request([&](auto s) { answers.push_back(s); });
    queue->runPending();
    EXPECT_TRUE(answers.empty());
    prompts->answerHeld();
    queue->runPending();
    EXPECT_EQ(answers, (std::vector{TrackingAuthorizationStatus::Denied,
                                    TrackingAuthorizationStatus::Denied}));
    EXPECT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(tracking.status(), TrackingAuthorizationStatus::Denied);
}

// Calls each completion before it returns, so present and respond finish within the call and the
// tests can check them without draining the queue. Tests change `options` to vary the answer from
// one notification to the next.
class RecordingDelegate : public NotificationCenterDelegate {
public:
    void willPresent(NotificationCenter&, const Notification& n,
                     std::function<void(NotificationOptions)> completion) override {
        presented.push_back(n);
        completion(options);
    }
    void didReceiveResponse(NotificationCenter&, const NotificationResponse& r,
                            std::function<void()> completion) override {
        responses.push_back(r);
        completion();
    }
    NotificationOptions options =
        NotificationOptions::badge() | NotificationOptions::sound() | NotificationOptions::alert();
    std::vector<Notification> presented;
    std::vector<NotificationResponse> responses;
};

struct NotificationCenterTest : PermissionFixture {
    NotificationCenter center{settings};
    // The fixture is the owner. The centre does not keep the delegate alive, so resetting this
    // pointer is enough to make it disappear.
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::string> displayed;

    NotificationCenterTest() {
        center.setDelegate(delegate);
        center.setDisplay([this](const Notification& n, NotificationOptions) {
            // A missing title is recorded as an empty string, so a notification that is wrongly
            // displayed without text still shows up in the list.
            displayed.push_back(n.userInfo.value("title", ""));
        });
    }
    // The answer has to be scripted before the request, which is what brings up the prompt.
    // Draining the queue settles the permission before the next present call.
    void authorise(const std::string& answer) {
        prompts->answer(SystemPrompts::kNotificationAuthorization, answer);
        center.requestAuthorization(NotificationOptions{7}, {});
        queue->runPending();
    }
};

TEST_F(NotificationCenterTest, AuthorisationIsAskedOnceAndKept) {
    std::vector<bool> granted;
    prompts->answer(SystemPrompts::kNotificationAuthorization, "Allow");
    // Both requests are made before the queue runs, so the second arrives without the first
    // callback having been drained, and still only one prompt may appear.
    for (int i = 0; i < 2; ++i)
        center.requestAuthorization(NotificationOptions{7}, [&](bool g, std::optional<Error> e) {
            EXPECT_FALSE(e);
            granted.push_back(g);
        });
    queue->runPending();
    EXPECT_EQ(granted, (std::vector{true, true}));
    EXPECT_EQ(prompts->shown.size(), 1u);
    EXPECT_EQ(NotificationCenter(settings).authorizationStatus(),
              NotificationAuthorizationStatus::Authorized);
}

TEST_F(NotificationCenterTest, AskingForNoOptionsIsAnErrorAndAsksNobody) {
    std::optional<Error> error;
    center.requestAuthorization({}, [&](bool, std::optional<Error> e) { error = e; });
    queue->runPending();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, "Notifications");
    EXPECT_TRUE(prompts->shown.empty());
}

// All four notifications reach the delegate, but one is displayed. The first comes before
// permission is given, the second has a badge and no text, the third meets a delegate that leaves
// out the alert option, and the fourth has all three. The completion receives the options the
// delegate chose.
TEST_F(NotificationCenterTest, ShowsANotificationOnlyWithPermissionTheAlertOptionAndText) {
    Notification withText{"1", {{"title", "Hello"}}};
    Notification badgeOnly{"2", {{"badge", 3}}};

    center.present(withText); // not asked yet
    authorise("Allow");
    center.present(badgeOnly);
    delegate->options = NotificationOptions::badge();
    center.present(withText);
    delegate->options = NotificationOptions{7};
    std::optional<NotificationOptions> chosen;
    center.present(withText, [&](NotificationOptions o) { chosen = o; });

    EXPECT_EQ(delegate->presented.size(), 4u);
    EXPECT_EQ(displayed, std::vector<std::string>{"Hello"});
    EXPECT_EQ(chosen, NotificationOptions{7});
}

TEST_F(NotificationCenterTest, RefusedPermissionShowsNothing) {
    authorise("Don't Allow");
    center.present({"1", {{"title", "Hello"}}});
    EXPECT_TRUE(displayed.empty());
    EXPECT_EQ(center.authorizationStatus(), NotificationAuthorizationStatus::Denied);
}

// The completions still have to run without a delegate, or a caller waiting for them would never
// go on. present then reports no options, so the notification would not be shown as an alert.
TEST_F(NotificationCenterTest, ADelegateThatIsGoneIsSkipped) {
    delegate.reset();
    std::optional<NotificationOptions> chosen;
    bool responded = false;
    center.present({"1", {{"title", "Hello"}}}, [&](NotificationOptions o) { chosen = o; });
    center.respond({}, [&] { responded = true; });
    EXPECT_EQ(chosen, NotificationOptions{});
    EXPECT_TRUE(responded);
}

TEST_F(NotificationCenterTest, ResponsesReachTheDelegate) {
    bool done = false;
    // A dismissal is a response like any other: it reaches the delegate with the whole
    // notification, including its user info.
    center.respond({{"9", {{"badge", 2}}}, NotificationResponse::kDismissAction},
                   [&] { done = true; });
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_EQ(delegate->responses[0].notification.userInfo["badge"], 2);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace duet

namespace duet {
namespace {

TEST(AlertTextTest, LongTitlesAndBodiesAreCutToWhatAToastCanShow) {
    const std::string hugeTitle(64 * 1024, 'T');
    const std::string text = NotificationCenter::alertText(
        {"1", {{"title", hugeTitle}, {"body", std::string(5000, 'b')}}});
    EXPECT_EQ(text,
              std::string(80, 'T') + "\xe2\x80\xa6: " + std::string(200, 'b') + "\xe2\x80\xa6");
    EXPECT_EQ(NotificationCenter::alertText({"2", {{"title", "Hi"}, {"body", "there"}}}),
              "Hi: there");
}

TEST(AlertTextTest, CuttingCountsCharactersAndNeverSplitsOne) {
    const struct {
        std::string text;
        std::size_t limit;
        std::string cut;
    } cases[] = {
        {"short", 10, "short"},
        {"exact", 5, "exact"},
        {"longer", 4, "long\xe2\x80\xa6"},
        {"\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", 3, "\xc3\xa4\xc3\xb6\xc3\xbc\xe2\x80\xa6"},
        {"\xf0\x9f\x8c\xb8\xf0\x9f\x8c\xb8", 1, "\xf0\x9f\x8c\xb8\xe2\x80\xa6"},
        {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cutToLength(c.text, c.limit), c.cut) << c.text;
}

} // namespace
} // namespace duet
