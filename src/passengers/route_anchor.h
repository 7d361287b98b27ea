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
  // What the route followed last: the coach's pose, its parent's, and the
  // local pose that gave it.
  struct Followed {
    Vec3 coachPosition;
    Quat coachRotation;
    Vec3 parentPosition;
    Quat parentRotation;
    Vec3 parentScale;
    Vec3 local;
    Quat localRotation;
    const Object* parent;
  };
  static_assert(sizeof(Followed) == 24 * sizeof(float) + sizeof(const Object*),
                "compared byte for byte: no padding");
  void follow();
  void place();
  bool riding_ = false;
  bool followed_ = false;
  Followed last_{};
  // The coach and the pose stamps (its and the route's) when last found
  // where the route had left them.
  bool unmoved_ = false;
  const Object* followedCoach_ = nullptr;
  uint32_t coachStamp_ = 0, stamp_ = 0;
};

}  // namespace cl
