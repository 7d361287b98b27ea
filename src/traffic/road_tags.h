// Tags of the road: what the cars' obstacle rays and torque markers react
// to, and the navigation vehicles' tags.
#pragma once

namespace cl::tags {

inline constexpr const char* Traffic = "Traffic";
inline constexpr const char* StopTraffic = "StopTraffic";
inline constexpr const char* Increase = "Increase";
inline constexpr const char* PBuggy1 = "PBuggy1";
inline constexpr const char* PBuggy3 = "PBuggy3";
inline constexpr const char* PBuggy4 = "PBuggy4";

}  // namespace cl::tags
