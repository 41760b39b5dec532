// The mouse over the interrupt 33h driver: set-up and release, the event call-back with its
// mickey scaling and button latches, and the pointer drawn with one save buffer either into the
// work screen (around a frame copy) or straight into video memory (when it moves in between).
#include "LIBRARY7/DOS/lqmouse.h"

#include <algorithm>
#include <cstring>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqvesa.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "platform/bios/mouse.h"
#include "platform/interrupts.h"

mouse_info minfo;
mouse_buffer mbuffer;
UBYTE _lqMouseInstalled = 0;

namespace {

constexpr UWORD kEventMotion = 0x01;
constexpr UWORD kAllEvents = 0x7F;  // motion, and press and release of three buttons

UBYTE mouse_initialised = 0;  // the driver was reset and the call-back installed
UBYTE redraw_active = 0;      // the main program works on the pointer: the call-back only records
SWORD mouse_mickey_x = 0, mouse_mickey_y = 0;
SLONG mouse_dx = 0, mouse_dy = 0;
UBYTE mouse_pos_change_saved = 0;
SLONG old_rx = 0, old_ry = 0;

SLONG callDriver(UWORD function, UWORD cx = 0, uint32_t edx = 0) {
  pc::Regs r;
  r.eax = function;
  r.ecx = cx;
  r.edx = edx;
  pc::int386(0x33, r);
  return r.ax();
}

// Clamps a point into the mouse window; true when it had to.
bool adjust_point(SLONG& x, SLONG& y) {
  const TqDisplayStruct& d = _lqDisplay;
  bool changed = false;
  if (x < d.MouseWindowX) x = d.MouseWindowX, changed = true;
  else if (x > d.MouseWindowX + d.MouseWindowWidth - 1) x = d.MouseWindowX + d.MouseWindowWidth - 1, changed = true;
  if (y < d.MouseWindowY) y = d.MouseWindowY, changed = true;
  else if (y > d.MouseWindowY + d.MouseWindowHeight - 1) y = d.MouseWindowY + d.MouseWindowHeight - 1, changed = true;
  return changed;
}

// The visible part of the sprite at (X, Y) within a screen of limitW x limitH; false when none.
bool mouse_setup_range(SLONG limitW, SLONG limitH) {
  const TqSprite* s = _lqDisplay.MouseSprite;
  const SLONG w = s->SWidth, h = s->SHeight;
  mbuffer.XOffset = mbuffer.YOffset = 0;
  mbuffer.Width = w;
  mbuffer.Height = h;
  if (w == 0 || h == 0) return false;
  if (mbuffer.X <= -w || mbuffer.X >= limitW || mbuffer.Y <= -h || mbuffer.Y >= limitH) return false;
  if (mbuffer.X < 0) mbuffer.XOffset = -mbuffer.X;
  if (mbuffer.Y < 0) mbuffer.YOffset = -mbuffer.Y;
  mbuffer.Width = std::min(mbuffer.X + w, limitW) - (mbuffer.X + mbuffer.XOffset);
  mbuffer.Height = std::min(mbuffer.Y + h, limitH) - (mbuffer.Y + mbuffer.YOffset);
  return true;
}

void pointerPosition() {
  mbuffer.X = _lqDisplay.MMouseX + minfo.XSpriteOffset;
  mbuffer.Y = _lqDisplay.MMouseY + minfo.YSpriteOffset;
}

// One row of the pre-rendered sprite over `row` (the saved pixels of that row, Width long).
void composeRow(SLONG r, const UBYTE* under, UBYTE* out) {
  const SLONG spriteWidth = _lqDisplay.MouseSprite->SWidth;
  const UBYTE* spr = minfo.Sprite + (mbuffer.YOffset + r) * spriteWidth + mbuffer.XOffset;
  for (SLONG c = 0; c < mbuffer.Width; ++c) out[c] = spr[c] == kMouseTransparent ? under[c] : spr[c];
}

// The pointer into video memory at the current position, saving what it covers. Nothing when
// the pointer is already drawn (its saved pixels are still owed back).
SLONG screen_place() {
  if (!_lqMouseInstalled) return -1;
  const TqDisplayStruct& d = _lqDisplay;
  if (!d.MouseSprite || mbuffer.Valid) return 1;
  pointerPosition();
  // Only what both the work screen and the mode show: the save buffer serves both renderings.
  mbuffer.Valid = mouse_setup_range(std::min(d.GraphicsScreenWidth, d.PhysicalScreenWidth),
                                    std::min(d.GraphicsScreenHeight, d.PhysicalScreenHeight));
  if (!mbuffer.Valid) return 1;
  mbuffer.Offset = ULONG((mbuffer.Y + mbuffer.YOffset) * d.PhysicalScreenWidth + mbuffer.X + mbuffer.XOffset);
  UBYTE row[kMouseSpriteMax];
  for (SLONG r = 0; r < mbuffer.Height; ++r) {
    const ULONG at = mbuffer.Offset + ULONG(r * d.PhysicalScreenWidth);
    UBYTE* saved = mbuffer.Buffer + r * mbuffer.Width;
    LqScreenVideoRead(at, saved, ULONG(mbuffer.Width));
    composeRow(r, saved, row);
    LqScreenVideoWrite(at, row, ULONG(mbuffer.Width));
  }
  return 1;
}

// Takes the pointer out of video memory; unless forced, not when it has not moved.
SLONG screen_remove(bool force) {
  if (!_lqMouseInstalled) return -1;
  if (!mbuffer.Valid) return 1;
  // Compared with where the pointer would be drawn now (its position plus the sprite offset): the
  // bare position can equal the old drawing position after a move, and the old pointer would
  // stay in video memory beside the new one.
  if (!force && _lqDisplay.MMouseX + minfo.XSpriteOffset == mbuffer.X &&
      _lqDisplay.MMouseY + minfo.YSpriteOffset == mbuffer.Y)
    return 1;
  const SLONG pitch = _lqDisplay.PhysicalScreenWidth;
  for (SLONG r = 0; r < mbuffer.Height; ++r)
    LqScreenVideoWrite(mbuffer.Offset + ULONG(r * pitch), mbuffer.Buffer + r * mbuffer.Width, ULONG(mbuffer.Width));
  mbuffer.Valid = 0;
  return 1;
}

// Mickeys to pixels at `ratio` mickeys a pixel, carrying the remainder (0 to ratio - 1).
SLONG scaleMickeys(SLONG d, SLONG ratio, SLONG& rem) {
  if (ratio < 1) ratio = 1;
  if (d > 0) {
    const SLONG sum = d + rem;
    rem = sum % ratio;
    return sum / ratio;
  }
  SLONG pixels = d / ratio;
  rem += d % ratio;
  if (rem < 0) {
    --pixels;
    rem += ratio;
  }
  return pixels;
}

void applyMovement() {
  _lqDisplay.MMouseX += mouse_dx;
  _lqDisplay.MMouseY += mouse_dy;
  mouse_dx = mouse_dy = 0;
  mouse_pos_change_saved = 0;
}

// Press and release of one button: the held state, and latches that keep their first position
// until the game clears them.
void buttonEvents(UWORD mask, UWORD pressBit, UBYTE& held, UBYTE& pressed, UBYTE& released) {
  TqDisplayStruct& d = _lqDisplay;
  if (mask & pressBit) {
    held = 1;
    if (!pressed) {
      pressed = 1;
      d.MouseX = d.MMouseX;
      d.MouseY = d.MMouseY;
      released = 0;
    }
  }
  if (mask & (pressBit << 1)) {
    held = 0;
    if (!released) {
      released = 1;
      d.RMouseX = d.MMouseX;
      d.RMouseY = d.MMouseY;
    }
  }
}

void renderSprite(TqSprite* pointer) {
  std::memset(minfo.Sprite, kMouseTransparent, sizeof minfo.Sprite);
  if (!pointer) return;
  // The sprite drawer draws into whatever the display calls its work screen: for a moment that
  // is the pointer raster, as wide as the sprite.
  TqDisplayStruct& d = _lqDisplay;
  const TqDisplayStruct kept = d;
  d.WScreen = minfo.Sprite;
  d.GraphicsScreenWidth = pointer->SWidth;
  d.GraphicsScreenHeight = pointer->SHeight;
  d.DrawFlags = 0;
  d.GraphicsWindowX = d.GraphicsWindowY = 0;
  d.GraphicsWindowWidth = pointer->SWidth;
  d.GraphicsWindowHeight = pointer->SHeight;
  d.GraphicsWindowPtr = minfo.Sprite;
  LqSpriteDraw(0, 0, pointer);
  d.WScreen = kept.WScreen;
  d.GraphicsScreenWidth = kept.GraphicsScreenWidth;
  d.GraphicsScreenHeight = kept.GraphicsScreenHeight;
  d.DrawFlags = kept.DrawFlags;
  d.GraphicsWindowX = kept.GraphicsWindowX;
  d.GraphicsWindowY = kept.GraphicsWindowY;
  d.GraphicsWindowWidth = kept.GraphicsWindowWidth;
  d.GraphicsWindowHeight = kept.GraphicsWindowHeight;
  d.GraphicsWindowPtr = kept.GraphicsWindowPtr;
}

SLONG release(bool resetDriver) {
  if (!_lqMouseInstalled) return -1;
  redraw_active = 1;
  if (!_lqScreenDirectAccessActive) screen_remove(true);
  mbuffer = mouse_buffer{};
  if (resetDriver) {
    callDriver(0x0000);
    mouse_initialised = 0;
  }
  _lqDisplay.MouseSprite = nullptr;
  _lqMouseInstalled = 0;
  redraw_active = 0;
  return 1;
}

}  // namespace

