#include "train/race_rank_show.h"

#include "train/race_train_col.h"
#include "train/train_collision_script.h"

namespace cl {

namespace {

// The label's texts: the English text itself and its string-table id.
struct Rank {
  const char* text;
  const char* id;
};
constexpr Rank kNone{"", ""};
constexpr Rank kFirst{"1st", "hud.rank.first"};
constexpr Rank kSecond{"2nd", "hud.rank.second"};

void show(Text* label, const Rank& rank) {
  if (!label) return;
  // Assigning the same short text again keeps the label's storage.
  label->text = rank.text;
  label->textId = rank.id;
}

}  // namespace

void RaceRankShow::onStart() {
  show(Rankshowtext.get(), kNone);
}

void RaceRankShow::onPhysicsStep() {
  const RaceTrainCol* rival = RaceTrainColScript.get();
  const TrainCollisionScript* player = TrainCollisionScriptScript.get();
  if (!rival || !player) return;
  const int a = rival->AITrainpoints;
  const int p = player->PlayerTrainPoints;
  if (a > p)
    show(Rankshowtext.get(), kSecond);
  else if (a < p)
    show(Rankshowtext.get(), kFirst);
}

}  // namespace cl
