/*
 * Builds the startup scene and the menu scene from the widget lists and settings in MenuData. In
 * both, CanvasBuilder first creates the widgets, then the controllers are created and pointed at
 * widgets found by name, and binding comes last, because a button needs its controller to exist. A
 * missing widget, one of the wrong kind or an unusable handler throws Fail, which the two public
 * functions turn into false and an error text. Objects created before the failure stay in the
 * scene. The menu scene also gets a backdrop with a moving train, which comes from numbers instead
 * of widgets.
 */
#include "content/menu_builder.h"

#include <filesystem>
#include <map>

#include "ads/remote_config_hook.h"
#include "common/hud_paths.h"
#include "common/level_catalogue.h"
#include "content/build_kit.h"
#include "content/level_file.h"
#include "content/menu_thumbnail.h"
#include "menu/achivement_msg.h"
#include "menu/agreement_gate.h"
#include "menu/background_music.h"
#include "menu/level_loading.h"
#include "menu/level_unlock.h"
#include "menu/menu_handlers.h"
#include "menu/menu_script.h"
#include "menu/thumbnail_carousel.h"
#include "menu/train_move_menu.h"
#include "menu/user_consent_manager.h"
#include "platform/audio.h"
#include "platform/rendering.h"
#include "platform/scene.h"

namespace cl::content {

namespace {

// Used only inside this file: the two public functions catch it, so code that may throw it has to
// run within their try blocks.
struct Fail {
  std::string message;
};

// The widgets of one scene by name, and the controllers buttons bind to.
class CanvasBuilder {
 public:
  // The scene and the data are kept by reference and must outlive the builder. The field name,
  // "startup" or "menu", begins the path in error messages.
  CanvasBuilder(Scene& scene, const MenuData& data, const char* sceneField)
      : scene_(scene), data_(data), field_(sceneField) {}

  void build(const MenuSceneDef& def) {
    Object& canvas = scene_.create(hud::Canvas);
    // The empty path stands for the canvas, so a widget without a parent needs no special case
    // when its parent is looked up.
    paths_[""] = &canvas;
    for (const MenuWidgetDef& w : def.widgets) {
      // The parent must already be in the map, so the list has to name parents before their
      // children; otherwise at() throws std::out_of_range, which is not a Fail.
      Object& o = scene_.create(w.name, paths_.at(w.parent));
      // The key is the whole path: "Title" under "MenuPanel" becomes "MenuPanel/Title", and at the
      // top level just "Title". The plain name goes into the second map for the controllers.
      paths_[w.parent.empty() ? w.name : w.parent + "/" + w.name] = &o;
      byName_.emplace(w.name, &o);
      Widget& widget = make(o, w);
      widget.layout.anchor = {static_cast<float>(w.x), static_cast<float>(w.y)};
      widget.layout.offset = {static_cast<float>(w.dx), static_cast<float>(w.dy)};
      widget.layout.size = {static_cast<float>(w.w), static_cast<float>(w.h)};
    }
  }

  // Buttons to handlers, once the controllers exist; hidden widgets last.
  void bind(const MenuSceneDef& def) {
    // Counted by index because the error names the widget by its place in the list.
    for (size_t i = 0; i < def.widgets.size(); ++i) {
      const MenuWidgetDef& w = def.widgets[i];
      Object* o = at(w);
      if (!w.handler.empty()) {
        const MenuHandler* h = findMenuHandler(w.handler);
        // An unknown handler and a handler whose controller this scene lacks both end as a null
        // owner, so they share one error. Controllers must therefore be registered with setOwner
        // before this runs.
        Component* owner = h ? owners_[static_cast<int>(h->owner)] : nullptr;
        if (!owner)
          throw Fail{data_.file + ": " + field_ + ".widgets[" + std::to_string(i) +
                     "].handler: expected a handler of a controller this scene has, got the "
                     "text \"" +
                     w.handler + "\""};
        // A widget with a handler has to be of the Button kind, since the component is used
        // directly.
        o->get<Button>()->onClick.push_back({Ref<Component>(owner), h->fn});
      }
    }
    for (const MenuWidgetDef& w : def.widgets)
      if (w.hidden) at(w)->hide();
  }

