// A writer killed with SIGKILL at a random moment: the store must reopen cleanly with
// every write that had returned.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/PreferenceStore.h"
#include "tests/engine/store/StoreTestUtil.h"

namespace engine {
namespace {

using testing::Lines;
using testing::ScratchDir;
namespace fs = std::filesystem;

// Messages from the writer: kReady after Open, kOpenError if Open complained,
// otherwise the number whose write just returned.
constexpr int64_t kReady = -1;
constexpr int64_t kOpenError = -2;

std::string Key(int64_t i) {
  std::string key = "k";
  key += std::to_string(i);
  return key;
}

void Send(int fd, int64_t msg) {
  if (write(fd, &msg, sizeof msg) != sizeof msg) _exit(3);
}

// Runs in the forked child; never returns.
[[noreturn]] void RunWriter(const fs::path& file, int fd, int64_t first) {
  bool complained = false;
  auto store = PreferenceStore::Open(file, [&](const std::string&) { complained = true; });
  Send(fd, complained ? kOpenError : kReady);
  for (int64_t i = first; i < first + 1000000; ++i) {
    store->SetInt(Key(i), static_cast<int32_t>(i));
    Send(fd, i);
  }
  _exit(0);
}

struct Trial {
  std::vector<int64_t> returned;
  bool openComplained = false;
};

// Forks a writer, kills it `delay` after fork (or after it reports ready), and collects
// what it reported.
Trial RunTrial(const fs::path& file, int64_t first, std::chrono::microseconds delay, bool afterReady) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    RunWriter(file, fds[1], first);
  }
  close(fds[1]);
  Trial t;
  int64_t msg = 0;
  if (afterReady) {
    EXPECT_EQ(read(fds[0], &msg, sizeof msg), static_cast<ssize_t>(sizeof msg));
    t.openComplained = msg == kOpenError;
  }
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  while (read(fds[0], &msg, sizeof msg) == static_cast<ssize_t>(sizeof msg)) {
    if (msg == kOpenError) t.openComplained = true;
    if (msg >= 0) t.returned.push_back(msg);
  }
  close(fds[0]);
  return t;
}

TEST(PreferenceStoreDurability, KilledWriterLosesNoReturnedWrite) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> earlyKill(0, 4000);  // microseconds after fork: may hit Open
  std::uniform_int_distribution<int> lateKill(0, 15000);  // microseconds after Open: mid-writes

  ScratchDir shared;  // odd trials keep killing writers of one store
  const fs::path sharedFile = shared.path() / "prefs.db";
  std::vector<int64_t> sharedReturned;
  size_t totalReturned = 0;

  for (int trial = 0; trial < 30; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const bool fresh = trial % 2 == 0;
    ScratchDir own;
    const fs::path file = fresh ? own.path() / "prefs.db" : sharedFile;
    const int64_t first = int64_t(trial) * 1000000;
    const auto delay = std::chrono::microseconds(fresh ? earlyKill(rng) : lateKill(rng));
    Trial t = RunTrial(file, first, delay, !fresh);
    EXPECT_FALSE(t.openComplained);
    totalReturned += t.returned.size();

    std::vector<int64_t> expected = t.returned;
    if (!fresh) {
      sharedReturned.insert(sharedReturned.end(), t.returned.begin(), t.returned.end());
      expected = sharedReturned;
    }
    Lines errors;
    auto s = PreferenceStore::Open(file, errors.sink());
    ASSERT_TRUE(errors.lines.empty()) << errors.lines.front();
    ASSERT_TRUE(s->IsPersistent());
    for (int64_t i : expected) {
      ASSERT_EQ(s->GetInt(Key(i), -1), static_cast<int32_t>(i)) << "lost k" << i;
    }
    // At most the one write in flight at the kill may have landed beyond what returned.
    if (fresh) {
      EXPECT_LE(s->All().size(), t.returned.size() + 1);
    }
  }
  // Otherwise the kills all came too early and nothing was tested.
  EXPECT_GT(totalReturned, 0u);
}

}  // namespace
}  // namespace engine
