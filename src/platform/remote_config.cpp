/*
 * Fetches a small JSON object of booleans on a worker thread and serves them by key. fetch()
 * starts run(), which fills a shared outcome and then raises a flag; update() joins the finished
 * thread, keeps the values and calls the handler. They reach getBool() only through activate(), so
 * an answer alone does not change the values in use.
 */
#include "platform/remote_config.h"

#include <curl/curl.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace cl {

namespace {

// A remote document is a few lines; anything far larger is not ours.
constexpr size_t kMaxDocument = 64 * 1024;

struct Transfer {
  std::string body;
  std::atomic<bool>* cancel;
  bool tooLarge = false;
};

// Returning less than n makes libcurl abort the transfer. The size is tested before appending:
// with 65000 bytes held, 1000 more would pass 65536 and are refused, while exactly 65536 in all is
// accepted.
size_t onData(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->body.size() + n > kMaxDocument) {
    t->tooLarge = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

void initCurlOnce() {
  static const bool ready = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
  (void)ready;
}

}  // namespace

// On failure out keeps its old contents. On success entries that are not booleans are skipped:
// {"a": true, "b": 1} yields a alone.
bool parseRemoteValues(const std::string& text, std::map<std::string, bool, std::less<>>& out,
                       std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "the remote configuration is not a JSON object";
    return false;
  }
  out.clear();
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it->is_boolean()) out[it.key()] = it->get<bool>();
  return true;
}

RemoteConfigService::RemoteConfigService(Settings settings) : settings_(std::move(settings)) {}

RemoteConfigService::~RemoteConfigService() {
  // The worker holds pointers to cancel_ and done_, and destroying a joinable std::thread ends the
  // program, so the thread must be joined first.
  cancel();
}

bool RemoteConfigService::checkDependencies(std::string& status) const {
  if (settings_.url.empty()) {
    status = "no remote configuration address (assets/ads.json remoteConfig.url)";
    return false;
  }
  status = "available";
  return true;
}

void RemoteConfigService::setDefaults(
    std::initializer_list<std::pair<const char*, bool>> defaults) {
  for (const auto& [key, value] : defaults) defaults_[key] = value;
}

void RemoteConfigService::fetch(double cacheSeconds) {
  if (worker_.joinable() || cachedReady_) return;
  // A recent answer is reused, but delivered by the next update(), so the handler does not run
  // inside fetch(). Fetched at 100 with cacheSeconds 60, a call at 150 uses the cache and one at
  // 160 goes to the network.
  if (haveFetched_ && fetchedAt_ >= 0 && now_ - fetchedAt_ < cacheSeconds) {
    cachedReady_ = true;
    return;
  }
  std::string status;
  if (!checkDependencies(status)) {
    lastError_ = status;  // nothing to fetch from
    return;
  }
  initCurlOnce();
  cancel_ = false;
  done_ = false;
  outcome_ = std::make_shared<Outcome>();
  worker_ = std::thread(run, settings_.url, settings_.timeoutSeconds, &cancel_, outcome_, &done_);
}

void RemoteConfigService::run(std::string url, double timeout, std::atomic<bool>* cancel,
                              std::shared_ptr<Outcome> out, std::atomic<bool>* done) {
  CURL* curl = curl_easy_init();
  if (!curl) {
    out->error = "the HTTP library could not start";
    done->store(true);
    return;
  }
  Transfer t;
  t.cancel = cancel;
  // 0 ms would tell the library to wait for ever.
  long ms = std::max(1L, static_cast<long>(timeout * 1000.0));
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
#else
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS, CURLPROTO_HTTP | CURLPROTO_HTTPS);
#endif
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms);
  // A redirect is not followed; its status, such as 301, ends as an error in the check for 200
  // below.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
  // Progress calls are off by default, and without them onProgress could not stop a cancelled
  // transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
  CURLcode rc = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // A cancel or an oversized body also makes rc an error, so both are tested first to give the
  // real reason.
  if (cancel->load()) {
    out->error = "cancelled";
  } else if (t.tooLarge) {
    out->error = "the remote configuration is larger than 64 KiB";
  } else if (rc != CURLE_OK) {
    out->error = std::string("fetch failed: ") + curl_easy_strerror(rc);
  } else if (status != 200) {
    out->error = "fetch failed: HTTP status " + std::to_string(status);
  } else {
    out->ok = parseRemoteValues(t.body, out->values, out->error);
  }
  // Must come last: update() takes the flag as the sign that the outcome is complete.
  done->store(true);
}

void RemoteConfigService::update(double realTime) {
  now_ = realTime;
  if (cachedReady_) {
    cachedReady_ = false;
  } else if (worker_.joinable() && done_.load()) {
    worker_.join();
    bool ok = outcome_->ok;
    if (ok) {
      fetched_ = std::move(outcome_->values);
      haveFetched_ = true;
      fetchedAt_ = now_;
      lastError_.clear();
    } else {
      lastError_ = outcome_->error;
    }
    outcome_.reset();
    // A failed fetch leaves the earlier values in place and does not call the handler; only
    // lastError_ tells of it.
    if (!ok) return;
  } else {
    return;
  }
  // The handler may ask for another fetch.
  if (onAnswer_) onAnswer_(*this);
}

void RemoteConfigService::cancel() {
  if (!worker_.joinable()) return;
  // A cancelled fetch delivers nothing.
  cancel_ = true;
  // Once joined, the thread is no longer joinable, so update() passes over its outcome.
  worker_.join();
}

void RemoteConfigService::activate() {
  if (haveFetched_) active_ = fetched_;
}

// Activated values win over defaults, and a key in neither map reads false.
bool RemoteConfigService::getBool(std::string_view key) const {
  if (auto it = active_.find(key); it != active_.end()) return it->second;
  if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
  return false;
}

}  // namespace cl
