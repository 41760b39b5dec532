// How effects look on the map: the frame of their row with its shadow, lifted by their height and
// lit by their tile; fire, monoliths, smoke, sparkles and dragged trees have their own ways, and
// zone markers, shield hits and shield rings are drawn through the triangle rasteriser.
#include <algorithm>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/display/engine.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/nibble.h"
#include "kal/sim/effect.h"
#include "kal/sim/event.h"
#include "kal/sim/plant.h"
#include "newmylib/animbank.h"
#include "newmylib/drawers.h"
#include "render/trig.h"
#include "kal/display/drawhelp.h"

namespace {

// The effects bank's medium shadow, drawn under the landing rocket.
constexpr UBYTE kShadowMedium = 65;
// Drawing flags of the translucent shadow.
constexpr UWORD kTranslucent = 0x04 | 0x08;

// Draws with the view window's bottom at row `bottom` (the thing rises out of its ground line).
template <typename F>
void clippedAt(SLONG bottom, F draw) {
  // The window is narrowed so its bottom is at `bottom`, capped at its own bottom; for example a
  // window at row 0 of height 200 with bottom 120 draws into height 120. When bottom is at or
  // above the window's top nothing is drawn. The full window is put back either way.
  const SLONG wx = _lqDisplay.GraphicsWindowX, wy = _lqDisplay.GraphicsWindowY;
  const SLONG ww = _lqDisplay.GraphicsWindowWidth, wh = _lqDisplay.GraphicsWindowHeight;
  if (bottom > wy) {
    LqScreenSetGraphicsWindow(wx, wy, ULONG(ww), ULONG(std::min<SLONG>(bottom, wy + wh) - wy));
    draw();
  }
  LqScreenSetGraphicsWindow(wx, wy, ULONG(ww), ULONG(wh));
}

// Render modes: a one-colour third-translucent fill, and textured shaded fills.
constexpr UBYTE kModeGlass33 = 15, kModeTextureBack = 22, kModeTexture = 23;

// The angle is masked to 0..2047, the table's range, so negative angles such as v - 512 wrap
// round.
SLONG sinAt(SLONG a) { return _lqSinTable[a & 2047]; }

// The points carry no texel or light, so the caller must have set _vec_mode and _vec_colour for a
// one-colour fill first.
void tri(SLONG ax, SLONG ay, SLONG bx, SLONG by, SLONG cx, SLONG cy) {
  PolyPoint a{ax, ay, 0, 0, 0}, b{bx, by, 0, 0, 0}, c{cx, cy, 0, 0, 0};
  trig(&a, &b, &c);
}

// Marks the refresh cells under the bounding box of projected points (map-area x).
void markBox(const PolyPoint* p, SLONG n) {
  // The box includes both ends: points at x 10 and 14 give a width of 5. Its x is relative to the
  // map area, so leftEdge is added back for screen cells.
  SLONG x0 = p[0].X, x1 = p[0].X, y0 = p[0].Y, y1 = p[0].Y;
  for (SLONG i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].X), x1 = std::max(x1, p[i].X);
    y0 = std::min(y0, p[i].Y), y1 = std::max(y1, p[i].Y);
  }
  SetRefreshZones(mapDisplay.leftEdge + x0, y0, x1 - x0 + 1, y1 - y0 + 1, 3);
}

// A point at a map position and altitude on the screen, with its texel and full light.
PolyPoint project(SLONG mx, SLONG my, SLONG alt, SLONG u, SLONG v) {
  // Light 32 << 16 is full brightness. The altitude lifts the point by alt / 64 pixels, so an
  // altitude of 640 raises it 10 rows.
  PolyPoint p{0, 0, u, v, 32 << 16};
  base_mapxy_to_screenxy(&p.X, &p.Y, SWORD(mx), SWORD(my));
  p.Y -= alt >> 6;
  return p;
}

}  // namespace

// Indexed by zone kind 0..6, the zone's type minus STUFF_EZBIOMASS; each entry is the remap base
// of its marker's icon.
const UBYTE ezColor[7] = {0xF0, 0xD0, 0xC0, 0xD0, 0xF0, 0xE0, 0x10};

SLONG EllipseOutlineHeight(SLONG a, SLONG k, SLONG l) {
  // across is 256 × (1 − a²/k²), computed in 64 bits so the squares cannot overflow. With a = 15,
  // k = 30, l = 15: across = 192, h² = 168, height = integer root of 168. When a reaches k, h² is
  // not positive and 0 is returned.
  const SLONG across = 256 - SLONG(int64_t(a) * a * 65536 / (int64_t(k) * k * 256));
  const SLONG h2 = SLONG(int64_t(across) * l * l / 256);
  return h2 > 0 ? SLONG(LqSqrL(ULONG(h2))) : 0;
}

