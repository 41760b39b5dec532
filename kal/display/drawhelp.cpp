// Drawing helpers that the screens, the actors and the map view share.
#include "kal/display/drawhelp.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/core/control.h"
#include "kal/core/random.h"
#include "kal/display/font.h"
#include "newmylib/animbank.h"
#include "newmylib/drawers.h"

// The one instance shared by every caller, so its nesting count spans the whole program.
ScreenLockHandler screenLock;
UBYTE colour_lookup[8];

namespace {

// The cells a rectangle covers: a negative corner counts as 0 with the size unchanged, and the
// far corner is limited to the screen's last cell (and to the grid's, on a larger screen, so that
// no mark lands outside refresh_HR). False when nothing is covered. A rectangle without width or
// height covers no cell: the far corner's division truncating toward zero could otherwise hand it
// the cell of its near corner.
struct Cells {
  SLONG r0, c0, r1, c1;
};
// With no area the function returns false before any division. When the screen is narrower or
// shorter than one cell, lastColumn or lastRow is -1, so the result is false as well.
bool coveredCells(SLONG x, SLONG y, SLONG w, SLONG h, Cells& out) {
  if (w <= 0 || h <= 0) return false;
  x = std::max<SLONG>(x, 0);
  y = std::max<SLONG>(y, 0);
  const SLONG lastColumn = std::min<SLONG>(kRefreshColumns, _lqDisplay.GraphicsScreenWidth / kRefreshCellSize) - 1;
  const SLONG lastRow = std::min<SLONG>(kRefreshRows, _lqDisplay.GraphicsScreenHeight / kRefreshCellSize) - 1;
  out.c0 = x / kRefreshCellSize;
  out.r0 = y / kRefreshCellSize;
  // The 64-bit sum keeps x + w - 1 from overflowing for a large width.
  out.c1 = SLONG(std::min<int64_t>((int64_t(x) + w - 1) / kRefreshCellSize, lastColumn));
  out.r1 = SLONG(std::min<int64_t>((int64_t(y) + h - 1) / kRefreshCellSize, lastRow));
  // Also false when the near corner lies past the last cell, which is a rectangle wholly beyond
  // the right or bottom edge.
  return out.c0 <= out.c1 && out.r0 <= out.r1;
}

}  // namespace

// The draw flags are restored after.
void BoxWithFlags(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE color, UWORD flags) {
  // The caller's flags come back unchanged, even when this box used other flags.
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = flags;
  LqDrawBox(x, y, ULONG(w), ULONG(h), color);
  _lqDisplay.DrawFlags = kept;
}

void SetRefreshZones(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE set) {
  Cells c;
  if (!coveredCells(x, y, w, h, c)) return;
  // std::max only ever raises a mark, so set 0 leaves a marked cell as it was.
  for (SLONG r = c.r0; r <= c.r1; ++r)
    for (SLONG col = c.c0; col <= c.c1; ++col) refresh_HR[r][col] = std::max(refresh_HR[r][col], set);
}

BBOOL ActiveRefreshZoneHit(SLONG x, SLONG y, TqSprite* spr) {
  Cells c;
  // A null sprite or one with no width or height counts as no hit.
  if (!spr || !coveredCells(x, y, spr->SWidth, spr->SHeight, c)) return 0;
  for (SLONG r = c.r0; r <= c.r1; ++r)
    for (SLONG col = c.c0; col <= c.c1; ++col)
      if (refresh_HR[r][col]) return 1;
  return 0;
}

void SetFrameRefreshZones(SLONG x, SLONG y, MyFrame* mFrm, UBYTE set) {
  if (!mFrm) return;
  // Each element of the frame marks the cells of its own sprite at the position the loop hands it.
  MyFrameElementLoop(SWORD(x), SWORD(y), mFrm, 256, [&](SWORD ex, SWORD ey, TqSprite* spr) {
    SetRefreshZones(ex, ey, spr->SWidth, spr->SHeight, set);
  });
}

void DrawLineHR(SWORD x1, SWORD y1, SWORD x2, SWORD y2, UBYTE color) {
  const SLONG left = std::min(x1, x2), top = std::min(y1, y2);
  // The +1 makes the box inclusive of both ends. A horizontal line from (10, 5) to (3, 5) gives
  // left 3, top 5, width 8 and height 1; without the +1 its height would be 0 and coveredCells
  // would mark nothing.
  SetRefreshZones(left, top, std::max(x1, x2) - left + 1, std::max(y1, y2) - top + 1, setRefreshTo);
  LqDrawLine(x1, y1, x2, y2, color);
}

// ---- Value bars ----------------------------------------------------------------------------

void DrawRangeHBar(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, UBYTE color) {
  if (attrib <= 0) return;
  // The length is worked out in 64 bits. A total of 0 fills the whole width. For example, w 50,
  // attrib 3 and total 200 give 150 / 200 = 0, which is raised to 1 pixel, so any positive value
  // shows.
  SLONG len = totalAttrib ? SLONG(int64_t(w) * attrib / totalAttrib) : w;
  BoxWithFlags(x, y, std::max<SLONG>(len, 1), h, color, 0);
}

