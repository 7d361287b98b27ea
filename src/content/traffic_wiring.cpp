// Road traffic joined to the train: the train's handler sets off every
// crossing car and deer of the level, and each crossing car's accident
// knows the running train and its wreck double.
#include "content/build_parts.h"
#include "traffic/car_driver.h"
#include "traffic/deer_run.h"
#include "traffic/traffic_car_collision.h"
#include "train/train_collision_script.h"

namespace cl::content {

void wireTraffic(Scene& scene, TrainCollisionScript& handler, const TrainRig& train) {
  for (AICarScript* car : scene.componentsOf<AICarScript>())
    handler.AICarScriptArray.push_back(car);
  for (DeerRun* deer : scene.componentsOf<DeerRun>()) handler.DeerRunArray.push_back(deer);
  for (TrafficCarCollision* accident : scene.componentsOf<TrafficCarCollision>()) {
    accident->TrainManager = train.rig;
    accident->DupPlayerTrain = train.wreck;
  }
}

}  // namespace cl::content
