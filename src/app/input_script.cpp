/*
 * Turns lines of recorded input into ScriptedInput values and back, and delivers such inputs to
 * the engine. On the way in, a file is read whole into memory, cut into lines and parsed word by
 * word. On the way out, InputSink::apply queues the key or widget action and then passes it to
 * write, which formats it in the same word order the parser reads. The two name tables serve both
 * directions, so the words accepted and the words written stay the same.
 */
#include "app/input_script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/options.h"
#include "platform/engine.h"

namespace cl::app {

namespace {

struct KeyEntry {
  Key key;
  const char* name;
};
// A key missing from this table cannot be scripted: keyFromName refuses its name, and keyName
// gives "?", which keyFromName refuses too.
constexpr KeyEntry kKeys[] = {
    {Key::Back, "Back"},   {Key::J, "J"},         {Key::K, "K"},       {Key::L, "L"},
    {Key::Up, "Up"},       {Key::Down, "Down"},   {Key::Left, "Left"}, {Key::Right, "Right"},
    {Key::Space, "Space"}, {Key::Enter, "Enter"}, {Key::H, "H"},       {Key::B, "B"},
    {Key::W, "W"},         {Key::S, "S"},         {Key::A, "A"},       {Key::D, "D"},
    {Key::P, "P"},         {Key::M, "M"},         {Key::F12, "F12"},
};

struct ActionName {
  InputAction action;
  const char* name;
};
constexpr ActionName kActions[] = {
    {InputAction::Click, "click"},      {InputAction::Press, "press"},
    {InputAction::Release, "release"},  {InputAction::Set, "set"},
    {InputAction::KeyDown, "key-down"}, {InputAction::KeyUp, "key-up"}};

}  // namespace

const char* keyName(Key k) {
  for (auto& e : kKeys)
    if (e.key == k) return e.name;
  return "?";
}

bool keyFromName(const std::string& name, Key& out) {
  for (auto& e : kKeys)
    if (name == e.name) {
      out = e.key;
      return true;
    }
  return false;
}

// Fills `in` one word at a time, so after a false return it may already hold the fields before the
// bad word. `value` is set for the set action alone; for the others it keeps what the caller had
// in it.
bool parseInputLine(const std::string& raw, ScriptedInput& in, std::string& error, bool& empty) {
  // Without a '#', find gives npos and substr takes the whole line. The cut comes before the words
  // are split, so "1 click A#b" is read with the path A.
  std::string line = raw.substr(0, raw.find('#'));
  std::istringstream ss(line);
  std::string seconds, action, path, value, extra;
  empty = false;
  // A blank or comment line succeeds with `empty` set and `in` untouched, so callers check `empty`
  // before using the result. A carriage return counts as a blank here, which lets files with CRLF
  // line ends parse too.
  if (!(ss >> seconds)) {
    empty = true;
    return true;
  }
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a stale value would
  // reject a good number. Testing *end makes the whole word count: "1.5s" stops at the s and is
  // refused.
  errno = 0;
  in.seconds = std::strtod(seconds.c_str(), &end);
  if (errno || !end || *end || !std::isfinite(in.seconds) || in.seconds < 0 ||
      in.seconds > kMaxInputSeconds) {
    error = "expected SECONDS (a number of seconds from 0 to 1e9), got " + quotedValue(seconds);
    return false;
  }
  if (!(ss >> action)) {
    error = "expected an ACTION (click, press, release, set, key-down or key-up) after the time";
    return false;
  }
  bool known = false;
  for (auto& a : kActions)
    if (action == a.name) {
      in.action = a.action;
      known = true;
    }
  if (!known) {
    error = "expected an ACTION (click, press, release, set, key-down or key-up), got " +
            quotedValue(action);
    return false;
  }
  if (!(ss >> path)) {
    error = in.action == InputAction::KeyDown || in.action == InputAction::KeyUp
                ? "expected a key name after " + action
                : "expected a scene PATH after " + action;
    return false;
  }
  in.path = path;
  if (in.action == InputAction::KeyDown || in.action == InputAction::KeyUp) {
    Key k;
    // The key is looked up just to check the name while the line number is still known; the path
    // keeps the text, and apply looks it up again.
    if (!keyFromName(path, k)) {
      error = "expected a key name (Back, J, K, L, Up, Down, Left, Right, Space, ...), got " +
              quotedValue(path);
      return false;
    }
  }
  if (in.action == InputAction::Set) {
    if (!(ss >> value)) {
      error = "expected a VALUE after the path of set";
      return false;
    }
    errno = 0;
    double v = std::strtod(value.c_str(), &end);
    // The range is checked on the double, before the value is narrowed to float. isfinite is
    // needed because strtod also accepts "inf" and "nan".
    if (errno || !end || *end || !std::isfinite(v) || std::fabs(v) > kMaxInputValue) {
      error = "expected a number as VALUE (-1e9 to 1e9), got " + quotedValue(value);
      return false;
    }
    in.value = static_cast<float>(v);
  }
  if (ss >> extra) {
    error = "unexpected " + quotedValue(extra) + " at the end of the line";
    return false;
  }
  return true;
}

bool readInputText(const std::string& file, std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  const std::string name = printable(file);
  std::error_code ec;
  // Opening a folder can succeed on some systems and fail only when read, so it is ruled out
  // first. The error_code form does not throw; for a missing file it gives false, and fopen below
  // reports the reason.
  if (fs::is_directory(file, ec)) {
    error = name + ": is a folder, expected an input file";
    return false;
  }
  // A device, a pipe or a file still being written is read as far as the
  // limit: an endless source (/dev/zero) ends in an error, not a hang.
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    error = name + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  text.clear();
  char buf[65536];
  bool tooLarge = false;
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, in);
    // Tested before appending, so `text` never grows past the limit. A file of exactly 16 MiB
    // still passes: 256 full blocks of 65536 bytes, then a read of 0 bytes that ends the loop.
    if (text.size() + n > kMaxInputFileBytes) {
      tooLarge = true;
      break;
    }
    text.append(buf, n);
    if (n < sizeof buf) break;
  }
  bool failed = std::ferror(in) != 0;
  // Saved before fclose, which may change errno.
  int why = errno;
  std::fclose(in);
  if (tooLarge) {
    error = name + ": larger than " + std::to_string(kMaxInputFileBytes >> 20) +
            " MiB, expected an input file";
    return false;
  }
  if (failed) {
    error = name + ": cannot be read (" + std::strerror(why) + ")";
    return false;
  }
  return true;
}

