// The registering banner placements: one pattern, six members told apart by
// a row of data (which banner, where, which flags). While enabled, a member
// is in the advertising service's hide-all and show-all lists.
//
// When enabled: register, then request and show its banner if the enable
// flag is set, else hide it. When disabled: request and show it if the
// disable flag is set, else hide it; then unregister.
#pragma once

#include <string>

#include "platform/advertising.h"
#include "platform/scene.h"

namespace cl {

enum class RegisteringBannerMember : uint8_t {
  BigBanner,
  ExtraBigBannerLeft,
  ExtraBigBannerRight,
  ExtraBigBannerWithIDLeft,
  ExtraBigBannerWithIDRight,
  BannerGamePlay,
};

// The member table's row: the component's name, its banner unit and, for
// the extra-large banner by identifier, the corner it takes.
struct RegisteringBannerRow {
  const char* name;
  BannerUnit unit;
  AdCorner corner;
};
const RegisteringBannerRow& registeringBannerRow(RegisteringBannerMember member);

class RegisteringBanner : public Component, public BannerListener {
 public:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void HideAd() override;
  void ShowAd() override;

  const RegisteringBannerRow& row() const { return row_; }
  BannerSlot slot() const;

 protected:
  explicit RegisteringBanner(RegisteringBannerMember member) : row_(registeringBannerRow(member)) {}
  virtual bool enableFlag() const = 0;
  virtual bool disableFlag() const = 0;
  virtual const std::string* id() const { return nullptr; }

 private:
  void requestAndShow();
  void unregister();
  const RegisteringBannerRow& row_;
  AdService* registeredWith_ = nullptr;
};

class BigBannerEnableAndDisableScript : public RegisteringBanner {
 public:
  bool ShowBigBanner = false;
  BigBannerEnableAndDisableScript() : RegisteringBanner(RegisteringBannerMember::BigBanner) {}

 protected:
  bool enableFlag() const override { return ShowBigBanner; }
  bool disableFlag() const override { return !ShowBigBanner; }
};

// The two extra-large units of the configuration.
template <RegisteringBannerMember M>
class ExtraBigBannerScript : public RegisteringBanner {
 public:
  bool ShowExtraBigBanner = false;
  ExtraBigBannerScript() : RegisteringBanner(M) {}

 protected:
  bool enableFlag() const override { return ShowExtraBigBanner; }
  bool disableFlag() const override { return !ShowExtraBigBanner; }
};
class ExtraBigBannerLeftEnableAndDisableScript
    : public ExtraBigBannerScript<RegisteringBannerMember::ExtraBigBannerLeft> {};
class ExtraBigBannerRightEnableAndDisableScript
    : public ExtraBigBannerScript<RegisteringBannerMember::ExtraBigBannerRight> {};

// The extra-large banner by identifier; the left one sits at the top right
// and the right one at the top left, as the member table has it.
template <RegisteringBannerMember M>
class ExtraBigBannerWithIDScript : public RegisteringBanner {
 public:
  bool ShowExtraBigBanner = false;
  std::string ID;
  ExtraBigBannerWithIDScript() : RegisteringBanner(M) {}

 protected:
  bool enableFlag() const override { return ShowExtraBigBanner; }
  bool disableFlag() const override { return !ShowExtraBigBanner; }
  const std::string* id() const override { return &ID; }
};
class extraBigBannerWithIDLeftEnableDisable
    : public ExtraBigBannerWithIDScript<RegisteringBannerMember::ExtraBigBannerWithIDLeft> {};
class extraBigBannerWithIDRightEnableDisable
    : public ExtraBigBannerWithIDScript<RegisteringBannerMember::ExtraBigBannerWithIDRight> {};

class BannerGamePlayEnable : public RegisteringBanner {
 public:
  std::string ID;
  bool EnableCheck = false;
  bool DisableCheck = false;
  BannerGamePlayEnable() : RegisteringBanner(RegisteringBannerMember::BannerGamePlay) {}

 protected:
  bool enableFlag() const override { return EnableCheck; }
  bool disableFlag() const override { return DisableCheck; }
  const std::string* id() const override { return &ID; }
};

}  // namespace cl
