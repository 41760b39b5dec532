// How Ethereals look on the map: the shadow on the ground, the saucer or probe lifted by its
// height and lit by its tile, and the punishing saucer's ray: cyan down onto a building, white
// around an abducted specialist.
#include <algorithm>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/state/kalgame.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/nibble.h"
#include "kal/sim/effect.h"
#include "kal/sim/ethereal.h"
#include "newmylib/drawers.h"
#include "render/trig.h"
#include "kal/display/drawhelp.h"

namespace {

// Render modes of the ray: one colour, or one colour two-thirds or one-third see-through.
constexpr UBYTE kModeSolid = 0, kModeGlass66 = 14, kModeGlass33 = 15;

}  // namespace

void Ethereal::DrawDeathRay(UBYTE drt, SLONG x, SLONG y, SLONG k, SLONG l, SLONG halfWidth, SLONG altAbove,
                            SLONG altVariance) {
  (void)halfWidth;  // the cone closes to a point at the saucer
  if (k < 1) k = 1;
  if (l < 1) l = 1;
  const bool white = drt >= DRT_WHITE;
  const UBYTE kind = UBYTE(drt % 3);
  const UBYTE colour = colour_lookup[white ? 1 : 6];
  const SLONG a1 = k / 2, a2 = (k * 213) >> 8;
  const SLONG h1 = EllipseOutlineHeight(a2, k, l), h2 = EllipseOutlineHeight(a1, k, l);
  const SLONG by = y - altVariance;
  // The apex and the near half of the ellipse on the ground, left to right.
  PolyPoint apex{x, y - altAbove, 0, 0, 0};
  PolyPoint rim[7] = {{x - k, by, 0, 0, 0},  {x - a2, by + h1, 0, 0, 0}, {x - a1, by + h2, 0, 0, 0},
                      {x, by + l, 0, 0, 0},  {x + a1, by + h2, 0, 0, 0}, {x + a2, by + h1, 0, 0, 0},
                      {x + k, by, 0, 0, 0}};
  RasteriseInMapArea(nullptr);
  _vec_mode = kind == 0 ? kModeSolid : (kind == 1 ? kModeGlass66 : kModeGlass33);
  // The outer pair darkest, the inner pair lighter, the pair between them in the ray's colour.
  static const SLONG rowOf[6] = {25, -1, 16, 16, -1, 25};
  for (SLONG i = 0; i < 6; ++i) {
    _vec_colour = rowOf[i] < 0 ? colour : _fade_table[rowOf[i]][colour];
    trig(&apex, &rim[i + 1], &rim[i]);
  }
  RasteriseOnWholeScreen();
  const SLONG top = std::min(apex.Y, by);
  SetRefreshZones(mapDisplay.leftEdge + x - k, top, 2 * k + 1, std::max(by + l, apex.Y) - top + 1, 3);
}

void Ethereal::DrawBeam(SLONG x, SLONG y, SLONG height) {
  if (mode != ETSM_PUNISH) return;
  if (punishment == ETP_BUILDING && phase == 3) {
    SLONG w = 256, start = 0;
    UBYTE drt = DRT_CYAN33;
    if (pixCount < 80) {
      // The ray narrows and thickens as the building's time runs out.
      w = pixCount * 256 / 80;
      drt = w > 160 ? DRT_CYAN33 : (w <= 64 ? DRT_CYAN : DRT_CYAN66);
    } else {
      // It first reaches down from the saucer to the ground.
      start = height * (pixCount - 80) / 20;
    }
    DrawDeathRay(drt, x, y, (w * 30) >> 8, (w * 15) >> 8, 11, height, start);
  } else if (punishment == ETP_ABDUCT && phase >= 3 && phase <= 5) {
    SLONG h = 0;
    UBYTE drt = DRT_WHITE66;
    if (phase == 3) {
      h = height * pixCount / 30;
      drt = DRT_WHITE33;
    } else if (phase == 5) {
      h = (120 - pixCount) * height / 120;
    }
    DrawDeathRay(DRT_WHITE33, x, y, 15, 7, 15, height, std::max<SLONG>(2 * h - height, 0));
    DrawDeathRay(drt, x, y, 15, 7, 15, height, h);
  }
}

void Ethereal::DrawOnMap(SWORD x, SWORD y) {
  MyFrame* frame = GetFrame();
  if (frame == nullptr) return;
  DrawMyShadowFrame(x, y, frame, BaseColor(), 0);
  const SLONG height = AltAboveGround();
  // A see-through Ethereal flickers as a ghost and shows no ray.
  if (type == ET_SAUCER && !(tflags & TF_SEE_THROUGH)) DrawBeam(x, y, height >> 6);
  DrawFrameShaded(x, SWORD(y - (height >> 6)), frame, shade != 0 ? shade + (height >> 7) : 0);
}
