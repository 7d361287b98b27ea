/*
 * Turns each animator's clip and time into limb angles computed by formula, with no stored
 * keyframes. poseFigures gets a pose from clipPose, blends in the previous clip's pose while that
 * still has weight, and writes the result to the hips and limbs.
 */
#include "app/desktop/figures.h"

#include <cmath>

#include "platform/animation.h"

namespace cl::desktop {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kHipHeight = 0.92f;  // standing, as the figures are built
// Seated hips end up at 0.92 - 0.42 = 0.50.
constexpr float kSeatDrop = 0.42f;   // down to a seat

// Eases in and out, clamped to 0..1: 0.25 gives about 0.16, 0.5 gives 0.5.
float smooth(float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return t * t * (3 - 2 * t);
}

FigurePose seated(float sit) {
  FigurePose p;
  p.sit = sit;
  p.legL = p.legR = -85.0f * sit;  // thighs forward onto the seat
  p.armL = p.armR = -25.0f * sit;  // hands on the knees
  return p;
}

Object* child(Object& o, std::string_view name) {
  for (Object* c : o.children())
    if (c->name() == name) return c;
  return nullptr;
}

void swing(Object* limb, float degrees) {
  if (limb) limb->setLocalRotation(Quat::fromEuler(degrees, 0, 0));
}

}  // namespace

FigurePose clipPose(std::string_view clip, float t) {
  // Zero at t = 0 and t = 1, so a looping clip joins without a jump; the full swing comes at 0.25
  // and 0.75.
  const float phase = std::sin(2 * kPi * t);
  FigurePose p;
  if (clip == "Walk") {
    p.legL = 28 * phase;
    p.legR = -28 * phase;
    p.armL = -22 * phase;
    p.armR = 22 * phase;
  } else if (clip == "Push") {
    p.legL = 14 * phase;
    p.legR = -14 * phase;
    p.armL = p.armR = -75;  // hands on the jeep
  } else if (clip == "Seated") {
    p = seated(1);
  } else if (clip == "SitDown") {
    p = seated(smooth(t));
  } else if (clip == "ExitToStand") {
    p = seated(1 - smooth(t));
  } else {  // Idle and anything unknown: standing, arms at rest
    p.armL = 3 * phase;
    p.armR = -3 * phase;
  }
  return p;
}

FigurePose blendPoses(const FigurePose& a, const FigurePose& b, float t) {
  auto mix = [t](float x, float y) { return x + (y - x) * t; };
  return {mix(a.sit, b.sit), mix(a.legL, b.legL), mix(a.legR, b.legR), mix(a.armL, b.armL),
          mix(a.armR, b.armR)};
}

void poseFigures(Scene& scene) {
  for (Animator* a : scene.componentsOf<Animator>()) {
    if (!a->controller() || !a->isActiveAndEnabled()) continue;
    Object* hips = child(a->object(), "Hips");
    if (!hips) continue;
    FigurePose pose = clipPose(a->currentClip(), a->normalizedTime());
    // w is the share of the previous clip: at 1 the old pose shows alone, at 0 the new one.
    if (const float w = a->previousWeight(); w > 0) {
      const AnimationController& c = *a->controller();
      const int prev = c.clipIndex(a->previousClip());
      const float len = prev >= 0 ? c.clips[static_cast<size_t>(prev)].length : 1.0f;
      // Seconds become a fraction of the clip. A looping clip wraps, 2.25 to 0.25; any other holds
      // its end at 1.
      float t = len > 0 ? a->previousTime() / len : 1.0f;
      t = prev >= 0 && c.clips[static_cast<size_t>(prev)].loop ? t - std::floor(t)
                                                               : (t > 1 ? 1 : t);
      pose = blendPoses(pose, clipPose(a->previousClip(), t), w);
    }
    hips->setLocalPosition({0, kHipHeight - kSeatDrop * pose.sit, 0});
    swing(child(*hips, "LegL"), pose.legL);
    swing(child(*hips, "LegR"), pose.legR);
    swing(child(*hips, "ArmL"), pose.armL);
    swing(child(*hips, "ArmR"), pose.armR);
  }
}

}  // namespace cl::desktop
