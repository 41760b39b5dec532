// The side panel's instruments: the mini-map's marks, the bad-o-meter with the Ethereal point
// bars, the goop-o-meter, the switch and help button, the team circles with their portraits, the
// Ethereal scope, and the help texts of the panel's gadgets.
#include "kal/screens/instruments.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/nibble.h"
#include "kal/screens/planetside.h"
#include "kal/kalassert.h"
#include "kal/smemory.h"
#include "newmylib/drawers.h"
#include "newmylib/gadgets.h"

namespace {

Player* me() { return localPlayer < NO_PLAYERS ? &kal.players[localPlayer] : nullptr; }

void wholeScreenWindow() {
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
}

// Whether the local player can see what stands on a tile.
bool visibleAt(XY loc) {
  const GridTile* g = loc.GridtileAt();
  return g && ((SLONG(g->Shade) * g->explored) >> 14) > 15;
}

TqSprite* panelSprite(SLONG n) {
  const MyAnimBank* bank = ifcPls.panelAnb;
  if (!bank || n < 0 || n >= SLONG(bank->numMSprites)) return nullptr;
  return &bank->sprites.get()[n];
}

UBYTE* randomTable(UBYTE (*tables)[256]) { return tables[local_rnd(2)]; }

}  // namespace

// First frame of mini-sprite n of the panel's bank (null without the panel's art).
MyFrame* IFCPlanetside::PanelFrame(SLONG n, SLONG frame) const {
  if (!panelAnb || n < 0 || n >= SLONG(panelAnb->numMSprites)) return nullptr;
  MySprite* spr = &panelAnb->mySprites.get()[n];
  if (!spr->first.get() || spr->numFrames == 0) return nullptr;
  return spr->first.get() + std::clamp<SLONG>(frame, 0, spr->numFrames - 1);
}

// ---- Mini-map ------------------------------------------------------------------------------

void IFCPlanetside::DrawGameMap() {
  IsoMapBuffer& radar = mapDisplay.isoMap;  // without a radar buffer nothing is plotted
  const UBYTE fade = UBYTE(std::clamp<SLONG>(radar.fadeLevel, 0, kFadeLevels - 1));
  SLONG seen = 0;
  for (Creature* c = &kal.creatures[0]; seen < kal.numCreatures; ++c) {
    KAL_ASSERT(c < &kal.creatures[MAX_CREATURES], "iface", __LINE__);
    if (!c->Valid()) continue;
    ++seen;
    if (c->IsDead() || !visibleAt(c->loc)) continue;
    const UBYTE k = c->IsIndy() ? 40 : UBYTE(c->player * 16 + 199);
    radar.ProjectPixelOnWScreen(c->loc, _fade_table[fade][k]);
  }
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  for (SLONG p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    const UBYTE colour = UBYTE(p * 16 + 199);
    // A base's walk ends at its last slot: a count past it would walk on into the next base's.
    SLONG found = 0;
    for (SLONG i = 0; i < MAX_BUILDINGS && found < kal.players[p].theBase.numBuildings; ++i) {
      Building& b = kal.buildings[p][i];
      if (!b.Valid()) continue;
      ++found;
      // Like every mark of the mini-map, only where the local player can see.
      if (!visibleAt(b.loc)) continue;
      const UBYTE edge = b.FoundationSize();
      if (edge <= 1) {
        radar.ProjectPixelOnWScreen(b.loc, colour);
        continue;
      }
      XY at;
      if (!radar.GetXYFromMap(b.loc, at)) continue;
      const SLONG size = edge == 2 ? 2 : 3;
      LqDrawBox(at.x - 1, at.y - 1, ULONG(size), ULONG(size), colour);
    }
  }
  // The specialists as 2 x 2 boxes: the player's own, and others' that are not fully cloaked.
  Player* local = me();
  for (SLONG p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    Player& owner = kal.players[p];
    const UBYTE colour = _fade_table[fade][UBYTE(p * 16 + 199)];
    for (SLONG n = 0; n < owner.teamNum && n < MAX_TEAM; ++n) {
      PlSpec* s = owner.GetTeam(UBYTE(n));
      if (!s || !s->Valid() || !visibleAt(s->loc)) continue;
      if (s->IsFullyCloaked() && (!local || local->IsEnemy(s))) continue;
      XY at;
      if (radar.GetXYFromMap(s->loc, at)) LqDrawBox(at.x, at.y, 2, 2, colour);
    }
  }
  DrawPanelSprite(73, 49, 18);  // the frame
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(49, 18, 90, 91, 1);
}

