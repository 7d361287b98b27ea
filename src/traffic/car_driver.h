// The road car's driver: it steers a physics car along a looped route of
// waypoints, holds it at or below its top speed and brakes when one of its
// three forward rays meets another car or a stop marker. Two kinds share the
// one algorithm and differ only by their row of the member table:
// `FollowScript`, the road car that also yields to the player's train and
// sounds its horn at it, and `AICarScript`, the crossing car that other
// components enable and disable.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace cl {

// What tells the two drivers apart.
struct DriverMembers {
  float startTorque;  // requiredmaxtorque at first activation
  bool seesPlayer;    // the rays brake for the object tagged "Player"
  bool hornAtPlayer;  // the centre ray's "Player" hit sounds the horn
};
inline constexpr DriverMembers kFollowScriptMembers{500.0f, true, true};
inline constexpr DriverMembers kAICarScriptMembers{1500.0f, false, false};

class CarDriver : public Component {
 public:
  std::vector<Ref<Object>> path;
  Ref<Object> PathGroup;
  float maxSteer = 20.0f;
  int currentPathobj = 0;
  float distFrompath = 0.0f;
  float maxTorque = 0.0f;
  float currentSpeed = 0.0f;
  float topSpeed = 0.0f;
  float decellerationSpeed = 0.0f;
  bool inSector = false;
  float sensorPlace = 0.0f;
  float sensorLength = 5.0f;
  float frontSensorstartpoint = 4.19f;
  float frontSensorSideDist = 1.28f;
  int flag = 0;
  bool reversing = false;
  Ref<WheelCollider> wheelFL, wheelFR, wheelRL, wheelRR;
  Vec3 centerOfmass;
  bool Increase = false;
  float requiredmaxtorque = 0.0f;

  const DriverMembers& members() const { return members_; }

  // The four steps of a frame, in this order, and the route's builder.
  void GetPath();
  void GetSteer();
  void Move();
  void Sensors();
  void SetTorque();

  // The speed measure: radius × 6 × rpm × 60 / 2000, rounded to the
  // nearest whole number, halves to the even neighbour. About 1.72 per unit
  // per second of ground speed, whatever the radius.
  static float speedMeasure(float radius, float rpm);

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(Object& other) override;

 protected:
  explicit CarDriver(const DriverMembers& members) : members_(members) {}
  // The centre ray met the player's train (drivers that sound a horn).
  virtual void hornAtPlayer() {}

 private:
  void brakeAll(float torque);
  bool reacts(const Object& hit) const;

  const DriverMembers& members_;
  PhysicsWorld* world_ = nullptr;  // the scene's, found at first activation
  float v_ = 0.0f;                 // this frame's speed, shared by Move and SetTorque
};

class FollowScript final : public CarDriver {
 public:
  FollowScript() : CarDriver(kFollowScriptMembers) {}
  const AudioClip* HornSound = nullptr;
  bool HornPlayBool = true;
  void HornPlayAgain();

 protected:
  void hornAtPlayer() override;
};

class AICarScript final : public CarDriver {
 public:
  AICarScript() : CarDriver(kAICarScriptMembers) {}
};

}  // namespace cl
