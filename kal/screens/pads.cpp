// The pads' shared machinery (switching, panel pictures, the pointer, the sticky target) and the
// four everyday pads: nothing selected, a group, a building, a creature.
#include "kal/screens/pads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/display/engine.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/groupselect.h"
#include "kal/screens/helpers.h"
#include "kal/screens/planetside.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/drawers.h"
#include "newmylib/gadgets.h"

const SBYTE creatureActionPointers[7] = {0, PI_SPR_ATTACK, PI_SPR_BURN, PI_SPR_PICKUP, PI_SPR_COLLECT, PI_SPR_CHOP,
                                         PI_SPR_BUILD};
const SBYTE specActionPointers[15] = {2, 0, 0, 0, 14, 10, 11, 9, 3, 4, 7, 5, 8, 0, 15};

Thing* MainInterfacePad::activeThing = nullptr;
MainInterfacePad* MainInterfacePad::previousPad = nullptr;
BBOOL MainInterfacePad::go = 0;
MyMinSprite MainInterfacePad::pointerMMs = {0, 0, 1, 0, 0};
SWORD MainInterfacePad::pointerDisplacement = 0;
MyMinSprite MainInterfacePad::userPointerMMs = {};
MySprite* MainInterfacePad::userPointer = nullptr;
SBYTE MainInterfacePad::userPointerNum = -1;
UBYTE* MainInterfacePad::padBmps[MAX_PADBMP] = {};
BBOOL MainInterfacePad::padBmpLoaded[MAX_PADBMP] = {};

namespace {

constexpr ULONG kPanelBytes = 128 * 480;
const char* const kPadBmpFiles[MAX_PADBMP] = {"data/mainpanl.dat", "data/genepanl.dat", "data/lpanel.dat"};

bool ownThing(const Thing* t) { return t && t->player == localPlayer; }
bool paused() { return runFlags.Paused != 0; }
// The clock of the sticky target, in hundredths of a second.
ULONG padClock() { return LqTimerClock() / 10; }

// An icon that warns of a low value flashes with a period of 16 turns.
bool blinkShown(SLONG value, SLONG threshold) { return value > threshold || (control.Turn & 15) < 8; }

}  // namespace

MySprite* PlanetsideSprite(UBYTE n) {
  auto* bank = reinterpret_cast<MyAnimBank*>(plgbl_anb);
  if (!bank || n >= bank->numMSprites) return nullptr;
  MySprite* spr = bank->mySprites.get() + n;
  return spr->first.get() && spr->numFrames ? spr : nullptr;
}

// The help topic of each building type's stages (0 where a stage does not exist).
const UBYTE buildingHelp[MAX_BUILDINGTYPES][3] = {
    {31, 32, 33},  // gene pod, machine, lab
    {27, 28, 29},  // stunner, zap and blaster turrets
    {12, 13, 14},  // pulper, pulveriser, mass pulveriser
    {2, 3, 4},     // the three distributors
    {15, 16, 17},  // recycling plant, recyclotron, goop factory
    {8, 0, 0},     // landing pad
    {5, 6, 7},     // photon processor, spectral sponge, EM trap
    {24, 25, 26},  // Ethereal detector, scope, observatory
    {9, 10, 11},   // rotator, wind processor, atmospheric generator
    {19, 20, 0},   // fusion battery and generator
    {18, 0, 0},    // tech facility
    {1, 0, 0},     // extractor
    {21, 22, 23},  // shield, sanctuary generator, denial dome
    {30, 0, 0},    // goop vat
};

size_t FormatTableText(CBYTE* out, size_t size, const CBYTE* format, std::initializer_list<TableArg> args) {
  if (!out || size == 0) return 0;
  size_t n = 0;
  auto put = [&](char ch) {
    if (n + 1 < size) out[n++] = ch;
  };
  auto next = args.begin();
  for (const CBYTE* p = format ? format : ""; *p; ++p) {
    if (*p != '%') {
      put(*p);
      continue;
    }
    const char kind = p[1];
    if (kind == '%') {
      put('%');
      ++p;
    } else if ((kind == 'd' || kind == 's') && next != args.end()) {
      CBYTE number[16];
      const CBYTE* text = next->text;
      if (kind == 'd' || !text) {
        std::snprintf(number, sizeof number, "%d", int(next->number));
        text = number;
      }
      for (; *text; ++text) put(*text);
      ++next;
      ++p;
    } else {
      put('%');  // anything else stands as written
    }
  }
  out[n] = 0;
  return n;
}

