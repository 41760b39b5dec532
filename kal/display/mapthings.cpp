// The map view's things: filing them into per-row draw buckets with the pick under the pointer,
// the mark-only pass of statically drawn things, the drawing pass, and the overlays (glass
// tiles, sprites along a line and around a circle).
#include <algorithm>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/display/engine.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/world/gridtile.h"
#include "newmylib/drawers.h"
#include "render/trig.h"
#include "kal/display/drawhelp.h"

namespace {

constexpr SLONG kSW = 640;
constexpr SLONG kSH = 480;

// Effects that can be picked on the map.
constexpr UBYTE kEffectMonolith = 59;
constexpr UBYTE kEffectZoneMarker = 64;

void mapAreaWindows(const MapDisplay& m) {
  LqScreenSetGraphicsWindow(m.leftEdge, 0, ULONG(kSW - m.leftEdge), kSH);
  SetTxtWindow(m.leftEdge, 0, kSW - m.leftEdge, kSH);
}

void wholeScreenWindows() {
  LqScreenSetGraphicsWindow(0, 0, kSW, kSH);
  SetTxtWindow(0, 0, kSW, kSH);
}

// A building the local player should look at again: unpowered, damaged or switched off.
bool needsAttention(const Building& b) { return !b.IsPowered() || b.IsDamaged() || b.IsDisabled(); }

}  // namespace

// Each element's sprite is tested where the frame puts it (mirrored with the draw flags), by the
// same cells as every refresh rectangle.
UBYTE ActiveRefreshZoneHit(SLONG x, SLONG y, MyFrame* frame) {
  if (!frame) return 0;
  UBYTE hit = 0;
  MyFrameElementLoop(SWORD(x), SWORD(y), frame, 256, [&](SWORD ex, SWORD ey, TqSprite* spr) {
    if (!hit && ActiveRefreshZoneHit(ex, ey, spr)) hit = 1;
  });
  return hit;
}

// ---- filing ----------------------------------------------------------------------------------

void MapDisplay::MarkAndNoDraw(Thing* t, SWORD sx, SWORD sy) {
  LqScreenSetGraphicsWindow(leftEdge, 0, ULONG(kSW - leftEdge), kSH);
  t->tflags |= TF_VIEW2;
  static_cast<StaticThing*>(t)->DrawNoDraw(sx, sy);
  LqScreenSetGraphicsWindow(0, 0, kSW, kSH);
}

void MapDisplay::EraseStaticImage(StaticThing* t) {
  if (!FilesThings()) return;
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, t->loc.x, t->loc.y);
  // The same bounds as filing: a thing outside them was not drawn this time round.
  if (sx < -40 || sx >= (kSW - leftEdge) + 40 || sy < -10 || sy > kSH + 39) return;
  LqScreenSetGraphicsWindow(leftEdge, 0, ULONG(kSW - leftEdge), kSH);
  t->DrawNoDraw(SWORD(sx), SWORD(sy));
  LqScreenSetGraphicsWindow(0, 0, kSW, kSH);
}

void MapDisplay::FileThing(MapBucketThing* r, SLONG sy) {
  const SWORD idx = SWORD(r - bucketThings);
  SLONG row;
  if (sy <= 0) {
    row = 0;
    r->yDev = SWORD(sy);
  } else if (sy >= kSH) {
    row = kSH - 1;
    r->yDev = SWORD(sy - (kSH - 1));
  } else {
    r->yDev = 0;
    r->next = buckets[sy] ? SWORD(buckets[sy] - bucketThings) : SWORD(-1);
    buckets[sy] = r;
    return;
  }
  // The edge buckets stay in ascending yDev, a new record after those of equal yDev.
  MapBucketThing* prev = nullptr;
  MapBucketThing* cur = buckets[row];
  while (cur && cur->yDev <= r->yDev) {
    prev = cur;
    cur = cur->next >= 0 ? &bucketThings[cur->next] : nullptr;
  }
  r->next = cur ? SWORD(cur - bucketThings) : SWORD(-1);
  if (prev)
    prev->next = idx;
  else
    buckets[row] = r;
}

