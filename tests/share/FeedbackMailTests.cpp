#include "SampleDiagnostics.h"
#include "TempDir.h"
#include "platform/base/Info.h"
#include "platform/base/UserDefaults.h"
#include "share/FeedbackMail.h"

#include <fstream>
#include <gtest/gtest.h>

namespace duet {
namespace {

using test::sampleDiagnostics;

TEST(FeedbackMail, SubjectAndBodyAreExactlyTheSupportTeamsForm) {
    const auto d = sampleDiagnostics();
    EXPECT_EQ(FeedbackMail::subject(d), "Duet 1.0.0 Build 7");
    EXPECT_EQ(FeedbackMail::htmlBody(d),
              "<html><body><p><br><br><br><br>Please tell us precisely what kind of issue you are "
              "facing :<br><br><b>DIAGNOSTICS INFORMATION</b><br>App Name : Duet <br>Device Name "
              ": studio<br>System Name : Debian GNU/Linux<br>System Version : 12<br>App Version "
              ": 1.0.0<br><h5>**** Do Not Edit *****</h5> </p>\n</body>\n</html>");
}

TEST(FeedbackMail, ABundleWithoutNameVersionOrBuildSaysSo) {
    FeedbackDiagnostics d = sampleDiagnostics();
    d.appName.reset();
    d.appVersion.reset();
    d.buildNumber.reset();
    EXPECT_EQ(FeedbackMail::subject(d),
              "(unknown app name) (unknown app version) Build (unknown build number)");
    const std::string body = FeedbackMail::htmlBody(d);
    EXPECT_NE(body.find("<br>App Name : (unknown app name) <br>"), std::string::npos);
    EXPECT_NE(body.find("<br>App Version : (unknown app version)<br>"), std::string::npos);
}

TEST(FeedbackDiagnostics, ReadsTheAppFromInfoAndTheSystemFromTheReleaseFile) {
    test::TempDir dir;
    std::ofstream(dir / "Info.json")
        << R"({"CFBundleDisplayName":"Duet","CFBundleShortVersionString":"2.1","CFBundleVersion":"42"})";
    std::ofstream(dir / "os-release") << "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                         "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n";
    UserDefaults overrides(dir / "defaults.json");
    const Info info(dir / "Info.json", overrides);
    const auto d = FeedbackDiagnostics::read(info, dir / "os-release");
    EXPECT_EQ(d.appName, "Duet");
    EXPECT_EQ(d.appVersion, "2.1");
    EXPECT_EQ(d.buildNumber, "42");
    EXPECT_EQ(d.systemName, "Debian GNU/Linux");
    EXPECT_EQ(d.systemVersion, "12");
    EXPECT_FALSE(d.deviceName.empty());

    std::ofstream(dir / "Info.json") << "{}";
    const Info bare(dir / "Info.json", overrides);
    const auto silent = FeedbackDiagnostics::read(bare, dir / "missing-os-release");
    EXPECT_FALSE(silent.appName);
    EXPECT_FALSE(silent.buildNumber);
    EXPECT_FALSE(silent.systemName.empty()) << "uname stands in for the release file";
}

TEST(FeedbackDiagnostics, ReleaseValuesLoseTheirQuotesAndNeedTheWholeKey) {
    const std::string text = "VERSION_ID_LIKE=9\nVERSION_ID='24.04'\r\nNAME=Ubuntu\n";
    EXPECT_EQ(osReleaseValue(text, "VERSION_ID"), "24.04");
    EXPECT_EQ(osReleaseValue(text, "NAME"), "Ubuntu");
    EXPECT_FALSE(osReleaseValue(text, "ID"));
}

} // namespace
} // namespace duet
