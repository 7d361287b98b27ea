// Navigation: a navigation mesh over a scene's walkable surfaces and agents
// that drive over it toward a destination, steering around each other.
// Recast builds the mesh, Detour finds the paths and its crowd steers.
//
// Surfaces. A NavSurface component marks the top face of a box on its object
// (platforms, station forecourts, roads) as walkable. The mesh is built from
// every NavSurface of the scene when the level has loaded
// (Navigation::of(scene).build()), or on the first step that needs it.
// Surfaces added after the build are not in the mesh until build() runs
// again. The scene's ground is not walkable unless a surface says so.
//
// Agents. A NavMeshAgent moves its object over the mesh: it joins the crowd
// when it becomes active, at the nearest point of the mesh to its object,
// and leaves it when disabled or hidden. The crowd steps with the physics, in
// fixed steps of game time after the physics world, so agents stand still
// while the clock's rate is 0 and the same run gives the same motion. After
// each step an agent's object takes the agent's position and turns toward
// its motion at `angularSpeed`.
//
// Speed and braking. `speed` is the agent's configured maximum (what the
// game sets and reads as its speed setting); the agent accelerates at
// `acceleration` up to it. With `autoBraking` the agent slows down from the
// braking distance speed² / (2 × acceleration) before its destination and
// stops on it; switched off it keeps its full speed until the last two
// radii, where the crowd always eases in. It stops `stoppingDistance` short
// of the destination.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/navigation_bake.h"
#include "platform/scene.h"

namespace cl {

class Navigation;
namespace nav_detail {
struct NavImpl;
}

// The walkable top face of a box on its object: `center` and `size` in the
// object's local frame (scaled with it); the face at center.y + size.y / 2.
class NavSurface : public Component {
 public:
  Vec3 center;
  Vec3 size = Vec3::one();
};

// How the mesh is built: cell sizes, the agent shape it is eroded for, the
// steepest slope and highest step an agent walks, and the crowd's capacity.
struct NavBuildSettings {
  float cellSize = 0.25f;
  float cellHeight = 0.1f;
  float agentRadius = 0.4f;
  float agentHeight = 1.8f;
  float maxClimb = 0.45f;
  float maxSlopeDegrees = 40.0f;
  int tileCells = 128;  // a tile's side in cells
  int maxAgents = 256;
};

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;           // the configured maximum, units per second
  float acceleration = 8.0f;    // units per second²
  float angularSpeed = 120.0f;  // degrees per second the object turns toward its motion
  float radius = 0.5f;
  float height = 2.0f;
  float stoppingDistance = 0.0f;
  bool autoBraking = true;
  bool updateRotation = true;
  bool isStopped = false;  // holds the agent where it is, keeping its destination

  // Sets the destination (the nearest point of the mesh to `point`); false
  // when there is no mesh point near it. The agent plans at its next step.
  bool setDestination(const Vec3& point);
  // The destination last set, or the object's position when none was.
  Vec3 destination() const;
  bool hasDestination() const { return hasDestination_; }
  // Forgets the destination; the agent comes to rest.
  void resetPath();
  // The agent's velocity after the last step.
  Vec3 velocity() const { return velocity_; }
  // The straight-line distance left to the destination (0 without one).
  float remainingDistance() const;
  // In the crowd, on the mesh.
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Puts the agent at the mesh point nearest `point` at once.
  bool warp(const Vec3& point);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  ~NavMeshAgent() override;

 private:
  friend struct nav_detail::NavImpl;
  friend class Navigation;
  Navigation* nav_ = nullptr;
  int crowdIndex_ = -1;
  bool hasDestination_ = false;
  bool destinationDirty_ = false;
  Vec3 destination_;
  Vec3 velocity_;
};

class Navigation final : public SceneSystem {
 public:
  explicit Navigation(Scene& scene);
  ~Navigation() override;
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // The scene's navigation, made on first use.
  static Navigation& of(Scene& scene);

  NavBuildSettings settings;
  // A file of tiles baked ahead (navigation_bake.h), or empty. A build loads
  // its tiles when the file's key matches what the build would read, and
  // builds them otherwise; a malformed file is one error on the log.
  std::string bakedTilesFile;

  // Builds the mesh from the scene's NavSurface components; false with a
  // one-line reason when nothing walkable was found or Recast failed.
  // Agents already in the crowd are placed again on the new mesh.
  bool build(std::string* error = nullptr);
  // Builds the mesh afresh, never from the baked file, and hands back its
  // tiles as packed, with their key: what a baked file holds.
  bool bake(NavBake& out, std::string* error = nullptr);
  // The last build took its tiles from the baked file.
  bool loadedBake() const;
  // Every tile of the mesh as it stands, linked to its neighbours, in the
  // mesh's tile order.
  std::vector<std::vector<unsigned char>> tileBytes() const;
  bool built() const;
  size_t tileCount() const;
  size_t polygonCount() const;

  // The mesh point nearest `point` within `reach` units horizontally and
  // vertically; false when there is none.
  bool nearestPoint(const Vec3& point, Vec3& out, float reach = 4.0f) const;
  // The corners of the shortest path between the mesh points nearest `from`
  // and `to`, both ends included; false when they are not connected.
  bool findPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const;

  size_t agentCount() const;
  void physicsStep(float dt) override;

 private:
  friend class NavMeshAgent;
  bool buildMesh(std::string* error, NavBake* capture);
  std::unique_ptr<nav_detail::NavImpl> impl_;
};

}  // namespace cl
