/*
 * Reads, builds and checks a level once and keeps the outcome in its entry. check does the work on
 * its first call for a level; data and error only report what it stored and never start a check,
 * so check has to come first. One mutex guards the outcomes, while hasFile is fixed at
 * construction and read without it.
 */
#include "app/level_library.h"

#include <filesystem>

#include "content/level_builder.h"
#include "content/level_checker.h"
#include "content/route.h"

namespace cl::app {

// `out` is written only after everything has passed, so a failure leaves the caller's data as it
// was.
bool checkLevelFile(Engine& engine, int level, content::LevelData& out, std::string& error) {
  const std::string file = content::levelFilePath(level);
  content::LevelData data;
  if (!content::loadLevelFile(file, data, error)) return false;
  if (data.level != level) {
    error =
        file + ": level: expected " + std::to_string(level) + ", got " + std::to_string(data.level);
    return false;
  }
  {
    // The walkers' navigation mesh is left out: nothing checks it.
    Scene scratch(engine, "check", sceneOfLevel(level));
    if (!content::buildLevel(scratch, data, error, /*withNavigation=*/false)) return false;
    content::Route route;
    if (!content::planRoute(scratch, data, route, error)) return false;
    auto problems = content::checkLevelScene(scratch);
    if (!problems.empty()) {
      error = file + ": the built level breaks a rule: " + problems.front();
      return false;
    }
  }
  out = std::move(data);
  return true;
}

LevelLibrary::LevelLibrary() {
  for (int level = 1; level <= kLevelCount; ++level) {
    std::error_code ec;
    // With an error code passed in, a path that cannot be examined gives false instead of
    // throwing, and the level counts as having no file.
    entries_[level - 1].hasFile = std::filesystem::exists(content::levelFilePath(level), ec);
  }
}

bool LevelLibrary::hasFile(int level) const {
  return isLevelNumber(level) && entries_[level - 1].hasFile;
}

bool LevelLibrary::check(int level, std::string& error) {
  if (!isLevelNumber(level)) {
    error = "level " + std::to_string(level) + ": expected a level number 1 to " +
            std::to_string(kLevelCount);
    return false;
  }
  // Held through the whole build, so a second thread asking meanwhile waits for the outcome
  // instead of building again.
  std::lock_guard<std::mutex> lock(mutex_);
  Entry& e = entries_[level - 1];
  if (!e.checked) {
    e.checked = true;
    if (!e.hasFile)
      e.error = "level " + std::to_string(level) + " has no level file yet (" +
                content::levelFilePath(level) + ")";
    else
      e.good = checkLevelFile(scratch_, level, e.data, e.error);
  }
  error = e.error;
  return e.good;
}

const content::LevelData* LevelLibrary::data(int level) const {
  if (!isLevelNumber(level)) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  const Entry& e = entries_[level - 1];
  // The pointer is used after the lock is gone: a checked entry is not written again and lives as
  // long as the library.
  return e.good ? &e.data : nullptr;
}

std::string LevelLibrary::error(int level) const {
  if (!isLevelNumber(level)) return {};
  std::lock_guard<std::mutex> lock(mutex_);
  return entries_[level - 1].error;
}

}  // namespace cl::app
