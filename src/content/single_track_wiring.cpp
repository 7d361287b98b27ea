// The single-track section: a level with a "CollScript2" zone gets the
// train's second event handler (off until that zone switches it on) and the
// driving display's track-change buttons, each bound to the junction it
// switches. Levels without the zone get neither.
#include <algorithm>

#include "common/tags.h"
#include "content/build_parts.h"
#include "content/level_builder.h"
#include "train/track_change_switch.h"
#include "train/train_collision_script.h"
#include "train/train_collision_script2.h"

namespace cl::content {

namespace {

bool hasZone(const Scene& scene, const char* tag) {
  const Object* zones = scene.find("Zones");
  if (!zones) return false;
  const auto& c = zones->children();
  return std::any_of(c.begin(), c.end(), [&](const Object* o) { return o->tag() == tag; });
}

// A hidden button above the lever, bound to send the train onto `junction`'s
// branch.
Object& switchButton(Scene& scene, Object* parent, std::string name, Object* junction) {
  Button& b =
      hudButton(scene, parent, std::move(name), "hud.trackChange", {0.5f, 0}, {0, 270}, {320, 80});
  auto& action = b.object().add<TrackChangeSwitch>();
  action.Junction = junction ? junction->get<TrackJunction>() : nullptr;
  b.onClick.push_back(Binding::to(action, &TrackChangeSwitch::Switch_Click));
  b.object().hide();
  return b.object();
}

// The second handler takes the main one's references, which are complete
// once the traffic and the oncoming trains are wired.
void copyReferences(const TrainCollisionScript& from, TrainCollisionScript2& to) {
  to.TrainsplineController = from.TrainsplineController;
  to.SpeedLimitUI = from.SpeedLimitUI;
  to.StationCrossUI = from.StationCrossUI;
  to.TrackBusyUI = from.TrackBusyUI;
  to.TrainManager = from.TrainManager;
  to.AiTrainManager = from.AiTrainManager;
  to.DupPlayerTrainPos = from.DupPlayerTrainPos;
  to.DupAITrainPos = from.DupAITrainPos;
  to.Metal_effectPrefab = from.Metal_effectPrefab;
  to.MetalEffectPos = from.MetalEffectPos;
  to.MetalSound = from.MetalSound;
  to.AICarScriptArray = from.AICarScriptArray;
  to.DeerRunArray = from.DeerRunArray;
  to.TrainAiControllerzzScript = from.TrainAiControllerzzScript;
}

}  // namespace

void wireSingleTrack(const BuildKit& kit, const TrackParts& tracks, const HudCanvas& hud) {
  Scene& scene = kit.scene;
  const auto& defs = kit.level.junctions;
  if (!hasZone(scene, tags::CollScript2)) {
    for (size_t i = 0; i < defs.size(); ++i)
      if (!defs[i].byLever())
        kit.fail("junctions[" + std::to_string(i) + "].switchedBy",
                 "\"lever\" in a level without a \"CollScript2\" zone (the buttons belong to "
                 "the single-track section)");
    return;
  }
  TrainCollisionScript* main = first<TrainCollisionScript>(scene);
  if (!main) return;
  auto& second = main->object().add<TrainCollisionScript2>();
  copyReferences(*main, second);
  second.setEnabled(false);
  main->CollisionScript2 = &second;

  Object& buttons = scene.create("TrackChangeButtons", hud.drivingPanel);
  int n = 0;
  for (size_t i = 0; i < defs.size() && i < tracks.junctions.size(); ++i) {
    if (defs[i].switchedBy == tags::TrackChange) {
      if (second.TrackChangeRightButton)
        kit.fail("junctions[" + std::to_string(i) + "].switchedBy",
                 "at most one junction switched by the \"TrackChange\" button");
      second.TrackChangeRightButton =
          &switchButton(scene, hud.drivingPanel, "TrackChangeRight", tracks.junctions[i]);
    } else if (defs[i].switchedBy == tags::TrackChnage1) {
      second.TrackChangeButtons.push_back(
          &switchButton(scene, &buttons, "Button" + std::to_string(++n), tracks.junctions[i]));
    }
  }
}

}  // namespace cl::content
