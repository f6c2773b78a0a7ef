// Crash reports: written by the dying process, found once by the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "services/CrashReporter.h"

namespace {
namespace fs = std::filesystem;

// The pid keeps runs of different processes apart. The directory is emptied first because a report
// left under the same name would break the count of exactly one.
fs::path FreshDir(const char* tag) {
  fs::path p = fs::temp_directory_path() / ("propwash-crash-" + std::string(tag) + "-" + std::to_string(::getpid()));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

// Only .txt files count as reports, so other files the reporter keeps in the directory do not
// disturb the count.
std::vector<fs::path> Reports(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".txt") out.push_back(e.path());
  return out;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs in the child process of the death test, so the handlers it installs stay out of the test
// process. Neither path returns: the signal kills the child, and the exception leaves a thread's
// function, which calls std::terminate. It is thrown on a thread of its own because gtest would
// catch one that left the death test statement itself.
void CrashWith(const fs::path& dir, const char* how) {
  crashreport::Install(dir, "1.2.3");
  engine::Log::Info("flying level 7");
  engine::Log::Warning("about to go down");
  if (std::string(how) == "signal") std::raise(SIGSEGV);
  std::thread([] { throw std::runtime_error("wing came off"); }).join();
}

TEST(CrashReporterDeathTest, FatalSignalAndUnhandledExceptionLeaveAReport) {
  struct Case {
    const char* how;
    int signal;
    const char* name;
  } cases[] = {
      {"signal", SIGSEGV, "name: SIGSEGV"},
      {"exception", SIGABRT, "name: unhandled exception"},
  };
  // An unhandled exception ends in std::terminate and abort, so that child dies of SIGABRT, yet
  // its report has to name the exception and not the signal.
  for (const Case& c : cases) {
    const fs::path dir = FreshDir(c.how);
    EXPECT_EXIT(CrashWith(dir, c.how), testing::KilledBySignal(c.signal), "") << c.how;
    const auto reports = Reports(dir);
    ASSERT_EQ(reports.size(), 1u) << c.how;  // one report, not one per signal on the way down
    const std::string text = Slurp(reports[0]);
    EXPECT_NE(text.find(c.name), std::string::npos) << text;
    EXPECT_NE(text.find("version: 1.2.3"), std::string::npos) << text;
    EXPECT_NE(text.find("time: 20"), std::string::npos) << text;
    EXPECT_NE(text.find("info: flying level 7"), std::string::npos) << text;
    EXPECT_NE(text.find("warning: about to go down"), std::string::npos) << text;
    if (std::string(c.how) == "exception") {
      EXPECT_NE(text.find("wing came off"), std::string::npos) << text;
    }

    // The next start hears of it once.
    auto first = crashreport::TakeUnannounced(dir);
    ASSERT_TRUE(first.has_value());
    // The parent reads what the dead child left on disk, so this also checks that a report carries
    // over from one process to another.
    EXPECT_EQ(*first, reports[0]);
    EXPECT_FALSE(crashreport::TakeUnannounced(dir).has_value());
    fs::remove_all(dir);
  }
}

TEST(CrashReporterTest, NoReportNothingToAnnounce) {
  const fs::path dir = FreshDir("none");
  EXPECT_FALSE(crashreport::TakeUnannounced(dir).has_value());
  fs::remove_all(dir);
}
}  // namespace
