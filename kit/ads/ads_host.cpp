/*
 * Ties the ads service to the running world. AdsHost::Update pumps the service and LateUpdate
 * makes the overlay mirror the result, while taps on the overlay come back through the operations
 * registered at the end. The service calls Ensure before work that needs pumping.
 */
#include "kit/ads/ads_host.h"

#include "engine/core/handle.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "kit/ads/ads_overlay.h"
#include "kit/ads/ads_service.h"

namespace kit {
namespace {
engine::Handle<AdsHost>& Cached() {
    static engine::Handle<AdsHost> host;
    return host;
}
}  // namespace

AdsHost::AdsHost() = default;
AdsHost::~AdsHost() = default;

AdsHost* AdsHost::Ensure() {
    engine::World* w = engine::World::Current();
    if (!w) return nullptr;
    // The cache is static and can outlast a world, so the host must also belong to the current
    // one.
    if (AdsHost* h = Cached().Get(); h && &h->world() == w && !h->IsDestroyed()) return h;
    // Adopts a host the cache does not know, so that a second one does not pump as well.
    for (engine::Component* c : w->AllComponents())
        if (auto* h = dynamic_cast<AdsHost*>(c); h && !h->IsDestroyed()) {
            Cached().Reset(h);
            return h;
        }
    engine::GameObject* o = w->CreateObject("[Ads]");
    w->DontDestroyOnLoad(o);
    auto* h = o->AddComponent<AdsHost>();
    Cached().Reset(h);
    return h;
}

void AdsHost::Update() { AdsService::Pump(); }

void AdsHost::LateUpdate() {
    if (!overlay_) overlay_ = std::make_unique<AdsOverlay>(*this);
    overlay_->Sync();
}

void AdsHost::OnDestroy() { overlay_.reset(); }

void AdsHost::CloseAd() { AdsService::CloseAd(); }
void AdsHost::ClickAd() { AdsService::ClickAd(); }
void AdsHost::AcceptConsent() { AdsService::AnswerConsentDialog(true); }
void AdsHost::DeclineConsent() { AdsService::AnswerConsentDialog(false); }
void AdsHost::ClickBanner(const std::string& unit) { AdsService::ClickBanner(unit); }
void AdsHost::CollapseBanner(const std::string& unit) { AdsService::CollapseBanner(unit); }

// The overlay binds its buttons to these names as strings, so renaming one means changing both
// places.
SKY_COMPONENT(AdsHost) {
    b.Op("CloseAd", &AdsHost::CloseAd);
    b.Op("ClickAd", &AdsHost::ClickAd);
    b.Op("AcceptConsent", &AdsHost::AcceptConsent);
    b.Op("DeclineConsent", &AdsHost::DeclineConsent);
    b.Op("ClickBanner", &AdsHost::ClickBanner);
    b.Op("CollapseBanner", &AdsHost::CollapseBanner);
}

}  // namespace kit