// The screen base is shifted by leftEdge, so rasteriser column 0 is the map's first. The stride
// stays the full screen width while the width shrinks. A null texture leaves _vec_map null for
// one-colour modes.
void RasteriseInMapArea(UBYTE* texture) {
  const SLONG sw = _lqDisplay.GraphicsScreenWidth;
  setup_vecs(_lqDisplay.WScreen + mapDisplay.leftEdge, texture, sw, sw - mapDisplay.leftEdge,
             _lqDisplay.GraphicsScreenHeight);
  if (texture == nullptr) _vec_map = nullptr;
}

void RasteriseOnWholeScreen() {
  setup_vecs(_lqDisplay.WScreen, nullptr, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenWidth,
             _lqDisplay.GraphicsScreenHeight);
}

void Effect::DrawZoneMarker(SWORD x, SWORD y, SLONG k, SLONG l) {
  // k and l are kept at least 1 because EllipseOutlineHeight divides by k squared.
  if (k < 1) k = 1;
  if (l < 1) l = 1;
  const UWORD saved = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  const EtherealZone& z = GetEZone();
  // A zone type outside the seven marker kinds falls back to kind 0, keeping ezColor's index in
  // range.
  const SLONG kind = z.type >= STUFF_EZBIOMASS && z.type - STUFF_EZBIOMASS < 7 ? z.type - STUFF_EZBIOMASS : 0;
  if (MyFrame* frame = GetFrame()) DrawMyRemapRangeFrame(x, y, frame, ezColor[kind]);
  const auto* bank = reinterpret_cast<const MyAnimBank*>(plgbl_anb);
  if (bank != nullptr && EZ_STAR_SPRITE < bank->numMSprites) {
    MySprite* star = bank->mySprites.get() + EZ_STAR_SPRITE;
    if (star->numFrames != 0) {
      MyFrame* frame = star->first.get() + (ezStarMMs.current < star->numFrames ? ezStarMMs.current : 0);
      // The count is one star plus one per full 1024 points left, centred 14 pixels apart on x.
      // For example, 2500 points give 3 stars at x − 14, x and x + 14.
      const SLONG n = (z.pointsRemaining > 0 ? z.pointsRemaining : 0) / 1024 + 1;
      for (SLONG i = 0; i < n; ++i) DrawMyFrameHR(SWORD(x - 7 * n + 7 + 14 * i), SWORD(y - 10), frame);
    }
  }
  // The beam: three shades of white, brightest in the middle.
  const UBYTE w = colour_lookup[1], c1 = _fade_table[28][w], c2 = _fade_table[30][w];
  // With k = 30 and l = 15: a1 = 15, a2 = 24, h1 = 9, h2 = 12. The outer bands stop at the
  // marker's row y, the middle bands at y + 9 and the core at y + 12. The triangles then close the
  // foot down to y + 15.
  const SLONG a1 = k / 2, a2 = (k * 213) >> 8;
  const SLONG h1 = EllipseOutlineHeight(a2, k, l), h2 = EllipseOutlineHeight(a1, k, l);
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS_UNDER;
  // Each box runs from the screen top to its band's bottom; heights are clamped at 0 when the
  // marker is above the view.
  LqDrawBox(x - k, 0, ULONG(k - a2), ULONG(std::max<SLONG>(y, 0)), c1);
  LqDrawBox(x + a2, 0, ULONG(k - a2), ULONG(std::max<SLONG>(y, 0)), c1);
  LqDrawBox(x - a2, 0, ULONG(a2 - a1), ULONG(std::max<SLONG>(y + h1, 0)), c2);
  LqDrawBox(x + a1, 0, ULONG(a2 - a1), ULONG(std::max<SLONG>(y + h1, 0)), c2);
  LqDrawBox(x - a1, 0, ULONG(2 * a1), ULONG(std::max<SLONG>(y + h2, 0)), w);
  _lqDisplay.DrawFlags = 0;
  RasteriseInMapArea(nullptr);
  _vec_mode = kModeGlass33;
  _vec_colour = c1;
  tri(x - k, y, x - a2, y, x - a2, y + h1);
  tri(x + a2, y, x + k, y, x + a2, y + h1);
  _vec_colour = c2;
  tri(x - a2, y + h1, x - a1, y + h1, x - a1, y + h2);
  tri(x + a1, y + h1, x + a2, y + h1, x + a1, y + h2);
  _vec_colour = w;
  tri(x - a1, y + h2, x, y + h1, x, y + l);
  tri(x, y + h1, x + a1, y + h2, x, y + l);
  RasteriseOnWholeScreen();
  SetRefreshZones(mapDisplay.leftEdge + x - k, 0, 2 * k, y + l, 3);
  _lqDisplay.DrawFlags = saved;
}