UWORD MainInterfacePad::LocalDraw() {
  localRndSeed = UWORD(localRndSeed * 0xE62D);
  return UWORD((localRndSeed >> 8) & 0x7FFF);
}

// ---- Switching -------------------------------------------------------------------------------

void MainInterfacePad::Init(Thing* thing) {
  if (MainInterfacePad* old = ifcPls.mainPad) {
    // The old pad's panel edge is marked for redrawing, not drawn.
    const UBYTE kept = reallyDraw;
    reallyDraw = 0;
    old->DrawMainPanelEdge();
    reallyDraw = kept;
    old->Close();
  }
  activeThing = thing;
  LoadBitmap(padBmpType);
  if (kind != PAD_GROUP) ifcPls.group.ResetGroup();
  // No pad inherits the action icon of the one before; the group pad keeps it while the band
  // changes the group.
  if (kind != PAD_GROUP) ClearUserPointer();
}

void MainInterfacePad::BecomeMainPad() {
  ifcPls.mainPad = this;
  SetNormalPad();
}

void MainInterfacePad::Close() {
  activeThing = nullptr;
  ifcPls.mainPad = nullptr;
  previousPad = this;
}

void MainInterfacePad::SetNormalPad() {
  if (!normalPad) return;
  // Coming from a pad with its own picture, the ordinary panel goes back into the background.
  if (!(previousPad && previousPad->normalPad) && !mapDisplay.IsFullScreen()) {
    if (b_screen) DrawMainPanelBmp(b_screen);
    mapDisplay.SetPanelRefreshZones();
  }
  ifcPls.EnableAllCircles();
  ifcPanel_gads[MIFC_PNBIGMAP].flags &= ~ULONG(MYG_DISABLED);
}

void MainInterfacePad::LoadBitmap(PadBmp which) {
  if (which >= MAX_PADBMP || padBmps[which]) return;
  FreeBitmaps();
  // The picture is read whole into its own buffer: a file of another size is refused and the
  // slot stays blank; the failure is told once.
  padBmps[which] = new UBYTE[kPanelBytes + 1]();
  padBmpLoaded[which] = LqFileLoadAt(kPadBmpFiles[which], padBmps[which], kPanelBytes + 1) == SLONG(kPanelBytes);
  if (!padBmpLoaded[which]) {
    std::memset(padBmps[which], 0, kPanelBytes);
    static bool told[MAX_PADBMP] = {};
    if (!told[which]) {
      std::printf("The panel picture %s could not be loaded.\n", kPadBmpFiles[which]);
      std::fflush(stdout);
      told[which] = true;
    }
  }
}

void MainInterfacePad::FreeBitmaps() {
  for (SLONG i = 0; i < MAX_PADBMP; ++i) {
    delete[] padBmps[i];
    padBmps[i] = nullptr;
    padBmpLoaded[i] = 0;
  }
}

BBOOL MainInterfacePad::HasPanelBmp() {
  for (SLONG i = 0; i < MAX_PADBMP; ++i)
    if (padBmps[i] && padBmpLoaded[i]) return 1;
  return 0;
}

void MainInterfacePad::DrawMainPanelBmp(UBYTE* dst) {
  const UBYTE* src = nullptr;
  for (SLONG i = 0; i < MAX_PADBMP; ++i)
    if (padBmps[i] && padBmpLoaded[i]) src = padBmps[i];
  if (!src || !dst) return;
  const SLONG w = _lqDisplay.GraphicsScreenWidth & ~3;
  const SLONG rows = std::min<SLONG>(480, _lqDisplay.GraphicsScreenHeight);
  for (SLONG y = 0; y < rows; ++y) {
    // The mini-map's own area is the map view's.
    const bool radarRow = y >= 18 && y < 109;
    std::memcpy(dst + y * w, src + y * 128, radarRow ? 49 : 128);
  }
}

void MainInterfacePad::DrawMainPanelEdge() {
  const UBYTE kept = setRefreshTo;
  setRefreshTo = 3;
  ifcPls.DrawPanelSprite(0, 128, 0);
  ifcPls.DrawPanelSprite(1, 128, 479);
  setRefreshTo = kept;
}

// ---- Input -----------------------------------------------------------------------------------

