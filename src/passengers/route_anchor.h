// Keeps a walker's route on its coach: the route's object (parent of the
// route points and their markers) takes the coach's pose when its group is
// first shown and every frame after, so the route points stand at the doors
// and seats wherever the train stopped. When the group is first shown it
// also puts the figure at its start place on the coach. A boarder that has
// sat down (its step at `seatedStep` or beyond) moves into the route's
// object, so it rides in the coach when the train leaves.
#pragma once

#include "platform/scene.h"

namespace cl {

class RouteAnchor : public Component {
 public:
  Ref<Object> coach;
  Ref<Object> figure;
  Vec3 figureStart;           // in the coach's frame
  const int* step = nullptr;  // the walker's counter; null: never rides
  int seatedStep = 6;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;

 private:
  void follow();
  void place();
  bool riding_ = false;
};

}  // namespace cl