SLONG LqMouseSetup(TqSprite* MouseSprite, UBYTE x_ratio, UBYTE y_ratio) {
  if (_lqMouseInstalled) return -1;
  if (!mouse_initialised) {
    if (UWORD(callDriver(0x0000)) != 0xFFFF) return -1;
    // The reset starts the driver's mickey counts again from 0: measured against the counts of
    // before it, the first motion would throw the pointer back by everything moved until then.
    mouse_mickey_x = mouse_mickey_y = 0;
  }
  _lqMouseInstalled = 1;
  minfo.XMoveRatio = minfo.YMoveRatio = 1;
  minfo.XSpriteOffset = minfo.YSpriteOffset = 0;
  std::memset(minfo.Sprite, kMouseTransparent, sizeof minfo.Sprite);
  _lqDisplay.MouseSprite = nullptr;
  redraw_active = 0;
  mbuffer = mouse_buffer{};
  // No movement is owed to the new set-up: one recorded before it was measured at the old ratios
  // from the old position, and would throw the freshly centred pointer off.
  mouse_dx = mouse_dy = 0;
  mouse_pos_change_saved = 0;
  old_rx = old_ry = 0;
  const SLONG w = _lqDisplay.GraphicsScreenWidth, h = _lqDisplay.GraphicsScreenHeight;
  if (LqMouseSetWindow(0, 0, w, h) != 1 || LqMouseChangeMoveRatio(x_ratio, y_ratio) != 1 ||
      LqMouseSetPosition(w / 2, h / 2) != 1 || LqMouseChangeSprite(MouseSprite) != 1) {
    _lqMouseInstalled = 0;
    return -1;
  }
  if (mouse_initialised) return 1;
  callDriver(0x000C, kAllEvents, pc::codeAddress(MouseHandler256));
  mouse_initialised = 1;
  return 1;
}

