// Touch ids for fingers: SDL's finger ids are large and arbitrary; the game
// gets small ones from 1 up, the lowest free one for each new finger. The
// mouse is touch 0.
#pragma once

#include <SDL.h>

#include <utility>
#include <vector>

namespace cl::desktop {

class Fingers {
 public:
  // The finger's touch id, given it at its first sight.
  int id(SDL_FingerID finger);
  // The finger was lifted: its id is free again.
  void lift(SDL_FingerID finger);

 private:
  std::vector<std::pair<SDL_FingerID, int>> ids_;
};

}  // namespace cl::desktop
