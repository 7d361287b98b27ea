// The loading covers: the animated bar with its "Loading" caption, and the
// cover a scene shows while it settles, which also brings up a waiting
// achievement message.
#pragma once

#include "platform/scene.h"
#include "platform/widgets.h"

namespace cl {

class levelLoadingMenuStart : public Component {
 public:
  Ref<ProgressBar> slider;
  Ref<Text> loadingTxt;
  int n = 0;
  bool Loadinit = true;

  void onEnable() override;
  void a();
  void LoadAgain();
};

class LevelEnvIns : public Component {
 public:
  Ref<Object> LoadingPanel;
  Ref<Object> AchievemntPanelMsG;

  void onEnable() override;
  void onStart() override;
  void DelayCall();

 private:
  Sequence busy();
};

}  // namespace cl
