/*
 * Reduces SDL's preferred locale list to the first entry's language code, ignoring its country.
 */
#include "engine/runtime/DeviceLocale.h"

#include <SDL2/SDL.h>

#include <cctype>

namespace engine {

std::string DeviceLanguage() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return {};
  std::string language = locales[0].language ? locales[0].language : "";
  SDL_free(locales);
  // tolower is undefined for negative char values, hence the unsigned char step.
  for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (language == "c" || language == "posix") return {};
  return language;
}

}  // namespace engine