void Effect::DrawShieldHitArc() {
  // The arc picks its texture from eight terrain blocks by its state.
  if (state < 0 || state > 7) return;
  // pixCount is the sphere's radius and setSpeed the arc's half-span in angle units. step = 2s/3
  // spaces the four samples over −s..+s in both directions, giving a 4 × 4 grid. Point 16 is the
  // sphere's centre.
  const SLONG r = pixCount, s = setSpeed, step = 2 * s / 3;
  Point in[17], mid[17], out[17];
  for (SLONG i = 0; i < 4; ++i) {
    const SLONG u = 512 - s + i * step;
    for (SLONG j = 0; j < 4; ++j) {
      const SLONG v = s + 1024 - j * step;
      const SLONG zv = (r * sinAt(v - 512)) >> 16, zu = (r * sinAt(u)) >> 16;
      in[4 * i + j].Set((r * sinAt(v)) >> 16, (r * sinAt(u - 512)) >> 16, (zv + zu) / 2 - r);
    }
  }
  in[16].Set(0, 0, 0);
  global_x_rotate_points(in, mid, sinAt(vec.angleZ - 512), sinAt(vec.angleZ), 17);
  global_y_rotate_points(mid, out, sinAt(vec.angle - 512), sinAt(vec.angle), 17);
  PolyPoint p[17];
  // The rotated Y becomes altitude times 8, which project divides by 64, i.e. Y / 8 pixels. Texel
  // coordinates step by a third of 64 in 16.16 fixed point.
  for (SLONG i = 0; i < 17; ++i)
    p[i] = project(SWORD(out[i].X + loc.x), SWORD(out[i].Z + loc.y), 8 * out[i].Y + altitude,
                   ((i % 4) * 64 << 16) / 3, ((i / 4) * 64 << 16) / 3);
  markBox(p, 17);
  // Pairs of states share a block: state 5 gives block 20 for player 0 and 18 for any other
  // player.
  const SLONG block = player == 0 ? 16 + (state & ~1) : 22 - (state & ~1);
  RasteriseInMapArea(block_ptrs[block]);
  // Each of the 3 × 3 cells is drawn in both windings, the front with kModeTexture and the back
  // with kModeTextureBack, so the patch shows from either side.
  for (SLONG row = 0; row < 3; ++row) {
    for (SLONG q = 0; q < 3; ++q) {
      const PolyPoint &tl = p[4 * row + q], &tr = p[4 * row + q + 1];
      const PolyPoint &bl = p[4 * row + q + 4], &br = p[4 * row + q + 5];
      _vec_mode = kModeTexture;
      trig(&tl, &tr, &br);
      trig(&tl, &br, &bl);
      _vec_mode = kModeTextureBack;
      trig(&tl, &br, &tr);
      trig(&tl, &bl, &br);
    }
  }
  RasteriseOnWholeScreen();
}

void Effect::DrawShieldFlicker() {
  // A power of 0, or a flicker index or point outside its tables, draws nothing.
  if (power == 0 || state < 0 || state >= MAX_FLICKERS || pixCount < 0 || pixCount >= FLICKER_POINTS) return;
  const FlickerStuff& f = flickerHandler.flickers[state];
  // m wraps to 0 after the last point, so the final segment closes the ring.
  const SLONG n = pixCount, m = (n + 1) % FLICKER_POINTS;
  PolyPoint p[4] = {
      project(f.lowers[n].X, f.lowers[n].Y, f.lowers[n].Z, 0, 0),
      project(f.lowers[m].X, f.lowers[m].Y, f.lowers[m].Z, 128 << 16, 0),
      project(f.uppers[m].X, f.uppers[m].Y, f.uppers[m].Z, 128 << 16, 32 << 16),
      project(f.uppers[n].X, f.uppers[n].Y, f.uppers[n].Z, 0, 32 << 16),
  };
  markBox(p, 4);
  // Neighbouring segments and alternate moments take the other of two blocks: the ring sparkles.
  const bool odd = (n & 1) != 0, fourth = (control.Turn & 3) == 3;
  RasteriseInMapArea(block_ptrs[odd != fourth ? 12 : 8]);
  _vec_mode = kModeTexture;
  trig(&p[0], &p[1], &p[2]);
  trig(&p[0], &p[2], &p[3]);
  trig(&p[0], &p[2], &p[1]);
  trig(&p[0], &p[3], &p[2]);
  RasteriseOnWholeScreen();
}

