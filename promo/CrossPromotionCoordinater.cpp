#include "promo/CrossPromotionCoordinater.h"

#include "platform/net/WebAddress.h"
#include "promo/ImageDownloader.h"

#include <random>

namespace duet {

namespace {

size_t pickIndex(size_t count) {
    thread_local std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<size_t>(0, count - 1)(generator);
}

} // namespace

std::shared_ptr<CrossPromotionCoordinater>
CrossPromotionCoordinater::make(std::shared_ptr<FetchProductViewModel> fetchviewModel,
                                std::string appName) {
    return std::shared_ptr<CrossPromotionCoordinater>(
        new CrossPromotionCoordinater(std::move(fetchviewModel), std::move(appName)));
}

CrossPromotionCoordinater::CrossPromotionCoordinater(
    std::shared_ptr<FetchProductViewModel> fetchviewModel, std::string appName)
    : fetchviewModel_(std::move(fetchviewModel)), appName_(std::move(appName)) {}

Error CrossPromotionCoordinater::notRegistered() {
    return Error{"not register", 0, "not register"};
}

void CrossPromotionCoordinater::loadCustomInterstitial(InterstitialCompletion completion) {
    // The listener goes in before the requests start: an answer that came back before it
    // was set would be lost.
    fetchviewModel_->setEventHandler(
        [weak = weak_from_this(), completion = std::move(completion)](const EventHandler& event) {
            if (auto self = weak.lock()) self->handle(event, completion);
        });
    fetchviewModel_->fetchProducts();
    fetchviewModel_->fetchCustomAds();
}

void CrossPromotionCoordinater::handle(const EventHandler& event,
                                       const InterstitialCompletion& completion) {
    switch (event.kind()) {
    case EventHandler::Case::loading:
    case EventHandler::Case::stoploading:
        return;
    case EventHandler::Case::error:
        return completion(nullptr, std::nullopt, event.carriedError());
    case EventHandler::Case::loaded:
        return listLoaded(completion);
    }
}

bool CrossPromotionCoordinater::isListed() const {
    // The account code is not compared here, only in the rating list.
    for (const auto& product : fetchviewModel_->products())
        if (product.appName == appName_ && product.isCheck == 1) return true;
    return false;
}

void CrossPromotionCoordinater::listLoaded(const InterstitialCompletion& completion) {
    if (!isListed()) return completion(nullptr, std::nullopt, notRegistered());
    auto ads = fetchviewModel_->customAds();
    // The other list's answer is still to come and will ask again.
    if (ads.empty()) return;
    const auto& chosen = ads[pickIndex(ads.size())];
    auto picture = WebAddress::parse(chosen.interstialLink);
    if (!picture) return;
    // A store link of any other kind would be handed to the system's opener as it is.
    auto link = WebAddress::webLink(chosen.appLink);
    ImageDownloader::downloadImage(
        picture->text(), [weak = weak_from_this(), completion, link](Result<ImagePtr> image) {
            if (weak.expired()) return;
            if (!image) return completion(nullptr, std::nullopt, image.error());
            completion(image.value(), link, std::nullopt);
        });
}

} // namespace duet
