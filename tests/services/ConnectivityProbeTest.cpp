// The probe against servers on this machine only: one that answers, one that accepts the
// connection and never answers, one port with nobody listening.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/World.h"
#include "services/AdManager.h"
#include "services/ConnectivityProbe.h"
#include "tests/support/LevelFixture.h"

namespace {

// An HTTP server on a free loopback port, served from its own thread. One path answers 204; the
// other answers like a login page, with a body and the default status 200.
class LocalServer {
 public:
  LocalServer() {
    server_.Get("/generate_204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    server_.Get("/portal", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>log in to the hotel wifi</html>", "text/html");
    });
    // The port is bound before the thread starts, so Url() is valid as soon as the constructor
    // returns.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits at most 500 times 2 ms, about a second, for the loop to run, so that requests and the
    // destructor's stop() meet a running server.
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~LocalServer() {
    // stop() makes listen_after_bind return. Joining first would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// Listens but never accepts: the connection opens and the answer never comes.
class SilentServer {
 public:
  SilentServer() {
    // The kernel completes the handshake for a listening socket by itself, so a client connects
    // without any accept and then waits for an answer.
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free port; getsockname below reads back which one it was, in
    // network byte order.
    a.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~SilentServer() { ::close(fd_); }
  int Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/generate_204"; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Port of a socket that was bound and closed again: nobody listens there.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  // With no listener, loopback refuses a connection at once, so this case does not depend on the
  // probe's timeout.
  return ntohs(a.sin_port);
}

// Waits for the answer; the bound only keeps a broken probe from hanging the suite.
bool Ask(const std::string& url, float timeout, std::string* error = nullptr) {
  HttpConnectivityProbe probe(ProbeSettings{url, timeout});
  std::shared_ptr<ProbeRequest> r = probe.Start();
  // 2000 turns of 5 ms make about 10 seconds, far above the 0.2 and 0.3 second timeouts the tests
  // pass in.
  for (int i = 0; i < 2000 && !r->Done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(r->Done()) << url;
  if (error) *error = r->Error();
  return r->Online();
}

TEST(ConnectivityProbeTest, OnlineOnlyForA204Answer) {
  LocalServer server;
  SilentServer silent;
  struct Case {
    const char* name;
    std::string url;
    bool online;
  };
  const std::vector<Case> cases = {
      {"204", server.Url("/generate_204"), true},
      {"captive portal page", server.Url("/portal"), false},
      {"404", server.Url("/missing"), false},
      {"connection refused", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/generate_204", false},
      {"no answer within the timeout", silent.Url(), false},
      {"not an address", "ftp://127.0.0.1/x", false},
  };
  // The portal page is a successful answer with status 200 and still counts as offline, since only
  // 204 proves that the probe's own endpoint replied. An ftp address must also end as a finished,
  // offline request rather than one that hangs.
  for (const Case& c : cases) EXPECT_EQ(Ask(c.url, 0.3f), c.online) << c.name;
}

TEST(ConnectivityProbeTest, SilentServerReportsATimeout) {
  SilentServer silent;
  std::string error;
  EXPECT_FALSE(Ask(silent.Url(), 0.2f, &error));
  // Only the presence of an error text is checked; its wording is left open.
  EXPECT_FALSE(error.empty());
}

TEST(ConnectivityProbeTest, SplitsAddresses) {
  std::string base, path;
  ASSERT_TRUE(HttpConnectivityProbe::SplitUrl("http://example.test:8080/generate_204", base, path));
  EXPECT_EQ(base, "http://example.test:8080");
  EXPECT_EQ(path, "/generate_204");
  ASSERT_TRUE(HttpConnectivityProbe::SplitUrl("https://example.test", base, path));
  // An address without a path gets "/", so the request always has one.
  EXPECT_EQ(path, "/");
  // No scheme is refused here, and an empty host in the next line.
  EXPECT_FALSE(HttpConnectivityProbe::SplitUrl("example.test/generate_204", base, path));
  EXPECT_FALSE(HttpConnectivityProbe::SplitUrl("http:///x", base, path));
}

// The routine the ad manager runs: the frame goes on while the request is out.
TEST(ConnectivityProbeTest, CheckRoutineCallsBackOnTheMainThreadWhenTheRequestEnds) {
  fixture::Progress progress;
  LocalServer server;
  SilentServer silent;
  // The same routine is tried with a quick answer and with one that ends only when the 0.3 second
  // timeout runs out.
  for (auto [url, expected] : {std::pair{server.Url("/generate_204"), true}, std::pair{silent.Url(), false}}) {
    engine::World world;
    world.CreateEmptyScene("s");
    auto* ads = world.CreateObject("AdManager")->AddComponent<AdManager>();
    // Set after the component is added and before the routine starts, so the check uses this probe
    // and its short timeout.
    ads->probe = std::make_shared<HttpConnectivityProbe>(ProbeSettings{url, 0.3f});
    // Empty means no callback yet, which a plain bool could not tell apart from an offline answer.
    std::optional<bool> answer;
    const std::thread::id main = std::this_thread::get_id();
    ads->StartRoutine(ads->CheckInternetConnection([&](bool online) {
      // The request may run on another thread, but the callback has to come from world.Step in the
      // loop below, on this one.
      EXPECT_EQ(std::this_thread::get_id(), main);
      answer = online;
    }));
    // Each turn advances the world by 5 ms and also sleeps 5 ms, so the routine gets its frames
    // while real time passes for the network. It gives up after about 10 seconds.
    for (int i = 0; i < 2000 && !answer; ++i) {
      world.Step(0.005f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Has to stop the test if no answer came, because the next line dereferences the optional.
    ASSERT_TRUE(answer.has_value()) << url;
    EXPECT_EQ(*answer, expected) << url;
  }
}
}  // namespace