SLONG LqMouseReset() { return release(true); }
SLONG LqMouseSuspend() { return release(false); }

SLONG LqMouseChangeSprite(TqSprite* pointer) {
  if (!_lqMouseInstalled) return -1;
  if (pointer == _lqDisplay.MouseSprite) return 1;
  if (pointer && (pointer->SWidth > kMouseSpriteMax || pointer->SHeight > kMouseSpriteMax)) return -1;
  // Handed back as it was: called between LqMousePlace and LqMouseRemove, clearing it would let
  // the call-back draw into video memory in the middle of the frame's copy.
  const UBYTE outer = redraw_active;
  redraw_active = 1;
  if (!_lqScreenDirectAccessActive) screen_remove(true);
  _lqDisplay.MouseSprite = pointer;
  renderSprite(pointer);
  if (!_lqScreenDirectAccessActive) screen_place();
  redraw_active = outer;
  return 1;
}

SLONG LqMouseChangeSpriteOffset(SLONG x_offset, SLONG y_offset) {
  if (!_lqMouseInstalled) return -1;
  minfo.XSpriteOffset = x_offset;
  minfo.YSpriteOffset = y_offset;
  return 1;
}

SLONG LqMouseChangeMoveRatio(UBYTE x, UBYTE y) {
  if (!_lqMouseInstalled || x == 0 || y == 0 || x >= 64 || y >= 64) return -1;
  minfo.XMoveRatio = x;
  minfo.YMoveRatio = y;
  // The driver moves its own position at the same rate (its ratio counts mickeys per 8 pixels).
  callDriver(0x000F, UWORD(8 * x), UWORD(8 * y));
  return 1;
}

