// The launcher pad (choosing the landing team from the ship's crew and sending it down, with or
// without a launcher building) and the gene lab's pad.
#include "kal/screens/clonepad.h"

#include "kal/state/eventhelp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqmaths.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/nibble.h"
#include "kal/sim/creature.h"
#include "kal/smemory.h"
#include "kal/screens/helpers.h"
#include "kal/screens/planetside.h"
#include "kal/sim/plspec.h"
#include "kal/sim/species.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/drawers.h"
#include "newmylib/gadgets.h"

namespace {
// A gadget whose help box its own call-back draws, shown even while help texts are off.
MyGadget WithHelpAlways(MyGadget g, MyGadgetFn help) {
  g.flags |= MYG_HELP_FN | MYG_HELP_ALWAYS;
  g.helpFn = help;
  return g;
}
}  // namespace

// The crew stacks, the launch button and the landing team's slots, then back into the panel's
// chain at the Ethereal scope. All three take the left button and follow it while it is held:
// the stacks report while held over them, the launch button shows sunk while held over it, and a
// press on a team slot let go elsewhere is reported as let go outside. The stacks and the slots
// name the specialist under the pointer once the pointer has rested there for the help delay.
MyGadget ifcClone_gads[] = {
    WithHelpAlways(PanelTrackGadget(PLGD_CADD, 18, 185, 90, 72,
                                    MYG_TRACK_INSIDE | MYG_TRACK | MYG_NODRAW | MYG_HOVER | MYG_LEFT),
                   ClonePad::CrewHelp),
    PanelTrackGadget(PLGD_CLAUNCH, 26, 344, 30, 30, MYG_TRACK_INSIDE | MYG_TRACK | MYG_NODRAW | MYG_LEFT),
    WithHelpAlways(PanelTrackGadget(PLGD_CREMOVE, 18, 277, 90, 52,
                                    MYG_TRACK_OUTSIDE | MYG_TRACK | MYG_NODRAW | MYG_LEFT),
                   ClonePad::TeamHelp),
    PanelLinkGadget(&ifcPanel_gads[MIFC_PNESCOPE]), MyGadget{}};
// The list's arrows and the make button (as large as its held-down picture, 40 x 30), then back
// into the chain after the Ethereal scope. They follow the left button while it is held, so that
// they show pressed until let go, and a release away from them is reported as such.
MyGadget ifcLab_gads[] = {
    PanelTrackGadget(PLGD_LLEFT, 18, 277, 30, 53, MYG_TRACK_OUTSIDE | MYG_TRACK | MYG_LEFT),
    PanelTrackGadget(PLGD_LRIGHT, 79, 277, 30, 53, MYG_TRACK_OUTSIDE | MYG_TRACK | MYG_LEFT),
    PanelTrackGadget(PLGD_LMAKE, 26, 344, 40, 30, MYG_TRACK_OUTSIDE | MYG_TRACK | MYG_NODRAW | MYG_LEFT),
    PanelLinkGadget(&ifcPanel_gads[MIFC_PNTOPEDGE]), MyGadget{}};

namespace {

// The crew stack and position under the pointer: the four stacks stand two by two, class =
// row + 2 x column; false off the stacks.
bool findCrewType(SWORD x, SWORD y, SBYTE& cls, SBYTE& pos) {
  const SLONG column = (2 * x - 36) / 90;
  const SLONG e = column == 0 ? x - 28 : x - 73;
  if (e < 0 || e > 23 || y < 185 || y > 256) return false;
  pos = SBYTE(std::min<SLONG>(e / 6, 3));
  cls = SBYTE((2 * y - 370) / 72 + 2 * column);
  return cls >= 0 && cls < MAX_CLASSES;
}

SBYTE findTeamNum(SWORD x) {
  const ULONG n = ULONG(5 * x - 90) / 90;
  return n > 4 ? SBYTE(-1) : SBYTE(n);
}

bool onTeam(const Specialist& s) { return (s.flags & 0x1) != 0; }

// A pad's own sprite set, loaded when the pad opens. An installation without the panel's picture
// has none of its art, and a set that cannot be read is reported (by the loader, naming the file)
// and leaves the pad without its sprites.
MyAnimBank* loadPadBank(const CBYTE* name) {
  return MainInterfacePad::HasPanelBmp() ? LoadMyAnimBank(name) : nullptr;
}
void freePadBank(MyAnimBank*& bank) {
  if (bank) LqMemoryFree(bank);
  bank = nullptr;
}
// Sprite n of a pad's set with its top left corner at (x, y); nothing without it.
void drawPadSprite(MyAnimBank* bank, UBYTE n, SLONG x, SLONG y) {
  if (!bank || !_lqDisplay.WScreen || n >= bank->numMSprites) return;
  DrawMySpriteHR(SWORD(x), SWORD(y), &bank->sprites.get()[n]);
}
bool planetside(const Specialist& s) { return (s.flags & 0x2) != 0; }

}  // namespace

