/*
 * Tests for internet access by fetching one address on a worker thread, while the caller polls the
 * returned request. FixedConnectivity gives a preset answer instead.
 */
#include "services/ConnectivityProbe.h"

#include <httplib.h>

#include <cmath>

bool HttpConnectivityProbe::SplitUrl(const std::string& url, std::string& base, std::string& path) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const std::string kind = url.substr(0, scheme);
  if (kind != "http" && kind != "https") return false;
  // For "http" the host starts at index 7, so base must be longer than 7; a missing path becomes
  // "/".
  const size_t slash = url.find('/', scheme + 3);
  base = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  return base.size() > scheme + 3;
}

std::shared_ptr<ProbeRequest> HttpConnectivityProbe::Start() {
  auto state = std::make_shared<ProbeRequest::State>();
  // The worker copies the settings and shares the state, so it never touches the probe.
  std::future<void> worker = std::async(std::launch::async, [state, settings = settings_] {
    std::string base, path;
    if (!SplitUrl(settings.url, base, path)) {
      state->error = "not an http address: " + settings.url;
    } else {
      httplib::Client client(base);
      const float t = std::max(settings.timeoutSeconds, 0.01f);
      const auto whole = static_cast<time_t>(std::floor(t));
      // 2.5 seconds splits into 2 and 500000 microseconds.
      const auto micros = static_cast<time_t>((t - static_cast<float>(whole)) * 1e6f);
      client.set_connection_timeout(whole, micros);
      client.set_read_timeout(whole, micros);
      client.set_write_timeout(whole, micros);
      httplib::Result res = client.Get(path);
      if (!res) {
        state->error = httplib::to_string(res.error());
      } else if (res->status != 204) {
        // Only 204 counts as online; a 200 page does not.
        state->error = "status " + std::to_string(res->status);
      } else {
        state->online = true;
      }
    }
    // Written last, so online and error are set before done shows.
    state->done.store(true, std::memory_order_release);
  });
  // The future is handed on because destroying it here would wait for the worker.
  return std::make_shared<ProbeRequest>(state, std::move(worker));
}

std::shared_ptr<ProbeRequest> FixedConnectivity::Start() {
  auto state = std::make_shared<ProbeRequest::State>();
  state->online = online;
  if (!online) state->error = "offline";
  state->done.store(true);
  return std::make_shared<ProbeRequest>(state, std::future<void>());
}