// The bars without a whole-bar fallback draw nothing for a total of 0, which would divide by zero.
void DrawRangeHBarDrawFlags(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, UBYTE color,
                            UWORD drawFlags) {
  if (attrib <= 0 || totalAttrib == 0) return;
  const SLONG len = SLONG(int64_t(w) * attrib / totalAttrib);
  BoxWithFlags(x, y, std::max<SLONG>(len, 1), h, color, drawFlags);
}

void DrawRangeVBar(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, UBYTE color,
                   BBOOL topDown) {
  if (attrib <= 0) return;
  // Bottom-up bars keep their base at y + h. For example, h 40, attrib 1 and total 4 give len 10,
  // drawn from y + 30.
  SLONG len = totalAttrib ? SLONG(int64_t(h) * attrib / totalAttrib) : h;
  len = std::max<SLONG>(len, 1);
  BoxWithFlags(x, topDown ? y : y + h - len, w, len, color, 0);
}

void DrawRangeHSprite(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, TqSprite* barSprite,
                      TqSprite* endSprite) {
  if (attrib <= 0 || totalAttrib == 0) return;
  // The window is cut to the bar's length, so the bar sprite shows only up to len. The end sprite
  // is placed so that its right edge meets len: len 30 with an end sprite 6 wide puts it at 24. A
  // negative total gives a negative length, which makes the window empty.
  const SLONG len = SLONG(int64_t(attrib) * w / totalAttrib);
  LqScreenSetGraphicsWindow(x, y, ULONG(std::max<SLONG>(len, 0)), ULONG(h));
  if (barSprite) LqSpriteDraw(0, 0, barSprite);
  if (endSprite) LqSpriteDraw(len - endSprite->SWidth, 0, endSprite);
}

void DrawRangeVSprite(SWORD x, SWORD y, SWORD w, SWORD h, SLONG attrib, SLONG totalAttrib, TqSprite* barSprite,
                      TqSprite* endSprite) {
  if (attrib <= 0 || totalAttrib == 0) return;
  const SLONG len = SLONG(int64_t(attrib) * h / totalAttrib);
  // The window rises from the bar's base. For example, h 40 and len 10 give a window from y + 30.
  // The bar sprite is drawn at len - h = -30, so only its bottom 10 rows fall inside the window,
  // and the end sprite sits at the window's top.
  LqScreenSetGraphicsWindow(x, y + h - len, ULONG(w), ULONG(std::max<SLONG>(len, 0)));
  if (barSprite) LqSpriteDraw(0, len - h, barSprite);
  if (endSprite) LqSpriteDraw(0, 0, endSprite);
}

// The signed shortest step from src to tgt on a ring of range values. For src 250, tgt 5 and range
// 256: d1 is -245 and d2 is 11, so the result is 11. At exactly half the ring (0 to 128), d1 is
// kept, and src equal to tgt gives 0.
SWORD FindShortDist(UBYTE src, UBYTE tgt, UBYTE range) {
  const SLONG d1 = SLONG(tgt) - SLONG(src);
  const SLONG s = d1 < 0 ? -1 : (d1 > 0 ? 1 : 0);
  const SLONG d2 = -(s * (SLONG(range) - std::abs(d1)));
  return SWORD(std::abs(d2) < std::abs(d1) ? d2 : d1);
}

// ---- Rotation ------------------------------------------------------------------------------

namespace {
SLONG mul16(SLONG a, SLONG b) { return SLONG((int64_t(a) * b) >> 16); }
}  // namespace

// sn and cs are 16.16, with 65536 as 1. For sn 65536 and cs 0, the point (0, 10, 0) becomes (0, 0,
// 10). out[i].Y is written before in[i].Y is read again for Z, which is why out must not be in.
void global_x_rotate_points(const Point* in, Point* out, SLONG sn, SLONG cs, ULONG q) {
  for (ULONG i = 0; i < q; ++i) {
    out[i].X = in[i].X;
    out[i].Y = mul16(in[i].Y, cs) + mul16(in[i].Z, -sn);
    out[i].Z = mul16(in[i].Y, sn) + mul16(in[i].Z, cs);
  }
}

// For sn 65536 and cs 0, the point (10, 0, 0) becomes (0, 0, -10).
void global_y_rotate_points(const Point* in, Point* out, SLONG sn, SLONG cs, ULONG q) {
  for (ULONG i = 0; i < q; ++i) {
    out[i].X = mul16(in[i].X, cs) + mul16(in[i].Z, sn);
    out[i].Y = in[i].Y;
    out[i].Z = mul16(in[i].X, -sn) + mul16(in[i].Z, cs);
  }
}

