/*
 * Keeps the latest log lines in a fixed ring and turns a fatal signal or an unhandled exception
 * into a text file in the data folder. Install has to come first: it fills in the folder and
 * version, wraps the log sink so that lines reach Remember, and hooks up OnSignal and OnTerminate.
 * Both handlers end in Write, which reads the shared State. The reporting flag lets the first
 * crash write its report and sends later ones straight on to dying. TakeUnannounced finds the
 * newest report by its name.
 */
#include "services/CrashReporter.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <ctime>
#include <exception>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "services/DataFiles.h"

namespace crashreport {
namespace {
constexpr size_t kLineBytes = 240;
constexpr const char* kMarker = "crash-announced";

// Everything the handler reads is fixed-size and filled before a crash can happen.
struct State {
  char dir[2048] = {};
  char version[64] = {};
  char lines[kLogLines][kLineBytes] = {};
  // Counts the lines kept so far and is not wrapped; the slot is this number modulo kLogLines.
  std::atomic<unsigned> next{0};
  std::atomic<bool> reporting{false};
  bool installed = false;
};
State& S() {
  static State s;
  return s;
}

// A tiny append-only text buffer on the stack, so the handler never allocates.
struct Buf {
  char data[16384];
  size_t n = 0;
  void Add(const char* s) {
    while (*s && n < sizeof data) data[n++] = *s++;
  }
  void Add(const char* s, size_t len) {
    for (size_t i = 0; i < len && n < sizeof data; ++i) data[n++] = s[i];
  }
  // Digits come out last first, so they are collected in `t` and added backwards: Num(7, 2) gives
  // 07. The do loop makes 0 print a digit, and 24 places are enough for the 20 digits of the
  // largest 64-bit value.
  void Num(unsigned long long v, int width = 0) {
    char t[24];
    int k = 0;
    do {
      t[k++] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v && k < 24);
    while (k < width && k < 24) t[k++] = '0';
    while (k) Add(&t[--k], 1);
  }
};

void AddUtc(Buf& b, long long secs) {
  // Civil date from days since 1970 (Howard Hinnant's algorithm), only arithmetic.
  long long z = secs / 86400 + 719468;
  long long sod = secs % 86400;
  // Years run from March here, so a leap day falls at the end. Second 86400 gives z 719469, era 4,
  // doe 135081, yoe 369, doy 307 and mp 10: day 2 of month 1. January and February belong to the
  // next civil year, so 1969 becomes 1970.
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = static_cast<long long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  b.Num(static_cast<unsigned long long>(y), 4);
  b.Add("-");
  b.Num(m, 2);
  b.Add("-");
  b.Num(d, 2);
  b.Add("T");
  b.Num(static_cast<unsigned long long>(sod / 3600), 2);
  b.Add(":");
  b.Num(static_cast<unsigned long long>(sod / 60 % 60), 2);
  b.Add(":");
  b.Num(static_cast<unsigned long long>(sod % 60), 2);
  b.Add("Z");
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n) {
    // A write may take only part of the bytes; the loop then goes on with the rest.
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Fills `path` with the report's file name; writes it through a temporary and a rename.
bool Write(const char* name, char* path, size_t pathSize) {
  State& s = S();
  const long long now = static_cast<long long>(::time(nullptr));
  Buf p;
  p.Add(s.dir);
  p.Add("/crash-");
  // Twelve digits with leading zeros make the names sort by time as plain text, which
  // TakeUnannounced relies on.
  p.Num(static_cast<unsigned long long>(now), 12);
  p.Add("-");
  p.Num(static_cast<unsigned long long>(::getpid()));
  p.Add(".txt");
  // The 5 bytes are ".tmp" and its terminator, which `temp` needs on top of the name.
  if (p.n + 5 >= pathSize) return false;
  std::memcpy(path, p.data, p.n);
  path[p.n] = 0;
  char temp[2200];
  std::memcpy(temp, p.data, p.n);
  std::memcpy(temp + p.n, ".tmp", 5);

  Buf r;
  r.Add("Propwash crash report\nname: ");
  r.Add(name);
  r.Add("\ntime: ");
  AddUtc(r, now);
  r.Add("\nversion: ");
  r.Add(s.version);
  r.Add("\nlast log lines:\n");
  const unsigned next = s.next.load();
  // With 45 lines counted, this starts at 5 and reads slots 5 to 39, then 0 to 4: oldest first.
  const unsigned first = next > static_cast<unsigned>(kLogLines) ? next - kLogLines : 0;
  for (unsigned i = first; i < next; ++i) {
    r.Add("  ");
    r.Add(s.lines[i % kLogLines]);
    r.Add("\n");
  }
  const int fd = ::open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = WriteAll(fd, r.data, r.n);
  ::fsync(fd);
  ::close(fd);
  // Only the rename gives the .txt ending that TakeUnannounced looks for, so a report cut short
  // stays a .tmp and is not announced.
  return ok && ::rename(temp, path) == 0;
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (aborted)";
    default: return "fatal signal";
  }
}

void OnSignal(int sig) {
  // A crash inside Write that arrives here again finds the flag set and goes straight to the
  // default action instead of looping.
  if (!S().reporting.exchange(true)) {
    char path[2200];
    Write(SignalName(sig), path, sizeof path);
  }
  // Die of the same signal, so the parent sees what happened.
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void OnTerminate() {
  std::string what = "unhandled exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      what += std::string(" (") + typeid(x).name() + "): " + x.what();
    } catch (...) {
      what += " of an unknown type";
    }
  }
  // This sets the reporting flag, so the SIGABRT from abort below does not write a second report.
  WriteReport(what.c_str());
  std::abort();
}

void Remember(std::string_view text) {
  State& s = S();
  const unsigned i = s.next.load() % kLogLines;
  // At most 239 characters are kept, so the last byte of a slot stays zero and reading a slot
  // stops there at the latest.
  const size_t n = std::min(text.size(), kLineBytes - 1);
  // Newlines inside one entry would break the report's layout.
  for (size_t k = 0; k < n; ++k) s.lines[i][k] = text[k] == '\n' ? ' ' : text[k];
  s.lines[i][n] = 0;
  s.next.fetch_add(1);
}

void Copy(char* dst, size_t size, const std::string& src) {
  const size_t n = std::min(src.size(), size - 1);
  std::memcpy(dst, src.data(), n);
  dst[n] = 0;
}
}  // namespace