// ---- Bad-o-meter ---------------------------------------------------------------------------

// Player p's Ethereal points as a 4-pixel column in the meter, rising toward the planet's goal.
void IFCPlanetside::DrawBadBar(UBYTE p) {
  if (p >= NO_PLAYERS) return;
  LqScreenSetGraphicsWindow(10, 43, 21, 49);
  DrawRangeVBar(SWORD(p * 5), 0, 4, 49, kal.players[p].ePoints, kal.planet.victoryEPoints,
                UBYTE(kal.players[p].BaseColor() + 7), 0);
  wholeScreenWindow();
}

void IFCPlanetside::DrawBadOMeter() {
  Player* local = me();
  if (!local) return;
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  // An operations centre shows every player's bar, else only the player's own.
  if (local->theBase.builtStuff[BCID_OPERATIONS]) {
    for (SLONG p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) DrawBadBar(UBYTE(p));
  } else {
    DrawBadBar(localPlayer);
  }
  // The good gauge grows right from x 9, the bad one left from x 30; at its limit a gauge blinks
  // with a period of 8 turns. A limit of 0 has nothing to measure against: no gauge.
  const SLONG g = local->ePointsGoodBad;
  const bool blinkOn = (control.Turn & 4) == 0;
  TqSprite* good = panelSprite(11);
  TqSprite* bad = panelSprite(12);
  if (g > 0 && kal.planet.etherealBonusMono > 0) {
    const SLONG limit = kal.planet.etherealBonusMono;
    if (g < limit || blinkOn) {
      const SLONG w = (g < limit ? g : limit) * 21 / limit;
      if (good) {
        LqScreenSetGraphicsWindow(9, 99, ULONG(w), 11);
        if (w > 0) DrawMySpriteHR(0, 0, good);
      } else {
        LqDrawBox(9, 99, ULONG(w), 11, colour_lookup[3]);
      }
    }
  } else if (g < 0 && kal.planet.etherealBadLimit > 0) {
    const SLONG limit = kal.planet.etherealBadLimit;
    if (-g < limit || blinkOn) {
      const SLONG w = (-g < limit ? -g : limit) * 21 / limit;
      if (bad) {
        LqScreenSetGraphicsWindow(30 - w, 96, ULONG(w), 11);
        if (w > 0) DrawMySpriteHR(SWORD(w - 21), 0, bad);
      } else {
        LqDrawBox(30 - w, 96, ULONG(w), 11, colour_lookup[2]);
      }
    }
  }
  wholeScreenWindow();
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(9, 44, 21, 69, 2);
}

// ---- Goop-o-meter, switch and help button ------------------------------------------------------

void IFCPlanetside::DrawGoopMeter() {
  Player* local = me();
  if (!local) return;
  TheBase& base = local->theBase;
  FontInfo& font = font_info[3];
  CyanFlicker(3);
  if (font.SpaceSprite) {
    CBYTE text[16];
    std::snprintf(text, sizeof text, "%d", int(base.Goop()));
    DrawFont(&font, 114 - FontStringWidth(&font, text), 134, text);
  }
  // The goop dot: its outline in the font's outline colour, the fill rising with the store, the
  // glow in the pen colour, the rim in the outline colour, then the glass in its own colours.
  const UBYTE outline = UBYTE(font.OutlineColour), pen = UBYTE(font.PenColour);
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  if (TqSprite* s = panelSprite(69)) LqSpriteDrawOneColour(39, 134, s, outline);
  // A store past its capacity fills the dot and no more.
  const ULONG cap = base.goopCapacity;
  const SLONG goop = base.goop;
  const SLONG capacity = cap > 0x7FFFFFFFu ? 0x7FFFFFFF : SLONG(cap);
  DrawRangeVBar(40, 135, 17, 17, capacity > 0 && goop > capacity ? capacity : goop, capacity, pen, 0);
  if (TqSprite* s = panelSprite(70)) LqSpriteDrawOneColour(39, 134, s, pen);
  if (TqSprite* s = panelSprite(71)) LqSpriteDrawOneColour(39, 134, s, outline);
  if (TqSprite* s = panelSprite(72)) DrawMySpriteHR(39, 134, s);
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(39, 131, 78, 22, 2);
}

