// The bounds every level file keeps to, beyond those of every data file
// (common/field_table.h).
#pragma once

namespace cl::content {

inline constexpr double kMaxDistance = 100000;  // a distance along a track
inline constexpr int kMaxTracks = 64;
inline constexpr int kMaxTrackPoints = 512;
inline constexpr int kMaxLinks = 64;
inline constexpr int kMaxJunctions = 64;
inline constexpr int kMaxIntermediateStations = 8;
inline constexpr int kMaxStations = kMaxIntermediateStations + 2;
inline constexpr int kMaxActors = 2000;
inline constexpr double kMaxTotalTrackLength = 30000;  // all tracks together

}  // namespace cl::content
