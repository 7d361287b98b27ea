// A river or waterfall: a flat shape whose water texture scrolls on the
// game clock.
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "traffic/scenery_movers.h"

namespace cl::content::actors {

namespace {

// One level-file entry fills these values through the member pointers in waterKind. The initial
// values here repeat the defaults listed there, so change both together.
struct Water {
  std::string name;
  Vec3 position, size{20, 0.1f, 100}, rotation;
  double horizontal = 0.25, vertical = 0.25;
};

// The box becomes a child of c.scenery, so position and rotation are relative to that parent.
void build(ActorContext& c, const Water& w) {
  Object& o = part(c.kit.scene, c.scenery, w.name, Shape::Box, w.position, w.size,
                   {0.2f, 0.45f, 0.7f, 1}, "water");
  o.setLocalRotation(Quat::fromEuler(w.rotation));
  // part sets the material's name and colour but not its texture, so the scrolling image has to be
  // named separately here.
  o.get<Renderer>()->material.texture = "water";
  auto& mover = o.add<WaterFallmOVE>();
  // The field's range of -10 to 10 keeps the narrowing to float harmless. At the default 0.25, one
  // full texture width passes in four seconds.
  mover.horizontalScrollSpeed = static_cast<float>(w.horizontal);
  mover.verticalScrollSpeed = static_cast<float>(w.vertical);
}

}  // namespace

ActorKind waterKind() {
  return actorKind<Water, build>(
      "water", "A river or waterfall whose water scrolls on the game clock.", ActorStage::Scenery,
      64,
      {withDefault(textField("name", &Water::name, "the object's name"), "Water"),
       pointField("position", &Water::position, "where its centre is").need(),
       withDefault(sizeField(&Water::size), Vec3{20, 0.1f, 100}),
       withDefault(rotationField(&Water::rotation), Vec3{}),
       withDefault(numberField("horizontal", &Water::horizontal, -10, 10,
                               "scroll speed across, texture widths per second"),
                   0.25),
       withDefault(numberField("vertical", &Water::vertical, -10, 10,
                               "scroll speed along, texture heights per second"),
                   0.25)});
}

}  // namespace cl::content::actors
