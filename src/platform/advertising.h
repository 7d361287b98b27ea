// The advertising service behind a thin wrapper. The level and menu code call
// it at their placements; the implementation decides what reaches a network.
#pragma once

namespace cl {

class AdService {
 public:
  virtual ~AdService() = default;
};

}  // namespace cl
