// The remote switch against a real HTTP server on the loopback address: the
// answer is stored as "RemoteConfigCheck", whatever scene is up when it
// comes; a server that is down, fails, hangs past the timeout or sends no
// JSON object changes nothing, and no frame waits for it.
#include "platform/remote_config.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ads/remote_config_hook.h"
#include "common/preference_keys.h"
#include "platform/engine.h"

namespace cl {
namespace {

using namespace std::chrono_literals;

// Written before each case so that "nothing written" is visible.
constexpr int kUntouched = 7;

// Serves one fixed answer per path from its own thread. The constructor returns once the server
// runs or its wait is over, and the destructor ends the handlers before it joins the thread.
class LoopbackServer {
 public:
  LoopbackServer() {
    // The handler keeps only the pointer to the body, which is enough because string literals live
    // as long as the program.
    auto json = [](const char* body) {
      return [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
      };
    };
    server_.Get("/on", json(R"({"ShowAdsAndroid": true, "GameEasy": false})"));
    server_.Get("/off", json(R"({"ShowAdsAndroid": false})"));
    server_.Get("/unset", json(R"({"GameEasy": true})"));
    server_.Get("/malformed", json(R"({"ShowAdsAndroid": tru)"));
    server_.Get("/array", json(R"([true])"));
    // The body is well formed and says false, so a client that overlooked the status would store 0
    // and be caught.
    server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(R"({"ShowAdsAndroid": false})", "application/json");
    });
    // Answers after about 0.3 s, in steps of 10 ms so that a server shutting down is not held up.
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      for (int i = 0; i < 30 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
      res.set_content(R"({"ShowAdsAndroid": false})", "application/json");
    });
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      // Far past the client's timeout, but never past the test's end.
      for (int i = 0; i < 500 && !stopping_; ++i) std::this_thread::sleep_for(10ms);
      res.set_content(R"({"ShowAdsAndroid": false})", "application/json");
    });
    // The system picks a free port, and binding before the thread starts means the port is known
    // to url() from the outset.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits up to about half a second for the listener, so that the first request finds it
    // running.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    // Set first so that a handler still waiting leaves its loop within about 10 ms; "/hang" could
    // otherwise hold up the shutdown for up to 5 s.
    stopping_ = true;
    server_.stop();
    thread_.join();
  }
  std::string url(const char* path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  // Atomic because the handlers read it on server threads while the destructor writes it.
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

// A port on the loopback address where nothing listens any more.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed port lets the kernel choose a free one. getsockname reads the choice back in
  // network byte order, hence the ntohs at the end.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), len);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);  // never listened: connections are refused
  return ntohs(a.sin_port);
}

// An engine with the remote service and a start-up scene whose hook asks for the values. Nothing
// is requested until the first frame runs.
struct Fetch {
  Engine engine;
  RemoteConfigService* remote = nullptr;
  int framesWhileFetching = 0;

  explicit Fetch(const std::string& url, double timeout = 2.0) {
    auto service =
        std::make_unique<RemoteConfigService>(RemoteConfigService::Settings{url, timeout});
    remote = service.get();
    engine.setRemoteConfig(std::move(service));
    engine.prefs().writeInt(prefkeys::RemoteConfigCheck.name, kUntouched);
    auto scene = std::make_unique<Scene>(engine, "startup", 0);
    scene->create("RemoteConfig").add<RemoteConfigHook>();
    engine.scenes().setCurrent(std::move(scene), 0);
  }
  // Frames until the fetch is over (bounded in wall time).
  int run() {
    // The fetch takes real time whatever frame length is passed in, so the limit is on the steady
    // clock.
    auto deadline = std::chrono::steady_clock::now() + 10s;
    engine.frame(0.02f);  // the hook starts and asks
    while (remote->fetching() && std::chrono::steady_clock::now() < deadline) {
      ++framesWhileFetching;
      engine.frame(0.02f);
      std::this_thread::sleep_for(2ms);
    }
    // One more frame, so that an answer arriving at the end of the loop can be stored before the
    // preference is read.
    engine.frame(0.02f);
    return engine.prefs().readInt(prefkeys::RemoteConfigCheck.name);
  }
};

// `stored` is the preference expected after the fetch, with kUntouched where the fetch must leave
// it alone.
struct Case {
  const char* name;
  const char* path;
  int stored;
};

