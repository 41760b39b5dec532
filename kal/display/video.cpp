// Video playback glue: opening through the kit, the direct and buffered paths, the frame copy
// with doubling, pacing by the kit's wait and skipping by Escape or a click.
#include "kal/display/video.h"

#include <algorithm>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "SOUNDLIB/sound.h"
#include "kal/smemory.h"
#include "platform/memory.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/refresh.h"
#include <strings.h>

namespace {

constexpr ULONG kOpenAudioTracks = 0xFE000;
constexpr UBYTE KEY_ESCAPE = 1;
// No video of the game comes near this; a larger one is refused rather than allocated.
constexpr uint64_t kMaxFramePixels = 1u << 24;

// The sound library's digital driver, when its start-up installed one.
void* soundDriver() { return ::GetSoundDriver(); }

pc::smack::Video* kitOpen(const char* name, ULONG openFlags, SLONG) { return pc::smack::open(name, openFlags != 0); }
void kitToBuffer(pc::smack::Video* v, ULONG left, ULONG top, ULONG width, ULONG height, UBYTE* buffer, ULONG) {
  pc::smack::toBuffer(v, left, top, width, height, buffer);
}
BBOOL kitDoFrame(pc::smack::Video* v) { return pc::smack::doFrame(v) ? 1 : 0; }
ULONG kitWait(pc::smack::Video* v) { return pc::smack::wait(v) ? 1 : 0; }

bool mode320() { return _lqDisplay.ScreenMode == Lq_SCREEN_MODE_320_200_8; }

// The common start: sound for the kit (when wanted and there is a driver), then the file.
pc::smack::Video* openVideo(const char* name, SLONG& flags) {
  void* driver = (flags & SMK_NO_SOUND) ? nullptr : soundDriver();
  if (driver)
    smackKit.soundUseMss(driver, 0);
  else
    flags |= SMK_NO_SOUND;
  return smackKit.open(name, (flags & SMK_NO_SOUND) ? 0 : kOpenAudioTracks, -1);
}

// The record's palette as it stands before the frame is decoded, which is the palette of the frame
// about to be shown (the kit holds the first frame's once the file is open), each component
// limited to the VGA's 0..63.
void takePalette(const pc::smack::Video* v) {
  for (SLONG i = 0; i < 768; ++i) smkPalette[i] = std::min<UBYTE>(v->Palette[i], 63);
}

// The wait for the next frame; true when the player ends the video. Escape and the click latch
// are looked at once every frame even when the kit has no time left to wait: looked at only while
// it waits, a video whose frames take their whole time to decode and show (or longer, as when the
// host presents fewer frames a second than the video has) could never be skipped.
bool waitOrSkip(pc::smack::Video* v, SLONG flags) {
  do {
    if (!(flags & SMK_NO_SKIP) && (_lqKeyOn[KEY_ESCAPE] || _lqDisplay.MLeftButton)) return true;
  } while (smackKit.wait(v));
  return false;
}

}  // namespace

const SmackKit defaultSmackKit = {
    [](void* driver, ULONG) { pc::smack::useSound(driver); }, kitOpen, kitToBuffer, kitDoFrame, pc::smack::nextFrame, kitWait, pc::smack::close,
};
SmackKit smackKit = defaultSmackKit;
UBYTE smkPalette[768];

void* RADMALLOC(ULONG size) {
  if (size == 0 || size == 0xFFFFFFFFu) return nullptr;
  return LqMemoryAlloc(size);
}

void RADFREE(void* p) {
  if (p) LqMemoryFree(p);
}

SLONG play_smk(const char* name, SLONG reserved, SLONG flags) {
  _lqDisplay.MLeftButton = 0;
  if (flags & (SMK_DOUBLE_LINES | SMK_DOUBLE_PIXELS)) {
    flags &= ~SMK_TO_VRAM;
    return play_smk_via_buffer(name, reserved, flags);
  }
  if (!mode320()) flags &= ~SMK_TO_VRAM;
  return play_smk_direct(name, reserved, flags);
}

SLONG play_smk_direct(const char* name, SLONG, SLONG flags) {
  pc::smack::Video* v = openVideo(name, flags);
  if (!v) return 0;
  const bool vram = flags & SMK_TO_VRAM;
  const ULONG tw = vram ? 320 : ULONG(_lqDisplay.GraphicsScreenWidth);
  const ULONG th = vram ? 200 : ULONG(_lqDisplay.GraphicsScreenHeight);
  UBYTE* target = vram ? pc::memPtr(pc::kVideoWindow, 320 * 200) : _lqDisplay.WScreen;
  // The centring halves are unsigned: a video larger than its target would start far outside it.
  if (!target || v->Width > tw || v->Height > th) {
    smackKit.close(v);
    return 0;
  }
  smackKit.toBuffer(v, (tw - v->Width) >> 1, (th - v->Height) >> 1, tw, th, target, 0);
  for (ULONG f = 0; f < v->Frames; ++f) {
    // The palette is read before the frame is decoded, and straight into video memory it is set
    // before the decode too, so that the picture never shows in another frame's colours. A file
    // with fewer frames than its header counts ends at its last frame instead of waiting out,
    // frame by frame, the time of frames that never come.
    takePalette(v);
    if (vram) LqPaletteSet(smkPalette);
    if (!smackKit.doFrame(v)) break;
    if (!vram) {
      LqScreenWaitVbi();
      LqPaletteSet(smkPalette);
      LqScreenSwap();
    }
    smackKit.nextFrame(v);
    if (waitOrSkip(v, flags)) break;
  }
  smackKit.close(v);
  return 1;
}

