// Object tags compared by the game's components. An object carries one tag.
#pragma once

namespace cl::tags {

inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* Player = "Player";

// Station zones.
inline constexpr const char* StopPoint = "StopPoint";
inline constexpr const char* StopPointMulti = "StopPointMulti";
inline constexpr const char* MissionFailed = "MissionFailed";

// Track events of the player train.
inline constexpr const char* Points = "points";
inline constexpr const char* Racewin = "Racewin";
// The rival's own stop marker beyond the finish.
inline constexpr const char* RaceTrainStop = "RaceTrainStop";
inline constexpr const char* CollScript2 = "CollScript2";
inline constexpr const char* SpeedLimit = "SpeedLimit";
inline constexpr const char* AiTrain = "AiTrain";
inline constexpr const char* AiTrainMulti = "AiTrainMulti";
inline constexpr const char* TrackBusy = "TrackBusy";
inline constexpr const char* TrackChangeRight = "TrackChangeRight";
inline constexpr const char* TrackChangeLeft = "TrackChangeLeft";
inline constexpr const char* TrackChange = "TrackChange";
inline constexpr const char* TrackChnage1 = "TrackChnage1";
inline constexpr const char* AiTrainCol = "AiTrainCol";
inline constexpr const char* AiTrainColMulti = "AiTrainColMulti";
inline constexpr const char* TrafficCar = "trafficCar";
inline constexpr const char* TrainCol = "trainCol";
inline constexpr const char* Deer = "Deer";
inline constexpr const char* PBuggy2 = "PBuggy2";

}  // namespace cl::tags