SBYTE ClonePad::FindBestSpecialist(UBYTE spClass, UBYTE pos) {
  if (localPlayer >= NO_PLAYERS || pos > 3) return -1;
  const TheShip& ship = kal.players[localPlayer].theShip;
  SBYTE best[4] = {-1, -1, -1, -1};
  for (SLONG i = 0; i < MAX_CREW; ++i) {
    const Specialist& s = ship.crew[i];
    if (!s.Valid() || s.specClass != spClass || s.currentStrength <= 0 || onTeam(s) || planetside(s)) continue;
    for (SLONG k = 0; k < 4; ++k) {
      if (best[k] >= 0 && ship.crew[best[k]].ability >= s.ability) continue;
      for (SLONG m = 3; m > k; --m) best[m] = best[m - 1];
      best[k] = SBYTE(i);
      break;
    }
  }
  return best[pos];
}

namespace {
bool ownThing(const Thing* t) { return t && t->player == localPlayer; }
}  // namespace

void ClonePad::Init(Thing* activeClone) {
  snd.Sound(localPlayer, S_BUTTON3);
  MainInterfacePad::Init(activeClone);
  clone = activeClone && activeClone->ttype == TT_BUILDING ? static_cast<Building*>(activeClone) : nullptr;
  const bool fromNormal = !previousPad || previousPad->normalPad;
  BecomeMainPad();
  if (clone) {
    ifcPls.SetOnOffSwitch(!clone->IsDisabled());
    // The launcher's pad moves the landing site to the launcher.
    if (ownThing(clone)) IFCBase::SetPacket(PA_SET_DROP_ZONE, clone->loc.x, clone->loc.y);
  } else {
    ifcPls.SetOnOffSwitch(0);
  }
  mapDisplay.selectFilter = 0xFF5B;
  if (mapDisplay.IsFullScreen()) mapDisplay.ClearFullScreen();
  if (fromNormal && !mapDisplay.IsFullScreen()) {
    if (b_screen) DrawMainPanelBmp(b_screen);
    mapDisplay.SetPanelRefreshZones();
  }
  ifcPls.DisableAllCircles();
  ifcPanel_gads[MIFC_PNSPECIALLINK].userData = ifcClone_gads;
  ifcPanel_gads[MIFC_PNBIGMAP].flags |= MYG_DISABLED;
  mMs = MyMinSprite{};
  mMs.delta = 1;
  // The crew's pictures, every race and class, for as long as the pad is open.
  for (UBYTE race = 0; race < 4; ++race)
    for (UBYTE cls = 0; cls < 4; ++cls) {
      if (specAnb[race][cls]) continue;
      specAnb[race][cls] = plsLoader.Load(race, cls);
      MyAnimBank* bank = specAnb[race][cls];
      // A bank that failed to load gives no picture.
      specSpr[race][cls] = bank && bank->numMSprites > 8 && bank->mySprites.get()[8].first.get() &&
                                   bank->mySprites.get()[8].numFrames
                               ? &bank->mySprites.get()[8]
                               : nullptr;
    }
  if (!anb) anb = loadPadBank("data/lpanel.anb");
  launchButtonActive = 0;
  // The landing at a level's start always explains the team choice.
  if (clone)
    kal.evHelp.Log(EVH_LANDING_PAD);
  else
    kal.evHelp.Log(EVH_SELECTTEAM, 1);
}

void ClonePad::FreeSpecialistBanks() {
  for (UBYTE race = 0; race < 4; ++race)
    for (UBYTE cls = 0; cls < 4; ++cls) {
      if (specAnb[race][cls]) plsLoader.Free(race, cls, specAnb[race][cls]);
      specAnb[race][cls] = nullptr;
      specSpr[race][cls] = nullptr;
    }
}

MyFrame* ClonePad::CrewFrame(const Specialist& s) const {
  if (s.race >= 4 || s.specClass >= 4 || !specSpr[s.race][s.specClass]) return nullptr;
  return specSpr[s.race][s.specClass]->first.get();
}

void ClonePad::Close() {
  FreeSpecialistBanks();
  freePadBank(anb);
  launchButtonActive = 0;
  MainInterfacePad::Close();
  ifcPanel_gads[MIFC_PNSPECIALLINK].userData = nullptr;
  mapDisplay.ForceRedraw();
  // Closed without a launch, the landing team that waits goes back aboard.
  if (IFCBase::packet && IFCBase::packet->Action != PA_LANDING) IFCBase::SetPacket(PA_LANDING, 0);
}

void ClonePad::AddSpecialist(UBYTE specClass, UBYTE pos) {
  if (localPlayer >= NO_PLAYERS) return;
  const SBYTE crew = FindBestSpecialist(specClass, pos);
  if (kal.players[localPlayer].teamNum <= 4 && crew >= 0) IFCBase::SetPacket(PA_ADD_TEAM_MEMBER, crew);
}

