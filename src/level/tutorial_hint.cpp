/*
 * Looks up textId in the stored language on each enable; an unset writer is skipped.
 */
#include "level/tutorial_hint.h"

#include "common/strings.h"
#include "menu/type_writter.h"
#include "platform/engine.h"

namespace cl {

void TutorialHint::onEnable() {
  if (TypeWritter* w = writer.get())
    w->restart(strings().text(textId, storedLanguage(engine().prefs())));
}

}  // namespace cl
