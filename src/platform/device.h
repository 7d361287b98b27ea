// Device services: vibration, the busy indicator, the system language, the
// platform identity and opening outside links.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cl {

enum class PlatformId { Android, IPhone, Other };

enum class SystemLanguage { English, Chinese, ChineseSimplified, ChineseTraditional, Other };

// The language of a locale name as the environment gives it ("zh_CN.UTF-8",
// "zh_TW", "en_GB", "C"): any Chinese variant counts as Chinese.
SystemLanguage systemLanguageOf(std::string_view locale);
// The desktop's language: the first of LANGUAGE (its first entry), LC_ALL,
// LC_MESSAGES and LANG that is set; English when none is.
SystemLanguage systemLanguageFromEnvironment();

enum class BusyStyle { Large, Small, InversedLarge, InversedSmall };

class Device {
 public:
  void vibrate() { ++vibrations_; }
  int vibrations() const { return vibrations_; }

  void startBusyIndicator() { busy_ = true; }
  void stopBusyIndicator() { busy_ = false; }
  void setBusyStyle(BusyStyle s) { busyStyle_ = s; }
  bool busy() const { return busy_; }
  BusyStyle busyStyle() const { return busyStyle_; }

  SystemLanguage language() const { return language_; }
  void setLanguage(SystemLanguage l) { language_ = l; }
  PlatformId platform() const { return platform_; }
  void setPlatform(PlatformId p) { platform_ = p; }

  // Opens an address in the browser or store. The address is handed to the
  // opener program as one argument, never through a shell; with no opener
  // set (headless) it is only recorded. Returns false when it could not be
  // started.
  bool openLink(const std::string& url);
  void setLinkOpener(std::string program) { opener_ = std::move(program); }
  const std::vector<std::string>& openedLinks() const { return opened_; }

 private:
  int vibrations_ = 0;
  bool busy_ = false;
  BusyStyle busyStyle_ = BusyStyle::Large;
  SystemLanguage language_ = SystemLanguage::English;
  PlatformId platform_ = PlatformId::Other;
  std::string opener_;
  std::vector<std::string> opened_;
};

}  // namespace cl