void ClonePad::RemoveSpecialist(UBYTE slotNumber) {
  if (localPlayer >= NO_PLAYERS) return;
  Player& me = kal.players[localPlayer];
  PlSpec* pls = me.GetTeam(slotNumber);
  if (!pls || pls->crewIDX < 0 || pls->crewIDX >= MAX_CREW) return;
  const Specialist& s = me.theShip.crew[pls->crewIDX];
  // A member already waiting for the rocket stays on the team.
  if (!(pls->flags & PLSF_WAITING_ROCKET) && onTeam(s) && !planetside(s))
    IFCBase::SetPacket(PA_REMOVE_TEAM_MEMBER, pls->crewIDX);
}

BBOOL ClonePad::Update(SWORD id) {
  if (const BBOOL r = MainInterfacePad::Update(id)) return r;
  if (localPlayer >= NO_PLAYERS) return 0;
  Player& me = kal.players[localPlayer];
  const bool left = (MyGActivate & MYGA_LEFT) != 0;
  pointerOverSpec = -1;
  // The stack place under the pointer, clicked or not, for its highlight and help.
  {
    SBYTE cls, pos;
    if (findCrewType(controller->PointerX, controller->PointerY, cls, pos)) {
      pointerOverSpec = pos;
      specType = cls;
    }
  }
  switch (id) {
    case PLGD_CADD: {
      SBYTE cls, pos;
      if (!findCrewType(MyGX, MyGY, cls, pos)) return 1;
      pointerOverSpec = pos;
      specType = cls;
      if (left) AddSpecialist(UBYTE(cls), UBYTE(pos));
      return 1;
    }
    case PLGD_CREMOVE: {
      // A press on a slot let go away from the slots takes nobody off.
      const SBYTE slot = findTeamNum(MyGX);
      if (left && !(MyGActivate & MYGA_RELEASED_OUTSIDE) && slot >= 0) RemoveSpecialist(UBYTE(slot));
      return 1;
    }
    case PLGD_CLAUNCH: {
      launchButtonActive = (MyGActivate & MYGA_HELD_INSIDE) ? 1 : 0;
      if (!left) return 1;
      if (clone && (!clone->Valid() || !clone->IsPowered() || !clone->IsFunctional())) return 1;
      if (me.theShip.rocket.Valid()) return 1;
      bool waiting = false;
      for (SLONG n = 0; n < MAX_TEAM && n < me.teamNum; ++n) {
        PlSpec* pls = me.GetTeam(UBYTE(n));
        if (pls && pls->crewIDX >= 0 && pls->crewIDX < MAX_CREW && !planetside(me.theShip.crew[pls->crewIDX]))
          waiting = true;
      }
      if (!waiting) return 1;
      IFCBase::SetPacket(PA_LANDING, 1, clone ? clone->idx : SWORD(-1));
      if (!clone && !runFlags.Network) control.Flags.Set(GF_GAME_START);
      std::printf("I want to launch now please.\n");
      std::fflush(stdout);
      if (!clone) {
        std::printf("No launcher active. Landing on dropsite.\n");
        std::fflush(stdout);
      }
      for (SLONG i = 0; i < MAX_CREW; ++i) {
        const Specialist& s = me.theShip.crew[i];
        CBYTE name[sizeof s.name + 1] = {};
        std::memcpy(name, s.name, sizeof s.name);  // a full name has no terminator
        std::printf("Spec %d: %s, a:%d, s:%d\n", int(i), name, int(s.ability), int(s.strength));
        std::fflush(stdout);
      }
      return 1;
    }
    case PLGD_ONOFF:
      if (clone) IFCBase::SetPacket(PA_ACTIVATE_BUILDING, clone->idx);
      return 1;
    default:
      return 0;
  }
}

void ClonePad::DrawMainPanelEdge() {
  const UBYTE kept = setRefreshTo;
  setRefreshTo = 1;
  ifcPls.DrawPanelSprite(1, 128, 479);
  ifcPls.DrawPanelSprite(0, 128, 0);
  setRefreshTo = kept;
}

