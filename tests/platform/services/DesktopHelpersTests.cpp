/*
 * Checks how web links and mail drafts become program launches, using a fake launcher that records
 * argument lists in place of starting anything. A test names the programs that count as installed,
 * sets the exit status or output they give, calls UrlOpener or MailComposer, and drains the manual
 * main queue before it reads the result. The launcher is shared between the fixture and the object
 * under test, so a test can change its answers between calls and inspect what was launched or
 * asked afterwards.
 */
#include "FakeLauncher.h"
#include "ManualMainQueue.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/services/MailComposer.h"
#include "platform/services/UrlOpener.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace duet {
namespace {

struct HelperFixture : testing::Test {
    test::ManualMainQueue queue;
    test::TempHome home;
    std::shared_ptr<test::FakeLauncher> launcher = std::make_shared<test::FakeLauncher>();
};

class RefusedLinkTest : public HelperFixture, public testing::WithParamInterface<const char*> {};

// xdg-open is marked as installed, so a refusal can only come from the link itself. Both entry
// points have to agree: open reports an error and canOpen says no, and the empty launch list shows
// that the link is checked before the launcher is used.
TEST_P(RefusedLinkTest, IsRefusedWithoutStartingAnything) {
    launcher->installed = {"xdg-open"};
    UrlOpener opener(launcher);
    std::optional<Status> result;
    opener.open(GetParam(), [&](Status s) { result = s; });
    queue->runPending();
    ASSERT_TRUE(result);
    ASSERT_FALSE(result->ok());
    EXPECT_EQ(result->error().domain, "UrlOpener");
    EXPECT_EQ(result->error().code, UrlOpener::kNotWebLink);
    EXPECT_FALSE(opener.canOpen(GetParam()));
    EXPECT_TRUE(launcher->launched.empty());
}

INSTANTIATE_TEST_SUITE_P(Links, RefusedLinkTest,
                         testing::Values("file:///etc/passwd", "javascript:alert(1)",
                                         "mailto:someone@example.com", "ftp://example.com/a", "",
                                         "--help", "http://", "https://exa mple.com/",
                                         "smb://server/share"));

TEST_F(HelperFixture, AWebLinkGoesToXdgOpenAsOneArgument) {
    launcher->installed = {"xdg-open"};
    UrlOpener opener(launcher);
    EXPECT_TRUE(opener.canOpen("https://duet.invalid/apps"));
    std::optional<Status> result;
    // A shell would act on the & and the $(id). The link has to reach the program unchanged, as a
    // single element of the argument list.
    opener.open("https://duet.invalid/apps?x=1&y=$(id)", [&](Status s) { result = s; });
    queue->runPending();
    ASSERT_TRUE(result && result->ok());
    ASSERT_EQ(launcher->launched.size(), 1u);
    EXPECT_EQ(launcher->launched[0],
              (std::vector<std::string>{"xdg-open", "https://duet.invalid/apps?x=1&y=$(id)"}));
}

// Two failures are kept apart. Exit status 4 means the program ran and failed, which becomes
// kOpenFailed, while an Error from the launcher means it never started and is passed on with its
// own "Process" domain. The second also shows that open tries the launcher even where canOpen says
// no.
TEST_F(HelperFixture, ABrowserThatFailsOrCannotStartIsReported) {
    UrlOpener opener(launcher);
    EXPECT_FALSE(opener.canOpen("https://duet.invalid/")) << "xdg-open is not installed";
    std::vector<Status> results;
    launcher->launchStatus = 4;
    opener.open("https://duet.invalid/", [&](Status s) { results.push_back(s); });
    launcher->launchStatus = Error{"Process", 1, "xdg-open: No such file or directory"};
    opener.open("https://duet.invalid/", [&](Status s) { results.push_back(s); });
    queue->runPending();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].error().code, UrlOpener::kOpenFailed);
    EXPECT_EQ(results[1].error().domain, "Process");
}

struct MailFixture : HelperFixture {
    MailComposer composer{launcher};
    std::vector<std::pair<MailComposeResult, std::optional<Error>>> results;

    // Takes one compose to its end, so a test can read `results` straight afterwards. Repeated
    // calls append to the same list in call order.
    void compose() {
        composer.compose(nullptr, [this](MailComposeResult r, std::optional<Error> e) {
            results.emplace_back(r, e);
        });
        queue->runPending();
    }
};

