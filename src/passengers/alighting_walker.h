// Alighting passengers: a figure that starts seated, stands up after 0.8 s,
// walks off 0.8 s later along a route of three points and ends standing
// idle, turned toward its last point. Its route is advanced by the waypoint
// markers of its family. The four families differ only by their tag and
// their marker; one walker and one marker implementation serve them all.
#pragma once

#include "passengers/walker_waypoint.h"
#include "platform/animation.h"
#include "platform/scene.h"

namespace cl {

class AlightingWalker : public Component {
 public:
  enum PlayAnim : int { SitAnim = 0, ExittoStandAnim = 1, WalkAnim = 2, IdleAnim = 3 };

  Ref<Object> Target1, Target2, Target3;
  float speed = 0.0f;
  int counter = 0;  // 0 not yet walking, 1..3 heading for Target1..Target3, 4 arrived

  const char* tag() const { return tag_; }
  PlayAnim currentState() const { return CurrentState; }

  // Delayed actions it schedules for itself.
  void ChangeStateExitToStand();
  void ChangeStateWalk();

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  // Shown, it is one of the walkers the scene's waypoint markers meet.
  void onEnable() override;
  void onDisable() override;

 protected:
  explicit AlightingWalker(const char* tag) : tag_(tag) {}

 private:
  const char* tag_;
  Ref<Animator> anim;
  PlayAnim CurrentState = SitAnim;
  int params_[4] = {-1, -1, -1, -1};  // "Idle", "Walk", "ExitToStand", "Sit"
  bool listed_ = false;
};

class Character1Exit final : public AlightingWalker {
 public:
  Character1Exit() : AlightingWalker(familyTag()) {}
  static const char* familyTag() { return "PassangerExit1"; }
};
class Character2Exit final : public AlightingWalker {
 public:
  Character2Exit() : AlightingWalker(familyTag()) {}
  static const char* familyTag() { return "PassangerExit2"; }
};
class Character3Exit final : public AlightingWalker {
 public:
  Character3Exit() : AlightingWalker(familyTag()) {}
  static const char* familyTag() { return "PassangerExit3"; }
};
class Character4Exit final : public AlightingWalker {
 public:
  Character4Exit() : AlightingWalker(familyTag()) {}
  static const char* familyTag() { return "PassangerExit4"; }
};

class PassExit1Waypoint final : public WalkerWaypoint<Character1Exit> {};
class PassExit2Waypoint final : public WalkerWaypoint<Character2Exit> {};
class PassExit3Waypoint final : public WalkerWaypoint<Character3Exit> {};
class PassExit4Waypoint final : public WalkerWaypoint<Character4Exit> {};

}  // namespace cl