// The crew stacks, the landing team and the launch button, with the status light lit while the
// rocket is out; a launcher that cannot work shows static in both windows.
void ClonePad::Draw(SBYTE) {
  if (localPlayer >= NO_PLAYERS) return;
  Player& me = kal.players[localPlayer];
  if (anb) {
    if (me.theShip.rocket.Valid()) DrawCloneSprite(CLSPR_LIGHTON, 69, 338);
    SetRefreshZones(26, 342, 40, 40, 3);
    if (launchButtonActive) DrawCloneSprite(CLSPR_BUTTONPRESSED, 26, 342);
  }
  if (clone) DrawBuildingStats(clone);
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  // The stacks and the team stand on the panel's picture of their windows, drawn afresh every
  // frame; an installation without the picture gets the windows cleared instead, so that nothing
  // of an earlier frame stays.
  if (!clone || clone->IsFunctional()) {
    if (!HasPanelBmp()) {
      LqDrawBox(18, 185, 91, 73, 0);
      LqDrawBox(18, 277, 91, 53, 0);
    }
    DrawTeam();
    DrawCrew();
  } else {
    LqScreenSetGraphicsWindow(18, 185, 91, 73);
    DrawStatic(0, 0, 91, 73);
    drawPadSprite(anb, CLSPR_CORNER_BIG, 0, 0);
    LqScreenSetGraphicsWindow(18, 277, 91, 53);
    DrawStatic(0, 0, 91, 53);
    drawPadSprite(anb, CLSPR_CORNER_SMALL, 0, 0);
    LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
  }
  if (!anb) {
    // Without the pad's art the launch button is a plain box, green while the rocket is out.
    LqDrawBox(26, 344, 30, 30, me.theShip.rocket.Valid() ? colour_lookup[2] : colour_lookup[3]);
    if (font_info[1].SpaceSprite) DrawFont(&font_info[1], 30, 355, "GO");
  }
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(18, 185, 91, 190, 3);
}

// Each class's stack fans out up and to the right with its best specialist in front; the one
// under the pointer is shown at the team circles' fade.
void ClonePad::DrawCrew() {
  const TheShip& ship = kal.players[localPlayer].theShip;
  for (UBYTE cls = 0; cls < MAX_CLASSES; ++cls) {
    const SLONG i = cls / 2, k = cls % 2;
    SLONG n = 0;
    for (SLONG m = 0; m < MAX_CREW; ++m)
      if (ship.crew[m].Valid() && ship.crew[m].specClass == cls && !onTeam(ship.crew[m])) ++n;
    for (SLONG c = std::min<SLONG>(n, 4); c >= 1; --c) {
      const SBYTE crew = FindBestSpecialist(cls, UBYTE(c - 1));
      if (crew < 0) continue;
      MyFrame* frame = CrewFrame(ship.crew[crew]);
      if (!frame) continue;
      const SWORD x = SWORD(45 * i + 26 + 6 * c), y = SWORD(36 * k + 220 - 2 * c);
      if (c == pointerOverSpec + 1 && cls == specType)
        DrawMyFrameRemapHR(x, y, frame, &_fade_table[std::clamp<SLONG>(ifcPls.circles.circleFadeLevel, 0, 63)][0]);
      else
        DrawMyFrameHR(x, y, frame);
    }
  }
}

// The landing team's members in their slots, a planet under those already down and a rocket by
// those waiting for it.
void ClonePad::DrawTeam() {
  Player& me = kal.players[localPlayer];
  const UBYTE kept = setRefreshTo;
  setRefreshTo = 3;
  for (SLONG n = 0; n < MAX_TEAM && n < me.teamNum; ++n) {
    PlSpec* pls = me.GetTeam(UBYTE(n));
    if (!pls || pls->crewIDX < 0 || pls->crewIDX >= MAX_CREW) continue;
    const Specialist& s = me.theShip.crew[pls->crewIDX];
    if (!onTeam(s)) continue;
    const SWORD x = SWORD(18 * n);
    if (planetside(s)) DrawCloneSprite(CLSPR_PLANET, x + 19, 307);
    if (pls->flags & PLSF_WAITING_ROCKET) DrawCloneSprite(CLSPR_ROCKET, x + 20, 292);
    if (MyFrame* frame = CrewFrame(s)) DrawMyFrameHR(SWORD(x + 28), 314, frame);
  }
  setRefreshTo = kept;
}

// A sprite of the pad's own set, its area marked for refresh.
void ClonePad::DrawCloneSprite(UBYTE n, SLONG x, SLONG y) {
  if (!anb || n >= anb->numMSprites) return;
  drawPadSprite(anb, n, x, y);
  const TqSprite& spr = anb->sprites.get()[n];
  SetRefreshZones(SWORD(x), SWORD(y), SWORD(spr.SWidth), SWORD(spr.SHeight), 3);
}

namespace {
// The help box of a crew member: name and ability.
void specialistHelp(MyGadget* mg, const Specialist& s) {
  CBYTE name[sizeof s.name + 1] = {};
  std::memcpy(name, s.name, sizeof s.name);  // a full name has no terminator
  CBYTE text[48];
  FormatTableText(text, sizeof text, "%s: %d%%", {name, SLONG(s.ability)});
  helper.Draw(mg, text);
}
}  // namespace

void ClonePad::CrewHelp(MyGadget* mg) {
  if (localPlayer >= NO_PLAYERS) return;
  SBYTE cls, pos;
  if (!findCrewType(controller->PointerX, controller->PointerY, cls, pos)) return;
  const SBYTE crew = FindBestSpecialist(UBYTE(cls), UBYTE(pos));
  if (crew < 0) return;
  const Specialist& s = kal.players[localPlayer].theShip.crew[crew];
  if (s.Valid() && s.currentStrength > 0 && !onTeam(s) && !planetside(s)) specialistHelp(mg, s);
}

