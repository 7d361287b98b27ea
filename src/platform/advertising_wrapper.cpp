/*
 * Applies the rules for when an advertisement may load, appear and go away, without drawing
 * anything. Requests note a load time; shows take effect at once or leave a flag that update()
 * acts on when that time is reached. now_ is the time of the last update(), so waits advance only
 * when update() is called. Outcomes are passed to the virtual presented(), where HouseAdService
 * picks a promotion and LoggingAdService writes a log line.
 */
#include "platform/advertising_wrapper.h"

#include "platform/log.h"

namespace cl {

namespace {
// The pre-loaded store checks this often whether its advertisement has
// loaded, and shows its loading overlay for this long (real seconds).
constexpr double kCheckInterval = 0.1;
constexpr double kOverlaySeconds = 1.0;
}  // namespace

AdWrapper::AdWrapper(AdConfig config, std::function<bool()> remoteSwitch)
    : config_(std::move(config)), remoteSwitch_(std::move(remoteSwitch)) {}

// An empty switch counts as allowing, since calling an empty std::function would throw.
bool AdWrapper::allowed() const {
  return config_.advertising && (!remoteSwitch_ || remoteSwitch_());
}

std::string_view AdWrapper::identifier(const BannerSlot& slot) const {
  if (slot.unit == BannerUnit::GamePlay || slot.unit == BannerUnit::ExtraLargeById) return slot.id;
  return config_.bannerIds[static_cast<int>(slot.unit)];
}

// The pointer lasts only until banners_ next grows. An empty identifier matches nothing, so
// showing or hiding a unit without one does nothing.
AdWrapper::Banner* AdWrapper::find(std::string_view id) {
  if (id.empty()) return nullptr;
  for (Banner& b : banners_)
    if (b.id == id) return &b;
  return nullptr;
}

void AdWrapper::start(bool consent) {
  started_ = true;
  consent_ = consent;
  presented("start", consent ? "consent" : "no consent");
}

void AdWrapper::requestBanner(const BannerSlot& slot) {
  if (!allowed()) return;
  std::string_view id = identifier(slot);
  if (id.empty() || find(id)) return;
  BannerFormat format = bannerFormat(slot.unit);
  if (slot.unit == BannerUnit::ExtraLargeById) format.corner = slot.corner;
  banners_.push_back(
      {std::string(id), slot.unit, format, now_ + config_.loadSeconds, false, false});
  presented("load banner", id);
}

void AdWrapper::showBanner(const BannerSlot& slot) {
  if (!allowed()) return;
  if (Banner* b = find(identifier(slot))) {
    b->wanted = true;
    refresh(*b);
  }
}

// allowed() is not asked, so a banner already up can still be taken down after advertisements are
// switched off.
void AdWrapper::hideBanner(const BannerSlot& slot) {
  if (Banner* b = find(identifier(slot))) {
    b->wanted = false;
    refresh(*b);
  }
}

void AdWrapper::refresh(Banner& b) {
  bool visible = b.wanted && now_ >= b.loadedAt;
  if (visible == b.visible) return;
  b.visible = visible;
  if (visible) ++bannersShown_;
  presented(visible ? "show banner" : "hide banner", b.id);
}

void AdWrapper::requestInterstitial(InterstitialUnit unit) {
  if (!allowed()) return;
  const std::string& id = config_.interstitialIds[static_cast<int>(unit)];
  Pending& p = plain_[static_cast<int>(unit)];
  if (id.empty() || p.requested) return;
  p.requested = true;
  p.loadedAt = now_ + config_.loadSeconds;
  presented("load interstitial", id);
}

void AdWrapper::showInterstitial(InterstitialUnit unit) {
  if (!allowed()) return;
  Pending& p = plain_[static_cast<int>(unit)];
  if (!p.requested) return;
  p.showing = true;
  if (now_ >= p.loadedAt) {
    // Cleared first, so the unit can be requested again and update() does not show it a second
    // time.
    p = {};
    present(unit);
  }
}

void AdWrapper::requestPreloadedInterstitial(InterstitialUnit unit) {
  if (!allowed()) return;
  const std::string& id = config_.interstitialIds[static_cast<int>(unit)];
  Pending& p = preloaded_[static_cast<int>(unit)];
  if (id.empty()) return;
  if (p.requested) {
    presented("ignore request", id);
    return;
  }
  p.requested = true;
  p.loadedAt = now_ + config_.loadSeconds;
  presented("load pre-loaded interstitial", id);
}

void AdWrapper::showPreloadedInterstitial(InterstitialUnit unit) {
  if (!allowed()) return;
  Pending& p = preloaded_[static_cast<int>(unit)];
  // A second show while one waits would restart its checks, so it is dropped.
  if (!p.requested || p.showing) return;
  p.showing = true;
  p.nextCheck = now_;
  update(now_);
}

void AdWrapper::update(double realTime) {
  now_ = realTime;
  for (Banner& b : banners_) refresh(b);
  for (int u = 0; u < kInterstitialUnitCount; ++u) {
    auto unit = static_cast<InterstitialUnit>(u);
    Pending& plain = plain_[static_cast<size_t>(u)];
    if (plain.showing && now_ >= plain.loadedAt) {
      plain = {};
      present(unit);
    }
    Pending& p = preloaded_[static_cast<size_t>(u)];
    if (!p.showing) continue;
    if (p.overlayUntil < 0) {
      // The checks due by now, in order: the first one that finds the
      // advertisement loaded puts up the overlay.
      while (now_ >= p.nextCheck) {
        // With a show at 10.0 and loadedAt 10.25, the checks at 10.0, 10.1 and 10.2 fail and the
        // one at 10.3 passes, so the overlay ends at 11.3. The end counts from the check, not from
        // now_, so a long frame does not stretch it.
        if (p.nextCheck >= p.loadedAt) {
          p.overlayUntil = p.nextCheck + kOverlaySeconds;
          ++overlays_;
          presented("loading overlay", config_.interstitialIds[static_cast<size_t>(u)]);
          break;
        }
        p.nextCheck += kCheckInterval;
      }
    }
    if (p.overlayUntil >= 0 && now_ >= p.overlayUntil) {
      --overlays_;
      p = {};
      present(unit);
    }
  }
}

// The entry joins the queue before presented() is called, because HouseAdService looks at the
// queue's length and LoggingAdService closes its front entry.
void AdWrapper::present(InterstitialUnit unit) {
  shown_.push_back({config_.interstitialIds[static_cast<int>(unit)], unit});
  ++interstitialsShown_;
  presented("show interstitial", shown_.back().id);
}

void AdWrapper::closeInterstitial() {
  if (shown_.empty()) return;
  // Moved out first, since the identifier passed on below must outlive the erased entry.
  Interstitial closed = std::move(shown_.front());
  shown_.erase(shown_.begin());
  presented("close interstitial", closed.id);
}

LoggingAdService::LoggingAdService(AdConfig config, std::function<bool()> remoteSwitch, Log& log)
    : AdWrapper(std::move(config), std::move(remoteSwitch)), log_(log) {}

// For a shown interstitial, closeInterstitial() calls back into this method with "close
// interstitial", so one show logs two lines and the recursion ends there. The line is built before
// that, as the close removes the entry that id views.
void LoggingAdService::presented(std::string_view what, std::string_view id) {
  std::string line = "ad: ";
  line += what;
  line += ' ';
  line += id;
  log_.info(line);
  // Nobody closes it: it has been seen.
  if (what == "show interstitial") closeInterstitial();
}

}  // namespace cl
