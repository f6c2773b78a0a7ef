// The real binary's connectivity watch against servers on this machine only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "RunBinary.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// The binary with its stderr read line by line as it comes, each line with its arrival time.
class LiveRun {
 public:
  explicit LiveRun(std::vector<std::string> args) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    args.insert(args.begin(), PROPWASH_BIN);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    EXPECT_EQ(posix_spawn(&pid_, PROPWASH_BIN, &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    reader_ = std::thread([this, fd = fds[0]] {
      std::string partial;
      char buf[4096];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) {
        partial.append(buf, static_cast<size_t>(n));
        for (size_t nl; (nl = partial.find('\n')) != std::string::npos; partial.erase(0, nl + 1)) {
          std::lock_guard<std::mutex> lock(m_);
          lines_.push_back({Clock::now(), partial.substr(0, nl)});
        }
      }
      ::close(fd);
    });
  }
  ~LiveRun() { Wait(); }
  int Wait() {
    if (pid_ > 0) {
      ::waitpid(pid_, &status_, 0);
      pid_ = 0;
    }
    if (reader_.joinable()) reader_.join();
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  // When a line containing `text` arrived; waits up to `timeout` for it.
  std::optional<Clock::time_point> WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
    const auto until = Clock::now() + timeout;
    while (Clock::now() < until) {
      {
        std::lock_guard<std::mutex> lock(m_);
        for (const auto& [t, l] : lines_)
          if (l.find(text) != std::string::npos) return t;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }

 private:
  pid_t pid_ = 0;
  int status_ = 0;
  std::thread reader_;
  std::mutex m_;
  std::vector<std::pair<Clock::time_point, std::string>> lines_;
};

// A probe endpoint on a given port; answers 503 (offline) until told to answer 204.
class Endpoint {
 public:
  explicit Endpoint(int port) {
    server_.Get("/generate_204", [this](const httplib::Request&, httplib::Response& res) {
      {
        std::lock_guard<std::mutex> lock(m_);
        times_.push_back(Clock::now());
      }
      res.status = online ? 204 : 503;
    });
    server_.set_keep_alive_max_count(1);  // one request a connection, as the probe makes them
    EXPECT_TRUE(server_.bind_to_port("127.0.0.1", port));
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~Endpoint() {
    server_.stop();
    thread_.join();
  }
  std::atomic<bool> online{false};
  int RequestsBetween(Clock::time_point a, Clock::time_point b) {
    std::lock_guard<std::mutex> lock(m_);
    int n = 0;
    for (auto t : times_) n += t >= a && t < b;
    return n;
  }
  int Requests() { return RequestsBetween(Clock::time_point::min(), Clock::time_point::max()); }

 private:
  httplib::Server server_;
  std::thread thread_;
  std::mutex m_;
  std::vector<Clock::time_point> times_;
};

TEST(ConnectivityAppTest, PanelWhileOfflineGoneWhenTheProbeAnswers) {
  using namespace std::chrono_literals;
  const std::string data = MakeTempDir("watch");
  const int port = ClosedPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/generate_204";
  // In the menu, so no level build holds the main thread while the times are taken.
  LiveRun run({"--headless", "--scene", "2", "--level", "13", "--seconds", "10", "--probe-url", url, "--data-dir", data});
  // Nobody listens: offline after the first load.
  ASSERT_TRUE(run.WaitFor("No internet connection", 8s).has_value());

  // A server that answers, but not 204: still offline, checked once a second.
  Endpoint endpoint(port);
  std::this_thread::sleep_for(300ms);  // the first retry lands in here
  const auto from = Clock::now();
  std::this_thread::sleep_for(3s);
  const auto to = Clock::now();
  const int offlineRequests = endpoint.RequestsBetween(from, to);
  EXPECT_GE(offlineRequests, 2);
  EXPECT_LE(offlineRequests, 4);  // 3 s at one a second, give or take an edge

  endpoint.online = true;
  const auto back = Clock::now();
  const auto hidden = run.WaitFor("Internet connection is back", 3s);
  ASSERT_TRUE(hidden.has_value());
  EXPECT_LE(std::chrono::duration<double>(*hidden - back).count(), 1.5);
  const int afterBack = endpoint.Requests();
  std::this_thread::sleep_for(1500ms);
  EXPECT_EQ(endpoint.Requests(), afterBack);  // online: no more checks
  EXPECT_EQ(run.Wait(), 0);
  std::filesystem::remove_all(data);
}

TEST(ConnectivityAppTest, BelowItsLevelNoRequestAtAll) {
  const std::string data = MakeTempDir("watch-low");
  const int port = ClosedPort();
  Endpoint endpoint(port);
  endpoint.online = true;
  RunOutput r = RunPropwash({"--headless", "--level", "12", "--seconds", "3", "--probe-url",
                             "http://127.0.0.1:" + std::to_string(port) + "/generate_204", "--data-dir", data});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(endpoint.Requests(), 0);
  std::filesystem::remove_all(data);
}

TEST(ConnectivityAppTest, ProbeOnlyOnThisMachine) {
  for (const char* url : {"http://connectivitycheck.gstatic.com/generate_204", "http://127.0.0.1.evil.example/x",
                          "http://localhost:99999/x", "ftp://127.0.0.1/x"}) {
    RunOutput r = RunPropwash({"--headless", "--frames", "1", "--probe-url", url});
    EXPECT_EQ(r.exitCode, 2) << url;
  }
}
}  // namespace