BBOOL MainInterfacePad::Update(SWORD gadID) {
  BBOOL used = 0;
  if (gadID == PLGD_VIEWPORT && activeThing) {
    mapDisplay.CenterOn(activeThing->loc);
    used = 1;
  }
  if (userPointer) {
    UpdateMyMinSprite(userPointer, &userPointerMMs);
    SetPointerToFrame();
  }
  return used;
}

void MainInterfacePad::StickyAction(SBYTE now, SBYTE& action, Thing*& target, ULONG& clock) {
  Thing* under = mapDisplay.thing;
  const ULONG t = padClock();
  if (now >= 0) {
    action = now;
    target = under;
    clock = t;
  } else if (!(action >= 0 && t - clock < 26 && under == nullptr && !mapDisplay.IsScrolling())) {
    action = -1;
    target = under;
  }
}

BBOOL MainInterfacePad::LeftClick() { return (MyGActivate & MYGA_LEFT) && !(MyGActivate & MYGA_IMMEDIATE); }

BBOOL MainInterfacePad::CtrlForce() { return _lqKeyOn[29] || _lqKeyOn[157]; }

// ---- The pointer ---------------------------------------------------------------------------------

void MainInterfacePad::SetUserPointer(SBYTE pointerNum) {
  MyAnimBank* icons = ifcPls.iconsAnb;
  if (pointerNum >= 0) {
    // Without the icon set the pad's choice is kept, and the player's own pointer shows it.
    MySprite* spr = icons && pointerNum < SLONG(icons->numMSprites) ? &icons->mySprites.get()[pointerNum] : nullptr;
    if (pointerNum == userPointerNum && spr == userPointer) return;
    userPointerNum = pointerNum;
    userPointer = spr;
    userPointerMMs = MyMinSprite{};
    userPointerMMs.delta = 1;
    userPointerMMs.fullDelay = 1;
    if (spr)
      SetPointerToFrame();
    else if (localPlayer < NO_PLAYERS)
      kal.players[localPlayer].SetPlayerPointer();
    return;
  }
  userPointer = nullptr;
  userPointerNum = pointerNum == -1 ? SBYTE(-1) : SBYTE(-2);
  if (pointerNum == -1) {
    if (localPlayer < NO_PLAYERS) kal.players[localPlayer].SetPlayerPointer();
  } else {
    LqMouseChangeSprite(nullptr);
  }
}

void MainInterfacePad::SetPointerToFrame() {
  if (!userPointer || !userPointer->first.get() || userPointer->numFrames == 0) return;
  const SLONG n = std::min<SLONG>(userPointerMMs.current, userPointer->numFrames - 1);
  const MyFrame* frame = userPointer->first.get() + n;
  const MyElement* el = frame->firstElement.get();
  if (!el || frame->numElements == 0) return;
  SetPointerAndHotpoint(el->toSprite.get(), ULONG(SLONG(-el->x)), ULONG(SLONG(-el->y)));
}

void MainInterfacePad::MapDraw() {
  if (pointerDisplacement != 0 && activeThing) DrawPointerOverThing();
}

// The animated arrow over the shown thing, pointerDisplacement pixels above where it stands.
void MainInterfacePad::DrawPointerOverThing() {
  MySprite* spr = PlanetsideSprite(PLGBL_TGTARROW);
  if (!spr || !activeThing || !_lqDisplay.WScreen) return;
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, activeThing->loc.x, activeThing->loc.y);
  sy -= activeThing->AltAboveGround() / 64;
  if (!mapDisplay.IsOnScreen(SWORD(sx), SWORD(sy))) return;
  const UBYTE kept = setRefreshTo;
  setRefreshTo = 3;
  DrawMyMinSpriteHR(sx, sy - pointerDisplacement, spr, &pointerMMs);
  setRefreshTo = kept;
}

// ---- Shared drawing ------------------------------------------------------------------------------

void MainInterfacePad::SetViewerClip() { LqScreenSetGraphicsWindow(27, 403, 52, 53); }

void MainInterfacePad::FinishViewerClip() {
  ifcPls.DrawPanelSprite(54, 0, 0);
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
}