SLONG LqMouseSetWindow(SLONG x, SLONG y, SLONG width, SLONG height) {
  if (!_lqMouseInstalled) return -1;
  TqDisplayStruct& d = _lqDisplay;
  d.MouseWindowX = x;
  d.MouseWindowY = y;
  d.MouseWindowWidth = width;
  d.MouseWindowHeight = height;
  adjust_point(d.MMouseX, d.MMouseY);
  adjust_point(d.MouseX, d.MouseY);
  // The driver keeps the same range, so that its position, which a windowed host moves to where
  // the player's pointer is, stops at the same edges as this one.
  callDriver(0x0007, UWORD(x), UWORD(x + width - 1));
  callDriver(0x0008, UWORD(y), UWORD(y + height - 1));
  return 1;
}

SLONG LqMouseSetPosition(SLONG x, SLONG y) {
  if (!_lqMouseInstalled) return -1;
  // Handed back as it was: called between LqMousePlace and LqMouseRemove, clearing it would let
  // the call-back draw into video memory in the middle of the frame's copy.
  const UBYTE outer = redraw_active;
  redraw_active = 1;
  if (!_lqScreenDirectAccessActive) screen_remove(true);
  adjust_point(x, y);
  _lqDisplay.MMouseX = _lqDisplay.MouseX = x;
  _lqDisplay.MMouseY = _lqDisplay.MouseY = y;
  // The driver's position moves too: a windowed host reports the pointer's motion from the
  // driver's position, which must be this one, or every later click would land that far off.
  callDriver(0x0004, UWORD(x), UWORD(y));
  if (!_lqScreenDirectAccessActive) screen_place();
  redraw_active = outer;
  return 1;
}

SLONG LqMouseUpdatePosition() {
  if (mouse_pos_change_saved) {
    applyMovement();
    adjust_point(_lqDisplay.MMouseX, _lqDisplay.MMouseY);
  }
  return 1;
}

BBOOL LqMousePointerHere() { return pc::mouse::pointerHere() ? 1 : 0; }

SLONG LqMousePlace() {
  redraw_active = 1;
  TqDisplayStruct& d = _lqDisplay;
  if (!d.MouseSprite || !d.WScreen) return 1;
  pointerPosition();
  mbuffer.Valid = mouse_setup_range(d.GraphicsScreenWidth, d.GraphicsScreenHeight);
  if (!mbuffer.Valid) return 1;
  mbuffer.Offset = ULONG((mbuffer.Y + mbuffer.YOffset) * d.GraphicsScreenWidth + mbuffer.X + mbuffer.XOffset);
  for (SLONG r = 0; r < mbuffer.Height; ++r) {
    UBYTE* screen = d.WScreen + mbuffer.Offset + r * d.GraphicsScreenWidth;
    UBYTE* saved = mbuffer.Buffer + r * mbuffer.Width;
    std::memcpy(saved, screen, size_t(mbuffer.Width));
    composeRow(r, saved, screen);
  }
  return 1;
}