bool readInputScript(const std::string& file, std::vector<ScriptedInput>& out, std::string& error) {
  std::string text;
  if (!readInputText(file, text, error)) return false;
  const std::string name = printable(file);
  int number = 0;
  double last = 0;
  for (size_t at = 0; at < text.size();) {
    size_t eol = text.find('\n', at);
    // A last line without a newline ends at the end of the text; `at` then becomes size + 1, which
    // ends the loop.
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(at, eol - at);
    at = eol + 1;
    // Blank and comment lines are counted too, so the number in an error matches what an editor
    // shows.
    ++number;
    ScriptedInput s;
    bool empty;
    std::string why;
    if (!parseInputLine(line, s, why, empty)) {
      error = name + ":" + std::to_string(number) + ": " + why;
      return false;
    }
    if (empty) continue;
    // Equal times are allowed, so several inputs can share a moment: 1.0 after 1.0 passes, 0.5
    // after 1.0 does not. On failure `out` keeps the inputs read before the bad line.
    if (s.seconds < last) {
      error = name + ":" + std::to_string(number) + ": expected times in order, got " +
              std::to_string(s.seconds) + " after " + std::to_string(last);
      return false;
    }
    last = s.seconds;
    out.push_back(std::move(s));
  }
  return true;
}

std::string formatInput(const ScriptedInput& in) {
  char buf[64];  // enough for the largest SECONDS and VALUE read
  std::snprintf(buf, sizeof buf, "%.6f", in.seconds);
  std::string s = buf;
  for (auto& a : kActions)
    if (a.action == in.action) s += std::string(" ") + a.name;
  s += " " + in.path;
  if (in.action == InputAction::Set) {
    // Nine significant digits are enough to read back the same float. SECONDS, in contrast, is
    // rounded to a millionth.
    std::snprintf(buf, sizeof buf, " %.9g", static_cast<double>(in.value));
    s += buf;
  }
  return s;
}

InputSink::~InputSink() {
  // The result is dropped here, so a caller that must know about lost data calls close itself
  // first.
  close();
}

void InputSink::fail(const char* what) {
  // Keeps the first failure only. It reads errno, so it has to be called right after the call that
  // failed.
  if (failure_.empty())
    failure_ = printable(file_) + ": " + what + " (" + std::strerror(errno) + ")";
}

bool InputSink::close() {
  if (out_) {
    // fclose below runs even when the flush failed, so the handle is released either way. With
    // out_ cleared, a second close just reports the earlier outcome.
    if (std::fflush(out_) != 0 || std::ferror(out_)) fail("the recording could not be written");
    if (std::fclose(out_) != 0) fail("the recording could not be written");
    out_ = nullptr;
  }
  return failure_.empty();
}

bool InputSink::record(const std::string& file, std::string& error) {
  file_ = file;
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) {
    error = printable(file) + ": cannot be written (" + std::strerror(errno) + ")";
    return false;
  }
  // The leading '#' makes the reader skip this line. Flushing it now reports an unwritable target
  // before the run starts.
  if (std::fputs("# Commuter Line input recording: SECONDS ACTION PATH [VALUE]\n", out_) < 0 ||
      std::fflush(out_) != 0) {
    error = printable(file) + ": cannot be written (" + std::strerror(errno) + ")";
    std::fclose(out_);
    out_ = nullptr;
    return false;
  }
  return true;
}

bool InputSink::apply(const ScriptedInput& in, double runTime, std::string& error) {
  Scene* scene = engine_.scene();
  bool ok = true;
  // Keys are handled before the scene is checked, so they can be queued while no scene is loaded.
  // For widgets, true means the action was queued; the path is not looked up here.
  if (in.action == InputAction::KeyDown || in.action == InputAction::KeyUp) {
    Key k;
    ok = keyFromName(in.path, k);
    if (ok) engine_.input().queueKey(k, in.action == InputAction::KeyDown);
    if (!ok) error = "unknown key \"" + in.path + "\"";
  } else if (!scene) {
    ok = false;
    error = "no scene";
  } else {
    // Widget input reaches the scene in the next frame, as a touch would.
    UiAction a = in.action == InputAction::Click     ? UiAction::Click
                 : in.action == InputAction::Press   ? UiAction::Press
                 : in.action == InputAction::Release ? UiAction::Release
                                                     : UiAction::Set;
    engine_.input().queueUi(a, in.path, in.value);
  }
  if (ok) write(in, runTime);
  return ok;
}

void InputSink::write(const ScriptedInput& in, double runTime) {
  if (!out_ || failed()) return;
  ScriptedInput at = in;
  // The copy gets the time the input was really applied, which may differ from the time its script
  // asked for.
  at.seconds = runTime;
  // Every line reaches the file at once: a run that is killed keeps its
  // inputs up to there.
  if (std::fprintf(out_, "%s\n", formatInput(at).c_str()) < 0 || std::fflush(out_) != 0)
    fail("the recording could not be written");
}

}  // namespace cl::app
