#include "common/hud_format.h"

#include <cmath>
#include <cstdio>

namespace cl {

int formatPadded(float value, int digits, char* out, int size) {
  double r = std::round(static_cast<double>(value));  // halves away from zero
  if (r == 0.0) r = 0.0;                              // no "-000"
  int n = std::snprintf(out, static_cast<size_t>(size), "%0*.0f", r < 0 ? digits + 1 : digits, r);
  return n < size ? n : size - 1;
}

std::string formatPadded(float value, int digits) {
  char buf[64];
  int n = formatPadded(value, digits, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace cl
