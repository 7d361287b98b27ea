/*
 * Builds a scene from level data in fixed steps, where later ones use what earlier ones made: the
 * cameras need the train rig and the stations, and the wiring needs tracks, canvas, train and
 * cameras. The level's actors are not built in one go but stage by stage, through one shared
 * context. A step that throws ends the build, and its exception becomes the error text.
 */
#include "content/level_builder.h"

#include <cstdio>
#include <filesystem>

#include "common/assets_directory.h"
#include "content/build_parts.h"
#include "platform/navigation.h"
#include "platform/physics.h"

namespace cl::content {

namespace {

const Color kGrass{0.33f, 0.55f, 0.25f, 1};

}  // namespace

void buildActors(const BuildKit& kit, ActorStage stage, ActorContext& context) {
  const auto& actors = kit.level.actors;
  for (size_t i = 0; i < actors.size(); ++i) {
    const ActorDef& a = actors[i];
    // Entries keep their list order within a stage; one without a kind is skipped in every stage.
    if (!a.kind || a.kind->stage != stage) continue;
    context.field = "actors[" + std::to_string(i) + "]";
    a.kind->build(context, a.data.get());
  }
}

bool buildLevel(Scene& scene, const LevelData& level, std::string& error, bool withNavigation) {
  try {
    PhysicsWorld::of(scene);
    BuildKit kit{scene, TrackNetwork::of(scene), level};
    TrackParts tracks = buildTracks(kit);
    HudCanvas hud = buildHudCanvas(scene);
    TrainRig train = buildTrainRig(kit);
    StationParts stations = buildStations(kit);

    // The null pointers are filled in as the build goes on, each before the stage of its name:
    // zones before Line, cameras before Cameras, scenery before Scenery.
    ActorContext context{kit, "", nullptr, nullptr, nullptr};
    context.zones = &scene.create("Zones");
    buildActors(kit, ActorStage::Line, context);

    Cameras cameras = buildCameras(kit, train, stations);
    context.cameras = &cameras.rig;
    buildActors(kit, ActorStage::Cameras, context);

    context.scenery = &scene.create("Scenery");
    part(scene, context.scenery, "Ground", Shape::Plane, {0, -0.3f, 0}, {8000, 1, 8000}, kGrass,
         "grass");
    buildActors(kit, ActorStage::Scenery, context);

    wireControllers(kit, tracks, stations, hud, train, cameras);
    wireCameras(kit, hud, train, stations, cameras);
    buildActors(kit, ActorStage::Passengers, context);
    wireRace(kit);
    wireSingleTrack(kit, tracks, hud);
    // The navigation mesh of the walkable surfaces, ready before the first
    // step for the level's agents (buggies, yard vehicles); a level without
    // agents has nothing to steer over it and builds none.
    if (withNavigation && !scene.componentsOf<NavMeshAgent>().empty()) {
      Navigation& nav = Navigation::of(scene);
      if (level.level > 0) nav.bakedTilesFile = navBakeFilePath(level.level);
      nav.build();
    }
  } catch (const BuildError& e) {
    error = e.message;
    return false;
  } catch (const std::exception& e) {
    // A BuildError's message is passed on as it stands; other exceptions get the file name put in
    // front.
    error = level.file + ": " + e.what();
    return false;
  }
  return true;
}

std::string navBakeFileName(int level) {
  char name[32];
  std::snprintf(name, sizeof name, "level%02d.nav", level);
  return name;
}

std::string navBakeFilePath(int level) {
  return (std::filesystem::path(assetsDirectory()) / "nav" / navBakeFileName(level)).string();
}

}  // namespace cl::content
