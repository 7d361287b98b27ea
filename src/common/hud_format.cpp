#include "common/hud_format.h"

#include <cmath>
#include <cstdio>

namespace cl {

namespace {
// Whole numbers below this are written digit by digit; the rest (and what is
// not finite) go through printf.
constexpr double kDirectLimit = 1e15;
}  // namespace

int formatPadded(float value, int digits, char* out, int size) {
  double r = std::round(static_cast<double>(value));  // halves away from zero
  if (r == 0.0) r = 0.0;                              // no "-000"
  if (std::fabs(r) < kDirectLimit && digits >= 0 && digits < 32 && size > 0) {
    // The speed and distance readouts change every step: written here
    // without printf, exactly as "%0*.0f" writes them.
    const bool negative = r < 0;
    auto n = static_cast<unsigned long long>(negative ? -r : r);
    char rev[20];
    int len = 0;
    do {
      rev[len++] = static_cast<char>('0' + n % 10);
      n /= 10;
    } while (n != 0);
    const int width = (len > digits ? len : digits) + (negative ? 1 : 0);
    if (width < size) {
      int at = 0;
      if (negative) out[at++] = '-';
      for (int i = len; i < digits; ++i) out[at++] = '0';
      while (len > 0) out[at++] = rev[--len];
      out[at] = '\0';
      return at;
    }
  }
  int n = std::snprintf(out, static_cast<size_t>(size), "%0*.0f", r < 0 ? digits + 1 : digits, r);
  return n < size ? n : size - 1;
}

std::string formatPadded(float value, int digits) {
  char buf[64];
  int n = formatPadded(value, digits, buf, sizeof buf);
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace cl
