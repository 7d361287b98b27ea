// One level driven whole by the autopilot, headless, on a store of its own:
// the start of the tests that play levels through to their end.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/options.h"
#include "app/runner.h"

namespace cl::app {

// Starts `session` on `level` with the autopilot and its store in
// `dataDir`; false, with the test failed, when it cannot start.
inline bool startAutopilot(Session& session, int level, const std::filesystem::path& dataDir) {
  Options o;
  o.headless = o.autopilot = o.quiet = true;
  o.level = level;
  o.dataDir = dataDir.string();
  std::string error;
  if (session.init(o, error)) return true;
  ADD_FAILURE() << error;
  return false;
}

}  // namespace cl::app
