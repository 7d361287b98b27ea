// Scene paths of the controls every level's canvas carries. The level
// builder makes them, the autopilot, replays and the desktop front end's
// keyboard and gamepad drive them, and the README lists them.
#pragma once

namespace cl::hud {

inline constexpr const char* Canvas = "Canvas";
// The driving HUD (hidden at level begin, shown when the doors close).
inline constexpr const char* DrivingPanel = "Canvas/PanelRaceBtnsPanel";
inline constexpr const char* RankShow = "Canvas/PanelRaceBtnsPanel/RankShow";
inline constexpr const char* RightArrow = "Canvas/PanelRaceBtnsPanel/ArrowIndiators/RightArrow";
inline constexpr const char* LeftArrow = "Canvas/PanelRaceBtnsPanel/ArrowIndiators/LeftArrow";
inline constexpr const char* Throttle = "Canvas/PanelRaceBtnsPanel/Throttle";          // lever 0..1
inline constexpr const char* ThrottleFill = "Canvas/PanelRaceBtnsPanel/ThrottleFill";  // gauge
inline constexpr const char* Brake =
    "Canvas/PanelRaceBtnsPanel/Brake";  // press applies, release frees
inline constexpr const char* Horn = "Canvas/PanelRaceBtnsPanel/Horn";  // sounds while held
inline constexpr const char* TrackSwitch =
    "Canvas/PanelRaceBtnsPanel/TrackSwitch";                             // 0 left, 1 right
inline constexpr const char* Speed = "Canvas/PanelRaceBtnsPanel/Speed";  // "036"
inline constexpr const char* SpeedGauge = "Canvas/PanelRaceBtnsPanel/SpeedGauge";
inline constexpr const char* Distance = "Canvas/PanelRaceBtnsPanel/Distance";  // "12"
inline constexpr const char* DistanceBar = "Canvas/PanelRaceBtnsPanel/DistanceBar";
inline constexpr const char* Pause = "Canvas/PanelRaceBtnsPanel/Pause";
// The single-track section's buttons (levels with a "CollScript2" zone): the
// one a "TrackChange" zone shows, and ButtonN, one per "TrackChnage1" zone.
inline constexpr const char* TrackChangeRightButton = "Canvas/PanelRaceBtnsPanel/TrackChangeRight";
inline constexpr const char* TrackChangeButtons = "Canvas/PanelRaceBtnsPanel/TrackChangeButtons";
// Doors.
inline constexpr const char* OpenDoor = "Canvas/OpenDoor";
inline constexpr const char* CloseDoor = "Canvas/CloseDoor";
// Messages.
inline constexpr const char* SpeedLimitMessage = "Canvas/SpeedLimitUI";
inline constexpr const char* StationCrossMessage = "Canvas/StationCrossUI";
inline constexpr const char* TrackBusyMessage = "Canvas/TrackBusyUI";
// Panels and their buttons.
inline constexpr const char* PausePanel = "Canvas/PausePanel";
inline constexpr const char* PauseResume = "Canvas/PausePanel/Resume";
inline constexpr const char* PauseRestart = "Canvas/PausePanel/Restart";
inline constexpr const char* PauseMenu = "Canvas/PausePanel/Menu";
inline constexpr const char* FailedPanel = "Canvas/MissionFailed";
inline constexpr const char* FailedRestart = "Canvas/MissionFailed/Restart";
inline constexpr const char* FailedMenu = "Canvas/MissionFailed/Menu";
inline constexpr const char* CompletePanel = "Canvas/MissionComplete";
inline constexpr const char* CompleteNext = "Canvas/MissionComplete/Next";
inline constexpr const char* CompleteRestart = "Canvas/MissionComplete/Restart";
inline constexpr const char* CompleteMenu = "Canvas/MissionComplete/Menu";
// Cameras: the invisible touch regions that steer the main, cabin and car
// cameras, the camera-button panel (shown when the intro ends) and the
// intro's skip button (shown from its seventh second).
inline constexpr const char* MainCameraTouchArea = "Canvas/MainCameraTouchArea";
inline constexpr const char* CabinCameraTouchArea = "Canvas/CabinCameraTouchArea";
inline constexpr const char* CarCameraTouchArea = "Canvas/CarCameraTouchArea";
inline constexpr const char* CameraBtnPanel = "Canvas/CameraBtnPanel";
inline constexpr const char* CameraChange = "Canvas/CameraBtnPanel/CameraChange";
inline constexpr const char* MapShow = "Canvas/CameraBtnPanel/Map";
inline constexpr const char* SkipIntro = "Canvas/SkipIntro";
// The route map's canvas, shown while the map is open.
inline constexpr const char* MapCanvas = "MapCanvas";
inline constexpr const char* MapHide = "MapCanvas/Close";
inline constexpr const char* PlainMapButton = "MapCanvas/OrignalMapButton";
inline constexpr const char* RouteMapButton = "MapCanvas/RouteMapButton";
// The first drive's tutorial (hidden unless the level has one): the panel,
// its offering dialogue with the OK button, the hints Hint1 to Hint7 (each
// with its "Text") and the accompanying animation.
inline constexpr const char* TutorialPanel = "Canvas/TutorialPanel";
inline constexpr const char* TutorialDialogue = "Canvas/TutorialPanel/Dialogue";
inline constexpr const char* TutorialOk = "Canvas/TutorialPanel/Dialogue/Ok";
inline constexpr const char* TutorialAnimation = "Canvas/TutorialPanel/Animation";

}  // namespace cl::hud
