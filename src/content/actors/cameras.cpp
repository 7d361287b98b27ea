// Camera settings: the driving camera's offset behind the engine, and where
// the camera of the intermediate stop stands and looks.
#include "cameras/plain_follow_camera.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"

namespace cl::content::actors {

namespace {

struct FollowCamera {
  Vec3 offset{0, 7, -22};
};

void buildFollow(ActorContext& c, const FollowCamera& f) {
  if (auto* follow = c.cameras->main->get<PlainFollowCamera>()) follow->offset = f.offset;
}

struct ExitCamera {
  Vec3 position, lookAt;
};

void buildExit(ActorContext& c, const ExitCamera& e) {
  c.cameras->exit->setPosition(e.position);
  c.cameras->exit->setRotation(Quat::lookRotation(e.lookAt - e.position));
}

}  // namespace

ActorKind followCameraKind() {
  return actorKind<FollowCamera, buildFollow>(
      "followCamera", "The driving camera's place relative to the engine.", ActorStage::Cameras, 1,
      {pointField("offset", &FollowCamera::offset, "offset in the engine's frame").need()});
}

ActorKind exitCameraKind() {
  return actorKind<ExitCamera, buildExit>(
      "exitCamera",
      "The camera shown while the doors are open at the first intermediate stop (by default it "
      "looks at that station's platform; later stops have cameras of their own).",
      ActorStage::Cameras, 1,
      {pointField("position", &ExitCamera::position, "where the camera stands").need(),
       pointField("lookAt", &ExitCamera::lookAt, "the point it looks at").need()});
}

}  // namespace cl::content::actors