void MainInterfacePad::DrawBuildingStats(Building* b) {
  if (!b || b->type >= MAX_BUILDINGTYPES) return;
  const UBYTE type = b->type;
  ifcPls.DrawPanelSprite(39 + type, 35, 413);
  CBYTE caption[64];
  FormatTableText(caption, sizeof caption, "%s %d", {strings[139 + type], SLONG(b->stage) + 1});
  DrawBottomPanelText(caption);
  const UBYTE toStage = std::min<UBYTE>(b->buildToStage, 2);
  const SLONG full = buildingBMax[type][2];
  DrawRangeHBar(116, 415, 45, 6, buildingBMax[type][toStage], full, 196);
  DrawRangeHBar(116, 415, 45, 6, b->build, full, 200);
  const SLONG powerTotal = type == BCID_POWERSTATION ? 2000 : 200;
  DrawRangeHBar(116, 435, 45, 6, b->power, powerTotal, 232);
  if (blinkShown(b->build, buildingBMax[type][toStage] / 4)) ifcPls.DrawPanelSprite(61, 94, 412);
  const bool alwaysPower = type == BCID_POWERSTATION || type == BCID_SOLAR || type == BCID_WIND;
  if (alwaysPower || b->power > powerTotal / 4 || (control.Turn & 15) >= 8) ifcPls.DrawPanelSprite(62, 94, 432);
  SLONG total = 0, threshold = 0, icon = 0;
  if (type == BCID_SAWMILL) {
    total = b->MaxSawmillWood();
    icon = 65;
    threshold = total / 4;
  } else if (type == BCID_FARM || type == BCID_MINE || type == BCID_GOOPVAT) {
    total = b->MaxGoopStorage();
    icon = 66;
    threshold = total / 8;
  }
  if (total > 0) {
    const SLONG stored = SLONG(ULONG(b->geneComplete) & 0x7FFFFFFF);  // the store shares the gene field
    DrawRangeHBar(116, 456, 45, 6, stored, total, 216);
    if (blinkShown(stored, threshold)) ifcPls.DrawPanelSprite(icon, 94, 456);
  }
  IFCPlanetside::SetBarsRefresh(2);
}

void MainInterfacePad::DrawStatic(SLONG x, SLONG y, SLONG w, SLONG h) {
  const UBYTE kept = setRefreshTo;
  setRefreshTo = 3;
  SLONG k = control.Turn & 3;
  for (SLONG i = 0; i <= h / 32; ++i)
    for (SLONG j = 0; j <= w / 32; ++j) {
      ifcPls.DrawPanelSprite(20 + k, x + 32 * j, y + 32 * i);
      k = (k + 1) & 3;
    }
  setRefreshTo = kept;
}

void MainInterfacePad::DrawBottomPanelText(const char* str) {
  CyanFlicker(0);
  SetTxtWindow(84, 382, 78, 21);
  if (str) DrawFont(&font_info[0], 0, 0, str);
  SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
  SetRefreshZones(84, 382, 78, 21, 3);
}

void MainInterfacePad::StartStaticNoise() {
  const UWORD v = LocalDraw();
  snd.Sound(localPlayer, SampleID(S_NOISE1 + v % 3), 3, 255, 127, 100, 32);
}

void MainInterfacePad::StopStaticNoise() {
  for (SampleID s : {S_NOISE1, S_NOISE2, S_NOISE3}) snd.StopSound(localPlayer, s);
}

// ---- The basic pad -------------------------------------------------------------------------------

void MainInterfacePad::OpenOverPanel(Thing* thing) {
  MainInterfacePad::Init(thing);
  BecomeMainPad();
  ifcPanel_gads[MIFC_PNSPECIALLINK].userData = nullptr;
}

void BasicPad::Init(Thing* thing) {
  OpenOverPanel(thing);
  ifcPls.circles.Reset();
  IFCPlanetside::SetBarsRefresh(2);
  ifcPls.SetOnOffSwitch(0);
  mapDisplay.selectFilter = 0xFF5F;
  ClearUserPointer();
}

// ---- The group pad -------------------------------------------------------------------------------

void GroupPad::Init(Thing* thing) {
  OpenOverPanel(thing);
  ifcPls.circles.Reset();
  IFCPlanetside::SetBarsRefresh(2);
  ifcPls.SetOnOffSwitch(group.SetGroupSwitchTo());
  action = -1;
  actionThing = nullptr;
  mapDisplay.selectFilter = 0xFF5F;
}