void IFCPlanetside::DrawAllBottomControls() {
  if (onOffSwitchState) DrawPanelSprite(75, 0, 395);
  if (helpState) DrawPanelSprite(76, 0, 442);
}

// ---- Team circles --------------------------------------------------------------------------

// Circle n: the static while its member speaks, the member's portrait (the chosen one pulsing
// through the fade rows, the others flickering cyan, red under a cry of pain), then the ring.
void IFCPlanetside::DrawTeamCircle(UBYTE n) {
  Player* local = me();
  if (!local || n >= local->teamNum || n >= MAX_TEAM) return;
  const MyGadget& g = ifcPanel_gads[MIFC_PNCIRCLES + n];
  LqScreenSetGraphicsWindow(g.x, g.y, 35, 35);
  MyMinSprite& st = circles.staticMms[n];
  const bool staticRuns = st.delta != 0;
  if (staticRuns && panelAnb && panelAnb->numMSprites > 2) {
    MySprite* spr = &panelAnb->mySprites.get()[2];
    if (MyFrame* frame = PanelFrame(2, st.current)) {
      if (circles.red[n])
        DrawMyFrameRemapHR(0, 0, frame, randomTable(redTables));
      else
        DrawMyFrameHR(0, 0, frame);
      UpdateMyMinSprite2(spr, &st);
    }
  }
  if (PlSpec* s = local->GetTeam(n); s && s->Valid()) {
    s->SetDrawFlags();
    if (MyFrame* frame = s->GetFrame()) {
      UBYTE* table = staticRuns && circles.red[n] ? randomTable(redTables)
                     : n == circles.circleActive
                         ? _fade_table[std::clamp<SLONG>(circles.circleFadeLevel, 0, kFadeLevels - 1)]
                         : randomTable(cyanTables);
      DrawMyRemapRangeRemapFrame(18, 30, frame, local->BaseColor(), table);
    }
  }
  _lqDisplay.DrawFlags = 0;
  DrawPanelSprite(6 + n, 0, 0);
}

void IFCPlanetside::DrawCircles() {
  const UWORD kept = _lqDisplay.DrawFlags;
  setRefreshTo = 3;
  for (UBYTE n = 0; n < MAX_TEAM; ++n) DrawTeamCircle(n);
  wholeScreenWindow();
  _lqDisplay.DrawFlags = kept;
  // The circles' gadgets are plain rectangles of the panel's chain, which mark nothing when the
  // gadgets are drawn: without this the pulse and the static would not reach the screen.
  SetRefreshZones(19, 177, 35, 197, 3);
}

// ---- Ethereal scope ------------------------------------------------------------------------

namespace {
// The scope's scale: 150 pixels for 3000 world units.
SLONG scopePixels(SLONG units) { return units * 150 / 3000; }
}  // namespace

