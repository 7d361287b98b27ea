/*
 * Turns field declarations into words for error lines and the format reference, and resolves clip
 * fields to loaded sounds. Both text functions print their bounds and values through the same
 * number formatter, so a limit reads alike wherever it appears. A text set on the field itself
 * takes precedence over the generated one.
 */
#include "common/field_table.h"

#include <cstdio>
#include <filesystem>

#include "common/assets_directory.h"

namespace cl {

namespace {

// Whole values print in full, since %.7g alone would turn 10000000 into 1e+07. Seven significant
// digits hide the widening noise of single-precision values: 0.1f held as a double still prints
// 0.1.
std::string num(double v) {
  char buf[32];
  if (v == static_cast<double>(static_cast<long long>(v)) && v > -1e15 && v < 1e15) {
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "%.7g", v);
  return buf;
}

// "[a, b, c]".
std::string triple(const std::string& a, const std::string& b, const std::string& c) {
  std::string s(1, '[');
  for (const std::string* part : {&a, &b, &c}) {
    if (part != &a) s += ", ";
    s += *part;
  }
  s += ']';
  return s;
}

// Only the last item is joined with "or": three choices a, b and c give "a", "b" or "c", and a
// single one stands alone.
std::string choiceList(const std::vector<std::string>& choices) {
  std::string s;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i) s += i + 1 == choices.size() ? " or " : ", ";
    s += "\"" + choices[i] + "\"";
  }
  return s;
}

}  // namespace

std::string expectedText(const Field& f) {
  if (!f.expected.empty()) return f.expected;
  switch (f.type) {
    case FieldType::Integer:
      return "a whole number from " + num(f.min) + " to " + num(f.max);
    case FieldType::Number:
      return "a number from " + num(f.min) + " to " + num(f.max);
    case FieldType::Text:
      return f.names == NameOf::Track ? "the name of a track"
                                      : "a text of 1 to " + num(f.max) + " bytes";
    case FieldType::Choice:
      return choiceList(f.choices);
    case FieldType::Point:
      return "a point [x, y, z] with each part from " + num(f.min) + " to " + num(f.max);
    case FieldType::Color:
      return "a colour [r, g, b] with each part from 0 to 1";
    case FieldType::Points:
      return "a list of at most " + num(f.max) + " points [x, y, z]";
    case FieldType::Area:
      return "an area [xmin, zmin, xmax, zmax] with each part from " + num(f.min) + " to " +
             num(f.max);
    case FieldType::Object:
      return "an object";
    case FieldType::List:
      // A minimum of 0, which listField leaves in place, needs no lower bound in the text.
      return f.min > 0 ? "a list of " + num(f.min) + " to " + num(f.max) + " objects"
                       : "a list of at most " + num(f.max) + " objects";
    case FieldType::Actors:
      return "a list of at most " + num(f.max) + " actors";
    case FieldType::Clip:
      return "the name of a sound file in assets/sounds";
  }
  return "a value";
}

std::string defaultShown(const Field& f) {
  // Checked before hasDefault, so a field can show a default in words although the reader stores
  // none.
  if (!f.defaultText.empty()) return f.defaultText;
  if (!f.hasDefault) return "";
  const FieldValue& v = f.defaultValue;
  switch (f.type) {
    case FieldType::Integer:
    case FieldType::Number:
      return num(v.number);
    case FieldType::Text:
    case FieldType::Clip:
      return "\"" + v.text + "\"";
    case FieldType::Choice:
      return "\"" + f.choices[static_cast<size_t>(v.choice)] + "\"";
    case FieldType::Point:
      return triple(num(v.point.x), num(v.point.y), num(v.point.z));
    case FieldType::Color:
      return triple(num(v.color.r), num(v.color.g), num(v.color.b));
    default:
      return "";
  }
}

bool readClipField(FieldValue& value, std::string& error) {
  const std::string& name = value.text;
  // More than four bytes means something precedes the extension, so ".wav" alone fails. Refusing
  // separators and a leading dot keeps the lookup directly inside the sounds folder; the extension
  // must be lower case.
  const bool plain = name.size() > 4 && name.size() <= static_cast<size_t>(kMaxText) &&
                     name.compare(name.size() - 4, 4, ".wav") == 0 &&
                     name.find_first_of("/\\") == std::string::npos && name[0] != '.';
  if (!plain) {
    error = "the name of a .wav file in assets/sounds";
    return false;
  }
  std::string why;
  value.clip = loadClip((std::filesystem::path(assetsDirectory()) / "sounds" / name).string(), why);
  if (value.clip) return true;
  // The error is a phrase saying what was expected, so a leading "expected ", nine characters, is
  // dropped from the loader's message; rfind at position 0 matches only at the start.
  if (why.rfind("expected ", 0) == 0) why.erase(0, 9);
  error = why + " in assets/sounds";
  return false;
}

}  // namespace cl