BBOOL GroupPad::Update(SWORD gadID) {
  if (const BBOOL r = MainInterfacePad::Update(gadID)) return r;
  if (gadID == PLGD_ONOFF) {
    group.SendSwitchOff();
    return 1;
  }
  if (gadID != PLGD_MAP || paused()) {
    ClearUserPointer();
    return 0;
  }
  StickyAction(group.ActionOn(mapDisplay.thing, CtrlForce()), action, actionThing, actionClock);
  if (action >= 0)
    SetUserPointer(creatureActionPointers[action]);
  else
    ClearUserPointer();
  if (!LeftClick() || action < 0 || !actionThing) return 0;
  if (action == CRU_ATTACK && group.numGroupSelected >= 20 && LocalDraw() % 10 == 5)
    snd.Sound(localPlayer, config.InstalledFile("speech\\misc07.wav"), BSM_ONECHANCE);
  group.SendTarget(*actionThing, UBYTE(action));
  ifcPls.SetOnOffSwitch(1);
  return 1;
}

void GroupPad::Draw(SBYTE) {
  CBYTE caption[64];
  FormatTableText(caption, sizeof caption, strings[250], {SLONG(group.numGroupSelected), SLONG(group.numPls)});
  DrawBottomPanelText(caption);
}

// ---- The building pad ----------------------------------------------------------------------------

void BuildingPad::Init(Thing* thing) {
  snd.Sound(localPlayer, S_BUTTON3);
  OpenOverPanel(thing);
  b = thing && thing->ttype == TT_BUILDING ? static_cast<Building*>(thing) : nullptr;
  if (b) ifcPls.SetOnOffSwitch(!b->IsDisabled());
  onOffLocked = b && !ownThing(b);
  pointerDisplacement = 30;
  if (b && b->type < MAX_BUILDINGTYPES && b->stage < 3) kal.evHelp.Log(buildingHelp[b->type][b->stage]);
}

void BuildingPad::MapDraw() {
  MainInterfacePad::MapDraw();
  if (!b) return;
  if (b->type == BCID_POWERSTATION)
    mapDisplay.ProjectCircle(b->loc, b->PowerStationRange(), 6, PlanetsideSprite(PLGBL_POWERDOT));
  else if (b->type == BCID_SHIELD)
    mapDisplay.ProjectCircle(b->loc, b->ShieldRange(), 6, PlanetsideSprite(PLGBL_POWERDOT));
}

BBOOL BuildingPad::Update(SWORD gadID) {
  if (const BBOOL r = MainInterfacePad::Update(gadID)) return r;
  if (!b) return 0;
  const bool shield = b->type == BCID_SHIELD;
  // The key 2 over any building but a shield generator activates it at the cursor.
  if (!shield && _lqInkey == 3)
    IFCBase::SetPacket(PA_ACTIVATE_BUILDING, b->idx, mapDisplay.cursor.x, mapDisplay.cursor.y, 1);
  if (gadID != PLGD_ONOFF) return 0;
  if (!ownThing(b)) return 1;
  if (shield) {
    // The shield asked for is the opposite of the one standing; its mode goes with it.
    IFCBase::SetPacket(PA_SET_SHIELD_MODE, b->idx, b->IsDisabled() ? 1 : 0, b->mode);
  } else {
    snd.Sound(localPlayer, S_SWITCH);
    IFCBase::SetPacket(PA_ACTIVATE_BUILDING, b->idx);
  }
  return 1;
}

void BuildingPad::Draw(SBYTE) {
  if (reallyDraw) DrawBuildingStats(b);
}

// ---- The creature pad ----------------------------------------------------------------------------

void CreaturePad::Init(Thing* thing) {
  snd.Sound(localPlayer, S_BUTTON1);
  OpenOverPanel(thing);
  c = thing && thing->ttype == TT_CREATURE ? static_cast<Creature*>(thing) : nullptr;
  if (c && !c->IsDead()) c->SoundYesSample();
  pointerDisplacement = 25;
  packMMs.delta = 1;
  if (c) ifcPls.SetOnOffSwitch(c->IsPlayerActive());
  cuAction = -1;
  cuActionThing = nullptr;
  mapDisplay.selectFilter = 0xFF5F;
  // A pure species' help: its own gene is its dominant one.
  if (c && c->species < 5) kal.evHelp.Log(UBYTE(EVH_DINO + c->species));
}

