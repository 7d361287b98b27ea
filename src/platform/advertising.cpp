#include "platform/advertising.h"

namespace cl {

namespace {

// The calls' names, by kind.
constexpr std::string_view kNames[] = {
    "start consent",    "start no-consent",     "request banner",
    "show banner",      "hide banner",          "hide all banners",
    "show all banners", "request interstitial", "show interstitial",
};

}  // namespace

RecordingAdService::RecordingAdService() : calls_(kCallCapacity) {
  static_assert(std::size(kNames) == kKinds);
}

void RecordingAdService::add(Kind kind, std::string_view slot) {
  ++counts_[kind];
  Call* c = calls_.push();
  c->what.assign(kNames[kind]);
  c->slot.assign(slot);
}

int RecordingAdService::count(std::string_view what) const {
  for (size_t k = 0; k < kKinds; ++k)
    if (kNames[k] == what) return counts_[k];
  return 0;
}

void RecordingAdService::clear() {
  calls_.clear();
  counts_.fill(0);
}

}  // namespace cl