void EtherealScope::Draw() {
  // The open palette covers the scope.
  if (ifcPls.actionPalette.open) {
    saucerFade = 0;
    return;
  }
  Player* local = me();
  if (!local) return;
  const SLONG detection = local->theBase.etherealDetectionTime;
  const UBYTE pen = local_rnd(10) < 5 ? 130 : 131;
  LqScreenSetGraphicsWindow(85, 179, 32, 154);
  blipRange += 20;
  if (blipRange > detection) {
    blipRange = 200;
    blipHitSaucer = 0;
  }
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  for (SLONG i = 0; i < 5; ++i) {
    const SLONG r = scopePixels(blipRange - 40 * i);
    if (r > 0) LqDrawCircleOutline(15, 153, ULONG(r), _fade_table[31 - 7 * i][pen]);
    if (i == 0) SetRefreshZones(85, 333 - r, 32, 16, 3);
  }
  const SLONG range = scopePixels(detection);
  if (range > 0) LqDrawCircleOutline(15, 154, ULONG(range), pen);
  SetRefreshZones(85, 333 - range, 32, 16, 3);
  LqScreenSetGraphicsWindow(85, 179, 32, 170);
  if (MyFrame* frame = ifcPls.PanelFrame(9, 0)) DrawMyFrameHR(15, 154, frame);
  const SLONG visit = kal.etherealVisit;
  if (blipRange >= visit && !blipHitSaucer) {
    blipHitSaucer = 1;
    saucerFade = 55;
  }
  if (saucerFade != 0 || visit == 0) {
    if (saucerFade != 0) --saucerFade;
    const auto* bank = reinterpret_cast<const MyAnimBank*>(ethereal_anb);
    if (bank && bank->numMSprites > 8) {
      MySprite* saucer = &bank->mySprites.get()[8];
      if (saucer->first.get() && saucer->numFrames > 0) {
        MyFrame* frame = saucer->first.get() + std::min<SLONG>(etherealMms.current, saucer->numFrames - 1);
        const SLONG y = 154 - scopePixels(visit);
        if (visit == 0) {
          DrawMyFrameScaleDownHR(17, SWORD(y), frame, 64);
        } else {
          _lqDisplay.DrawFlags = 8;
          DrawMyFrameRemapScaleDownHR(17, y, frame, 64, _fade_table[saucerFade]);
          _lqDisplay.DrawFlags = 0;
        }
      }
    }
    const auto* effects = reinterpret_cast<const MyAnimBank*>(effect_anb);
    if (effects && effects->numMSprites > 26) {
      MySprite* blink = &effects->mySprites.get()[26];
      if (blink->first.get() && blink->numFrames > 0) UpdateMyMinSprite(blink, &etherealMms);
    }
  }
  _lqDisplay.DrawFlags = kept;
  wholeScreenWindow();
}

// ---- Gadget help ---------------------------------------------------------------------------

namespace {

// Room for two formatted lines of up to 127 characters each, a line break and the marks.
CBYTE helpText[260];

const CBYTE* entry(SLONG n) { return n >= 0 && n < MAX_STRINGS && strings[n] ? strings[n] : ""; }

// The text built, shown in the help box when there is one.
void showHelp(MyGadget* mg) {
  if (helpText[0]) helper.Draw(mg, helpText);
}

// A specialist's crew record (null when its index is out of range).
const Specialist* crewOf(const PlSpec& s) {
  if (s.player >= NO_PLAYERS || s.crewIDX < 0 || s.crewIDX >= MAX_CREW) return nullptr;
  return &kal.players[s.player].theShip.crew[s.crewIDX];
}

// A specialist's name (up to 20 characters, not always terminated in the record).
void nameOf(const PlSpec& s, CBYTE (&out)[21]) {
  std::memset(out, 0, sizeof out);
  if (const Specialist* c = crewOf(s)) std::memcpy(out, c->name, 20);
}

}  // namespace

const char* PanelHelpText() { return helpText; }

void CircleHelp(MyGadget* mg) {
  helpText[0] = 0;
  Player* local = me();
  if (!mg || !local) return;
  const SLONG n = mg->id - PLGD_CIRCLES;
  if (n < 0 || n >= local->teamNum || n >= MAX_TEAM) return;
  PlSpec* s = local->GetTeam(UBYTE(n));
  if (!s || !s->Valid()) return;
  CBYTE name[21];
  nameOf(*s, name);
  const CBYTE* className = entry(128 + std::min<UBYTE>(s->SpecClass(), 3));
  CBYTE select[128];
  FormatTableText(select, sizeof select, entry(197), {name, className});
  if (n == ifcPls.circles.circleActive) {
    std::snprintf(helpText, sizeof helpText, "{ %s", select);
  } else {
    CBYTE other[128];
    FormatTableText(other, sizeof other, entry(238), {name, className});
    std::snprintf(helpText, sizeof helpText, "%s\n} %s", other, select);
  }
  showHelp(mg);
}

