/*
 * Shows one of two panels according to a stored number: 0 brings up the agreement, any other value
 * the main menu.
 */
#include "menu/agreement_gate.h"

#include <string>

#include "common/preference_keys.h"
#include "common/scene_helpers.h"
#include "platform/advertising.h"
#include "platform/engine.h"

namespace cl {

void handler::onCreate() {
  engine().log().info(std::to_string(engine().prefs().readInt(prefkeys::panel.name)));
}

void handler::onStart() {
  gate();
}

void handler::onEnable() {
  // The choice is read again on each enable, so it follows the stored value.
  gate();
}

void handler::gate() {
  const bool accepted = engine().prefs().readInt(prefkeys::panel.name) != 0;
  setShown(agreement, !accepted);
  setShown(main_menu, accepted);
}

void handler::yes() {
  if (AdService* ads = engine().ads()) ads->start(true);
  hide(agreement);
  engine().prefs().writeInt(prefkeys::panel.name, 1);
  show(main_menu);
}

}  // namespace cl
