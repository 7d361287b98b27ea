// A train standing on the line: a solid body tagged "trainCol" that wrecks
// the player's train when it runs into it.
#include "common/tags.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "platform/physics.h"

namespace cl::content::actors {

namespace {

struct StabledTrain {
  std::string name;
  std::string track;
  double at = 0;
};

// Solid bodies that overlap each other cost the physics a contact every
// step for as long as they stand there, so stabled trains keep at least a
// train's length apart: the cost stays linear in their number.
constexpr float kMinApart = 17;

void build(ActorContext& c, const StabledTrain& h) {
  const BuildKit& k = c.kit;
  k.checked(h.track, h.at, c.field + ".at");
  Vec3 at = k.net.position(k.track(h.track), h.at);
  for (Object* other : k.scene.roots())
    if (other->compareTag(tags::TrainCol) && distance(other->position(), at) < kMinApart)
      k.fail(c.field + ".at", "a place at least 17 units from every other stabled train (\"" +
                                  other->name() + "\" stands nearer)");
  Object& o = k.scene.create(h.name);
  o.setTag(tags::TrainCol);
  k.place(o, h.track, h.at);
  // A body the physics moves with the game (it stands still): the player
  // train, also moved by the game, meets it as a solid.
  auto& body = o.add<Rigidbody>();
  body.isKinematic = true;
  body.useGravity = false;
  auto& box = o.add<BoxCollider>();
  box.center = {0, 2.1f, 0};
  box.size = {3.2f, 4.2f, 16};
  part(k.scene, &o, "Body", Shape::Box, {0, 2.2f, 0}, {3.1f, 3.4f, 16}, {0.55f, 0.2f, 0.15f, 1},
       "train");
  part(k.scene, &o, "Stripe", Shape::Box, {0, 1.6f, 0}, {3.15f, 0.5f, 16.05f},
       {0.9f, 0.8f, 0.2f, 1}, "stripe");
}

}  // namespace

ActorKind stabledTrainKind() {
  return actorKind<StabledTrain, build>(
      "stabledTrain",
      "A train standing on the line, a solid body tagged \"trainCol\"; stabled trains stand at "
      "least 17 units apart.",
      ActorStage::Line, 32,
      {withDefault(textField("name", &StabledTrain::name, "the object's name"), "StabledTrain"),
       textField("track", &StabledTrain::track, "the track it stands on")
           .need()
           .naming(NameOf::Track),
       numberField("at", &StabledTrain::at, 0, kMaxDistance, "distance along the track").need()});
}

}  // namespace cl::content::actors
