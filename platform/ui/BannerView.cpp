#include "platform/ui/BannerView.h"

#include "platform/adkit/BannerAdDelegate.h"
#include "platform/adkit/HouseAdCreative.h"
#include "platform/base/Console.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/ImageConversion.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/ViewController.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace duet {

class BannerView::Listener : public BannerAdDelegate {
public:
    explicit Listener(BannerView* view) : view_(view) {}
    void didReceiveAd(BannerAd& ad) override {
        if (!view_->shown_) view_->nameWithoutAd_ = view_->accessibleName();
        view_->shown_ = ad.creative() ? ad.creative()->image : nullptr;
        const auto& app = ad.creative()->app;
        view_->setAccessibleName(QString::fromStdString("Ad: " + app.name + ", " + app.tagline));
        view_->update();
        emit view_->adLoaded();
    }
    void didFailToReceiveAd(BannerAd&, const Error& error) override {
        view_->shown_ = nullptr;
        view_->update();
        emit view_->adFailed(QString::fromStdString(error.description));
    }

private:
    BannerView* view_;
};

BannerView::BannerView(QWidget* parent)
    : QWidget(parent), ad_(std::make_unique<BannerAd>()),
      listener_(std::make_shared<Listener>(this)) {
    ad_->setDelegate(listener_);
    setCursor(Qt::PointingHandCursor);
}

BannerView::~BannerView() = default;

void BannerView::loadAdaptive(std::string unit, ViewController* root, double viewWidth,
                              LayoutConstraint* height) {
    setAdUnitID(std::move(unit));
    setRootViewController(root);
    const QMarginsF safe = root ? root->safeAreaInsets() : QMarginsF();
    // An 844-point view with 47 points of inset on each side asks for an ad 750 points wide.
    // Without a root there are no insets and the full width counts.
    const AdSize size =
        AdSize::currentOrientationAnchoredAdaptiveBanner(viewWidth - safe.left() - safe.right());
    setAdSize(size);
    // The constraint takes the ad's height before the request is made, so the space does not
    // depend on an ad arriving.
    if (height) height->setConstant(size.height);
    load(AdRequest());
}

void BannerView::load(const AdRequest& request) {
    ad_->load(request);
}

void BannerView::removeAd() {
    ad_->cancel();
    if (shown_) setAccessibleName(nameWithoutAd_);
    shown_ = nullptr;
    update();
}

QRectF BannerView::bandRect() const {
    const AdSize size = ad_->adSize.isValid() ? ad_->adSize : AdSize::banner();
    // A window narrowed after the load would otherwise cut the creative at both sides.
    const double w = std::min<double>(size.width, width()),
                 h = std::min<double>(size.height, height());
    return QRectF((width() - w) / 2, (height() - h) / 2, w, h);
}

void BannerView::paintEvent(QPaintEvent*) {
    if (!shown_) return;
    const QRectF target = bandRect();
    // The creative keeps its shape; an adaptive size wider than it is filled out with the
    // colours of the creative's own edges, so a banner spans the screen without stretching.
    const QImage picture = toQImage(shown_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF fitted =
        ImageView::placement(picture.deviceIndependentSize(), target, ContentMode::AspectFit);
    const int middle = picture.height() / 2;
    painter.fillRect(QRectF(target.left(), target.top(), target.width() / 2, target.height()),
                     picture.pixelColor(0, middle));
    painter.fillRect(QRectF(target.center().x(), target.top(), target.width() / 2, target.height()),
                     picture.pixelColor(picture.width() - 1, middle));
    painter.drawImage(fitted, picture);
}

void BannerView::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the view does not count as a tap, so a press can be dragged off to cancel
    // it.
    if (!shown_ || !ad_->creative() || !rect().contains(event->position().toPoint())) return;
    // The link is copied so that the callback does not depend on the ad still holding this
    // creative.
    const std::string link = ad_->creative()->app.link;
    UrlOpener::shared().open(link, [link](Status opened) {
        if (!opened) console().line("Could not open " + link + ": " + opened.error().description);
    });
}

} // namespace duet
