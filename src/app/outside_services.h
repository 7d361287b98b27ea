// The outside services of a run: advertising (headless: logged; window: the
// game's own promotions), the remote configuration and the analytics log,
// set up from assets/ads.json and the command line.
#pragma once

#include <string>

#include "app/options.h"
#include "platform/engine.h"

namespace cl::app {

// On a bad configuration file returns false with one error line.
bool installOutsideServices(Engine& engine, const Options& options, std::string& error);

}  // namespace cl::app
