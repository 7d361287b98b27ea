// A helicopter hovering over a car (or any object) of the level, found by
// its scene path.
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "content/sound_parts.h"
#include "traffic/scenery_movers.h"

namespace cl::content::actors {

namespace {

struct Helicopter {
  std::string name;
  std::string follows;
  const AudioClip* sound = nullptr;
};

// Places the helicopter over an object that already exists. It hangs under the scenery group, not
// under that object, so it inherits no movement from it and relies on HeliFollow.
void build(ActorContext& c, const Helicopter& h) {
  Scene& scene = c.kit.scene;
  // The lookup sees only what has been built so far, so the followed object must come from an
  // earlier stage or an earlier actor.
  Object* car = scene.findAny(h.follows);
  if (!car) c.kit.fail(c.field + ".follows", "the scene path of an object built before it");
  Object& heli = scene.create(h.name, c.scenery);
  // Only x and z come from the followed object; y is the fixed height itself.
  heli.setPosition({car->position().x, HeliFollow::kHeight, car->position().z});
  heli.add<HeliFollow>().Enemycar = car;
  placedLoop(heli, h.sound);
  const Color paint{0.15f, 0.25f, 0.45f, 1};
  part(scene, &heli, "Cabin", Shape::Sphere, {0, 0, 0.3f}, {1.8f, 1.6f, 2.4f}, paint, "heli");
  // The tail runs from z -3.9 to -0.9, meeting the back of the cabin at 0.3 - 1.2 = -0.9.
  part(scene, &heli, "Tail", Shape::Box, {0, 0.2f, -2.4f}, {0.3f, 0.3f, 3}, paint, "heli");
  // Two crossed bars, 7 long, form the rotor at y 1.0, clear of the cabin's top at 0.8.
  part(scene, &heli, "Rotor", Shape::Box, {0, 1.0f, 0}, {0.2f, 0.05f, 7}, {0.1f, 0.1f, 0.1f, 1},
       "steel");
  part(scene, &heli, "Rotor", Shape::Box, {0, 1.0f, 0}, {7, 0.05f, 0.2f}, {0.1f, 0.1f, 0.1f, 1},
       "steel");
}

}  // namespace

ActorKind helicopterKind() {
  return actorKind<Helicopter, build>(
      "helicopter", "A helicopter hovering 10.517 units up over an object, facing its way.",
      ActorStage::Scenery, 16,
      {withDefault(textField("name", &Helicopter::name, "the object's name"), "Helicopter"),
       textField("follows", &Helicopter::follows,
                 "scene path of what it hovers over, e.g. a road loop's \"Loop/Car1\"")
           .need(),
       clipField("sound", &Helicopter::sound, "helicopter.wav", "its rotors' sound, looping")});
}

}  // namespace cl::content::actors
