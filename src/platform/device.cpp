#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>

extern char** environ;

namespace cl {

SystemLanguage systemLanguageOf(std::string_view locale) {
  // The language and region: up to the encoding or modifier.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::string name(locale);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : name)
    if (c == '-') c = '_';
  if (name.empty() || name == "c" || name == "posix") return SystemLanguage::English;
  const std::string language = name.substr(0, name.find('_'));
  if (language == "en") return SystemLanguage::English;
  if (language != "zh") return SystemLanguage::Other;
  const std::string rest = name.size() > 2 ? name.substr(3) : std::string();
  if (rest == "cn" || rest == "sg" || rest == "hans" || rest.rfind("hans_", 0) == 0)
    return SystemLanguage::ChineseSimplified;
  if (rest == "tw" || rest == "hk" || rest == "mo" || rest == "hant" || rest.rfind("hant_", 0) == 0)
    return SystemLanguage::ChineseTraditional;
  return SystemLanguage::Chinese;
}

SystemLanguage systemLanguageFromEnvironment() {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string_view v(value);
    return systemLanguageOf(v.substr(0, v.find(':')));
  }
  return SystemLanguage::English;
}

bool Device::openLink(const std::string& url) {
  opened_.push_back(url);
  if (opener_.empty()) return true;
  // No shell: the address is one argument of the opener, whatever it holds.
  std::string program = opener_;
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // The opener hands the address on and exits; reap it so no zombie stays.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace cl