// For sn 65536 and cs 0, the point (10, 0, 0) becomes (0, 10, 0).
void global_z_rotate_points(const Point* in, Point* out, SLONG sn, SLONG cs, ULONG q) {
  for (ULONG i = 0; i < q; ++i) {
    out[i].X = mul16(in[i].Y, -sn) + mul16(in[i].X, cs);
    out[i].Y = mul16(in[i].X, sn) + mul16(in[i].Y, cs);
    out[i].Z = in[i].Z;
  }
}

// ---- Mini-sprite animation -----------------------------------------------------------------

// The library's stepper is the same walk, with guards for a cursor past a shorter animation.
MyFrame* UpdateMyMinSprite2(MySprite* mSpr, MyMinSprite* mMs) { return UpdateMyMinSprite(mSpr, mMs); }

// ---- Pointer and strings -------------------------------------------------------------------

void SetPointerAndHotpoint(TqSprite* pointer, ULONG hx, ULONG hy) {
  // The offset is the hotspot negated, so the hotspot lies at the mouse position. When the sprite
  // is already the pointer, only the offset changes.
  if (pointer == _lqDisplay.MouseSprite) {
    LqMouseChangeSpriteOffset(-SLONG(hx), -SLONG(hy));
    return;
  }
  // The old sprite is detached before the offset changes, so the new sprite is attached with its
  // offset already in place.
  LqMouseChangeSprite(nullptr);
  LqMouseChangeSpriteOffset(-SLONG(hx), -SLONG(hy));
  LqMouseChangeSprite(pointer);
}

void CyanFlicker(UBYTE fontNumber) {
  // A font number outside the game fonts is ignored without any change.
  if (fontNumber >= NUM_GAME_FONTS) return;
  const BBOOL first = local_rnd(10) < 5;
  font_info[fontNumber].PenColour = first ? 130 : 131;
  font_info[fontNumber].OutlineColour = first ? 212 : 128;
}

char* ComposeAndLowerCaseString(char* destStr, size_t destSize, const char* printfStr, const char* insertStr) {
  // snprintf cuts the output to destSize, including its terminator.
  std::snprintf(destStr, destSize, printfStr, insertStr);
  // Up to the first '%', the output matches the format string, so that index is where the inserted
  // text begins. For example, "%s attacked" with an insert starting "Farm" lowers only the F. The
  // strlen check skips an index that was cut off by truncation.
  if (const char* pc = std::strchr(printfStr, '%')) {
    const size_t at = size_t(pc - printfStr);
    if (at < destSize && at < std::strlen(destStr)) destStr[at] = char(std::tolower(UBYTE(destStr[at])));
  }
  return destStr;
}

// ---- Help box ------------------------------------------------------------------------------

// ---- Screen lock ---------------------------------------------------------------------------

SLONG ScreenLockHandler::NestLock() {
  // Only the outermost call locks the screen. On any result other than 1, the level is taken back
  // down so that the next call tries the real lock again; deeper calls only warn and report 1.
  nestScreenLockLevel += 1;
  if (nestScreenLockLevel == 1) {
    const SLONG r = LqScreenLock();
    if (r != 1) {
      std::printf("screenLockStatus != Lq_OK.\n");
      std::fflush(stdout);
      nestScreenLockLevel -= 1;
    }
    return r;
  }
  std::printf("WARNING!!! Nesting of LqScreenLock(). Nesting level %d.\n", int(nestScreenLockLevel));
  std::fflush(stdout);
  return 1;
}

// Only the call that brings the level back to 0 unlocks; any other level warns and reports 1.
SLONG ScreenLockHandler::NestUnlock() {
  nestScreenLockLevel -= 1;
  if (nestScreenLockLevel == 0) return LqScreenUnlock();
  std::printf("WARNING!!! Nesting of LqScreenUnlock(). Nesting level %d.\n", int(nestScreenLockLevel));
  std::fflush(stdout);
  return 1;
}

// Locks only inside at least one nest lock and while no swap lock is held. screenLocked is set
// only when the lock gives 1; otherwise the state is printed and 1 is returned without locking.
SLONG ScreenLockHandler::LockForSwap() {
  if (!screenLocked && nestScreenLockLevel >= 1) {
    const SLONG r = LqScreenLock();
    if (r == 1) screenLocked = 1;
    return r;
  }
  std::printf("LockForSwap: Screen Locked %s. Level: %d.\n", screenLocked ? "TRUE" : "FALSE", int(nestScreenLockLevel));
  std::fflush(stdout);
  return 1;
}

SLONG ScreenLockHandler::UnlockForSwap() {
  if (screenLocked) {
    const SLONG r = LqScreenUnlock();
    // Cleared whatever the unlock returns, so a failed unlock is not tried again by the next call.
    screenLocked = 0;
    return r;
  }
  std::printf("WARNING!!!\n   Tried to unlock the screen Without it being locked.\n");
  std::fflush(stdout);
  return 1;
}
