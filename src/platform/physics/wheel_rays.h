// What a car's wheel rays could meet, found in the world's ray index.
#pragma once

#include <vector>

#include "platform/physics/internal.h"

namespace cl {
namespace physics_detail {

// The solid objects other than `self` whose broadphase boxes touch the box
// from lo to hi, as their places in WorldImpl::raySolids in increasing
// order, into `out` (rays.cpp). Called before the step, once the static
// colliders' boxes are up to date: the first call of a step reads every box
// anew.
void gatherWheelSolids(WorldImpl& w, const btVector3& lo, const btVector3& hi,
                       const btCollisionObject* self, pool::Vector<uint32_t>& out);

}  // namespace physics_detail
}  // namespace cl
