// Every key of the saved progress and settings, with its type and the value
// an absent key reads as. Components use these names rather than spelling
// the keys again.
#pragma once

#include <iterator>
#include <string_view>

namespace cl::prefkeys {

enum class KeyType { Int, String };

struct PreferenceKey {
  const char* name;
  KeyType type;
  int intDefault;
  const char* stringDefault;
};

constexpr PreferenceKey intKey(const char* name) {
  return {name, KeyType::Int, 0, ""};
}
constexpr PreferenceKey stringKey(const char* name) {
  return {name, KeyType::String, 0, ""};
}

// Settings ("True"/"False" strings; language 0 English, 1 Chinese).
inline constexpr PreferenceKey SoundStatus = stringKey("Sound Status");
inline constexpr PreferenceKey Vibration = stringKey("Vibration");
inline constexpr PreferenceKey LanguageSet = intKey("LanguageSet");
inline constexpr PreferenceKey DefaultLanguage = intKey("DefaultLanguage");
inline constexpr PreferenceKey TrainDB = intKey("TrainDB");
// Progress.
inline constexpr PreferenceKey HighScoreDB = intKey("HighScoreDB");
inline constexpr PreferenceKey PassDropDB = intKey("PassDropDB");
inline constexpr PreferenceKey AchivementUnlocked = intKey("AchivementUnlocked");
inline constexpr PreferenceKey UnlockedLevel30 = intKey("UnlockedLevel30");
inline constexpr PreferenceKey UnlockedLevel35 = intKey("UnlockedLevel35");
// Hand-overs and answers.
inline constexpr PreferenceKey Next = intKey("Next");
inline constexpr PreferenceKey UserTrain = intKey("UserTrain");
inline constexpr PreferenceKey TermsShown = intKey("TermsShown");
inline constexpr PreferenceKey userConsent = intKey("userConsent");
inline constexpr PreferenceKey panel = intKey("panel");
inline constexpr PreferenceKey PassTrainDb = intKey("PassTrainDb");
inline constexpr PreferenceKey RemoteConfigCheck = intKey("RemoteConfigCheck");

// "UnlockedLevel2" to "UnlockedLevel20": 1 once that level is open. Level 1
// has no key and is always open.
inline constexpr const char* kUnlockedLevelNames[21] = {
    nullptr,           nullptr,           "UnlockedLevel2",  "UnlockedLevel3",  "UnlockedLevel4",
    "UnlockedLevel5",  "UnlockedLevel6",  "UnlockedLevel7",  "UnlockedLevel8",  "UnlockedLevel9",
    "UnlockedLevel10", "UnlockedLevel11", "UnlockedLevel12", "UnlockedLevel13", "UnlockedLevel14",
    "UnlockedLevel15", "UnlockedLevel16", "UnlockedLevel17", "UnlockedLevel18", "UnlockedLevel19",
    "UnlockedLevel20"};
// The unlock key of a level (2 to 20), or null.
constexpr const char* unlockedLevel(int level) {
  return level >= 0 && level < static_cast<int>(std::size(kUnlockedLevelNames))
             ? kUnlockedLevelNames[level]
             : nullptr;
}

inline constexpr PreferenceKey kAll[] = {
    SoundStatus,     Vibration,        LanguageSet, DefaultLanguage,    TrainDB,
    HighScoreDB,     PassDropDB,       Next,        AchivementUnlocked, UnlockedLevel30,
    UnlockedLevel35, UserTrain,        TermsShown,  userConsent,        panel,
    PassTrainDb,     RemoteConfigCheck};

}  // namespace cl::prefkeys