void ClonePad::TeamHelp(MyGadget* mg) {
  if (localPlayer >= NO_PLAYERS) return;
  const SBYTE slot = findTeamNum(controller->PointerX);
  if (slot < 0) return;
  Player& me = kal.players[localPlayer];
  PlSpec* pls = me.GetTeam(UBYTE(slot));
  if (!pls || pls->crewIDX < 0 || pls->crewIDX >= MAX_CREW) return;
  const Specialist& s = me.theShip.crew[pls->crewIDX];
  if (s.Valid() && s.currentStrength > 0 && onTeam(s)) specialistHelp(mg, s);
}

// ---- Gene lab pad --------------------------------------------------------------------------

namespace {
// A lab is at work while its gene is still being made.
bool labBusy(const Building& lab) { return lab.geneComplete > 0; }
}  // namespace

void LabPad::Init(Thing* activeBuilding) {
  snd.Sound(localPlayer, S_BUTTON3);
  MainInterfacePad::Init(activeBuilding);
  lab = activeBuilding && activeBuilding->ttype == TT_BUILDING ? static_cast<Building*>(activeBuilding) : nullptr;
  const bool otherPicture = !previousPad || previousPad->padBmpType != padBmpType;
  BecomeMainPad();
  if (lab) ifcPls.SetOnOffSwitch(!lab->IsDisabled());
  mapDisplay.selectFilter = 0xFF5B;
  // Coming from a pad of another picture, the lab's goes into the background.
  if (otherPicture && !mapDisplay.IsFullScreen()) {
    if (b_screen) DrawMainPanelBmp(b_screen);
    mapDisplay.SetPanelRefreshZones();
  }
  ifcPls.DisableAllCircles();
  ifcPanel_gads[MIFC_PNSPECIALLINK].userData = ifcLab_gads;
  ifcPanel_gads[MIFC_PNSPECIALLINK].flags &= ~ULONG(MYG_DISABLED);
  scrollDir = 0;
  scrollPhase = 0;
  makeStatus = lab && !labBusy(*lab) ? 2 : 0;
  listPosition = ListPosition();
  pointerDisplacement = 30;
  leftActive = rightActive = 0;
  SetArrowsInUse();
  mainMMs = MyMinSprite{};
  mainMMs.fullDelay = 1;
  mainMMs.delta = 1;
  if (!anb) anb = loadPadBank("data/genepanl.anb");
  if (lab) KickOffNewSpeciesStuff();
  // A lab at work hums while its pad is open.
  if (lab && lab->IsGenelabBusy()) snd.Sound(localPlayer, S_GENELAB, 2, 255);
  if (lab && lab->stage < 3) kal.evHelp.Log(UBYTE(EVH_GENE_POD + lab->stage));
}

void LabPad::StartScroll(SBYTE dir) {
  if (!scrollDir) StartStaticNoise();
  scrollDir = dir;
  scrollPhase = 0;
}

void LabPad::Close() {
  if (scrollDir) StopStaticNoise();
  scrollDir = 0;
  snd.StopSound(localPlayer, S_GENELAB);
  freePadBank(anb);
  MainInterfacePad::Close();
  ifcPanel_gads[MIFC_PNSPECIALLINK].userData = nullptr;
  // The palette's go button stays out of use after the lab.
  ifcPalette_gads[MIFC_PGO].flags |= MYG_DISABLED;
}

SBYTE LabPad::ListPosition() const {
  if (!lab || lab->player >= NO_PLAYERS || lab->idx < 0) return -1;
  const ResearchGrid& g = kal.players[lab->player].grid;
  const SLONG known = std::min<SLONG>(g.creaturesDiscovered, MAX_CSPECIES);
  if (known <= 0) return -1;
  const SLONG slot = lab->idx % MAX_BUILDINGS;
  return SBYTE(std::clamp<SLONG>(listPositions[lab->player][slot], 0, known - 1));
}

SLONG LabPad::LabProgress(const Building& lab) {
  if (!labBusy(lab)) return 0;
  const SLONG orig = lab.angle;  // the gene's size when the work began
  // Without a size to measure against, the work is shown complete.
  if (orig <= 0) return 1024;
  return std::min<SLONG>(SLONG((int64_t(orig) - lab.geneComplete) * 1124 / orig), 1024);
}