  void setOwner(HandlerOwner owner, Component& c) { owners_[static_cast<int>(owner)] = &c; }

  // For widgets a scene may leave out; object() and widget() are for those it must have.
  bool has(const std::string& name) const { return byName_.count(name) > 0; }
  Object& object(const std::string& name, const char* forField) const {
    // With several widgets of one name a multimap may return any of them, so a name that a
    // controller asks for should occur once in the scene.
    auto it = byName_.find(name);
    if (it == byName_.end())
      throw Fail{data_.file + ": " + field_ + ".widgets: expected a widget named \"" + name +
                 "\" (for " + forField + ")"};
    return *it->second;
  }
  template <class W>
  W& widget(const std::string& name, const char* forField) const {
    // Two separate errors are possible: no widget of that name, from object(), or a widget without
    // the component asked for, from here.
    W* w = object(name, forField).get<W>();
    if (!w)
      throw Fail{data_.file + ": " + field_ + ".widgets: expected the widget \"" + name +
                 "\" to be of the kind " + forField + " needs"};
    return *w;
  }

 private:
  // Must form the path exactly as build() does, or the lookup fails.
  Object* at(const MenuWidgetDef& w) {
    return paths_.at(w.parent.empty() ? w.name : w.parent + "/" + w.name);
  }

  static Color withOpacity(Color c, double opacity) {
    c.a = static_cast<float>(opacity);
    return c;
  }

  // The component chosen here is what widget<W>() later looks for, so a controller's needs decide
  // the kind a widget must have in the data.
  Widget& make(Object& o, const MenuWidgetDef& w) {
    const Color color = withOpacity(w.color, w.opacity);
    switch (w.kind) {
      case MenuWidgetKind::Group: {
        Panel& p = o.add<Panel>();
        // A group is an invisible panel that holds other widgets; its colour and opacity in the
        // data are not used.
        p.color = {0, 0, 0, 0};
        return p;
      }
      case MenuWidgetKind::Panel: {
        Panel& p = o.add<Panel>();
        p.color = color;
        return p;
      }
      case MenuWidgetKind::Text: {
        Text& t = o.add<Text>();
        t.textId = w.text;
        t.text = w.value;
        t.fontSize = static_cast<float>(w.font);
        t.color = color;
        return t;
      }
      case MenuWidgetKind::Button: {
        Button& b = o.add<Button>();
        b.labelId = w.text;
        b.label = w.value;
        b.color = color;
        return b;
      }
      case MenuWidgetKind::Image: {
        Image& img = o.add<Image>();
        img.sprite = w.sprite;
        img.color = color;
        return img;
      }
      case MenuWidgetKind::Progress:
        return o.add<ProgressBar>();
      case MenuWidgetKind::RichText: {
        // The text id is not passed on for this kind; consentManager takes it from the widget list
        // for the terms.
        RichText& r = o.add<RichText>();
        r.text = w.value;
        return r;
      }
    }
    // Reached only by a kind outside the cases above, so that every path returns a widget.
    return o.add<Panel>();
  }

