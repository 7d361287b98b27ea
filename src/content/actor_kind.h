// Actors: the things a level places along its line (zones, hazards,
// crossings, scenery, trees, camera settings). Each kind is one file that
// declares one table of its fields and one builder function, and registers
// them in actor_kinds.cpp; the reader, the checks, the format reference and
// the schema know kinds only through this registry.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/field_table.h"
#include "content/level_bounds.h"

namespace cl::content {

struct ActorContext;

// When a kind is built, relative to the fixed parts of a level: along the
// line after the stations, as camera settings once the cameras exist, as
// scenery after the ground, or as passengers once their groups exist.
enum class ActorStage { Line, Cameras, Scenery, Passengers };

// The reader knows a kind by its name, count and table; the builder by its
// stage and builder function.
struct ActorKind : ItemKind {
  ActorStage stage = ActorStage::Line;
  void (*build)(ActorContext& context, const void* data) = nullptr;
};

// One actor of a level file: its kind and its data, read by the kind's table.
struct ActorDef {
  const ActorKind* kind = nullptr;
  std::shared_ptr<const void> data;
  template <class T>
  const T& as() const {
    return *static_cast<const T*>(data.get());
  }
};

// Every registered kind, in the order the reference lists them.
const std::vector<ActorKind>& actorKinds();
const ActorKind* findActorKind(const std::string& name);
// The kinds' names in registry order, joined with ", " (for error lines).
std::string actorKindNames();
// The registry as the reader of an Actors field takes it.
const ItemKinds& actorItemKinds();

// Registers a kind whose data is a `T` and whose builder takes one.
template <class T, void (*Build)(ActorContext&, const T&)>
ActorKind actorKind(std::string name, std::string description, ActorStage stage, int maxCount,
                    std::vector<Field> fields) {
  ActorKind k;
  k.name = std::move(name);
  k.description = std::move(description);
  k.stage = stage;
  k.maxCount = maxCount;
  k.fields.name = k.name;
  k.fields.description = k.description;
  k.fields.fields = std::move(fields);
  k.make = [] { return std::shared_ptr<void>(std::make_shared<T>()); };
  k.build = [](ActorContext& c, const void* d) { Build(c, *static_cast<const T*>(d)); };
  return k;
}

// An actor made in code (tests, tools): the kind by name and its data.
template <class T>
ActorDef makeActor(const std::string& kind, T data) {
  return {findActorKind(kind), std::make_shared<const T>(std::move(data))};
}

}  // namespace cl::content