// An arrow is out of use where the list cannot move that way and while the lab works; one taken
// out of use while held does not stay shown pressed.
void LabPad::SetArrowsInUse() {
  const SBYTE pos = ListPosition();
  const SLONG known = lab && lab->player < NO_PLAYERS
                          ? std::min<SLONG>(kal.players[lab->player].grid.creaturesDiscovered, MAX_CSPECIES)
                          : 0;
  const bool busy = !lab || labBusy(*lab);
  auto setInUse = [](MyGadget& arrow, bool inUse) {
    if (inUse)
      arrow.flags &= ~ULONG(MYG_DISABLED);
    else
      arrow.flags |= MYG_DISABLED;
  };
  setInUse(ifcLab_gads[0], pos > 0 && !busy);
  setInUse(ifcLab_gads[1], pos >= 0 && pos < known - 1 && !busy);
  if (ifcLab_gads[0].flags & MYG_DISABLED) leftActive = 0;
  if (ifcLab_gads[1].flags & MYG_DISABLED) rightActive = 0;
}

BBOOL LabPad::Update(SWORD id) {
  const BBOOL r = MainInterfacePad::Update(id);
  if (!lab || lab->player >= NO_PLAYERS || lab->idx < 0) return r;
  // The lab takes an order again once its work is done; one that cannot work takes none.
  if (lab->IsFunctional()) {
    if (makeStatus == 0 && lab->IsGenelabReady()) {
      makeStatus = 2;
      snd.StopSound(localPlayer, S_GENELAB);
    }
  } else if (makeStatus != 0 || lab->IsGenelabBusy()) {
    makeStatus = 0;
    snd.StopSound(localPlayer, S_GENELAB);
  }
  const SBYTE pos = ListPosition();
  const ResearchGrid& g = kal.players[lab->player].grid;
  const SLONG known = std::min<SLONG>(g.creaturesDiscovered, MAX_CSPECIES);
  // A report of an arrow out of use is ignored.
  SetArrowsInUse();
  if ((id == PLGD_LLEFT && (ifcLab_gads[0].flags & MYG_DISABLED)) ||
      (id == PLGD_LRIGHT && (ifcLab_gads[1].flags & MYG_DISABLED)))
    id = -1;
  if (r) return r;
  SBYTE& stored = listPositions[lab->player][lab->idx % MAX_BUILDINGS];
  // How the press of an arrow or of the make button stands: let go away from it, held down on it,
  // or let go over it (a click).
  const bool endedAway = (MyGActivate & (MYGA_RELEASED_OUTSIDE | MYGA_LEFT_OUT)) != 0;
  const bool click = !endedAway && (MyGActivate & MYGA_LEFT);
  switch (id) {
    case PLGD_LLEFT:
    case PLGD_LRIGHT: {
      BBOOL& active = id == PLGD_LLEFT ? leftActive : rightActive;
      active = !IsListScrolling() && !endedAway && !click ? 1 : 0;
      if (!click || IsListScrolling() || !lab->IsFunctional()) break;
      if (id == PLGD_LLEFT && pos > 0) {
        stored = SBYTE(pos - 1);
        StartScroll(-1);
      } else if (id == PLGD_LRIGHT && pos >= 0 && pos < known - 1) {
        stored = SBYTE(pos + 1);
        StartScroll(1);
      }
      break;
    }
    case PLGD_LMAKE: {
      if (makeStatus == 0) {
        snd.Sound(localPlayer, S_BURP);  // the lab is not ready
        break;
      }
      if (endedAway) {
        makeStatus = 2;
        break;
      }
      if (!click) {
        makeStatus = 1;  // held down
        break;
      }
      if (pos < 0 || !ownThing(lab) || !lab->IsFunctional()) break;
      makeStatus = 0;
      const UBYTE species = g.discovered[pos];
      // A gene pod makes only the five pure species.
      const bool possible = lab->stage != 0 || species < 5;
      if (!possible) kal.evHelp.Log(EVH_HYBRID_RESTRICTION);
      const bool affordable =
          species < NUM_SPECIES && kal.players[lab->player].theBase.Goop() >= aSpecies[species].costInGoop;
      if (possible && affordable && g.aGrid[species] != 0) {
        snd.Sound(localPlayer, S_LAUNCHNO);
        IFCBase::SetPacket(PA_CREATE_A_CREATURE, species, lab->idx);
        tpi.str = strings[284] ? strings[284] : "";
        tpi.dfi = font_info[4];
        tpi.drawing = 0;
        nameTpi.drawing = 0;
        snd.Sound(localPlayer, S_GENELAB, 2, 255);
      } else {
        snd.Sound(localPlayer, S_CHEAT);  // not made here, too dear, or never studied
      }
      break;
    }
    case PLGD_ONOFF:
      snd.Sound(localPlayer, S_SWITCH);
      if (ownThing(lab)) IFCBase::SetPacket(PA_ACTIVATE_BUILDING, lab->idx);
      break;
    default:
      return 0;
  }
  listPosition = ListPosition();
  return 1;
}

