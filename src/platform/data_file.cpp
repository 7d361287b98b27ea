#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/error_text.h"

namespace cl {

namespace {

// What the file is when it is not a regular file.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

}  // namespace

bool readDataFile(const std::string& file, const std::string& what, std::string& text,
                  std::string& error, size_t maxBytes) {
  const std::string tooLong = ": expected " + what + " of at most " +
                              std::to_string(maxBytes / (1024 * 1024)) + " MiB, it is longer";
  // Without waiting: a pipe opens at once, with or without a writer, and is
  // refused below like a folder or a device.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = oneLine(file + ": cannot be read");
    return false;
  }
  struct stat st;
  bool ok = false;
  if (::fstat(fd, &st) != 0) {
    error = oneLine(file + ": cannot be read");
  } else if (!S_ISREG(st.st_mode)) {
    error = oneLine(file + ": is " + kindOf(st.st_mode) + ", expected " + what);
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = oneLine(file + tooLong);
  } else {
    // A file that grows while it is read is still cut off one byte past
    // the cap.
    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t got = 0;
    ok = true;
    while (got < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = oneLine(file + ": cannot be read");
        ok = false;
        break;
      }
      if (n == 0) break;
      got += static_cast<size_t>(n);
      if (got == bytes.size() && got <= maxBytes) bytes.resize(std::min(maxBytes + 1, got * 2));
    }
    if (ok && got > maxBytes) {
      error = oneLine(file + tooLong);
      ok = false;
    }
    if (ok) {
      bytes.resize(got);
      text = std::move(bytes);
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace cl
