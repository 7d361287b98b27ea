// Boarding passengers: a figure that walks from the platform to the open
// doors, sits down and keeps turned toward a point while seated. Its route
// is advanced by the waypoint markers of its family, trigger volumes at the
// route points that count a walker of that family on when it enters them.
//
// The four families differ only by their tag, their marker and, for the
// fourth, by taking the seat on arrival (see BoardingFamily); one walker and
// one marker implementation serve them all.
#pragma once

#include "passengers/walker_waypoint.h"
#include "platform/animation.h"
#include "platform/scene.h"

namespace cl {

struct BoardingFamily {
  const char* tag;      // the tag its markers count
  bool seatsOnArrival;  // step 6 when it lands on Target5, without a marker
};

class BoardingWalker : public Component {
 public:
  enum PlayAnim : int { IdleAnim = 0, WalkAnim = 1, ChnagetoSitAnim = 2, SitAnim = 3 };

  Ref<Object> Target1, Target2, Target3, Target4, Target5;
  Ref<Object> SitLook;
  float speed = 0.0f;
  int counter = 0;  // 1..5 heading for Target1..Target5, 6 seated

  const BoardingFamily& family() const { return family_; }
  PlayAnim currentState() const { return CurrentState; }

  void onStart() override;
  void onFrame() override;
  // Shown, it is one of the walkers the scene's waypoint markers meet.
  void onEnable() override;
  void onDisable() override;

 protected:
  explicit BoardingWalker(const BoardingFamily& family) : family_(family) {}

 private:
  const BoardingFamily& family_;
  Ref<Animator> anim;
  PlayAnim CurrentState = IdleAnim;
  int params_[4] = {-1, -1, -1, -1};  // "Idle", "Walk", "ChangetoSit", "Sit"
  bool listed_ = false;
};

extern const BoardingFamily kBoardingFamily1, kBoardingFamily2, kBoardingFamily3, kBoardingFamily4;

class Character1Enter final : public BoardingWalker {
 public:
  Character1Enter() : BoardingWalker(kBoardingFamily1) {}
  static const char* familyTag() { return kBoardingFamily1.tag; }
};
class Character2Enter final : public BoardingWalker {
 public:
  Character2Enter() : BoardingWalker(kBoardingFamily2) {}
  static const char* familyTag() { return kBoardingFamily2.tag; }
};
class Character3Enter final : public BoardingWalker {
 public:
  Character3Enter() : BoardingWalker(kBoardingFamily3) {}
  static const char* familyTag() { return kBoardingFamily3.tag; }
};
class Character4Enter final : public BoardingWalker {
 public:
  Character4Enter() : BoardingWalker(kBoardingFamily4) {}
  static const char* familyTag() { return kBoardingFamily4.tag; }
};

class PassEnter1Waypoint final : public WalkerWaypoint<Character1Enter> {};
class PassEnter2Waypoint final : public WalkerWaypoint<Character2Enter> {};
class PassEnter3Waypoint final : public WalkerWaypoint<Character3Enter> {};
class PassEnter4Waypoint final : public WalkerWaypoint<Character4Enter> {};

}  // namespace cl
