// The one translation unit that compiles the stb_vorbis decoder from the system's libstb-dev header.
#include <stb/stb_vorbis.h>