// The species shown and the progress of the work. The name and the figures are typed in the
// interface's own text colours, the pale cyan of the help box and the pad captions with its dark
// teal outline, which read on the window's black and over the study wave; the owners' colour
// ranges (a dark olive there) vanish on it. The name stands at the top; the figures follow from y
// 10 in lines of the description font, the middle ones short enough to end left of the creature,
// whose picture stands on (70, 55) twice its size, from x 46 and y 19 on.
namespace {
constexpr UBYTE kLabNameHilite[3][2] = {{239, 131}, {131, 129}, {131, 128}};
constexpr UBYTE kLabHilite[3][2] = {{239, 131}, {131, 129}, {130, 128}};
}  // namespace

LabPad::LabPad()
    : MainInterfacePad(PAD_LAB, PADBMP_GENELAB, 0, 0),
      nameTpi(2, 2, 0, 2, kLabNameHilite, 131, 128, nameDraw, sizeof nameDraw),
      tpi(2, 10, 0, 2, kLabHilite, 130, 128, mainDraw, sizeof mainDraw) {}

void LabPad::KickOffNewSpeciesStuff() {
  const SBYTE pos = ListPosition();
  const UBYTE species = pos >= 0 ? kal.players[lab->player].grid.discovered[pos] : UBYTE(0);
  if (pos < 0 || species >= NUM_SPECIES) {
    nameTpi.str = tpi.str = nullptr;
  } else {
    const ASpecies& a = aSpecies[species];
    FormatTableText(mainStr, sizeof mainStr, strings[283],
                    {a.costInGoop, SLONG(a.strength), SLONG(a.defense), a.speed >> 6, a.smarts >> 8});
    tpi.str = mainStr;
    nameTpi.str = strings[153 + species] ? strings[153 + species] : "";
  }
  tpi.dfi = font_info[4];
  tpi.drawing = 0;
  nameTpi.dfi = font_info[0];
  nameTpi.drawing = 0;
  StopStaticNoise();
}

// The main window: the shown species' study level as a wave (its height grows with the study),
// and while the lab works a second wave drifting away from it with the work's progress, with bars
// rising at the end; static while the list scrolls or the lab cannot work.
void LabPad::DrawMainWindow() {
  LqScreenSetGraphicsWindow(18, 185, 91, 73);
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  const SBYTE pos = ListPosition();
  if (IsListScrolling() || !lab->IsFunctional() || pos < 0) {
    DrawStatic(0, 0, 91, 73);
    drawPadSprite(anb, GLSPR_MAINEDGEMASK, 0, 0);
  } else {
    const ResearchGrid& g = kal.players[lab->player].grid;
    const UBYTE species = g.discovered[pos];
    SLONG p = 0, b = 0;
    if (lab->IsGenelabBusy()) {
      // Past 1024 the work is done and the bars rise; a lab without the gene's size is done.
      const SLONG orig = lab->angle;
      p = orig <= 0 ? 1124 : SLONG((int64_t(orig) - lab->geneComplete) * 1124 / orig);
      b = std::min<SLONG>(p, 1024);
    } else {
      sinTheta = (sinTheta + 64) & 2047;
      // After an order's message the species' own description comes back.
      if (tpi.str != mainStr) KickOffNewSpeciesStuff();
    }
    const SLONG amplitude = (species < MAX_CSPECIES ? SLONG(g.aGrid[species]) : 0) * 28 / 245760 + 3;
    auto offset = [&](SLONG i, SLONG phase) { return (amplitude * _lqSinTable[(32 * i + phase) & 2047]) >> 16; };
    auto wave = [&](SLONG phase) {
      for (SLONG i = 1; i <= 90; ++i)
        LqDrawLine(i - 1, 36 + offset(i - 1, phase), i, 36 + offset(i, phase), colour_lookup[4]);
    };
    wave(sinTheta);
    if (p != 0) wave(sinTheta + b);
    if (p >= 1024)
      for (SLONG i = 8; i <= 90; i += 8) {
        SLONG l = offset(i, sinTheta);
        if (p < 1074) l = l * (p - 1024) / 50;
        LqDrawLine(i, 36 + l, i, 36 - l, colour_lookup[3]);
      }
    // The shown species, standing and animated, in the player's colours.
    if (MySprite* spr = Creature::BankSprite(species, 5); spr && spr->first.get() && spr->numFrames)
      if (MyFrame* frame = UpdateMyMinSprite2(spr, &mainMMs))
        DrawMyNibbleFrame(70, 55, frame, UBYTE(0xC0 + 16 * localPlayer), nullptr);
    // The name first; once it stands, the description.
    SetTxtWindow(18, 185, 91, 73);
    if (!nameTpi.Print()) tpi.Print();
    SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
  }
  _lqDisplay.DrawFlags = kept;
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
  SetRefreshZones(24, 190, 104, 69, 2);
}

void LabPad::Draw(SBYTE) {
  if (!lab || !reallyDraw) return;
  DrawListWindow();
  DrawMainWindow();
  DrawBuildingStats(lab);
  // The status light is lit while the lab takes an order; the make button shows held down.
  if (makeStatus >= 1) DrawLabSprite(GLSPR_LIGHTON, 69, 338);
  if (makeStatus == 1) DrawLabSprite(GLSPR_BUTTONPRESSED, 26, 342);
}

