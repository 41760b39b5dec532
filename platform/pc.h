// The virtual PC as a whole: boot it (memory, devices, BIOS, DOS and drivers, and a host), shut
// it down, and the few calls the program makes of the machine as such.
#pragma once
#include "platform/host/host.h"

namespace pc {

// Boots a fresh machine: machine memory, interrupt and port tables, VGA, keyboard controller,
// interrupt controller, video BIOS and VESA, keyboard BIOS, mouse driver, DPMI and DOS services;
// drive C: mapped to settings.root (current drive, root directory) and the CD drive when given.
// With a host given, it is used (tests); otherwise headless or SDL as settings say.
void boot(const HostSettings& settings, std::unique_ptr<Host> host = nullptr);
// A headless machine over the given root folder, for tests.
void bootHeadless(const std::string& root);
// Shuts the machine down; false when a picture dump the settings asked for could not be written,
// so that the program can end with an error code.
bool shutdown();
bool booted();
const HostSettings& settings();

// The program finished a frame (presentation, pacing, frame count, PNG dump on request).
void endFrame();
// True when the host asks the program to end (window closed, frame count reached).
bool quitRequested();
int64_t framesPresented();
// True while a key press can still reach the program: the host has a keyboard, or scripted keys
// are still to come or waiting in the keyboard controller.
bool keysCanArrive();

// A module of the machine (the window host, the media kit), opened with its own symbols kept to
// itself: the copy beside the running program first (an installed one), then where the build put
// it (`built`, may be empty). Null when neither opens.
void* openModule(const char* name, const char* built);
// Where this build put each module; null for one it did not build.
extern const char* const builtMediaModule;
extern const char* const builtSynthModule;
extern const char* const builtSdlModule;

}  // namespace pc
