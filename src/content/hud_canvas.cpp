// The level's canvas: the driving HUD, the door buttons, the messages and
// the pause, failure and completion panels, and the tutorial's panel.
#include "common/hud_paths.h"
#include "common/strings.h"
#include "content/build_parts.h"
#include "level/tutorial_hint.h"
#include "level/tutorial_script.h"
#include "menu/language_label.h"
#include "menu/type_writter.h"
#include "train/speed_limit_ui_false.h"

namespace cl::content {

namespace {

// Every text the canvas shows, in one place: the string-table ids of what a
// player reads, and the first values of the readouts the game rewrites.
struct Shown {
  const char* id;     // string-table id, or null
  const char* value;  // literal value when there is no id
};
// The value is an empty string and not null, because button() and label() assign it without a
// test.
constexpr Shown caption(const char* id) {
  return {id, ""};
}
// A null id makes button() and label() leave the widget's string-table id unset, so the literal
// stands as the text.
constexpr Shown readout(const char* value) {
  return {nullptr, value};
}
namespace text {
constexpr Shown Rank = readout("");
constexpr Shown Brake = caption("hud.brake");
constexpr Shown Horn = caption("hud.horn");
constexpr Shown Speed = readout("000");
constexpr Shown SpeedUnit = caption("hud.speedUnit");
constexpr Shown Distance = readout("00");
constexpr Shown DistanceUnit = caption("hud.distanceUnit");
constexpr Shown Pause = caption("hud.pause");
constexpr Shown OpenDoors = caption("hud.openDoors");
constexpr Shown CloseDoors = caption("hud.closeDoors");
constexpr Shown SpeedLimit = caption("hud.speedLimit");
constexpr Shown StationCross = caption("hud.stationPassed");
constexpr Shown TrackBusy = caption("hud.trackBusy");
constexpr Shown Paused = caption("panel.pause.title");
constexpr Shown Resume = caption("button.resume");
constexpr Shown Restart = caption("button.restart");
constexpr Shown Menu = caption("button.menu");
constexpr Shown Failed = caption("panel.missionFailed.title");
constexpr Shown Complete = caption("panel.missionComplete.title");
constexpr Shown Score = readout("+300");
constexpr Shown Next = caption("button.next");
constexpr Shown CameraChange = caption("hud.camera");
constexpr Shown MapShow = caption("hud.map");
constexpr Shown SkipIntro = caption("hud.skipIntro");
constexpr Shown MapHide = caption("map.close");
constexpr Shown PlainMap = caption("map.plain");
constexpr Shown RouteMap = caption("map.route");
constexpr Shown TouchArea = readout("");
}  // namespace text

// Creates the object, adds the component and lays it out. The anchor is a point on the parent,
// from {0, 0} at the lower left to {1, 1} at the upper right, and a positive y offset goes up: the
// brake at {1, 0} with {-130, 70} sits 130 left of and 70 above the lower right corner. The
// returned reference is to a component that stays with its object in the scene.
template <class W>
W& widget(Scene& scene, Object* parent, std::string name, Vec2 anchor, Vec2 offset, Vec2 size) {
  Object& o = scene.create(std::move(name), parent);
  W& w = o.add<W>();
  w.layout.anchor = anchor;
  w.layout.offset = offset;
  w.layout.size = size;
  return w;
}

// Sets the string-table id only if there is one, and the literal label in either case. The default
// size is the one the buttons of the pause, failure and completion panels use.
Button& button(Scene& scene, Object* parent, std::string name, Shown label, Vec2 anchor,
               Vec2 offset, Vec2 size = {220, 70}) {
  Button& b = widget<Button>(scene, parent, std::move(name), anchor, offset, size);
  if (label.id) b.labelId = label.id;
  b.label = label.value;
  return b;
}

Text& label(Scene& scene, Object* parent, std::string name, Shown shown, Vec2 anchor, Vec2 offset,
            Vec2 size, float fontSize = 28) {
  Text& t = widget<Text>(scene, parent, std::move(name), anchor, offset, size);
  if (shown.id) t.textId = shown.id;
  t.text = shown.value;
  t.fontSize = fontSize;
  return t;
}

// The cameras' controls. The touch regions come first, so that every
// other control lies above them; the camera-button panel and the skip
// button wait hidden for the end of the intro and its seventh second; the
// route map has a canvas of its own, shown while the map is open.
void cameraWidgets(Scene& scene, Object& canvas, HudCanvas& h) {
  // Centred 60 above the middle and 600 high, a region reaches from -240 to 360. Measured against
  // the 720 high driving panel, this leaves the lowest 120 free of camera touches.
  auto region = [&](const char* name) {
    Button& b = button(scene, &canvas, name, text::TouchArea, {0.5f, 0.5f}, {0, 60}, {1280, 600});
    // Zero alpha keeps the region invisible even while it is shown. Hiding the object is a
    // separate state, which the camera controller can change through the object wireCameras gives
    // it.
    b.color = {0, 0, 0, 0};
    b.object().hide();
    return &b;
  };
  h.mainTouchArea = region("MainCameraTouchArea");
  h.cabinTouchArea = region("CabinCameraTouchArea");
  h.carTouchArea = region("CarCameraTouchArea");
  // The panel is 170 high and its two 70 high buttons are centred 40 and 125 below its top. They
  // cover 5 to 75 and 90 to 160, so a third button needs a taller panel.
  Panel& cams = widget<Panel>(scene, &canvas, "CameraBtnPanel", {1, 1}, {-280, -240}, {180, 170});
  cams.color = {0, 0, 0, 0};
  h.cameraPanel = &cams.object();
  h.cameraChange = &button(scene, h.cameraPanel, "CameraChange", text::CameraChange, {0.5f, 1},
                           {0, -40}, {170, 70});
  h.mapShow = &button(scene, h.cameraPanel, "Map", text::MapShow, {0.5f, 1}, {0, -125}, {170, 70});
  h.cameraPanel->hide();
  // Hangs from the canvas and not from the camera panel, because that panel is still hidden while
  // the intro runs and would hide this button with it.
  h.skipIntro =
      &button(scene, &canvas, "SkipIntro", text::SkipIntro, {1, 0}, {-130, 190}, {200, 70});
  h.skipIntro->object().hide();

  // Created without a parent, so hiding the driving canvas or the map does not affect the other.
  Object& map = scene.create(hud::MapCanvas);
  h.mapCanvas = &map;
  h.mapHide = &button(scene, &map, "Close", text::MapHide, {1, 1}, {-130, -50}, {220, 70});
  // The plain and route buttons share one place and size, so only one of them may be shown at a
  // time. The plain one is hidden below, which leaves the route button as the first on offer.
  h.plainMap =
      &button(scene, &map, "OrignalMapButton", text::PlainMap, {0, 1}, {140, -50}, {240, 70});
  h.routeMap =
      &button(scene, &map, "RouteMapButton", text::RouteMap, {0, 1}, {140, -50}, {240, 70});
  h.plainMap->object().hide();
  map.hide();
}

// The first drive's tutorial: its dialogue, the seven hints, each next to
// the control it names with an arrow at it, and the accompanying animation,
// all hidden until a tutorial in the level shows them. The dialogue's title
// is a pair of objects, one per language; its question a bilingual label.
void tutorialWidgets(Scene& scene, Object& canvas) {
  // The root is transparent and stays shown; the dialogue, the hints and the animation are hidden
  // one by one, so each can appear alone. No pointer to any of them goes into HudCanvas, so other
  // code has to reach them through the scene, and changing names or nesting can break such a
  // lookup.
  Panel& root = widget<Panel>(scene, &canvas, "TutorialPanel", {0.5f, 0.5f}, {}, {1280, 720});
  root.color = {0, 0, 0, 0};
  Object* panel = &root.object();
  // Title and question hold both languages at once, so their texts are fetched here for a given
  // language. A missing entry yields the id itself, so the player would see "tutorial.title" and
  // no null pointer is followed.
  auto said = [](const char* id, Language language) {
    const std::string* s = strings().find(id, language);
    return s ? *s : std::string(id);
  };

  Panel& dialogue = widget<Panel>(scene, panel, "Dialogue", {0.5f, 0.5f}, {0, 40}, {640, 320});
  dialogue.color = {0.06f, 0.09f, 0.16f, 0.92f};
  Object* d = &dialogue.object();
  Object& titles = scene.create("Title", d);
  auto& pair = titles.add<LanguageObjects>();
  for (Language language : {Language::English, Language::Chinese}) {
    const bool english = language == Language::English;
    // Both titles lie at the same spot, and LanguageObjects below receives one pointer for each
    // language. The empty readout leaves the string-table id unset, so the text assigned next is
    // not tied to an entry.
    Text& t = label(scene, &titles, english ? "English" : "Chinese", readout(""), {0.5f, 1},
                    {0, -55}, {560, 60}, 38);
    t.text = said("tutorial.title", language);
    (english ? pair.English_Object : pair.Chinese_Object) = &t.object();
  }
  Text& question = label(scene, d, "Question", readout(""), {0.5f, 0.5f}, {0, 10}, {560, 110}, 26);
  auto& bilingual = question.object().add<LanguageLabel>();
  bilingual.EnglishText = said("tutorial.offer", Language::English);
  bilingual.ChineseText = said("tutorial.offer", Language::Chinese);
  Button& ok = button(scene, d, "Ok", caption("tutorial.ok"), {0.5f, 0}, {0, 55}, {220, 70});
  ok.color = {0.5f, 0.9f, 0.5f, 1};
  d->hide();

  // The first pair places the hint's box on the tutorial panel; the second places the arrow
  // relative to that box, so moving a box takes its arrow along.
  struct HintPlace {
    Vec2 anchor, offset;
    const char* arrow;
    Vec2 arrowAnchor, arrowOffset;
  };
  // Throttle lever, brake, horn, doors, track switch and its arrows, the
  // readouts, the stop.
  static const HintPlace places[TutorialScript::kHints] = {
      {{1, 0.5f}, {-440, 20}, "arrow-right", {1, 0.5f}, {40, 0}},
      {{1, 0}, {-490, 110}, "arrow-right", {1, 0.5f}, {40, 0}},
      {{0, 0}, {490, 110}, "arrow-left", {0, 0.5f}, {-40, 0}},
      {{0.5f, 0.5f}, {0, 120}, "arrow-down", {0.5f, 0}, {0, -30}},
      {{0.5f, 0}, {0, 340}, "arrow-down", {0.5f, 0}, {0, -30}},
      {{0.5f, 1}, {0, -170}, "arrow-up", {0, 1}, {40, 30}},
      {{1, 1}, {-330, -210}, "arrow-up", {1, 1}, {-90, 30}},
  };
  // Runs parallel to the places above: entry i of both describes the same hint. If kHints grows,
  // extend both arrays, since missing entries compile silently and become null pointers.
  static const char* const texts[TutorialScript::kHints] = {
      "tutorial.hint.1", "tutorial.hint.2", "tutorial.hint.3", "tutorial.hint.4",
      "tutorial.hint.5", "tutorial.hint.6", "tutorial.hint.7"};
  for (int i = 0; i < TutorialScript::kHints; ++i) {
    const HintPlace& at = places[i];
    // Names count from 1 to match the string ids: index 0 gives "Hint1" with "tutorial.hint.1".
    const std::string n = std::to_string(i + 1);
    // The first hint shows how the numbers work: centred 440 left of the right edge and 460 wide,
    // its box ends 210 from that edge. The arrow's centre lies 40 further right, 170 from the
    // edge, at the same height of 20 as the throttle lever, whose centre is 90 from the edge.
    Panel& box = widget<Panel>(scene, panel, "Hint" + n, at.anchor, at.offset, {460, 150});
    box.color = {0.05f, 0.08f, 0.14f, 0.85f};
    // Left empty for the writer attached below, which gets this text as its target. The size
    // leaves a margin of 15 at the sides and 10 above and below inside the box.
    Text& text = label(scene, &box.object(), "Text", readout(""), {0.5f, 0.5f}, {}, {430, 130}, 24);
    auto& writer = text.object().add<TypeWritter>();
    writer.ShowText = &text;
    // Sits on the box, while the writer sits on the text inside it. The hint therefore needs the
    // explicit pointer to the writer, along with the id of what to say.
    auto& hint = box.object().add<TutorialHint>();
    hint.textId = texts[i];
    hint.writer = &writer;
    Image& pointer =
        widget<Image>(scene, &box.object(), "Pointer", at.arrowAnchor, at.arrowOffset, {56, 44});
    pointer.sprite = at.arrow;
    pointer.color = {1, 0.85f, 0.3f, 1};
    box.object().hide();
  }
  Image& animation = widget<Image>(scene, panel, "Animation", {0.5f, 1}, {0, -110}, {90, 60});
  animation.sprite = "arrow-down";
  animation.color = {1, 0.85f, 0.3f, 0.8f};
  animation.object().hide();
}
}  // namespace

// Gives other builders the same button without exposing Shown. A null labelId results in a button
// with an empty label.
Button& hudButton(Scene& scene, Object* parent, std::string name, const char* labelId, Vec2 anchor,
                  Vec2 offset, Vec2 size) {
  return button(scene, parent, std::move(name), caption(labelId), anchor, offset, size);
}

// Creation order decides what lies on top, so the sequence of calls is part of the layout: touch
// regions at the bottom, then the driving panel, door buttons, messages and end panels, with the
// tutorial last. The result holds plain pointers to objects the scene keeps, so it must not be
// used once they are gone.
HudCanvas buildHudCanvas(Scene& scene) {
  HudCanvas h;
  Object& canvas = scene.create(hud::Canvas);
  cameraWidgets(scene, canvas, h);
  // Groups the driving controls so that the level controller and the camera controller can switch
  // them as one object. Door buttons, messages and panels hang from the canvas instead and do not
  // vanish with it.
  Panel& driving =
      widget<Panel>(scene, &canvas, "PanelRaceBtnsPanel", {0.5f, 0.5f}, {}, {1280, 720});
  driving.color = {0, 0, 0, 0};
  h.drivingPanel = &driving.object();
  Object* hudObj = h.drivingPanel;
  // Not kept in HudCanvas. wireRace receives only the kit, so it has to get at the rank label
  // through the scene.
  label(scene, hudObj, "RankShow", text::Rank, {0.5f, 1}, {0, -40}, {200, 50}, 34);
  Object& arrows = scene.create("ArrowIndiators", hudObj);
  h.rightArrow = &widget<Image>(scene, &arrows, "RightArrow", {0.5f, 0}, {150, 190}, {70, 50});
  h.leftArrow = &widget<Image>(scene, &arrows, "LeftArrow", {0.5f, 0}, {-150, 190}, {70, 50});
  h.rightArrow->sprite = "arrow-right";
  h.leftArrow->sprite = "arrow-left";
  h.throttle = &widget<Scrollbar>(scene, hudObj, "Throttle", {1, 0.5f}, {-90, 20}, {90, 380});
  h.throttleFill = &widget<Image>(scene, hudObj, "ThrottleFill", {1, 0.5f}, {-160, 20}, {24, 380});
  h.throttleFill->setFillAmount(0);
  h.throttleFill->color = {0.2f, 0.85f, 0.3f, 1};
  h.brake = &button(scene, hudObj, "Brake", text::Brake, {1, 0}, {-130, 70}, {200, 90});
  // Both brake images cover the whole button at the same spot. The "on" image starts hidden to
  // match a released brake, and TrainMove receives both objects.
  h.brakeOff = &widget<Image>(scene, &h.brake->object(), "BrakeOff", {0.5f, 0.5f}, {}, {200, 90});
  h.brakeOff->color = {0.5f, 0.5f, 0.5f, 0.6f};
  h.brakeOn = &widget<Image>(scene, &h.brake->object(), "BrakeON", {0.5f, 0.5f}, {}, {200, 90});
  h.brakeOn->color = {0.9f, 0.1f, 0.1f, 0.8f};
  h.brakeOn->object().hide();
  h.horn = &button(scene, hudObj, "Horn", text::Horn, {0, 0}, {130, 70}, {200, 90});
  h.trackSwitch = &widget<Slider>(scene, hudObj, "TrackSwitch", {0.5f, 0}, {0, 120}, {380, 60});
  h.trackSwitch->setValue(0.5f);
  h.speed = &label(scene, hudObj, "Speed", text::Speed, {0, 1}, {110, -50}, {160, 60}, 48);
  label(scene, hudObj, "SpeedUnit", text::SpeedUnit, {0, 1}, {230, -50}, {90, 40}, 22);
  h.speedGauge = &widget<Image>(scene, hudObj, "SpeedGauge", {0, 1}, {150, -100}, {240, 18});
  // Starts empty to agree with the "000" readout above it. The level controller gets both, as
  // FillKPH and KPH.
  h.speedGauge->setFillAmount(0);
  h.speedGauge->color = {1, 0.55f, 0.1f, 1};
  h.distance =
      &label(scene, hudObj, "Distance", text::Distance, {1, 1}, {-200, -50}, {120, 60}, 48);
  label(scene, hudObj, "DistanceUnit", text::DistanceUnit, {1, 1}, {-110, -50}, {70, 40}, 22);
  h.distanceBar = &widget<Slider>(scene, hudObj, "DistanceBar", {1, 1}, {-170, -100}, {260, 18});
  // This slider only displays progress along the line, so the player must not be able to drag it.
  h.distanceBar->interactable = false;
  h.pause = &button(scene, hudObj, "Pause", text::Pause, {0.5f, 1}, {-260, -45}, {80, 70});

  h.openDoor =
      &button(scene, &canvas, "OpenDoor", text::OpenDoors, {0.5f, 0.5f}, {0, -60}, {300, 90});
  h.openDoor->object().hide();
  // Takes the same place and size as the open button, so the two must not be shown together. Open
  // is hidden above and close is left shown, which makes closing the doors the first action on
  // offer.
  h.closeDoor =
      &button(scene, &canvas, "CloseDoor", text::CloseDoors, {0.5f, 0.5f}, {0, -60}, {300, 90});

  // The three messages are 60 high and centred at 220, 160 and 100, so they touch without
  // overlapping and can be shown at the same time. A taller message would cover its neighbour.
  h.speedLimit = &label(scene, &canvas, "SpeedLimitUI", text::SpeedLimit, {0.5f, 0.5f}, {0, 160},
                        {520, 60}, 34);
  h.speedLimit->color = {1, 0.85f, 0.2f, 1};
  h.speedLimit->object().add<SpeedLimitUIfALSE>();
  h.speedLimit->object().hide();
  h.stationCross = &label(scene, &canvas, "StationCrossUI", text::StationCross, {0.5f, 0.5f},
                          {0, 100}, {600, 60}, 34);
  h.stationCross->color = {1, 0.3f, 0.3f, 1};
  h.stationCross->object().hide();
  h.trackBusy =
      &label(scene, &canvas, "TrackBusyUI", text::TrackBusy, {0.5f, 0.5f}, {0, 220}, {520, 60}, 34);
  h.trackBusy->color = {1, 0.6f, 0.2f, 1};
  h.trackBusy->object().hide();

  h.pausePanel = &widget<Panel>(scene, &canvas, "PausePanel", {0.5f, 0.5f}, {}, {560, 420});
  Object* pause = &h.pausePanel->object();
  label(scene, pause, "Title", text::Paused, {0.5f, 1}, {0, -50}, {400, 60}, 40);
  // The rows are 90 apart with buttons 70 high, which leaves gaps of 20. The lowest ends at -175,
  // inside the panel's half height of 210.
  h.resume = &button(scene, pause, "Resume", text::Resume, {0.5f, 0.5f}, {0, 40});
  h.pauseRestart = &button(scene, pause, "Restart", text::Restart, {0.5f, 0.5f}, {0, -50});
  h.pauseMenu = &button(scene, pause, "Menu", text::Menu, {0.5f, 0.5f}, {0, -140});
  // Hiding the panel's object is enough to take its title and buttons off the screen, so they need
  // no hiding of their own.
  pause->hide();

  h.failedPanel = &widget<Panel>(scene, &canvas, "MissionFailed", {0.5f, 0.5f}, {}, {600, 400});
  h.failedPanel->color = {0.4f, 0, 0, 0.6f};
  Object* failed = &h.failedPanel->object();
  label(scene, failed, "Title", text::Failed, {0.5f, 1}, {0, -60}, {500, 60}, 44);
  h.failedRestart = &button(scene, failed, "Restart", text::Restart, {0.5f, 0.5f}, {0, 0});
  h.failedMenu = &button(scene, failed, "Menu", text::Menu, {0.5f, 0.5f}, {0, -100});
  failed->hide();

  // Taller than the other two panels to make room for the score and a third button. The lowest
  // button ends at -195, within the half height of 230.
  h.completePanel = &widget<Panel>(scene, &canvas, "MissionComplete", {0.5f, 0.5f}, {}, {600, 460});
  h.completePanel->color = {0, 0.3f, 0, 0.6f};
  Object* complete = &h.completePanel->object();
  label(scene, complete, "Title", text::Complete, {0.5f, 1}, {0, -60}, {500, 60}, 44);
  // Shows a fixed literal, and no pointer to it is kept in HudCanvas.
  label(scene, complete, "Score", text::Score, {0.5f, 1}, {0, -120}, {300, 50}, 32);
  h.next = &button(scene, complete, "Next", text::Next, {0.5f, 0.5f}, {0, 20});
  h.completeRestart = &button(scene, complete, "Restart", text::Restart, {0.5f, 0.5f}, {0, -70});
  h.completeMenu = &button(scene, complete, "Menu", text::Menu, {0.5f, 0.5f}, {0, -160});
  complete->hide();
  // Comes last so that the dialogue and hints lie above the controls they explain.
  tutorialWidgets(scene, canvas);
  return h;
}

}  // namespace cl::content
