// Small helpers the game's components share for references that may be
// empty in a scene: show or hide an object, enable a list of components,
// colour an image, find an image by path.
#pragma once

#include <vector>

#include "platform/rendering.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

inline void setShown(const Ref<Object>& o, bool shown) {
  if (Object* p = o.get()) p->setShown(shown);
}
inline void show(const Ref<Object>& o) {
  setShown(o, true);
}
inline void hide(const Ref<Object>& o) {
  setShown(o, false);
}

template <class T>
void enableAll(const std::vector<Ref<T>>& list) {
  for (const auto& ref : list)
    if (T* c = ref.get()) c->setEnabled(true);
}

inline void paint(const Ref<Image>& image, const Color& color) {
  if (Image* p = image.get()) p->color = color;
}

// The image on the shown object at `path`, or null.
inline Image* imageAt(Scene& scene, const char* path) {
  Object* o = scene.find(path);
  return o ? o->get<Image>() : nullptr;
}

}  // namespace cl
