#include "TempDir.h"
#include "UiFixture.h"
#include "app/screens/MainStoryboard.h"
#include "platform/ui/AccessibleView.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/VisualEffectView.h"
#include "promo/screens/InterstitialPresentController.h"

#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace duet::test {
namespace {

double luminance(QRgb c) {
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of the text drawn in `area` of a screenshot: its commonest colour is the
// background, and the text is as strong as its strongest pixel against it.
double textContrast(const QImage& shot, QRect area) {
    area &= shot.rect();
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y) | 0xff000000];
    if (counts.empty()) return 21;
    const QRgb background = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    double strongest = 1;
    for (const auto& [colour, n] : counts)
        strongest = std::max(strongest, contrast(colour, background));
    return strongest;
}

struct Text {
    std::string what;
    QRect area;
};

// Every text on screen: labels, button titles, the segments' titles.
std::vector<Text> textsOn(QWidget* window) {
    std::vector<Text> texts;
    const auto place = [window](QWidget* w, QRectF local) {
        return QRect(w->mapTo(window, local.topLeft().toPoint()), local.size().toSize());
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (AccessibleView::isHiddenFromView(w) || w->width() < 4 || w->height() < 4) continue;
        // A blur's picture comes back from a worker thread whenever it is ready, so a text on
        // one is measured against whatever the blur showed at that moment.
        if (qobject_cast<VisualEffectView*>(w->parentWidget())) continue;
        QString text;
        if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
        if (auto* button = qobject_cast<Button*>(w)) text = button->title();
        if (auto* control = qobject_cast<SegmentedControl*>(w)) {
            for (int i = 0; i < control->titles().size(); ++i)
                texts.push_back({control->titles()[i].toStdString(),
                                 place(w, control->segmentRect(i).adjusted(4, 4, -4, -4))});
            continue;
        }
        // Where a scroller cuts a text off, only what shows is measured.
        const QRect shown = w->visibleRegion().boundingRect();
        if (!text.trimmed().isEmpty() && shown.height() * 2 > w->height())
            texts.push_back({w->objectName().toStdString() + " \"" + text.toStdString() + "\"",
                             place(w, QRectF(shown))});
    }
    return texts;
}

QPalette darkDesktop() {
    QPalette dark(QColor(240, 240, 240), QColor(53, 53, 53));
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(37, 37, 38));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(250, 250, 250));
    return dark;
}

QPalette highContrastDesktop() {
    QPalette contrast(Qt::yellow, Qt::black);
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        contrast.setColor(role, Qt::black);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        contrast.setColor(role, Qt::white);
    return contrast;
}

// Each screen is drawn under the app's own light look and under the desktop theme. Under
// the theme every text keeps a contrast of 4.5:1, or, where the screen's own colours give
// it less (a grey caption, a white title on the tint colour), no less than it has without
// the theme: the desktop's colours never reach our texts or their backgrounds.
class ThemeContrastTest : public UiTest, public ::testing::WithParamInterface<const char*> {
protected:
    ThemeContrastTest() : light_(QApplication::palette()) {}
    ~ThemeContrastTest() override { QApplication::setPalette(light_); }

    QPalette theme() const {
        return GetParam() == std::string("dark") ? darkDesktop() : highContrastDesktop();
    }

    // A new window takes the desktop's palette as it is made, as the app's window would.
    void usePalette(const QPalette& palette) {
        QApplication::setPalette(palette);
        window_ = std::make_unique<AppWindow>(DeviceProfile::phone());
    }

    std::vector<std::pair<std::string, double>>
    contrasts(const std::shared_ptr<ViewController>& screen) {
        window_->setRootViewController(screen);
        window_->show();
        settle();
        Animator::shared().finishAll();
        AnchorLayout::layoutIfNeeded(window_.get());
        const QImage shot = window_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double scale = shot.width() / double(window_->width());
        std::vector<std::pair<std::string, double>> ratios;
        for (const Text& text : textsOn(window_.get())) {
            const QRect area(QPoint(int(text.area.x() * scale), int(text.area.y() * scale)),
                             text.area.size() * scale);
            ratios.emplace_back(text.what, textContrast(shot, area));
        }
        return ratios;
    }

    // The lowest contrast of the screen's texts under the theme.
    double expectReadable(const std::function<std::shared_ptr<ViewController>()>& make) {
        usePalette(light_);
        const auto plain = contrasts(make());
        usePalette(theme());
        const auto themed = contrasts(make());
        EXPECT_EQ(themed.size(), plain.size());
        double lowest = 21;
        for (std::size_t i = 0; i < std::min(plain.size(), themed.size()); ++i) {
            EXPECT_EQ(themed[i].first, plain[i].first);
            EXPECT_GE(themed[i].second, std::min(4.5, plain[i].second) - 0.01)
                << themed[i].first << " (" << plain[i].second << ":1 without the theme)";
            lowest = std::min(lowest, themed[i].second);
            if (getenv("CONTRAST_REPORT") && themed[i].second < 4.5)
                printf("  below 4.5:1: %s %.2f\n", themed[i].first.c_str(), themed[i].second);
        }
        return lowest;
    }

    TempHome home;
    QPalette light_;
};

TEST_P(ThemeContrastTest, EveryScreensTextsKeepTheirContrastUnderTheDesktopTheme) {
    app::registerMainStoryboard();
    const Storyboard& main = Storyboard::named("Main");
    for (const auto& identifier : main.identifiers()) {
        SCOPED_TRACE(identifier);
        const double lowest =
            expectReadable([&] { return main.instantiateViewController(identifier); });
        if (getenv("CONTRAST_REPORT"))
            printf("%s %s %.2f\n", GetParam(), identifier.c_str(), lowest);
    }
    expectReadable([] { return std::make_shared<InterstitialPresentController>(); });
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeContrastTest, ::testing::Values("dark", "highContrast"));

} // namespace
} // namespace duet::test
