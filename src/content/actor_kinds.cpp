// The registry of actor kinds. Adding a kind: one file in actors/ and one
// line here.
#include "content/actor_kind.h"
#include "content/actors/kinds.h"

namespace cl::content {

const std::vector<ActorKind>& actorKinds() {
  static const std::vector<ActorKind> kinds = [] {
    using namespace actors;
    return std::vector<ActorKind>{
        zoneKind(), stabledTrainKind(), crossingKind(), sceneryKind(), treesKind(),
        followCameraKind(), exitCameraKind(), walkerKind(),
        // trains of the races and oncoming trains
        rivalTrainKind(), oncomingTrainKind(), raceMarkerKind(), startLampsKind(), fogKind(),
        // cameras
        introCameraKind(), exitShotKind(), orbitCameraKind(), cabinCameraKind(), carCameraKind(),
        // road traffic and wildlife
        crossingCarsKind(), roadLoopKind(), deerKind(), helicopterKind(), waterKind(),
        navVehicleKind(),
        // station props
        luggageBuggyKind(), pushedJeepKind(), rollingWagonKind(),
        // the first drive's tutorial
        tutorialKind()};
  }();
  return kinds;
}

const ActorKind* findActorKind(const std::string& name) {
  for (const ActorKind& k : actorKinds())
    if (k.name == name) return &k;
  return nullptr;
}

std::string actorKindNames() {
  std::string names;
  for (const ActorKind& known : actorKinds()) names += (names.empty() ? "" : ", ") + known.name;
  return names;
}

const ItemKinds& actorItemKinds() {
  static const ItemKinds kinds{
      [](const std::string& name) -> const ItemKind* { return findActorKind(name); },
      actorKindNames,
      [](void* list, const ItemKind& kind, std::shared_ptr<void> data) {
        // Every kind the reader finds is one of the registry's.
        static_cast<std::vector<ActorDef>*>(list)->push_back(
            {static_cast<const ActorKind*>(&kind), std::move(data)});
      }};
  return kinds;
}

}  // namespace cl::content
