#pragma once
// Writes a crash report into the data folder when the program dies of a fatal signal or an
// unhandled exception: what killed it, when, the version and the last log lines. The next start
// says where the report is. Reports are written with only async-signal-safe calls from buffers
// filled beforehand.
#include <filesystem>
#include <optional>
#include <string>

namespace crashreport {
// Keeps the last log lines (the log sink is wrapped) and installs the handlers. Once per run.
void Install(const std::filesystem::path& dataDir, const std::string& version);
bool Installed();
// The newest report not announced yet, marked as announced; none when there is none.
std::optional<std::filesystem::path> TakeUnannounced(const std::filesystem::path& dataDir);
// Writes a report now (the terminate handler uses it; tests too). Returns the file, or empty.
std::filesystem::path WriteReport(const char* name);

inline constexpr int kLogLines = 40;
}  // namespace crashreport