void LabPad::DrawListWindow() {
  const ResearchGrid& g = kal.players[lab->player].grid;
  const SLONG known = std::min<SLONG>(g.creaturesDiscovered, MAX_CSPECIES);
  const SBYTE pos = ListPosition();
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  LqScreenSetGraphicsWindow(18, 277, 91, 54);
  // The species at list index i, when there is one there.
  auto drawAt = [&](SLONG i, SLONG x, SLONG scale, SLONG shade) {
    if (i >= 0 && i < known) DrawListCreature(g.discovered[i], x, scale, UBYTE(shade));
  };
  if (!lab->IsFunctional()) {
    DrawStatic(0, 0, 91, 54);
    drawPadSprite(anb, GLSPR_LISTEDGEMASK, 0, 0);
    // A scroll under way still ends after its four frames.
    if (scrollDir && ++scrollPhase >= 4) {
      scrollDir = 0;
      scrollPhase = 0;
      KickOffNewSpeciesStuff();
    }
  } else if (scrollDir) {
    // Four frames: the shown species shrinks and slides out as its neighbour grows into the middle.
    LqDrawBox(0, 0, 91, 54, 0);
    const SLONG phase = ++scrollPhase, d = 6 * phase;
    const SLONG xOut = scrollDir < 0 ? 45 + d : 45 - d, xIn = scrollDir < 0 ? 18 + d : 72 - d;
    const SLONG leaving = pos - scrollDir;  // the list position has moved already
    drawAt(leaving - scrollDir, xOut - 27 * scrollDir, 128, 16);
    drawAt(leaving, xOut, 256 - 32 * phase, 31 - 3 * phase);
    drawAt(leaving + 2 * scrollDir, xIn + 27 * scrollDir, 128, 16);
    drawAt(pos, xIn, 128 + 32 * phase, 16 + 3 * phase);
    if (phase >= 4) {
      scrollDir = 0;
      scrollPhase = 0;
      KickOffNewSpeciesStuff();
    }
  } else {
    LqDrawBox(0, 0, 91, 54, 0);
    if (pos >= 0) {
      drawAt(pos - 1, 18, 128, 16);
      drawAt(pos + 1, 72, 128, 16);
      const UBYTE species = g.discovered[pos];
      if (MySprite* spr = Creature::BankSprite(species, 5); spr && spr->first.get() && spr->numFrames)
        DrawMyNibbleFrame(45, 30, spr->first.get(), UBYTE(0xC0 + 16 * localPlayer), nullptr);
      // The species' study level, ending at x 65.
      if (font_info[4].SpaceSprite && font_info[0].SpaceSprite && species < MAX_CSPECIES) {
        CBYTE level[16];
        std::snprintf(level, sizeof level, "%d%%", int(g.aGrid[species] >> 11));
        CyanFlicker(4);
        SetTxtWindow(18, 277, 91, 54);
        DrawFont(&font_info[4], 65 - FontStringWidth(&font_info[0], level), 38, level);
        SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
      }
    }
  }
  // The arrows, where the list can move that way: held down, or standing.
  const bool busy = labBusy(*lab);
  if (leftActive)
    drawPadSprite(anb, GLSPR_ARROWSPRESSED, 1, 11);
  else if (pos > 0 && !busy)
    drawPadSprite(anb, GLSPR_ARROWSNORMAL, 1, 11);
  if (rightActive)
    drawPadSprite(anb, GLSPR_ARROWSPRESSED + 1, 82, 11);
  else if (pos >= 0 && pos < known - 1 && !busy)
    drawPadSprite(anb, GLSPR_ARROWSNORMAL + 1, 82, 11);
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(18, 277, 91, 54, 2);
}

// A neighbour in the list: the first frame of the species' standing picture, scaled down (256 is
// full size) and shaded through the fade table.
void LabPad::DrawListCreature(UBYTE crs, SLONG x, SLONG scale, UBYTE shade) {
  MySprite* spr = Creature::BankSprite(crs, 5);
  if (!spr || !spr->first.get() || !spr->numFrames) return;
  DrawMyNibbleFrameScaleDown(x, 30, spr->first.get(), UBYTE(0xC0 + 16 * localPlayer), ULONG(scale),
                             _fade_table[std::min<UBYTE>(shade, kFadeLevels - 1)]);
}

// A sprite of the pad's own set, its area marked for refresh.
void LabPad::DrawLabSprite(UBYTE n, SLONG x, SLONG y) {
  if (!anb || n >= anb->numMSprites) return;
  drawPadSprite(anb, n, x, y);
  const TqSprite& spr = anb->sprites.get()[n];
  SetRefreshZones(SWORD(x), SWORD(y), SWORD(spr.SWidth), SWORD(spr.SHeight), 3);
}