  Scene& scene_;
  const MenuData& data_;
  std::string field_;
  std::map<std::string, Object*> paths_;
  std::multimap<std::string, Object*> byName_;
  // Indexed by HandlerOwner, so a new owner needs a larger array. Null means the scene has no such
  // controller.
  Component* owners_[3] = {nullptr, nullptr, nullptr};
};

// Three widgets are required and "TermsText" is optional, but if present it must be rich text.
// Call this after build() and before bind(), as it looks up widgets and registers an owner.
UserConsentManager& consentManager(Scene& scene, CanvasBuilder& c, const OutsideLinks* links,
                                   const MenuSceneDef& def) {
  auto& m = scene.create(kConsentManager).add<UserConsentManager>();
  m.TermsPanel = &c.object("TermsPanel", "UserConsentManager.TermsPanel");
  m.PrivacyButton = &c.object("PrivacyButton", "UserConsentManager.PrivacyButton");
  m.Background = &c.object("Background", "UserConsentManager.Background");
  m.links = links;
  if (c.has("TermsText")) {
    RichText& text = c.widget<RichText>("TermsText", "UserConsentManager.TermsText");
    m.TermsText = &text;
    for (const MenuWidgetDef& w : def.widgets)
      if (w.name == "TermsText") m.TermsTextId = w.text;
    text.bindLink(m, &UserConsentManager::OnLinkClicked);
  }
  c.setOwner(HandlerOwner::Consent, m);
  return m;
}

// Member pointers let one loop fill all the object fields. The text in the table is both the
// widget's name in the data and the field name in errors, so renaming a widget means changing it
// here too.
void wireMenuScript(MenuScript& m, const CanvasBuilder& c) {
  struct ObjectField {
    const char* name;
    Ref<Object> MenuScript::*member;
  };
  static const ObjectField objects[] = {
      {"adPanel", &MenuScript::adPanel},
      {"SplashPanel", &MenuScript::SplashPanel},
      {"LoadingPanel", &MenuScript::LoadingPanel},
      {"AchivementPanel", &MenuScript::AchivementPanel},
      {"MenuPanel", &MenuScript::MenuPanel},
      {"ModePanel", &MenuScript::ModePanel},
      {"ChallangeModeLevelsPanel", &MenuScript::ChallangeModeLevelsPanel},
      {"RaceModeLevelsPanel", &MenuScript::RaceModeLevelsPanel},
      {"TrainSelectionPanel", &MenuScript::TrainSelectionPanel},
      {"SettingsPanel", &MenuScript::SettingsPanel},
      {"QuitPanel", &MenuScript::QuitPanel},
      {"InstructionPanel", &MenuScript::InstructionPanel},
      {"BackgroundMusic", &MenuScript::BackgroundMusic},
      {"SondOffBtn", &MenuScript::SondOffBtn},
      {"SondONBtn", &MenuScript::SondONBtn},
      {"VibrationOffBtn", &MenuScript::VibrationOffBtn},
      {"VibrationONBtn", &MenuScript::VibrationONBtn},
      {"EnglishLangBtn", &MenuScript::EnglishLangBtn},
      {"ChineseLangBtn", &MenuScript::ChineseLangBtn},
      {"ProffesionalAchive", &MenuScript::ProffesionalAchive},
      {"ExpertAchive", &MenuScript::ExpertAchive},
      {"LegendaryAchive", &MenuScript::LegendaryAchive},
  };
  for (const ObjectField& f : objects) m.*f.member = &c.object(f.name, f.name);
  m.InstructionText = &c.widget<Text>("InstructionText", "MenuScript.InstructionText");
  m.ScoreText = &c.widget<Text>("ScoreText", "MenuScript.ScoreText");
}

// A catalogue's carousel, when the file has its image: the pictures of the
// catalogue's levels that have a level file.
void levelPictures(CanvasBuilder& c, const char* name, LevelKind kind) {
  if (!c.has(name)) return;
  auto& carousel = c.object(name, "ThumbnailCarousel").add<ThumbnailCarousel>();
  carousel.Picture = &c.widget<Image>(name, "ThumbnailCarousel.Picture");
  std::error_code ec;
  // The kind is tested before the disk is asked. With the error code, exists() reports a failed
  // query as false instead of throwing, so that level gets no picture. Pictures follow the order
  // of level numbers.
  for (int level = firstLevel(); level <= lastLevel(); ++level)
    if (catalogueEntry(level)->kind == kind && std::filesystem::exists(levelFilePath(level), ec))
      carousel.Pictures.push_back(thumbnailSprite(level));
}

void buildBackdrop(Scene& scene, const BackdropDef& b) {
  Object& root = scene.create("Backdrop");
  part(scene, &root, "Ground", Shape::Plane, {0, 0, 30}, {400, 1, 200}, {0.33f, 0.55f, 0.25f, 1},
       "grass");
  // The track begins 40 units behind the train along x, so there is line under the coaches. With a
  // start at x = 0 and a look point at x = 160, both at the same y and z, it runs from -40 to 160:
  // length 200, middle at 60. The two ends must differ, or there is no direction to turn to.
  const Vec3 from = b.trainStart - Vec3{40, 0, 0}, to = b.look;
  const Vec3 mid = (from + to) * 0.5f;
  const float length = (to - from).magnitude();
  const Quat along = Quat::lookRotation(to - from);
  for (float side : {-0.75f, 0.75f}) {
    Object& rail = part(scene, &root, side < 0 ? "RailLeft" : "RailRight", Shape::Box, {},
                        {0.12f, 0.15f, length}, {0.55f, 0.55f, 0.6f, 1}, "steel");
    // The offset is turned with the track, so the rails stay 1.5 apart across the line whatever
    // its heading.
    rail.setPosition(mid + along.rotate(Vec3{side, 0.08f, 0}));
    rail.setRotation(along);
  }
  Object& bed = part(scene, &root, "Ballast", Shape::Box, {}, {3.2f, 0.1f, length},
                     {0.45f, 0.4f, 0.35f, 1}, "gravel");
  bed.setPosition(mid);
  bed.setRotation(along);
  Object& platform = part(scene, &root, "Platform", Shape::Box, {}, {6, 1, 60},
                          {0.7f, 0.7f, 0.68f, 1}, "concrete");
  // Five units to the side with a width of 6 puts the near edge 2 from the centre line, half a
  // unit clear of the train, which is 3 wide. Raising it by half its height puts its base at the
  // target's level.
  platform.setPosition(b.target + along.rotate(Vec3{5, 0.5f, 0}));
  platform.setRotation(along);

  Object& target = scene.create("Target1", &root);
  target.setPosition(b.target);
  Object& look = scene.create("TruckLook", &root);
  look.setPosition(b.look);

  Object& train = scene.create("DisplayTrain", &root);
  train.setPosition(b.trainStart);
  train.setRotation(along);
  const Color body{0.85f, 0.2f, 0.15f, 1};
  part(scene, &train, "Engine", Shape::Box, {0, 1.8f, 0}, {3, 3.2f, 14}, body);
  part(scene, &train, "Windscreen", Shape::Box, {0, 2.6f, 7.0f}, {2.6f, 1.1f, 0.1f},
       {0.2f, 0.3f, 0.4f, 1}, "glass");
  // Coaches are 14 long and set 15 apart, which leaves gaps of 1: the engine ends at -7 and the
  // first coach runs from -8 to -22.
  for (int i = 0; i < b.coaches; ++i)
    part(scene, &train, "Coach" + std::to_string(i + 1), Shape::Box,
         {0, 1.8f, -15.0f * static_cast<float>(i + 1)}, {3, 3.1f, 14}, {0.9f, 0.85f, 0.75f, 1});
  // The script gets the two marker objects placed above, so they have to be created before it.
  auto& move = train.add<TrainMoveMenu>();
  move.Target1 = &target;
  move.TruckLook = &look;
  move.speed = static_cast<float>(b.speed);
  train.add<TrainScriptFalseMenu>().TrainMoveMenuScript = &move;

  Object& camera = scene.create("BackdropCamera");
  camera.add<Camera>().depth = 0;
  camera.setPosition(b.camera);
  // The camera looks from its own place towards cameraLook, so the two points must not be the
  // same.
  camera.setRotation(Quat::lookRotation(b.cameraLook - b.camera));
}

}  // namespace

bool buildStartupScene(Scene& scene, const MenuData& data, const OutsideLinks* links,
                       std::string& error) {
  try {
    CanvasBuilder c(scene, data, "startup");
    c.build(data.startup);
    // Registers the one controller this scene has; a button bound to a menu or agreement handler
    // would make the bind below fail.
    consentManager(scene, c, links, data.startup);
    // The remote switch for advertisements is fetched once, at start-up.
    scene.create("RemoteConfig").add<RemoteConfigHook>();
    c.bind(data.startup);
  } catch (const Fail& f) {
    error = f.message;
    return false;
  }
  return true;
}

bool buildMenuScene(Scene& scene, const MenuData& data, const OutsideLinks* links,
                    std::string& error) {
  try {
    // Made before the canvas and independent of it: nothing in the backdrop is looked up among the
    // widgets.
    buildBackdrop(scene, data.backdrop);
    CanvasBuilder c(scene, data, "menu");
    c.build(data.menu);
    Object& controller = scene.create(kMenuController);
    controller.add<AudioSource>();
    auto& menu = controller.add<MenuScript>();
    wireMenuScript(menu, c);
    menu.btn_click = data.clickSound;
    menu.links = links;
    c.setOwner(HandlerOwner::Menu, menu);
    consentManager(scene, c, links, data.menu);

    auto& locks = scene.create("LevelUnlock").add<LevelUnlock>();
    // Level 1 gets no lock. The widgets "LockLevel2" to "LockLevel20" are all required, and one
    // missing stops the build.
    for (int level = 2; level <= 20; ++level) {
      std::string name = "LockLevel" + std::to_string(level);
      locks.lockOf(level) = &c.object(name, "LevelUnlock");
    }

    levelPictures(c, "StationPictures", LevelKind::Station);
    levelPictures(c, "RacePictures", LevelKind::Race);

    // The same panel that MenuScript holds as LoadingPanel; here it also gets the component that
    // drives its bar and text.
    Object& cover = c.object("LoadingPanel", "levelLoadingMenuStart");
    auto& bar = cover.add<levelLoadingMenuStart>();
    bar.slider = &c.widget<ProgressBar>("LoadingBar", "levelLoadingMenuStart.slider");
    bar.loadingTxt = &c.widget<Text>("LoadingText", "levelLoadingMenuStart.loadingTxt");

    auto& settle = scene.create("SceneCover").add<LevelEnvIns>();
    settle.LoadingPanel = &c.object("SettleCover", "LevelEnvIns.LoadingPanel");
    // One object plays both parts: LevelEnvIns refers to it, and the component added to it refers
    // back to it.
    Object& message = c.object("AchievementMessage", "LevelEnvIns.AchievemntPanelMsG");
    settle.AchievemntPanelMsG = &message;
    message.add<AchivementMsg>().AchivementInformer = &message;

    Object& music = c.object("BackgroundMusic", "BackgroundMusic");
    AudioSource& player = music.add<AudioSource>();
    player.loop = true;
    auto& tunes = music.add<BackgroundMusic>();
    tunes.otherClip1 = data.tune1;
    tunes.otherClip2 = data.tune2;
    // Both tunes share this one looping source, which sits on the same object that MenuScript
    // holds as BackgroundMusic.
    tunes.A1 = &player;

    // Without the panel no gate is created, and a button with an agreement handler then fails to
    // bind.
    if (c.has("AgreementPanel")) {
      auto& gate = scene.create("AgreementGate").add<handler>();
      gate.agreement = &c.object("AgreementPanel", "handler.agreement");
      gate.main_menu = &c.object("MenuPanel", "handler.main_menu");
      c.setOwner(HandlerOwner::Agreement, gate);
    }
    // Has to stay last: by now all owners are registered, and hidden widgets are hidden once the
    // wiring is complete.
    c.bind(data.menu);
  } catch (const Fail& f) {
    error = f.message;
    return false;
  }
  return true;
}

}  // namespace cl::content