class RemoteSwitch : public ::testing::TestWithParam<Case> {
 public:
  // One server is shared by the tests of a suite. GoogleTest counts the parameterised cases and
  // the TEST_F ones on this class as separate suites, so each group starts its own. The TEST_F
  // ones have no parameter and must not call GetParam.
  static LoopbackServer* server;
  static void SetUpTestSuite() { server = new LoopbackServer; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
};
LoopbackServer* RemoteSwitch::server = nullptr;

TEST_P(RemoteSwitch, StoresTheAnswerOfASuccessfulFetchOnly) {
  // The 0.5 s timeout is far below the 5 s for which "/hang" can hold its answer, so that case
  // ends by timeout.
  Fetch f(server->url(GetParam().path), 0.5);
  EXPECT_EQ(f.run(), GetParam().stored);
  EXPECT_FALSE(f.remote->fetching());
  if (GetParam().stored == kUntouched) {
    EXPECT_FALSE(f.remote->lastError().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, RemoteSwitch,
                         ::testing::Values(Case{"True", "/on", 1}, Case{"False", "/off", 0},
                                           Case{"UnsetCountsAsTrue", "/unset", 1},
                                           Case{"ServerError", "/error", kUntouched},
                                           Case{"Malformed", "/malformed", kUntouched},
                                           Case{"NotAnObject", "/array", kUntouched},
                                           Case{"HangsPastTheTimeout", "/hang", kUntouched}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest takes only letters, digits and underscores here, and the
                           // names must differ from each other.
                           return std::string(info.param.name);
                         });

TEST_F(RemoteSwitch, AHangingServerStallsNoFrame) {
  // At 2 ms of sleep per frame, 0.4 s leaves room for up to about 200 frames. More than 10 is a
  // loose bound for slow machines, yet one that a frame blocking on the fetch would miss.
  Fetch f(server->url("/hang"), 0.4);
  EXPECT_EQ(f.run(), kUntouched);
  // The frames went on while the fetch waited for its timeout.
  EXPECT_GT(f.framesWhileFetching, 10);
}

TEST(RemoteSwitchDown, AServerThatIsDownChangesNothing) {
  Fetch f("http://127.0.0.1:" + std::to_string(closedPort()) + "/config.json");
  EXPECT_EQ(f.run(), kUntouched);
}

TEST(RemoteSwitchDown, WithoutAnAddressTheHookWritesItsErrorAndStops) {
  Fetch f("");
  EXPECT_EQ(f.run(), kUntouched);
  // Must stop the test on failure, because back() on an empty list is undefined.
  ASSERT_FALSE(f.engine.log().lines().empty());
  const LogLine& line = f.engine.log().lines().back();
  EXPECT_EQ(line.level, LogLevel::Error);
  EXPECT_NE(line.text.find("Could not resolve all remote configuration dependencies"),
            std::string::npos);
  EXPECT_FALSE(f.remote->fetching());
}

TEST_F(RemoteSwitch, AnAnswerAfterTheStartUpSceneHasGoneIsStillStored) {
  // The 5 s timeout is well above the 0.3 s delay of "/slow", so this fetch is late but succeeds.
  Fetch f(server->url("/slow"), 5.0);
  f.engine.frame(0.02f);
  // The fetch has to be under way before the scene is replaced, or the test would prove nothing.
  ASSERT_TRUE(f.remote->fetching());
  // The menu is up when the answer comes.
  auto menu = std::make_unique<Scene>(f.engine, "menu", 1);
  menu->create("Canvas");
  f.engine.scenes().setCurrent(std::move(menu), 1);
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (f.remote->fetching() && std::chrono::steady_clock::now() < deadline) f.engine.frame(0.02f);
  f.engine.frame(0.02f);
  // "/slow" answers false, and 0 differs from the 7 written beforehand, so the late answer really
  // was stored.
  EXPECT_EQ(f.engine.prefs().readInt(prefkeys::RemoteConfigCheck.name), 0);
  EXPECT_EQ(f.engine.scenes().current()->name(), "menu");
}

TEST(RemoteValues, DefaultsThenActivatedValues) {
  RemoteConfigService remote({});
  remote.setDefaults({{"ShowAdsAndroid", true}, {"ShowAdsIOS", false}});
  EXPECT_TRUE(remote.getBool("ShowAdsAndroid"));
  EXPECT_FALSE(remote.getBool("ShowAdsIOS"));
  // A name with neither a default nor a fetched value reads as false.
  EXPECT_FALSE(remote.getBool("Unknown"));
  std::map<std::string, bool, std::less<>> values;
  std::string error;
  // The number is left out without making the whole parse fail.
  EXPECT_TRUE(parseRemoteValues(R"({"a": true, "n": 3})", values, error));
  EXPECT_EQ(values.size(), 1u);  // only booleans are values
}

}  // namespace
}  // namespace cl
