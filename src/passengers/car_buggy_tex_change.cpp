/*
 * Each enable points TempMat at one of the component's own materials and assigns it to the
 * object's renderer, if present.
 */
#include "passengers/car_buggy_tex_change.h"

#include "common/preference_keys.h"
#include "platform/engine.h"

namespace cl {

void CarBuggyTexChange::onEnable() {
  auto& prefs = engine().prefs();
  prefs.writeInt(prefkeys::PassTrainDb.name, 1);
  TempMat = prefs.readInt(prefkeys::PassTrainDb.name) == 0 ? &PassCar1 : &PassCar2;
  if (Renderer* r = object().get<Renderer>()) r->material = *TempMat;
}

}  // namespace cl
