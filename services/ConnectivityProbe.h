#pragma once
// Is the device online? An HTTP GET to an address that answers 204 with no body, run off the main
// thread; the game polls the request from a routine once per frame.
#include <atomic>
#include <future>
#include <memory>
#include <string>

struct ProbeSettings {
  std::string url;             // http:// or https:// address of a 204 endpoint
  float timeoutSeconds = 0;    // for connecting and for the answer each
};

// One request in flight. Destroying it waits for the worker, at most the timeout.
class ProbeRequest {
 public:
  struct State {
    std::atomic<bool> done{false};
    bool online = false;   // written before `done`
    std::string error;     // why it counts as offline
  };

  ProbeRequest(std::shared_ptr<State> state, std::future<void> worker)
      : state_(std::move(state)), worker_(std::move(worker)) {}
  ~ProbeRequest() {
    if (worker_.valid()) worker_.wait();
  }
  bool Done() const { return state_->done.load(std::memory_order_acquire); }
  bool Online() const { return Done() && state_->online; }
  const std::string& Error() const { return state_->error; }

 private:
  std::shared_ptr<State> state_;
  std::future<void> worker_;
};

class IConnectivityProbe {
 public:
  virtual ~IConnectivityProbe() = default;
  virtual std::shared_ptr<ProbeRequest> Start() = 0;
};

// The real probe over the network (cpp-httplib). Online only for a 204 answer: a captive portal's
// login page (a 200) is not the internet.
class HttpConnectivityProbe : public IConnectivityProbe {
 public:
  explicit HttpConnectivityProbe(ProbeSettings settings) : settings_(std::move(settings)) {}
  std::shared_ptr<ProbeRequest> Start() override;

  // Splits "http://host:port/path" into the client's base and the path; false when it is not one.
  static bool SplitUrl(const std::string& url, std::string& base, std::string& path);

 private:
  ProbeSettings settings_;
};

// A probe with a fixed answer, given at once: headless runs (no network, so seeded runs replay
// exactly) and tests.
class FixedConnectivity : public IConnectivityProbe {
 public:
  explicit FixedConnectivity(bool online) : online(online) {}
  bool online;
  std::shared_ptr<ProbeRequest> Start() override;
};
