// Where this build put the modules the machine opens (the media kit, the synthesiser, the window
// host). The build's own paths stand in this one file, so that every other file of the machine
// compiles the same wherever the checkout stands and a compiler cache serves it to any clone.
#include "platform/pc.h"

namespace pc {

#ifdef SOLTARIX_MEDIA_MODULE
const char* const builtMediaModule = SOLTARIX_MEDIA_MODULE;
#else
const char* const builtMediaModule = nullptr;
#endif
#ifdef SOLTARIX_SYNTH_MODULE
const char* const builtSynthModule = SOLTARIX_SYNTH_MODULE;
#else
const char* const builtSynthModule = nullptr;
#endif
#ifdef SOLTARIX_SDL_MODULE
const char* const builtSdlModule = SOLTARIX_SDL_MODULE;
#else
const char* const builtSdlModule = nullptr;  // built without the window host
#endif

}  // namespace pc
