#include "share/FeedbackMail.h"

namespace duet {

std::string FeedbackMail::subject(const FeedbackDiagnostics& d) {
    return d.appNameText() + " " + d.appVersionText() + " Build " + d.buildNumberText();
}

std::string FeedbackMail::htmlBody(const FeedbackDiagnostics& d) {
    return "<html><body><p><br><br><br><br>Please tell us precisely what kind of issue you are "
           "facing :<br><br><b>DIAGNOSTICS INFORMATION</b>"
           "<br>App Name : " +
           d.appNameText() + " <br>Device Name : " + d.deviceName +
           "<br>System Name : " + d.systemName + "<br>System Version : " + d.systemVersion +
           "<br>App Version : " + d.appVersionText() +
           "<br><h5>**** Do Not Edit *****</h5> </p>\n</body>\n</html>";
}

} // namespace duet
