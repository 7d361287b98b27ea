#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace cl {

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