SLONG play_smk_via_buffer(const char* name, SLONG, SLONG flags) {
  pc::smack::Video* v = openVideo(name, flags);
  if (!v) return 0;
  const ULONG tw = mode320() ? 320 : ULONG(_lqDisplay.GraphicsScreenWidth);
  const ULONG th = mode320() ? 200 : ULONG(_lqDisplay.GraphicsScreenHeight);
  const uint64_t w = uint64_t(v->Width) * ((flags & SMK_DOUBLE_PIXELS) ? 2 : 1);
  const uint64_t h = uint64_t(v->Height) * ((flags & SMK_DOUBLE_LINES) ? 2 : 1);
  const uint64_t pixels = uint64_t(v->Width) * uint64_t(v->Height);
  // A picture of no pixels has no buffer to go to, and one larger than the screen would be
  // centred by unsigned halves far outside it: both are refused like a file that cannot be opened.
  if (pixels == 0 || pixels > kMaxFramePixels || w > tw || h > th) {
    smackKit.close(v);
    return 0;
  }
  auto* buffer = static_cast<UBYTE*>(LqMemoryAlloc(ULONG(pixels)));
  if (!buffer) {
    smackKit.close(v);
    return 0;
  }
  smackKit.toBuffer(v, 0, 0, v->Width, v->Height, buffer, 0);
  for (ULONG f = 0; f < v->Frames; ++f) {
    // As on the direct path: the palette read before the decode, and a short file ends at its
    // last frame.
    takePalette(v);
    if (!smackKit.doFrame(v)) break;
    LqScreenWaitVbi();
    LqPaletteSet(smkPalette);
    copy_to_screen(buffer, v->Width, v->Height, ULONG(flags));
    smackKit.nextFrame(v);
    if (waitOrSkip(v, flags)) break;
  }
  smackKit.close(v);
  LqMemoryFree(buffer);
  return 1;
}

void copy_to_screen(const UBYTE* buffer, ULONG width, ULONG height, ULONG flags) {
  const bool vga = mode320();
  UBYTE* target = vga ? pc::memPtr(pc::kVideoWindow, 320 * 200) : _lqDisplay.WScreen;
  const ULONG tw = vga ? 320 : ULONG(_lqDisplay.GraphicsScreenWidth);
  const ULONG th = vga ? 200 : ULONG(_lqDisplay.GraphicsScreenHeight);
  if (!target || !buffer) return;
  const ULONG xs = (flags & SMK_DOUBLE_PIXELS) ? 2 : 1, ys = (flags & SMK_DOUBLE_LINES) ? 2 : 1;
  const uint64_t outW = uint64_t(width) * xs, outH = uint64_t(height) * ys;
  // A frame larger than the target is cut, never written past a row or the screen.
  const ULONG left = outW < tw ? ULONG((tw - outW) >> 1) : 0;
  const ULONG top = outH < th ? ULONG((th - outH) >> 1) : 0;
  const ULONG cols = ULONG(std::min<uint64_t>(width, (tw - left) / xs));
  const ULONG rows = ULONG(std::min<uint64_t>(height, (th - top) / ys));
  for (ULONG r = 0; r < rows; ++r) {
    const UBYTE* src = buffer + size_t(r) * width;
    for (ULONG k = 0; k < ys; ++k) {
      UBYTE* dst = target + size_t(top + r * ys + k) * tw + left;
      if (xs == 1) {
        std::memcpy(dst, src, cols);
      } else {
        for (ULONG c = 0; c < cols; ++c) dst[2 * c] = dst[2 * c + 1] = src[c];
      }
    }
  }
  if (!vga) LqScreenSwap();
}

static bool containsNoCase(const char* text, const char* word) {
  size_t n = std::strlen(word);
  for (const char* t = text; *t; ++t)
    if (strncasecmp(t, word, n) == 0) return true;
  return false;
}

void PlaySmacker(const char* smkFile, BBOOL loRes, BBOOL holdLast) {
  if (runFlags.Debug || !smkFile) return;
  SLONG flags = 0;
  if (loRes) {
    LqScreenSetup(Lq_SCREEN_MODE_320_200_8, 320, 200, nullptr);
    LqMouseSetup(nullptr, 1, 1);
    LqScreenSetGraphicsWindow(0, 0, 320, 200);
  } else {
    if (_lqDisplay.WScreen) LqScreenClear(0);
    ZeroVRAM();
    flags = SMK_DOUBLE_LINES | SMK_DOUBLE_PIXELS;
  }
  LqMouseChangeSprite(nullptr);
  config.CDToSegment(containsNoCase(smkFile, "INTRO") ? CFI_INTRO : CFI_ANIMS);
  play_smk(smkFile, 0, flags);
  ResetAllInputs();
  if (loRes && runFlags.GameScreenOpen) {
    LqScreenSetup(Lq_SCREEN_MODE_640_480_8, 640, 480, nullptr);
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    LqMouseSetup(nullptr, 1, 1);
  }
  if (!holdLast) LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
}
