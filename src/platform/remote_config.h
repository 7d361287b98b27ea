// The remote configuration: boolean values by key, with defaults, fetched
// from one JSON document over HTTP or HTTPS. The fetch runs on a thread of
// its own with a timeout; its completion is delivered on the main thread,
// from update(), which the engine calls once a frame. Nothing here blocks a
// frame.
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
  enum class FetchResult { Succeeded, Failed };
  using Completion = std::function<void(FetchResult)>;

  struct Settings {
    std::string url;  // empty: the service cannot work
    double timeoutSeconds = 5.0;
  };
  explicit RemoteConfigService(Settings settings);
  ~RemoteConfigService();
  RemoteConfigService(const RemoteConfigService&) = delete;
  RemoteConfigService& operator=(const RemoteConfigService&) = delete;

  // Whether the service can fetch; `status` says what is missing.
  bool checkDependencies(std::string& status) const;
  void setDefaults(std::initializer_list<std::pair<const char*, bool>> defaults);
  // Fetches the document unless the last successful fetch is younger than
  // `cacheSeconds` of real time. `done` runs on the main thread, in a later
  // update(); a fetch asked for while one runs waits for that one's result.
  // A fetch still running when the service goes is cancelled: its
  // completions never run.
  void fetch(double cacheSeconds, Completion done);
  bool fetching() const { return worker_.joinable(); }
  // Makes the last fetched values the ones read.
  void activate();
  // The activated value of a key, else its default, else false.
  bool getBool(std::string_view key) const;
  // Delivers finished fetches; the engine calls it once a frame.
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
  std::vector<Completion> waiting_;
  bool cachedReady_ = false;  // a fetch answered from the cache
  bool failedReady_ = false;  // a fetch that could not start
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