MapBucketThing* MapDisplay::FileInBucket(Thing* t) {
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, t->loc.x, t->loc.y);
  if (sx < -40 || sx >= (kSW - leftEdge) + 40) return nullptr;
  const SLONG raised = sy - (t->AltAboveGround() >> 6);
  const bool inside = (raised >= -10 && raised <= kSH + 39) || (sy >= -10 && sy <= kSH + 39);
  if (!inside) return nullptr;

  MapBucketThing* r = &bucketThings[numBucketThings++];
  r->x = SWORD(sx);
  r->thing = t;
  FileThing(r, sy);

  if (t->shade == 0) return r;

  BBOOL selectable = (selectFilter >> t->ttype) & 1;
  switch (t->ttype) {
    case TT_PLANT:
      if (glassBuildingCounter > 0) {
        t->tflags |= TF_VIEW1;
        selectable = 0;
      }
      if (t->tflags & TF_VIEW1) MarkAndNoDraw(t, SWORD(sx), SWORD(sy));
      break;
    case TT_BUILDING: {
      if (glassBuildingCounter > 0) {
        t->tflags |= TF_VIEW1;
        selectable = 0;
      }
      // The local player's building that wants looking at (unpowered, damaged or switched off) is
      // redrawn whole only every 32nd turn; on the other turns its marking is passed over. It
      // stays pickable on those turns all the same: passing it over there too would send the
      // player's click on it to whatever lies behind it on 31 turns of 32, a click lost.
      bool passed = false;
      Building* b = static_cast<Building*>(t);
      if (needsAttention(*b) && !(t->tflags & TF_VIEW1) && t->player == localPlayer) {
        if ((control.Turn & 31) == 0)
          t->tflags |= TF_VIEW1;
        else
          passed = true;
      }
      if (!passed && (t->tflags & TF_VIEW1)) MarkAndNoDraw(t, SWORD(sx), SWORD(sy));
      break;
    }
    case TT_EFFECT: {
      const UBYTE type = static_cast<Effect*>(t)->type;
      selectable = type == kEffectMonolith || type == kEffectZoneMarker;
      break;
    }
    case TT_PLS:
      // A fully cloaked specialist cannot be picked by a player who counts it an enemy.
      if (static_cast<PlSpec*>(t)->IsFullyCloaked() && localPlayer < NO_PLAYERS &&
          kal.players[localPlayer].IsEnemy(t))
        selectable = 0;
      break;
    case TT_DRONE:
    case TT_ETHEREAL:
      selectable = 0;
      break;
    default:
      break;
  }

  if (selectable && selectedXY.y <= sy && CanSelectThing() && controller &&
      t->IsScreenPointInside(SWORD(sx + leftEdge), SWORD(sy), controller->PointerX, controller->PointerY)) {
    selectedThing = t;
    selectedXY = XY(SWORD(sx), SWORD(sy));
  }
  needToDrawSprites = 1;
  return r;
}

void MapDisplay::ForgetThing(Thing* t) {
  if (thing == t) thing = nullptr;
  if (selectedThing == t) {
    selectedThing = nullptr;
    selectedXY.y = -1;
  }
}

// ---- mark-only and drawing passes ------------------------------------------------------------

void MapDisplay::StaticSetZones() {
  mapAreaWindows(*this);
  reallyDraw = 0;
  if (selectedThing && selectedThing->IsStaticallyDrawn()) {
    setRefreshTo = 3;
    selectedThing->DrawOnMap(selectedXY.x, selectedXY.y);
  }
  setRefreshTo = 1;
  if (!IsScrolling()) {
    bool marked = true;
    while (marked) {
      marked = false;
      for (SLONG row = 0; row < MAP_BUCKET_ROWS && !marked; ++row) {
        for (MapBucketThing* r = buckets[row]; r; r = r->next >= 0 ? &bucketThings[r->next] : nullptr) {
          Thing* t = r->thing;
          if (!t->IsStaticallyDrawn() || (t->tflags & TF_VIEW2)) continue;
          if (t->ttype == TT_PLANT && (static_cast<Plant*>(t)->flags & PF_HARVEST)) t->tflags |= TF_VIEW1;
          const SLONG y = row + r->yDev;
          if ((t->tflags & TF_VIEW1) || ActiveRefreshZoneHit(r->x + leftEdge, y, t->GetFrame())) {
            globalDebug = t->ttype;
            t->DrawOnMap(r->x, SWORD(y));
            t->tflags |= TF_VIEW1 | TF_VIEW2;
            // New marks may touch things already passed: start again from the top.
            marked = true;
            break;
          }
        }
      }
    }
  }
  reallyDraw = 1;
  wholeScreenWindows();
}

void MapDisplay::DrawMapSprites() {
  mapAreaWindows(*this);
  setRefreshTo = 3;
  for (SLONG row = 0; row < MAP_BUCKET_ROWS; ++row) {
    if (!buckets[row]) continue;
    if (needToDrawSprites) {
      for (MapBucketThing* r = buckets[row]; r; r = r->next >= 0 ? &bucketThings[r->next] : nullptr) {
        Thing* t = r->thing;
        const bool picked = t == selectedThing;
        if (picked) t->tflags |= TF_SEE_THROUGH;
        const SWORD y = SWORD(row + r->yDev);
        if (t->IsStaticallyDrawn()) {
          if (scrollCount != 0 || (t->tflags & TF_VIEW2)) {
            setRefreshTo = (t->tflags & TF_VIEW1) ? 3 : 1;
            globalDebug = t->ttype;
            t->DrawOnMap(r->x, y);
            t->tflags &= UWORD(~(TF_VIEW1 | TF_VIEW2));
            setRefreshTo = 3;
          }
        } else {
          globalDebug = t->ttype;
          t->DrawOnMap(r->x, y);
        }
        if (picked) t->tflags &= UWORD(~TF_SEE_THROUGH);
      }
    }
    buckets[row] = nullptr;
  }
  if (selectedThing && selectedThing->IsStaticallyDrawn()) selectedThing->tflags |= TF_VIEW1;
  thing = selectedThing;
  selectedThing = nullptr;
  selectedXY.y = -1;
  numBucketThings = 0;
  needToDrawSprites = 0;
  wholeScreenWindows();
}

