// The markers of a race: "points" checkpoints counted by both trains (wide
// enough to span both lines where they run side by side, or one on each
// line where they part), the "Racewin" finish taken by whichever train gets
// there first, and the rival's "RaceTrainStop" where it halts.
#include "common/tags.h"
#include "content/actors/kinds.h"
#include "content/build_kit.h"
#include "platform/physics.h"

namespace cl::content::actors {

namespace {

struct RaceMarker {
  std::string tag;
  std::string track;
  double at = 0;
  double length = 4;
  double width = 6;
  double sideways = 0;
  std::string name;
};

const Color kPost{0.85f, 0.85f, 0.85f, 1};

void build(ActorContext& c, const RaceMarker& m) {
  const BuildKit& k = c.kit;
  Scene& scene = k.scene;
  k.checked(m.track, m.at, c.field + ".at");
  // A marker without a name takes its tag as its object name, so several unnamed ones of a kind
  // share a name.
  Object& o = scene.create(m.name.empty() ? m.tag : m.name, c.zones);
  o.setTag(m.tag);
  k.place(o, m.track, m.at, m.sideways);
  auto& box = o.add<BoxCollider>();
  box.isTrigger = true;
  box.center = {0, 2, 0};
  // The width runs across the track and the length along it. This trigger is built the same way
  // for each tag; the branches below add just the visible parts.
  box.size = {static_cast<float>(m.width), 4, static_cast<float>(m.length)};
  // The posts and boards stand 0.6 outside the trigger's edge: a width of 6 gives 3.6.
  const float half = static_cast<float>(m.width) / 2 + 0.6f;
  if (m.tag == tags::Racewin) {
    // A gantry across the lines with a chequered bar.
    for (float side : {-half, half})
      part(scene, &o, "Post", Shape::Box, {side, 3.5f, 0}, {0.35f, 7, 0.35f}, kPost, "steel");
    for (int i = 0; i < 8; ++i) {
      // Splits the bar into eight equal flags and finds the middle of each, hence the added 0.5.
      // With half at 3.6 each flag is 0.9 wide, the first is centred at -3.15 and the last at
      // 3.15, so the row ends exactly at the posts' centres.
      float x = -half + (2 * half) * (static_cast<float>(i) + 0.5f) / 8;
      bool dark = i % 2 == 0;
      part(scene, &o, "Flag", Shape::Box, {x, 7.2f, 0}, {2 * half / 8, 0.9f, 0.2f},
           dark ? Color{0.05f, 0.05f, 0.05f, 1} : Color{0.97f, 0.97f, 0.97f, 1}, "sign");
    }
  } else if (m.tag == tags::Points) {
    // The pennant and its pole stand on the right side only. The pole is at z 0.7, just past the
    // pennant's end at 0.65, so the pennant appears to fly from it.
    part(scene, &o, "Pennant", Shape::Box, {half, 2.6f, 0}, {0.15f, 0.9f, 1.3f},
         {0.2f, 0.6f, 0.95f, 1}, "sign");
    part(scene, &o, "Pole", Shape::Cylinder, {half, 1.5f, 0.7f}, {0.1f, 3.0f, 0.1f}, kPost,
         "steel");
  } else {
    // The choice field below admits three tags, so what is left for this branch is RaceTrainStop.
    part(scene, &o, "StopBoard", Shape::Box, {half, 2.2f, 0}, {0.2f, 1.4f, 1.4f},
         {0.85f, 0.1f, 0.1f, 1}, "sign");
  }
}

}  // namespace

ActorKind raceMarkerKind() {
  // The list is passed both as the words allowed in the file and as the values they stand for, so
  // the chosen word is itself the tag that build sets and compares.
  const std::vector<std::string> tagNames{tags::Points, tags::Racewin, tags::RaceTrainStop};
  return actorKind<RaceMarker, build>(
      "raceMarker",
      "A race marker: \"points\" checkpoints that both trains count for the rank, the "
      "\"Racewin\" finish (the first train to enter it takes it away) or the rival's "
      "\"RaceTrainStop\". Moved sideways and made wide, one marker spans both lines.",
      ActorStage::Line, 200,
      {choiceField("tag", &RaceMarker::tag, tagNames, tagNames, "the marker's kind").need(),
       textField("track", &RaceMarker::track, "the track it stands on")
           .need()
           .naming(NameOf::Track),
       numberField("at", &RaceMarker::at, 0, kMaxDistance, "distance along the track").need(),
       withDefault(numberField("length", &RaceMarker::length, 0.5, 100, "length along the track"),
                   4),
       withDefault(numberField("width", &RaceMarker::width, 2, 60, "width across the track"), 6),
       withDefault(numberField("sideways", &RaceMarker::sideways, -30, 30,
                               "offset of its centre to the right of the track (left below 0)"),
                   0),
       textField("name", &RaceMarker::name, "the marker object's name").showDefault("its tag")});
}

}  // namespace cl::content::actors