void GeneralGadgetHelp(MyGadget* mg) {
  helpText[0] = 0;
  Player* local = me();
  if (!mg || !local) return;
  TheBase& base = local->theBase;
  switch (mg->id) {
    case PLGD_GOOPOMETER:
      FormatTableText(helpText, sizeof helpText, entry(224), {entry(223), base.startingGoop});
      break;
    case PLGD_GOOPDOT: {
      const SLONG percent = base.goopCapacity ? SLONG(int64_t(base.goop) * 100 / SLONG(base.goopCapacity)) : 0;
      FormatTableText(helpText, sizeof helpText, entry(225), {percent});
      break;
    }
    case PLGD_POWERGRAPH: {
      const PowerGraph& g = base.powerGraph;
      const SLONG i = g.index % 50;
      FormatTableText(helpText, sizeof helpText, entry(227), {entry(226), g.history[i], g.lo[i], g.hi[i]});
      break;
    }
    case PLGD_ONOFF: {
      MainInterfacePad* pad = ifcPls.mainPad;
      const PadKind kind = ifcPls.PadNow();
      Thing* t = MainInterfacePad::activeThing;
      if (pad && !pad->onOffLocked && (kind == PAD_BUILDING || kind == PAD_LAB) && t && t->ttype == TT_BUILDING) {
        const UBYTE type = static_cast<Building*>(t)->type;
        // How the building stands: entry 236 while the switch is on, 235 while it is off.
        FormatTableText(helpText, sizeof helpText, entry(ifcPls.onOffSwitchState ? 236 : 235),
                        {entry(139 + std::min<UBYTE>(type, 13))});
      }
      break;
    }
    case PLGD_HELP:
      std::snprintf(helpText, sizeof helpText, "%s", entry(ifcPls.helpState ? 249 : 248));
      break;
    default:
      break;
  }
  showHelp(mg);
}

void BarHelp(MyGadget* mg) {
  helpText[0] = 0;
  Thing* t = MainInterfacePad::activeThing;
  if (!mg || !t) return;
  const SLONG b = mg->id - PLGD_BARS;
  switch (ifcPls.PadNow()) {
    case PAD_WINDOW: {
      if (t->ttype != TT_PLS) break;
      const PlSpec& s = *static_cast<PlSpec*>(t);
      const Specialist* c = crewOf(s);
      if (!c) break;
      if (b == 0)
        FormatTableText(helpText, sizeof helpText, "%s: %d", {entry(136), c->ability});
      else if (b == 1)
        FormatTableText(helpText, sizeof helpText, "%s: %d/%d", {entry(138), c->currentStrength, c->strength});
      else if (b == 2 && s.SpecClass() == CLASS_FARMER)
        FormatTableText(helpText, sizeof helpText, "%s: %d", {entry(216), s.seeds});
      break;
    }
    case PAD_BUILDING:
    case PAD_LAB:
    case PAD_CLONE: {
      if (t->ttype != TT_BUILDING) break;
      Building& bld = *static_cast<Building*>(t);
      if (bld.type >= MAX_BUILDINGTYPES) break;
      if (b == 0) {
        FormatTableText(helpText, sizeof helpText, "%s: %d/%d",
                        {entry(217), bld.build, buildingBMax[bld.type][std::min<UBYTE>(bld.buildToStage, 2)]});
      } else if (b == 1) {
        FormatTableText(helpText, sizeof helpText, "%s: %d", {entry(218), bld.power});
      } else if (b == 2) {
        if (bld.type == BCID_FARM || bld.type == BCID_MINE || bld.type == BCID_GOOPVAT)
          FormatTableText(helpText, sizeof helpText, "%s: %d", {entry(222), bld.Wood()});
        else if (bld.type == BCID_SAWMILL)
          FormatTableText(helpText, sizeof helpText, "%s: %d", {entry(220), bld.Wood()});
      }
      break;
    }
    case PAD_CREATURE: {
      if (t->ttype != TT_CREATURE) break;
      Creature& c = *static_cast<Creature*>(t);
      if (b == 0) {
        if (c.IsDead())
          FormatTableText(helpText, sizeof helpText, entry(247), {c.GetName()});
        else
          FormatTableText(helpText, sizeof helpText, entry(242), {c.health, c.maxHealth});
      } else if (b == 1) {
        FormatTableText(helpText, sizeof helpText, entry(243), {c.energy, c.maxEnergy});
      } else if (b == 2) {
        FormatTableText(helpText, sizeof helpText, entry(246), {c.lifeSpan});
      }
      break;
    }
    default:
      break;
  }
  showHelp(mg);
}

void MapHelp(MyGadget*) { helpText[0] = 0; }
