#pragma once
// The device's language as the platform reports it (on Linux: LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
#include <string>

namespace engine {

// Lower-case language code of the most preferred locale ("ja", "es"); empty when none is set or
// the locale is the plain C/POSIX one.
std::string DeviceLanguage();

}  // namespace engine
