/*
 * Builds three fixed controllers, each a list of clips followed by transitions that name clips by
 * their place in that list. Each is a function-local static, built on the first call and shared by
 * every later caller, so the returned references stay valid until the program ends.
 */
#include "passengers/figure_animations.h"

namespace cl {

namespace {

using T = AnimationTransition;

}  // namespace

// Reordering the clips means renumbering the transitions: "ChangetoSit" reaches SitDown because it
// is entry 2, counting from 0.
const AnimationController& boardingFigureController() {
  static const AnimationController c{"BoardingFigure",
                                     {{"Idle", 2.0f, true},
                                      {"Walk", 1.0f, true},
                                      {"SitDown", 1.2f, false},
                                      {"Seated", 4.0f, true}},
                                     {{T::kAnyClip, 0, "Idle", true, 0.2f},
                                      {T::kAnyClip, 1, "Walk", true, 0.2f},
                                      {T::kAnyClip, 2, "ChangetoSit", true, 0.25f},
                                      {T::kAnyClip, 3, "Sit", true, 0.3f}}};
  return c;
}

// The clip order differs from the boarding figure's, so "Sit" leads to entry 0 here and to entry 3
// there.
const AnimationController& alightingFigureController() {
  static const AnimationController c{"AlightingFigure",
                                     {{"Seated", 4.0f, true},
                                      {"ExitToStand", 0.8f, false},
                                      {"Walk", 1.0f, true},
                                      {"Idle", 2.0f, true}},
                                     {{T::kAnyClip, 0, "Sit", true, 0.2f},
                                      {T::kAnyClip, 1, "ExitToStand", true, 0.2f},
                                      {T::kAnyClip, 2, "Walk", true, 0.2f},
                                      {T::kAnyClip, 3, "Idle", true, 0.3f}}};
  return c;
}

// The single transition starts from clip 0 rather than from any clip, and none leads back to Push.
const AnimationController& pushingFigureController() {
  static const AnimationController c{"PushingFigure",
                                     {{"Push", 1.2f, true}, {"Idle", 2.0f, true}},
                                     {{0, 1, "IdleAnim", true, 0.3f}}};
  return c;
}

}  // namespace cl
