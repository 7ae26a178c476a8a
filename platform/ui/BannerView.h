#pragma once

#include "platform/adkit/AdRequest.h"
#include "platform/adkit/AdSize.h"
#include "platform/adkit/BannerAd.h"

#include <QWidget>
#include <memory>
#include <string>

namespace duet {

class LayoutConstraint;

// A banner ad in a screen: set the unit identifier, the hosting screen and (for an
// adaptive banner) the size, then load. The creative is drawn centred in the view at the
// ad's size; a tap opens the promoted app's page. A failed load leaves it empty.
class BannerView : public QWidget {
    Q_OBJECT
public:
    explicit BannerView(QWidget* parent = nullptr);
    ~BannerView() override;

    BannerAd& ad() { return *ad_; }
    void setAdUnitID(std::string unit) { ad_->adUnitID = std::move(unit); }
    void setRootViewController(ViewController* root) { ad_->rootViewController = root; }
    void setAdSize(AdSize size) { ad_->adSize = size; }
    void load(const AdRequest& request);
    // An anchored adaptive banner for `root`, sized as the phone sizes it: the width of the
    // screen's view between the safe area's sides. `height`, when given, takes the ad's
    // height.
    void loadAdaptive(std::string unit, ViewController* root, double viewWidth,
                      LayoutConstraint* height = nullptr);
    bool hasAd() const { return shown_ != nullptr; }
    // Where the creative's band is drawn: the ad's size centred in the view, held within a
    // view made narrower or lower since the ad was sized for it.
    QRectF bandRect() const;
    // Takes the ad away (and any still loading): consent to ads was withdrawn.
    void removeAd();

signals:
    void adLoaded();
    void adFailed(QString reason);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class Listener;
    std::unique_ptr<BannerAd> ad_;
    std::shared_ptr<Listener> listener_;
    ImagePtr shown_;
    // The view's own accessible name, which an ad's name replaces while it shows.
    QString nameWithoutAd_;
};

} // namespace duet
