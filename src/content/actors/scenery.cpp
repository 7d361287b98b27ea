// A scenery shape: a box, cylinder, sphere or plane of a colour, placed
// freely (buildings, sheds, buffer stops).
#include "content/actors/kinds.h"
#include "content/build_kit.h"

namespace cl::content::actors {

namespace {

// Describes one primitive shape and builds it as a single part under the shared scenery object.
// The field table in sceneryKind fills the struct, and build then passes it on to part, with the
// rotation applied afterwards.
struct SceneryShape {
  Shape shape = Shape::Box;
  std::string name;
  Vec3 position, size{1, 1, 1}, rotation;
  Color color{0.6f, 0.6f, 0.6f, 1};
};

// Position and rotation are relative to the scenery parent; part takes no rotation, so it is set
// on the object it returns.
void build(ActorContext& c, const SceneryShape& s) {
  Object& o = part(c.kit.scene, c.scenery, s.name, s.shape, s.position, s.size, s.color, "scenery");
  o.setLocalRotation(Quat::fromEuler(s.rotation));
}

}  // namespace

// The shape names and Shape values pair up by position, so "cylinder" gives Shape::Cylinder; both
// lists must keep the same order.
ActorKind sceneryKind() {
  return actorKind<SceneryShape, build>(
      "scenery", "A shape of the scenery: a box, cylinder, sphere or plane.", ActorStage::Scenery,
      1000,
      {choiceField("shape", &SceneryShape::shape, {"box", "cylinder", "sphere", "plane"},
                   {Shape::Box, Shape::Cylinder, Shape::Sphere, Shape::Plane}, "the shape")
           .need(),
       withDefault(textField("name", &SceneryShape::name, "the object's name"), "Scenery"),
       pointField("position", &SceneryShape::position, "where its centre is").need(),
       withDefault(sizeField(&SceneryShape::size), Vec3{1, 1, 1}),
       withDefault(rotationField(&SceneryShape::rotation), Vec3{}),
       withDefault(colorField("color", &SceneryShape::color, "its colour"),
                   Color{0.6f, 0.6f, 0.6f, 1})});
}

}  // namespace cl::content::actors
