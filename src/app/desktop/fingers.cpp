/*
 * Pairs each SDL finger with the lowest positive number no other held finger has, until lift drops
 * the pair.
 */
#include "app/desktop/fingers.h"

namespace cl::desktop {

int Fingers::id(SDL_FingerID finger) {
  for (auto& f : ids_)
    if (f.first == finger) return f.second;
  // With 1 and 3 taken, next stops at 2.
  int next = 1;
  for (bool taken = true; taken; ++next) {
    taken = false;
    for (auto& f : ids_) taken = taken || f.second == next;
    if (!taken) break;
  }
  ids_.push_back({finger, next});
  return next;
}

void Fingers::lift(SDL_FingerID finger) {
  for (size_t i = 0; i < ids_.size(); ++i)
    if (ids_[i].first == finger) ids_.erase(ids_.begin() + static_cast<long>(i));
}

}  // namespace cl::desktop
