// Screen modes: the mode table, mode set and reset, the graphics window that clips all drawing,
// clears, and the copies of the work screen into video memory (banked in the VESA modes).
#pragma once
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "platform/devices/vga.h"

struct TqScreenModeInfo {
  UWORD Width;
  UWORD Height;
  UWORD BitsPerPixel;
  BOOL Available;
  SLONG VideoMode;  // BIOS mode below 256, VESA mode from 256, 0 for none
  char Desc[24];
};

// One row per TqScreenMode (0 to 27) and an all-zero end row.
constexpr SLONG kScreenModeRows = 29;
extern TqScreenModeInfo _lqScreenModeInfo[kScreenModeRows];

// 1 while a drawer writes video memory directly (the pointer call-back then stays out of it);
// the start-up sets it for the low-resolution emulation.
extern UBYTE _lqScreenDirectAccessActive;

SLONG LqScreenSetup(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette);
// Sets the mode and a work screen of width x height (which need not match the mode); -1 when
// the mode is not available (nothing changes) or the video BIOS refuses it.
SLONG LqScreenSetupAnyMode(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette);
// As LqScreenSetup; when the mode cannot be set it prints "ERROR: the screen mode 640x480 in
// 256 colours (VESA mode 101h) is not available on this display.\n" (for that mode) on the
// standard error stream and returns -1, for the caller to end the program.
SLONG LqScreenSetupOrReport(TqScreenMode mode, ULONG width, ULONG height, UBYTE* palette);
SLONG LqScreenIsModeAvailable(TqScreenMode mode);
SLONG LqScreenFindVideoModes();
// Back to the BIOS mode found before the first mode set; -1 when no mode was set.
SLONG LqScreenReset();

// The clip window: a negative extent reaches left or up; the edges are clamped to the work
// screen, and GraphicsWindowPtr is the work-screen byte of the clamped top-left corner.
SLONG LqScreenSetGraphicsWindow(SLONG x, SLONG y, ULONG width, ULONG height);
SLONG LqScreenClear(UBYTE colour);
SLONG LqScreenClearGraphicsWindow(UBYTE colour);

// Copies the work screen to video memory with the pointer drawn in, as whole 4-byte words. In a
// VESA mode the work screen goes out as it lies, through banks 0, 1, 2, ...; in a BIOS mode what
// the mode cannot show (a 640x480 work screen in the 320x200 mode) is not copied: the top-left
// part that fits is.
SLONG LqScreenSwap();
// LqScreenSwap, then the words of the work screen are filled with the colour.
SLONG LqScreenSwapClear(UBYTE colour);
// Copies a box of a screen buffer (rows GraphicsScreenWidth apart) to video memory; the box is
// clipped to the work screen and to the mode.
SLONG LqScreenSwapBox(UBYTE* source_screen, SLONG SourceX, SLONG SourceY, SLONG DestinationX,
                      SLONG DestinationY, ULONG width, ULONG height);
// The same, and the copied source rows are filled with the colour.
SLONG LqScreenSwapBoxClear(UBYTE* source_screen, SLONG SourceX, SLONG SourceY, SLONG DestinationX,
                           SLONG DestinationY, ULONG width, ULONG height, UBYTE colour);
// Inverts bit 7 of the pixels of a horizontal (X1 != X2, on row Y1) or vertical line straight
// in video memory, the graphics window taken as the whole screen; -1 when it lies outside.
SLONG LqScreenDrawHVLineDirect(SLONG X1, SLONG Y1, SLONG X2, SLONG Y2);
// Waits for the vertical retrace (port 3DAh bit 3).
SLONG LqScreenWaitVbi();
SLONG LqScreenLock();
SLONG LqScreenUnlock();
// Keep the flag and return the one kept before; nothing reads them.
ULONG LqScreenSetDoubleBuffering(ULONG flag);
ULONG LqScreenSetWScreenInVideo(ULONG flag);
// Plain row copies between buffers whose rows are GraphicsScreenWidth apart (LqScreenCopy's
// source is packed): whole 4-byte words of each row.
SLONG LqScreenCopy(const UBYTE* source, UBYTE* dest, ULONG lines);
SLONG LqScreenCopyBox(const UBYTE* source, UBYTE* dest, SLONG SourceX, SLONG SourceY,
                      SLONG DestinationX, SLONG DestinationY, ULONG width, ULONG height);

// Video memory at a byte offset from its start (rows PhysicalScreenWidth apart), through the
// window at A0000h: banks are selected as needed in a VESA mode and a run is split where a bank
// ends; the bank of the last byte stays selected. Bytes the window cannot reach are skipped
// (read as 0).
void LqScreenVideoWrite(ULONG offset, const UBYTE* source, ULONG length);
void LqScreenVideoRead(ULONG offset, UBYTE* dest, ULONG length);
// `rows` runs of `width` bytes as LqScreenVideoWrite writes them: the first at `offset`, each next
// one PhysicalScreenWidth further on and sourcePitch further on in the source.
void LqScreenVideoWriteRows(ULONG offset, const UBYTE* source, ULONG sourcePitch, ULONG width, ULONG rows);

// A run of video copies that select banks one after another. In a VESA mode where the adapter
// reaches video memory by offset, the bytes go there straight and a bank switch costs only its
// BIOS call: the window's memory keeps its bank while a batch lives and moves once, when the last
// one ends, to the bank selected last. Everywhere else the bytes go through the window as it is.
// Banks are selected as ever (LqVesaSetPage); nothing may use PhysicalScreen while a batch lives,
// only the batch's own write. The copies above make one batch each; nested batches share one.
class LqScreenVideoBatch {
 public:
  LqScreenVideoBatch();
  ~LqScreenVideoBatch();
  LqScreenVideoBatch(const LqScreenVideoBatch&) = delete;
  LqScreenVideoBatch& operator=(const LqScreenVideoBatch&) = delete;
  bool linear() const { return linear_; }
  // n bytes at a video-memory offset whose bank is the one selected now (n reaching no further
  // than the bank's end); a null source writes zeros.
  void write(ULONG offset, const UBYTE* source, ULONG n) const {
    // The common case, inline: a refresh pass writes a few dozen bytes at a time.
    if (linear_ && source && offset < pc::vga::kVideoMemorySize && n <= pc::vga::kVideoMemorySize - offset)
      map_.write(offset, source, n);
    else
      writeOther(offset, source, n);
  }
  // n bytes from a video-memory offset in the same way; what lies past video memory reads as 0.
  void read(ULONG offset, UBYTE* dest, ULONG n) const;

 private:
  void writeOther(ULONG offset, const UBYTE* source, ULONG n) const;

  bool linear_;
  pc::vga::LinearMap map_;
};

// Forgets the modes of a previous machine (a fresh boot in the same process, as tests do): the
// mode table, the set-up state and the VESA state.
void LqScreenResetState();