void Effect::DrawOnMap(SWORD x, SWORD y) {
  switch (type) {
    case EF_SOUNDTAG:
    case EF_DEADSPECIALIST:
      return;
    case EF_ZONEMARKER:
      DrawZoneMarker(x, y, 30, 15);
      return;
    case EF_SHIELDHITARC:
      DrawShieldHitArc();
      return;
    case EF_SHIELDFLICKER:
      DrawShieldFlicker();
      return;
    case EF_DRAGTREE:
    case EF_FREEDRAGTREE:
      // The dragged plant is drawn itself, raised by the effect's height above the ground in
      // pixels.
      if (Plant* p = thing.IsPlant()) p->Draw(x, SWORD(y - (AltAboveGround() >> 6)));
      return;
    case EF_FIRE:
      // A fire shows nothing until pixCount passes 75; after that it takes the plain path below,
      // without a shadow.
      if (pixCount <= 75) return;
      break;
    case EF_SMOKE:
      if (power >= 12) {
        MovingThing::DrawOnMap(x, y);
        return;
      }
      // Smoke below power 12 is drawn (12 − power) × 8 rows below its row and clipped at that row.
      // Power 0 sits 96 rows down and power 11 only 8, so the puff rises out of the ground.
      if (MyFrame* frame = GetFrame())
        clippedAt(y, [&] { DrawFrameShaded(x, SWORD(y + (12 - power) * 8), frame, shade); });
      return;
    case EF_MONOLITH:
      // A monolith whose state is not 0 is sunk pixCount rows and clipped at its ground line.
      // State 0 takes the plain path without a shadow.
      if (state != 0) {
        if (MyFrame* frame = GetFrame())
          clippedAt(y, [&] { DrawFrameShaded(x, SWORD(y + pixCount), frame, shade); });
        return;
      }
      break;
    case EF_SPARKLE:
    case EF_GOODSPARKLE:
    case EF_BADSPARKLE: {
      MyFrame* frame = GetFrame();
      if (!frame) return;
      const SLONG lift = AltAboveGround() >> 6;
      // The fade row grows with height. Rows from 30 up draw unfaded, and negative rows use row 0.
      const SLONG row = shade + lift / 2;
      if (row < 30)
        DrawMyRemapRangeRemapFrame(x, y - lift, frame, BaseColor(), &_fade_table[row < 0 ? 0 : row][0]);
      else
        DrawMyRemapRangeFrame(x, y - lift, frame, BaseColor());
      return;
    }
    default:
      break;
  }
  MyFrame* frame = GetFrame();
  if (!frame) return;
  // The landing rocket casts the bank's medium shadow translucently instead of a shadow of its own
  // frame.
  if (type == EF_SMUGGLER) {
    const auto* bank = reinterpret_cast<const MyAnimBank*>(effect_anb);
    MyFrame* shadow = bank && kShadowMedium < bank->numMSprites ? (bank->mySprites.get() + kShadowMedium)->first.get()
                                                                 : nullptr;
    if (shadow) {
      const UWORD saved = _lqDisplay.DrawFlags;
      _lqDisplay.DrawFlags |= kTranslucent;
      DrawMyFrameHR(x, y, shadow);
      _lqDisplay.DrawFlags = saved;
    }
  } else if (type != EF_FIRE && type != EF_MONOLITH) {
    DrawMyShadowFrame(x, y, frame, BaseColor(), 0);
  }
  const SLONG lift = AltAboveGround() >> 6;
  // A shade of 0 stays 0 rather than being raised by the height.
  DrawFrameShaded(x, SWORD(y - lift), frame, shade != 0 ? shade + lift / 2 : 0);
}

BBOOL Effect::IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) {
  // These kinds can never be picked with the pointer.
  switch (type) {
    case EF_SHIELDHITARC:
    case EF_SHIELDFLICKER:
    case EF_DRAGTREE:
    case EF_FREEDRAGTREE:
    case EF_SOUNDTAG:
      return 0;
    default:
      return MovingThing::IsScreenPointInside(x, y, sx, sy);
  }
}