SLONG LqMouseRemove() {
  TqDisplayStruct& d = _lqDisplay;
  if (mbuffer.Valid && d.WScreen) {
    for (SLONG r = 0; r < mbuffer.Height; ++r)
      std::memcpy(d.WScreen + mbuffer.Offset + r * d.GraphicsScreenWidth, mbuffer.Buffer + r * mbuffer.Width,
                  size_t(mbuffer.Width));
    // After the copy video memory shows the pointer over these same pixels, so the save stays
    // owed to video memory; unless the mode's rows differ from the work screen's (a 640x480 work
    // screen in the 320x200 mode), where the save says nothing about video memory.
    if (d.GraphicsScreenWidth != d.PhysicalScreenWidth ||
        mbuffer.Y + mbuffer.YOffset + mbuffer.Height > d.PhysicalScreenHeight)
      mbuffer.Valid = 0;
  }
  if (mouse_pos_change_saved) {
    applyMovement();
    adjust_point(d.MMouseX, d.MMouseY);
    if (!_lqScreenDirectAccessActive && _lqMouseInstalled) {
      screen_remove(false);
      screen_place();
    }
  }
  redraw_active = 0;
  return 1;
}

void MouseHandler256(pc::Regs& r) {
  const UWORD mask = r.ax();
  const SWORD mx = SWORD(r.si()), my = SWORD(r.di());
  // Idle while the mouse is not set up (suspended for a mode change): the counts are left as the
  // last event gave them, so the first motion after the next set-up brings what moved meanwhile.
  if (!_lqMouseInstalled) return;
  TqDisplayStruct& d = _lqDisplay;
  if (mask != kEventMotion) {
    buttonEvents(mask, 0x02, d.MLeftButton, d.LeftButton, d.RLeftButton);
    buttonEvents(mask, 0x08, d.MRightButton, d.RightButton, d.RRightButton);
    buttonEvents(mask, 0x20, d.MMiddleButton, d.MiddleButton, d.RMiddleButton);
  }
  if (mask & kEventMotion) {
    const SWORD px = mouse_mickey_x, py = mouse_mickey_y;
    mouse_mickey_x = mx;
    mouse_mickey_y = my;
    // Movement not yet applied is added to, never replaced, so no motion is lost while the main
    // program holds the pointer.
    if (!mouse_pos_change_saved) mouse_dx = mouse_dy = 0;
    if (const SWORD dx = SWORD(mx - px)) mouse_dx += scaleMickeys(dx, minfo.XMoveRatio, old_rx);
    if (const SWORD dy = SWORD(my - py)) mouse_dy += scaleMickeys(dy, minfo.YMoveRatio, old_ry);
    mouse_pos_change_saved = 1;
  }
  if (mouse_pos_change_saved && !redraw_active && !_lqScreenDirectAccessActive) {
    applyMovement();
    const bool clamped = adjust_point(d.MMouseX, d.MMouseY);
    const SWORD bank = _lqVesaPage;
    // One batch: the banks selected for the pointer and the one put back cost no window copies.
    const LqScreenVideoBatch batch;
    screen_remove(clamped);
    screen_place();
    // The main program may be between its own bank switch and its copy.
    if (d.VesaIsSetUp) LqVesaSetPage(bank);
  }
}

void LqMouseResetState() {
  minfo = mouse_info{};
  mbuffer = mouse_buffer{};
  _lqMouseInstalled = 0;
  mouse_initialised = 0;
  redraw_active = 0;
  mouse_mickey_x = mouse_mickey_y = 0;
  mouse_dx = mouse_dy = 0;
  mouse_pos_change_saved = 0;
  old_rx = old_ry = 0;
}
