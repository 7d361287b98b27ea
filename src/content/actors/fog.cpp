// Weather: fog over the whole level.
#include "content/actors/kinds.h"
#include "content/build_kit.h"

namespace cl::content::actors {

namespace {

struct Fog {
  bool on = true;
};

void build(ActorContext& c, const Fog& f) {
  // Sets a value of the scene's render settings and creates no object, so there is nothing to
  // place or name.
  c.kit.scene.render().fog = f.on;
}

}  // namespace

ActorKind fogKind() {
  // The words and values of the choice pair up by position: "on" gives true, "off" gives false.
  return actorKind<Fog, build>(
      "fog", "Fog over the level (the route map clears it while it is open).", ActorStage::Scenery,
      1,
      {withDefault(choiceField("fog", &Fog::on, {"on", "off"}, {true, false}, "fog on or off"),
                   "on")});
}

}  // namespace cl::content::actors