void CreaturePad::MapDraw() {
  MainInterfacePad::MapDraw();
  if (!c || !ownThing(c) || !c->IsTurfSet() || !_lqKeyOn[33]) return;
  MySprite* dot = PlanetsideSprite(PLGBL_ZONEDOT);
  const ULONG range = c->TurfRange();
  // Standing outside its turf, the creature is joined to the turf's centre.
  if (range * range < c->loc.SquareRangeTo(c->turf)) mapDisplay.ProjectLine(c->loc, c->turf, 128, dot);
  mapDisplay.ProjectCircle(c->turf, range, 6, dot);
}

void CreaturePad::Close() {
  MainInterfacePad::Close();
  ClearUserPointer();
}

BBOOL CreaturePad::Update(SWORD gadID) {
  const BBOOL r = MainInterfacePad::Update(gadID);
  // A wild creature takes no orders.
  if (!c || c->IsIndy()) return 0;
  if (gadID != PLGD_ONOFF) ifcPls.SetOnOffSwitch(c->IsPlayerActive());
  if (r) return r;
  if (gadID == PLGD_ONOFF) {
    // Only the local player's own creature is switched; another's pad shows its state alone.
    if (ownThing(c)) IFCBase::SetPacket(PA_CREATURE_ACTION, c->idx, 0);
    return 1;
  }
  if (gadID != PLGD_MAP || paused()) {
    cuAction = -1;
    ClearUserPointer();
    return 0;
  }
  const UBYTE now = ownThing(c) ? c->ActionOn(mapDisplay.thing, CtrlForce(), 0) : UBYTE(CRU_NOTHING);
  StickyAction(now == CRU_NOTHING || now >= 7 ? SBYTE(-1) : SBYTE(now), cuAction, cuActionThing, cuActionClock);
  if (!LeftClick()) {
    if (cuAction >= 0)
      SetUserPointer(creatureActionPointers[cuAction]);
    else
      ClearUserPointer();
    return 0;
  }
  if (c->IsDead() || !ownThing(c) || cuAction < 0 || !cuActionThing) return 0;
  IFCBase::SetPacket(PA_SET_SHEPHERD_THING, c->idx, SWORD(cuActionThing->ttype), cuActionThing->idx, cuAction);
  if (cuAction == CRU_ATTACK && LocalDraw() % 40 == 7)
    snd.Sound(localPlayer, config.InstalledFile("speech\\narr17.wav"), BSM_QUEUED);
  return 1;
}

// The creature's three bars: each shows the creature's most (health 216, energy 212, life 20000 at
// the longest) with what is left of it drawn over it; a dead creature shows none.
void CreaturePad::Draw(SBYTE) {
  if (!reallyDraw || !c) return;
  CBYTE caption[64];
  FormatTableText(caption, sizeof caption, "%s\n%d%%", {c->GetName(), SLONG(c->quality)});
  DrawBottomPanelText(caption);
  SetViewerClip();
  c->Draw(25, 42);
  FinishViewerClip();
  if (!c->IsDead()) {
    DrawRangeHBar(116, 415, 45, 6, c->maxHealth, 216, 196);
    DrawRangeHBar(116, 415, 45, 6, c->health, 216, 200);
    DrawRangeHBar(116, 435, 45, 6, c->maxEnergy, 212, 228);
    DrawRangeHBar(116, 435, 45, 6, c->energy, 212, 232);
    DrawRangeHBar(116, 456, 45, 6, c->Lifespan(), 20000, 212);
    DrawRangeHBar(116, 456, 45, 6, c->lifeSpan, 20000, 216);
  }
  if (blinkShown(c->health, 10)) ifcPls.DrawPanelSprite(58, 94, 412);
  if (blinkShown(c->energy, 10)) ifcPls.DrawPanelSprite(63, 94, 432);
  if (blinkShown(c->lifeSpan, 300)) ifcPls.DrawPanelSprite(66, 94, 456);
  IFCPlanetside::SetBarsRefresh(2);
}

SWORD PanelGadgetChainAt(MyGadget* g, SWORD x, SWORD y) {
  // A chain is short; the bound only guards against a list linked into itself.
  for (SLONG steps = 0; g && g->flags != 0 && steps < 256; ++steps) {
    if (g->flags & MYG_DISABLED) {
      ++g;
    } else if (g->flags & MYG_LINK) {
      g = g->userData ? static_cast<MyGadget*>(g->userData) : g + 1;
    } else {
      if (x >= g->x && x < g->x + g->w && y >= g->y && y < g->y + g->h) return g->id;
      ++g;
    }
  }
  return -1;
}