void Install(const std::filesystem::path& dataDir, const std::string& version) {
  State& s = S();
  if (s.installed) return;
  s.installed = true;
  Copy(s.dir, sizeof s.dir, dataDir.string());
  Copy(s.version, sizeof s.version, version);

  // The lambda must exist before SetSink can return the old sink, so both share this holder,
  // filled in afterwards.
  auto previous = std::make_shared<engine::Log::Sink>();
  *previous = engine::Log::SetSink([previous](engine::LogLevel level, std::string_view text) {
    std::string line = std::string(engine::Log::LevelName(level)) + ": ";
    line.append(text);
    Remember(line);
    if (*previous) (*previous)(level, text);
  });

  // Its own stack, so a stack overflow can still be reported.
  static std::vector<char> altStack(64 * 1024);
  // The buffer is static because the system keeps using it after Install returns. OnSignal and
  // Write put about 37 KB on it (two Buf of 16 KB and two paths), so 64 KB leaves room.
  stack_t ss{};
  ss.ss_sp = altStack.data();
  ss.ss_size = altStack.size();
  ::sigaltstack(&ss, nullptr);
  struct sigaction sa {};
  sa.sa_handler = OnSignal;
  // SA_NODEFER lets the raise in OnSignal act at once; SA_RESETHAND restores the default action on
  // entry, so the same signal inside the handler ends the process.
  sa.sa_flags = SA_ONSTACK | SA_NODEFER | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) ::sigaction(sig, &sa, nullptr);
  std::set_terminate(OnTerminate);
}

bool Installed() { return S().installed; }

std::filesystem::path WriteReport(const char* name) {
  if (!S().installed) return {};
  S().reporting.store(true);
  char path[2200];
  if (!Write(name, path, sizeof path)) return {};
  return std::filesystem::path(path);
}

std::optional<std::filesystem::path> TakeUnannounced(const std::filesystem::path& dataDir) {
  std::error_code ec;
  std::string newest;
  for (const auto& e : std::filesystem::directory_iterator(dataDir, ec)) {
    const std::string n = e.path().filename().string();
    // The prefix and ending take 10 characters, so something must stand between them. The marker
    // file shares the prefix but lacks the ending.
    if (n.rfind("crash-", 0) == 0 && n.size() > 10 && n.compare(n.size() - 4, 4, ".txt") == 0 &&
        e.is_regular_file(ec) && !e.is_symlink(ec) && n > newest)
      newest = n;
  }
  if (newest.empty()) return std::nullopt;
  std::string error;
  const auto marker = datafiles::Read(dataDir / kMarker, error);
  if (marker && *marker == newest) return std::nullopt;
  // If the marker can't be written, the report is still returned and will be announced again next
  // time.
  if (!datafiles::Replace(dataDir / kMarker, newest, error)) engine::Log::Warning("Crash reporter: " + error);
  return dataDir / newest;
}
}  // namespace crashreport