TEST_F(MailFixture, CanSendMailNeedsXdgEmailAndAMailtoHandler) {
    EXPECT_FALSE(composer.canSendMail());
    launcher->installed = {"xdg-email", "xdg-mime"};
    // The answer is a lone line end, so testing for non-empty output is not enough: canSendMail
    // has to disregard the newline to see that no handler is set.
    launcher->outputs["xdg-mime"] = "\n";
    EXPECT_FALSE(composer.canSendMail()) << "no program handles mailto links";
    launcher->outputs["xdg-mime"] = "thunderbird.desktop\n";
    EXPECT_TRUE(composer.canSendMail());
    EXPECT_EQ(launcher->asked.back(), (std::vector<std::string>{"xdg-mime", "query", "default",
                                                                "x-scheme-handler/mailto"}));
}

TEST_F(MailFixture, AnHtmlMailIsAttachedAndItsTextBecomesTheBody) {
    launcher->installed = {"xdg-email"};
    composer.setSubject("Duet feedback");
    composer.setToRecipients({"support@duet.invalid", "second@duet.invalid"});
    const std::string html = "<p>Device: <b>phone</b></p><p>A &amp; B &lt;3</p>";
    composer.setMessageBody(html, true);
    compose();

    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, MailComposeResult::Sent);
    auto bodyFile = Files::temp() / "MailBody.html";
    // The body shows the conversion at work: the tags around "phone" vanish, the end of one
    // paragraph and the start of the next give a single line break, and &amp; and &lt; become &
    // and <. Options come first and the recipients last, in the order they were set.
    EXPECT_EQ(
        launcher->launched.at(0),
        (std::vector<std::string>{"xdg-email", "--utf8", "--subject", "Duet feedback", "--body",
                                  "Device: phone\nA & B <3\n", "--attach", bodyFile.string(),
                                  "support@duet.invalid", "second@duet.invalid"}));
    std::ifstream saved(bodyFile);
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(text.str(), html);
}

// Fields that were not set add no arguments, so there is no --subject and no address at the end.
// Passing false for HTML keeps "<there>" from being stripped as a tag.
TEST_F(MailFixture, APlainMailCarriesItsBodyAsItIsAndItsAttachments) {
    launcher->installed = {"xdg-email"};
    composer.setMessageBody("Hello <there>", false);
    composer.addAttachment("/tmp/-Duet picture.png");
    compose();
    EXPECT_EQ(launcher->launched.at(0),
              (std::vector<std::string>{"xdg-email", "--utf8", "--body", "Hello <there>",
                                        "--attach", "/tmp/-Duet picture.png"}));
}

TEST_F(MailFixture, AnAddressThatCouldBeReadAsAnOptionIsRefused) {
    launcher->installed = {"xdg-email"};
    // Addresses stand bare at the end of the argument list, where a leading "--" would make one an
    // option, and "?cc=" would add a header field in a mailto link. An empty address is refused
    // too.
    for (const char* address : {"--attach=/etc/passwd", "a b@c", "no-at-sign", "x@y?cc=z", ""}) {
        composer.setToRecipients({address});
        compose();
    }
    EXPECT_TRUE(launcher->launched.empty());
    ASSERT_EQ(results.size(), 5u);
    for (const auto& [result, error] : results) {
        EXPECT_EQ(result, MailComposeResult::Failed);
        EXPECT_EQ(error->code, MailComposer::kBadRecipient);
    }
}

// The first compose ends with kCannotSend because the program is missing. The second gets as far
// as the launch and turns exit status 3 into kMailerFailed.
TEST_F(MailFixture, FailuresOfTheMailProgramAreFailedResults) {
    compose(); // xdg-email missing
    launcher->installed = {"xdg-email"};
    launcher->launchStatus = 3;
    compose();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].second->code, MailComposer::kCannotSend);
    EXPECT_EQ(results[1].second->code, MailComposer::kMailerFailed);
    EXPECT_EQ(results[1].first, MailComposeResult::Failed);
}

TEST(MailComposerTest, PlainTextOfHtml) {
    // A block tag breaks the line only where text comes before it: "d" in its div gets a break on
    // both sides, yet the tags that open the next example add none. An unknown entity stays as
    // written, and a tag that is never closed is dropped up to the end of the text.
    EXPECT_EQ(MailComposer::plainText("a<br>b<BR/>c<div>d</div>e"), "a\nb\nc\nd\ne");
    EXPECT_EQ(MailComposer::plainText("<html><body><h1>T</h1>x &quot;y&#39;</body>"), "T\nx \"y'");
    EXPECT_EQ(MailComposer::plainText("keeps &unknown; and ends <unfinished"),
              "keeps &unknown; and ends ");
}

} // namespace
} // namespace duet