// ---- overlays --------------------------------------------------------------------------------

void MapDisplay::DrawGlassTile(XY xy, UBYTE color, BBOOL oneThird) {
  _vec_mode = oneThird ? 15 : 14;
  _vec_colour = color;
  const XY p = xy.BaseTile();
  const XY corner[4] = {p, p + XY(256, 0), p + XY(256, 256), p + XY(0, 256)};
  PolyPoint pt[4] = {};
  for (SLONG i = 0; i < 4; ++i) mapxy_to_screenxy(&pt[i].X, &pt[i].Y, corner[i].x, corner[i].y);
  trig(&pt[0], &pt[1], &pt[2]);
  trig(&pt[0], &pt[2], &pt[3]);
  const SLONG top = std::min(pt[0].Y, pt[1].Y);
  const SLONG bottom = std::max({pt[1].Y, pt[2].Y, pt[3].Y});
  SetRefreshZones(leftEdge + pt[3].X, top, pt[1].X - pt[3].X + 1, bottom - top + 1, 3);
}

void MapDisplay::ProjectMark(XY p, MySprite* mSpr, MyMinSprite* mMs) {
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, p.x, p.y);
  if (!IsOnScreen(SWORD(sx), SWORD(sy))) return;
  const SLONG shade = p.ShadeAt();
  if (shade <= 1) return;
  MyFrame* frame = mSpr->first.get() + (mMs ? mMs->current : 0);
  if (shade < 24)
    DrawMyFrameRemapHR(SWORD(sx), SWORD(sy), frame, &_fade_table[shade][0]);
  else
    DrawMyFrameHR(SWORD(sx), SWORD(sy), frame);
}

namespace {

SLONG sign16(SLONG v) {
  const SWORD d = SWORD(v);
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

}  // namespace

void MapDisplay::ProjectLine(XY origin, XY target, ULONG spacing, MySprite* mSpr, MyMinSprite* mMs) {
  // No spacing would divide by zero and never step; no sprite has nothing to draw.
  if (spacing == 0 || !mSpr) return;
  const SLONG angle = origin.DirTo(target);
  const SLONG k = (angle - 512) & 2047;
  const SLONG sx = _lqSinTable[k + 512], sy = _lqSinTable[k];
  const ULONG phase = (ULONG(control.Turn) << 4) % spacing;
  SLONG px = (SLONG(origin.x) << 16) + sx * SLONG(phase);
  SLONG py = (SLONG(origin.y) << 16) + sy * SLONG(phase);
  const SLONG signX = sign16(origin.x - target.x), signY = sign16(origin.y - target.y);
  for (;;) {
    const XY p(SWORD(px >> 16), SWORD(py >> 16));
    if (sign16(p.x - target.x) != signX || sign16(p.y - target.y) != signY) break;
    ProjectMark(p, mSpr, mMs);
    px += sx * SLONG(spacing);
    py += sy * SLONG(spacing);
  }
}

void MapDisplay::ProjectCircle(XY origin, ULONG range, UBYTE sectorSizeP2, MySprite* mSpr, BBOOL counterClockwise,
                               MyMinSprite* mMs) {
  // Sectors wider than the whole turn of 2048 make no ring (and a shift of 32 or more is undefined).
  if (!mSpr || sectorSizeP2 > 11) return;
  const SLONG sectorSize = 1 << sectorSizeP2, mask = sectorSize - 1;
  const SLONG turn = SLONG(control.Turn) & mask;
  for (SLONG i = 1280; i < 3328; i += sectorSize) {
    const SLONG angle = counterClockwise ? (i + 2048 - turn) & 2047 : (turn + i) & 2047;
    const SLONG k = (angle - 512) & 2047;
    const SWORD dx = SWORD((int64_t(_lqSinTable[k + 512]) * int64_t(range)) >> 16);
    const SWORD dy = SWORD((int64_t(_lqSinTable[k]) * int64_t(range)) >> 16);
    ProjectMark(origin + XY(dx, dy), mSpr, mMs);
  }
}
