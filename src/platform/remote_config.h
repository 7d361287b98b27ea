// The remote configuration: boolean values by key, with defaults, fetched
// from one JSON document over HTTP or HTTPS. The fetch runs on a thread of
// its own with a timeout. The service owns it, not the scene that asked: its
// answer is handed over on the main thread, from update(), which the engine
// calls once a frame whatever scene is up. Nothing here blocks a frame.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace cl {

class RemoteConfigService {
 public:
  // What the game does with a successful answer.
  using AnswerHandler = std::function<void(RemoteConfigService&)>;

  struct Settings {
    std::string url;              // empty: the service cannot work
    double timeoutSeconds = 5.0;  // at least 1 ms
  };
  explicit RemoteConfigService(Settings settings);
  ~RemoteConfigService();
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  // Whether the service can fetch; `status` says what is missing.
  bool checkDependencies(std::string& status) const;
  void setDefaults(std::initializer_list<std::pair<const char*, bool>> defaults);
  // Runs after every successful fetch (one answered from the cache too), on
  // the main thread, in the update() that finds it done.
  void onAnswer(AnswerHandler handler) { onAnswer_ = std::move(handler); }
  // Fetches the document unless the last successful fetch is younger than
  // `cacheSeconds` of real time; a fetch asked for while one runs is that
  // one. A fetch still running when the service goes is cancelled.
  void fetch(double cacheSeconds);
  bool fetching() const { return worker_.joinable(); }
  // Makes the last fetched values the ones read.
  void activate();
  // The activated value of a key, else its default, else false.
  bool getBool(std::string_view key) const;
  // Takes in a finished fetch; the engine calls it once a frame.
  void update(double realTime);
  // Why the last fetch failed (empty after a success).
  const std::string& lastError() const { return lastError_; }

 private:
  using Values = std::map<std::string, bool, std::less<>>;
  struct Outcome {
    bool ok = false;
    Values values;
    std::string error;
  };
  static void run(std::string url, double timeout, std::atomic<bool>* cancel,
                  std::shared_ptr<Outcome> out, std::atomic<bool>* done);
  void cancel();

  Settings settings_;
  Values defaults_, fetched_, active_;
  bool haveFetched_ = false;
  double now_ = 0;
  double fetchedAt_ = -1;  // real time of the last successful fetch
  AnswerHandler onAnswer_;
  bool cachedReady_ = false;  // a fetch answered from the cache
  std::thread worker_;
  std::shared_ptr<Outcome> outcome_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> done_{false};
  std::string lastError_;
};

// Reads the document: a JSON object whose boolean members are the values.
// False with a reason when it is not one.
bool parseRemoteValues(const std::string& text, std::map<std::string, bool, std::less<>>& out,
                       std::string& error);

}  // namespace cl
