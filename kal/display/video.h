// Full-screen video playback: the glue between the game and the Smacker kit (which operations
// are called, in which order, where the frames go, pacing and skipping).
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "platform/video/smackkit.h"

// play_smk flag bits.
enum : ULONG {
  SMK_NO_SOUND = 0x001,
  SMK_NO_SKIP = 0x002,
  SMK_DOUBLE_LINES = 0x004,
  SMK_DOUBLE_PIXELS = 0x080,
  SMK_TO_VRAM = 0x100,
};

// The kit's operations as the glue calls them; the default is the virtual PC's kit, tests put a
// fake in its place.
struct SmackKit {
  void (*soundUseMss)(void* driver, ULONG reserved);
  pc::smack::Video* (*open)(const char* name, ULONG openFlags, SLONG extraBuffer);
  void (*toBuffer)(pc::smack::Video* v, ULONG left, ULONG top, ULONG width, ULONG height, UBYTE* buffer, ULONG flags);
  BBOOL (*doFrame)(pc::smack::Video* v);  // 0 when no frame could be decoded
  void (*nextFrame)(pc::smack::Video* v);
  ULONG (*wait)(pc::smack::Video* v);
  void (*close)(pc::smack::Video* v);
};
extern SmackKit smackKit;
extern const SmackKit defaultSmackKit;

// The palette handed to the VGA with each frame.
extern UBYTE smkPalette[768];

// Plays the file; 1 when it was played to its end or skipped, 0 when it could not be opened, is
// larger than its target or no memory is left for the frame buffer.
SLONG play_smk(const char* name, SLONG reserved, SLONG flags);
SLONG play_smk_direct(const char* name, SLONG reserved, SLONG flags);
SLONG play_smk_via_buffer(const char* name, SLONG reserved, SLONG flags);
// One decoded frame of the buffered path, centred (and doubled by flags) on the screen.
void copy_to_screen(const UBYTE* buffer, ULONG width, ULONG height, ULONG flags);

// The kit's memory hooks.
void* RADMALLOC(ULONG size);
void RADFREE(void* p);

// Plays a Smacker video full screen (loRes: in the 320x200 mode, then back to the game's mode),
// leaving its last picture up when holdLast is set; nothing in debug runs.
void PlaySmacker(const char* smkFile, BBOOL loRes, BBOOL holdLast);
