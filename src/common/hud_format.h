// Number formats of the driving display.
#pragma once

#include <string>

namespace cl {

// A single-precision value rounded to a whole number (halves away from zero)
// and written with at least `digits` digits, leading zeros added: 35.6 with 3
// digits is "036". A value that rounds to zero is written without a sign.
std::string formatPadded(float value, int digits);
// The same into a caller's buffer (no allocation); returns the length.
int formatPadded(float value, int digits, char* out, int size);

}  // namespace cl
