// The in-game screen.
#include "kal/screens/planetside.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/game.h"
#include "kal/core/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/display/engine.h"
#include "render/trig.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/smemory.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/custom.h"
#include "kal/screens/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/options.h"
#include "kal/screens/requester.h"
#include "kal/screens/winlose.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/animbank.h"
#include "newmylib/drawers.h"
#include "newmylib/gadgets.h"

IFCPlanetside ifcPls;
GroupSelect* screenGroup = &ifcPls.group;

namespace {

// Scan codes of the screen's keys.
enum : UBYTE {
  K_1 = 2, K_5 = 6, K_BACK = 14, K_TAB = 15, K_Q = 16, K_W = 17, K_E = 18, K_T = 20, K_O = 24, K_ENTER = 28,
  K_LCTRL = 29, K_A = 30, K_S = 31, K_LSHIFT = 42, K_Z = 44, K_C = 46, K_B = 48, K_N = 49, K_RSHIFT = 54,
  K_LALT = 56, K_F3 = 61, K_F5 = 63, K_F6 = 64, K_F7 = 65, K_F8 = 66, K_F9 = 67, K_F10 = 68, K_L = 38,
  K_H = 35, K_G = 34, K_X = 45, K_U = 22, K_D = 32,
};

// Cheat codes of PA_CHEAT.
enum : SWORD {
  CHEAT_MORE_GOOP = 0, CHEAT_PLANT_TREE = 1, CHEAT_BUILDINGS = 2, CHEAT_GRENADE = 3, CHEAT_FIRE = 4,
  CHEAT_FORCE_ETHEREAL = 6, CHEAT_DAMAGE = 8, CHEAT_DRAIN = 9, CHEAT_UPTECH = 10,
};

bool shiftFlag() { return (_lqInkeyFlags & Lq_KEY_FLAG_SHIFT) != 0; }
bool altDown() { return _lqKeyOn[K_LALT] != 0; }
bool ctrlDown() { return _lqKeyOn[K_LCTRL] != 0; }
bool paused() { return runFlags.Paused != 0; }
bool gameStarted() { return control.Flags.Has(GF_GAME_START); }

Player* localPlayerRecord() { return localPlayer < NO_PLAYERS ? &kal.players[localPlayer] : nullptr; }

// A specialist takes orders unless it is busy landing, leaving or being carried (modes 2 to 5);
// bit 0 of its flags says it is on the planet and under the player's hand.
BBOOL plsCanGetOrder(const PlSpec& s) { return !(s.mode >= 2 && s.mode <= 5) && (s.flags & 1); }

bool ownThing(const Thing* t) { return t && t->player == localPlayer; }

void cheatAtCursor(SWORD code) {
  IFCBase::SetPacket(PA_CHEAT, code, mapDisplay.cursor.x, mapDisplay.cursor.y);
}

}  // namespace

void IFCPlanetside::PlugIn() {
  currentIFC = this;
  // While the music plays the drive is left to it.
  if (!snd.IsCDPlaying()) config.CDToSegment(CFI_DATA);
  // The planet's music: a return from the options screen resumes the paused track, a new game
  // starts the track of its tech level.
  if (control.Flags.Has(GF_MUSIC_ON)) {
    if (snd.IsCDPlaying())
      ResumeCD();
    else
      snd.PlayCDTrack(UBYTE((localPlayer < NO_PLAYERS ? kal.players[localPlayer].techLevel : 0) % 3 + 2));
  }
  // Only a new game (no pad yet) starts with the basic pad; a return from the options finds
  // its pad again.
  if (mainPad == PAD_NONE) {
    // A new game fades its effects in from silence (see Update).
    SetSoundMasterVolume(0);
    // A custom game, or a campaign from its fifth planet on, starts with the choice of the
    // landing team; the first campaign planets start at once.
    const bool fromSetUp = pullOut == &ifcCustom || pullOut == &ifcGeneratePlanet;
    const SBYTE tech = localPlayer < NO_PLAYERS ? kal.players[localPlayer].techLevel : 0;
    if (fromSetUp && (!control.Flags.Has(GF_CONQUEST) || tech >= 4)) {
      OpenPad(PAD_CLONE, nullptr);
    } else {
      OpenPad(PAD_BASIC, nullptr);
      control.Flags.Set(GF_GAME_START);
    }
  }
  LoadPanelArt();
  jumpBuilding = localPlayer < NO_PLAYERS ? &kal.buildings[localPlayer][0] : nullptr;
  // The view holds still while a band is dragged out on it.
  mapDisplay.scrollHeld = [] { return ifcPls.group.IsGroupSelecting(); };
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  if (planetsideMapView.plugIn) planetsideMapView.plugIn();
  snd.ChangeAmbientVolume(50);
  group.Init();
  if (localPlayer < NO_PLAYERS) kal.players[localPlayer].SetPlayerPointer();
  circleActive = -1;
  SetOnOffSwitch(0);
  SetupColorLookups();
  helper.SetColors(234, 228, 227, 232);
  masterSoundVolume = UBYTE(GetCurrentSoundMasterVolume());
  SetSoundMasterVolume(masterSoundVolume);
}

void IFCPlanetside::PullOut() {
  FreePanelArt();
  group.Close();
  mapDisplay.scrollHeld = nullptr;
  if (planetsideMapView.pullOut) planetsideMapView.pullOut();
  snd.SilenceAmbientSample();
  snd.CloseAllSpeech();
  // The options screen pauses the music so that its return resumes it.
  if (plugIn == &ifcOptions)
    PauseCD();
  else
    snd.StopCD();
  paletteSet = 0;
  if (currentIFC == this) currentIFC = nullptr;
  if (localPlayer < NO_PLAYERS) kal.players[localPlayer].SetPlayerPointer();
  snd.KillAllSounds();
}

void IFCPlanetside::OpenPad(PadKind kind, Thing* thing) {
  // The landing choice closed without a launch sends the landing team that waits back aboard.
  if (mainPad == PAD_CLONE && IFCBase::packet && IFCBase::packet->Action != PA_LANDING)
    SetPacket(PA_LANDING, 0);
  if (kind != PAD_GROUP) group.ResetGroup();
  // The basic and the group pad show no team member as chosen.
  if (kind == PAD_BASIC || kind == PAD_GROUP) circleActive = -1;
  mainPad = kind;
  activeThing = thing;
  padAction = -1;
  actionThing = nullptr;
  pointerIcon = -1;
  if (kind == PAD_WINDOW && ownThing(thing))
    actionPalette.Create(thing);
  else
    actionPalette.Close();
  // The panel's switch shows the state of what the pad shows.
  switch (kind) {
    case PAD_BUILDING:
    case PAD_LAB:
    case PAD_CLONE:
      if (thing && thing->ttype == TT_BUILDING) SetOnOffSwitch(!static_cast<Building*>(thing)->IsDisabled());
      break;
    case PAD_CREATURE:
      if (thing && thing->ttype == TT_CREATURE) SetOnOffSwitch(static_cast<Creature*>(thing)->IsPlayerActive());
      break;
    case PAD_WINDOW:
      if (thing && thing->ttype == TT_PLS) SetOnOffSwitch(static_cast<PlSpec*>(thing)->ifc.go != 0);
      break;
    case PAD_GROUP:
      break;
    default:
      SetOnOffSwitch(0);
      break;
  }
  // A launcher's pad moves the landing site to the launcher.
  if (kind == PAD_CLONE && thing && ownThing(thing)) SetPacket(PA_SET_DROP_ZONE, thing->loc.x, thing->loc.y);
}

void IFCPlanetside::CloseActivePad() { OpenPad(PAD_BASIC, nullptr); }

void IFCPlanetside::ClearInterfaceReferencesTo(Thing* thing) {
  if (thing && activeThing == thing) activeThing = nullptr;
  if (thing && actionThing == thing) actionThing = nullptr;
}

void IFCPlanetside::ResetForNewGame() {
  actionPalette.Close();
  actionPalette.Init();
  mainPad = PAD_NONE;
  activeThing = nullptr;
  group.ResetGroup();
  circleActive = -1;
}

void IFCPlanetside::SelectCircle(SBYTE n) {
  Player* p = localPlayerRecord();
  if (!p || n < 0 || n >= p->teamNum) return;
  PlSpec* s = p->GetTeam(UBYTE(n));
  if (!s) return;
  OpenPad(PAD_WINDOW, s);
  circleActive = n;
}

void IFCPlanetside::TgtFlagEffect(XY xy, Thing* thing) {
  tgtFlagXY = xy;
  tgtFlagShown = 1;
  tgtFlagFrames = 32;
  // A specialist answers the order over the radio.
  if (thing && thing->ttype == TT_PLS) thing->Sound(S_RADIO);
}

void IFCPlanetside::MapClick(XY point, Thing* under, BBOOL rightButton) {
  if (paused()) return;
  if (rightButton) {
    const bool landingChoice = mainPad == PAD_CLONE && activeThing == nullptr;
    if (mainPad != PAD_BASIC && !landingChoice) CloseActivePad();
    return;
  }
  const bool same = !group.IsAGroupCurrentlySelected() && under != nullptr && under == activeThing;
  if (same) return;
  if (under && under->shade != 0 && gameStarted()) {
    switch (under->ttype) {
      case TT_CREATURE:
        circleActive = -1;
        OpenPad(PAD_CREATURE, under);
        return;
      case TT_PLS:
        if (!ownThing(under)) {
          circleActive = -1;
          OpenPad(PAD_WINDOW, under);
        } else if (Player* p = localPlayerRecord()) {
          for (SLONG n = 0; n < p->teamNum && n < MAX_TEAM; ++n)
            if (p->GetTeam(UBYTE(n)) == under) SelectCircle(SBYTE(n));
        }
        return;
      case TT_BUILDING: {
        circleActive = -1;
        const Building* b = static_cast<Building*>(under);
        if (!ownThing(under))
          OpenPad(PAD_BUILDING, under);
        else if (b->type == BCID_GENELAB)
          OpenPad(PAD_LAB, under);
        else if (b->type == BCID_LAUNCHER)
          OpenPad(PAD_CLONE, under);
        else
          OpenPad(PAD_BUILDING, under);
        return;
      }
      default:
        break;
    }
  }
  // An order to the point.
  if (group.IsAGroupCurrentlySelected()) {
    group.SendMoveTo(point);
    TgtFlagEffect(point, activeThing);
    return;
  }
  if (!ownThing(activeThing)) return;
  if (activeThing->ttype == TT_CREATURE && mainPad == PAD_CREATURE) {
    SetPacket(PA_SET_SENTINEL_ZONE, activeThing->idx, point.x, point.y, 0);
    TgtFlagEffect(point, activeThing);
  } else if (activeThing->ttype == TT_PLS && mainPad == PAD_WINDOW) {
    Player* p = localPlayerRecord();
    if (p && plsCanGetOrder(*static_cast<PlSpec*>(activeThing)) && circleActive < p->teamNum) {
      SetPacket(PA_MOVE_TO, point.x, point.y, activeThing->idx);
      TgtFlagEffect(point, activeThing);
    }
  }
}

void IFCPlanetside::Update() {
  // A new game's effects come up by one step a frame to the configured volume.
  if (masterSoundVolume < config.sound.sfxVolume) SetSoundMasterVolume(++masterSoundVolume);
  // The open requester takes the frame's click; nothing else of the screen is handled.
  if (request.Update()) {
    gadID = -1;
    mapPressed = 0;
    return;
  }
  // The map gadget: a press on it, and a release of that press.
  const XY pointer(SWORD(controller->PointerX), SWORD(controller->PointerY));
  const bool onMap = pointer.x >= mapDisplay.leftEdge;
  gadID = -1;
  MyGActivate = 0;
  if (onMap) {
    gadID = PLGD_MAP;
    if (controller->Get(CB_LEFT_PRESSED)) {
      MyGActivate |= MYGA_IMMEDIATE;
      mapPressed = 1;
    }
    if (controller->Get(CB_LEFT_RELEASED) && mapPressed) MyGActivate |= MYGA_LEFT;
  }
  if (controller->Get(CB_LEFT_RELEASED)) mapPressed = 0;
  // A panel gadget is activated by a release over the gadget the button went down on.
  SWORD panelGad = -1;
  BBOOL panelRight = 0;
  if (!onMap) {
    const SWORD under = PanelGadgetAt(pointer.x, pointer.y);
    if (controller->Get(CB_LEFT_PRESSED)) pressedGadget = under;
    if (controller->Get(CB_RIGHT_PRESSED)) rightGadget = under;
    if (controller->Get(CB_LEFT_RELEASED) && under >= 0 && under == pressedGadget) panelGad = under;
    if (controller->Get(CB_RIGHT_RELEASED) && under >= 0 && under == rightGadget) {
      panelGad = under;
      panelRight = 1;
    }
  }
  if (controller->Get(CB_LEFT_RELEASED)) pressedGadget = -1;
  if (controller->Get(CB_RIGHT_RELEASED)) rightGadget = -1;
  if (panelGad >= 0) {
    gadID = panelGad;
    MyGActivate = panelRight ? MYGA_RIGHT : MYGA_LEFT;
    MyGX = pointer.x;
    MyGY = pointer.y;
  }
  if (group.Update(gadID, mainPad != PAD_NONE)) OpenPad(PAD_GROUP, nullptr);
  if (group.lastPick == 1) {
    circleActive = -1;
    OpenPad(PAD_CREATURE, &kal.creatures[group.lastSingle]);
  } else if (group.lastPick == 2) {
    SelectCircle(SBYTE(group.lastSingle));
  }

  // A right click that did not drag is a right release on the map.
  bool rightRelease = false;
  if (controller->Get(CB_RIGHT_PRESSED)) {
    mapMouseScroll = pointer;
    mapDisplay.SetRegisteredRightClick();
  } else if (mapDisplay.IsRegisteredRightClick() && controller->Get(CB_RIGHT_RELEASED)) {
    rightRelease = true;
    mapDisplay.ClearRegisteredRightClick();
  }
  if (planetsideMapView.update) planetsideMapView.update();

  if (gadID == PLGD_ONOFF || gadID == PLGD_HELP) PanelGadget(gadID, panelRight, MyGY);
  // Once the game runs, the landing choice gives way to the basic pad (also in a frame whose
  // gadget the palette or the pad took, so that the launch's own landing order stands).
  const auto landingDone = [this] {
    if (mainPad == PAD_NONE || (mainPad == PAD_CLONE && activeThing == nullptr && gameStarted()))
      OpenPad(PAD_BASIC, nullptr);
  };
  if (actionPalette.Update(gadID, MyGY) || PadUpdate(gadID)) {
    landingDone();
    return;
  }
  if (gadID == PLGD_MAP && !paused()) {
    if (rightRelease)
      MapClick(mapDisplay.cursor, nullptr, 1);
    else if ((MyGActivate & MYGA_LEFT) && !group.IsGroupSelecting())
      MapClick(mapDisplay.cursor, mapDisplay.thing, 0);
  } else if (gadID >= 0 && gadID != PLGD_ONOFF && gadID != PLGD_HELP) {
    PanelGadget(gadID, panelRight, MyGY);
  }
  HandleKeys();
  landingDone();
}

// ---- Keys ----------------------------------------------------------------------------------

void IFCPlanetside::HandleKeys() {
  const UBYTE key = _lqInkey;
  if (key == 0 || key > 127) return;
  // Keys that change the game on this machine alone would put it out of step with the others
  // (or show another player's side), so a network game ignores them.
  const bool alone = !runFlags.Network;
  Player* me = localPlayerRecord();
  switch (key) {
    case K_1:
    case K_1 + 1:
    case K_1 + 2:
    case K_1 + 3:
    case K_5: {
      const SBYTE n = SBYTE(key - K_1);
      if (key != K_5 && altDown()) {
        if (n < control.NoPlayers && n < NO_PLAYERS) mapDisplay.CenterOn(kal.players[n].theBase.center);
      } else if (key != K_5 && ctrlDown()) {
        if (alone && n < control.NoPlayers && n < NO_PLAYERS) {
          CloseActivePad();
          localPlayer = UBYTE(n);
        }
      } else if (me && n < me->teamNum) {
        if (n == circleActive) {
          if (PlSpec* s = me->GetTeam(UBYTE(n))) mapDisplay.CenterOn(s->loc);
        } else {
          SelectCircle(n);
        }
      }
      break;
    }
    case K_BACK:
      CloseActivePad();
      break;
    case K_TAB:
      mapDisplay.ToggleFullScreen();
      break;
    case K_Q:
      if (alone) RndDraw(20, "iface", 2239);
      break;
    case K_W:
      if (alone) NewInterface(shiftFlag() ? static_cast<IFCBase&>(ifcLoseLevel) : static_cast<IFCBase&>(ifcWinLevel));
      break;
    case K_E:
      SetPacket(PA_MOVE_TO, 32456, 22065, 3);
      break;
    case K_T:
      mapDisplay.ToggleGlassBuildings();
      break;
    case K_O:
      NewInterface(ifcOptions);
      break;
    case K_ENTER:
      if (control.Flags.Has(GF_WON_LEVEL)) SetPacket(PA_WIN_LEVEL);
      break;
    case K_A:
      cheatAtCursor(shiftFlag() ? CHEAT_DAMAGE : CHEAT_DRAIN);
      break;
    case K_S:
      SetPacket(PA_CHEAT, CHEAT_UPTECH);
      break;
    case K_B:
      SetPacket(PA_CHEAT, CHEAT_BUILDINGS);
      break;
    case K_N:
      mapDisplay.CenterOn(mapDisplay.cursor);
      break;
    case K_G:
      ToggleMapGrid();
      break;
    case K_Z:
      if (alone && shiftFlag()) {
        for (auto& row : kal.grid)
          for (GridTile& g : row) {
            g.explored = EXPLORED_FULL;
            g.ReshadeNormalThings();
          }
        mapDisplay.ForceRedraw();
      }
      break;
    case K_X:
      // A test of the streamed sound on this machine alone.
      PlayStreamedSample(config.InstalledFile("speech\\nintro04.raw"), 1622, 0, 0);
      break;
    case K_H:
      JumpToNextBuilding();
      break;
    case K_L:
      // A monolith standing on the ground at the cursor, on this machine only.
      if (alone) Effect::Create(EF_MONOLITH, mapDisplay.cursor, mapDisplay.cursor.AltAt(), Vector(0, 0, 0), 0, 0, 0, nullptr);
      break;
    case K_C:
      if (alone && me) me->grid.CheatGetAllCreatures();
      break;
    case K_F3:
      if (alone) {
        const XY at = mapDisplay.cursor;
        if (shiftFlag())
          kal.topoMorpher.Flat(at, 2, GridTile::GetRealGrid(at)->AverageTile(-1), 128);
        else
          kal.topoMorpher.Crater(at.CenterFrom(), 1);
      }
      break;
    case K_F7:
      // A spit from above the cursor at the thing in the pad.
      if (alone && mainPad != PAD_NONE && activeThing) {
        const XY at = mapDisplay.cursor;
        const SLONG alt = at.AltAt() + 3200;
        Vector v;
        at.AngleVectorTo(activeThing->loc, v, alt, activeThing->Altitude());
        v.length = 4096;
        Effect::Create(EF_SPIT, at, alt, v, 64, 0, 0, activeThing);
      }
      break;
    case K_F5:
      cheatAtCursor(CHEAT_PLANT_TREE);
      break;
    case K_F6:
      cheatAtCursor(shiftFlag() ? CHEAT_FIRE : CHEAT_GRENADE);
      break;
    case K_F8:
      if (alone) {
        if (_lqKeyOn[K_LSHIFT] || _lqKeyOn[K_RSHIFT])
          kal.planet.gravity = SWORD(kal.planet.gravity - 16);
        else if (ctrlDown())
          kal.planet.gravity = 0;
        else
          kal.planet.gravity = SWORD(kal.planet.gravity + 16);
      }
      break;
    case K_F9:
      SetPacket(PA_CHEAT, CHEAT_FORCE_ETHEREAL);
      break;
    case K_F10:
      if (_lqKeyOn[K_LSHIFT]) {
        if (alone && me) me->AddBad(10, nullptr);
      } else if (_lqKeyOn[K_RSHIFT]) {
        if (alone && me) me->AddGood(10, nullptr);
      } else {
        SetPacket(PA_CHEAT, CHEAT_MORE_GOOP, 0);
      }
      break;
    default:
      break;
  }
}

// Centres the view on the local player's next power station after the one shown last; without
// one, on the base's centre when the base has buildings, else on the drop site.
void IFCPlanetside::JumpToNextBuilding() {
  Player* me = localPlayerRecord();
  if (!me) return;
  TheBase& base = me->theBase;
  if (jumpBuilding == nullptr) jumpBuilding = &kal.buildings[localPlayer][0];
  if (Building* next = base.JumpToNextPowerStation(jumpBuilding)) {
    jumpBuilding = next;
    mapDisplay.CenterOn(next->loc);
  } else if (base.numBuildings > 0) {
    mapDisplay.CenterOn(base.center);
  } else {
    mapDisplay.CenterOn(me->dropSite);
  }
}

// The terrain blocks with or without their grid lines, loaded into the block memory the start-up
// sized; a file that does not fit is refused and the blocks stay as they are.
void IFCPlanetside::ToggleMapGrid() {
  ULONG capacity = 0;
  for (TqLoadFiles* f = startup_files; f->Start; ++f)
    if (f->Start == reinterpret_cast<void**>(&block_mem)) capacity = f->SLength;
  const char* name = mapGrid ? "data\\block32.dat" : "data\\block32o.dat";
  if (!block_mem || capacity == 0) return;
  const SLONG got = LqFileLoadAt(name, block_mem, capacity);
  if (got < SLONG((NUM_BLOCKS + 7) / 8) * 8192) {
    std::printf("%s could not be loaded into the terrain blocks (%u bytes).\n", name, unsigned(capacity));
    std::fflush(stdout);
    if (got >= 0) LqFileLoadAt("data\\block32.dat", block_mem, capacity);  // put the plain blocks back
    mapGrid = 0;
  } else {
    mapGrid = !mapGrid;
  }
  setup_map();
  mapDisplay.ForceRedraw();
}

// ---- Drawing -------------------------------------------------------------------------------

namespace {
// Whether the local player can see what stands on a tile.
bool visibleAt(XY loc) {
  const GridTile* g = loc.GridtileAt();
  return g && ((SLONG(g->Shade) * g->explored) >> 14) > 15;
}
}  // namespace

void IFCPlanetside::DrawGameMap() {
  IsoMapBuffer& radar = mapDisplay.isoMap;  // without a radar buffer nothing is plotted
  const UBYTE fade = UBYTE(std::clamp<SLONG>(radar.fadeLevel, 0, kFadeLevels - 1));
  // The walks stop at the end of the arrays whatever the counters say.
  SLONG seen = 0;
  for (SLONG i = 0; i < MAX_CREATURES && seen < kal.numCreatures; ++i) {
    Creature& c = kal.creatures[i];
    if (!c.Valid()) continue;
    ++seen;
    if (c.IsDead() || !visibleAt(c.loc)) continue;
    const UBYTE k = c.IsIndy() ? 40 : UBYTE(c.player * 16 + 199);
    radar.ProjectPixelOnWScreen(c.loc, _fade_table[fade][k]);
  }
  for (SLONG p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    const UBYTE colour = UBYTE(p * 16 + 199);
    SLONG found = 0;
    for (SLONG i = 0; i < MAX_BUILDINGS && found < kal.players[p].theBase.numBuildings; ++i) {
      Building& b = kal.buildings[p][i];
      if (!b.Valid()) continue;
      ++found;
      const UBYTE edge = b.FoundationSize();
      if (edge <= 1) {
        radar.ProjectPixelOnWScreen(b.loc, colour);
        continue;
      }
      XY at;
      if (!radar.GetXYFromMap(b.loc, at)) continue;
      const SLONG size = edge == 2 ? 2 : 3;
      const UWORD kept = _lqDisplay.DrawFlags;
      _lqDisplay.DrawFlags = 0;
      LqDrawBox(at.x - 1, at.y - 1, ULONG(size), ULONG(size), colour);
      _lqDisplay.DrawFlags = kept;
    }
  }
  SetRefreshZones(49, 18, 90, 91, 1);
}

void IFCPlanetside::DrawBadOMeter() {
  Player* me = localPlayerRecord();
  if (!me) return;
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  const SLONG g = me->ePointsGoodBad;
  const bool blinkOn = (control.Turn & 4) == 0;
  // A gauge whose limit is 0 has nothing to measure against and is not drawn.
  if (g > 0 && kal.planet.etherealBonusMono > 0) {
    const SLONG limit = kal.planet.etherealBonusMono;
    if (g < limit || blinkOn) {
      const SLONG w = std::min(g, limit) * 21 / limit;
      LqDrawBox(9, 99, ULONG(w), 11, colour_lookup[3]);
    }
  } else if (g < 0 && kal.planet.etherealBadLimit > 0) {
    const SLONG limit = kal.planet.etherealBadLimit;
    if (-g < limit || blinkOn) {
      const SLONG w = std::min(-g, limit) * 21 / limit;
      LqDrawBox(30 - w, 96, ULONG(w), 11, colour_lookup[2]);
    }
  }
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(9, 44, 21, 69, 2);
}

// The flag planted where an order was given, in the local player's colour, for a moment.
void IFCPlanetside::DrawTgtFlag() {
  if (tgtFlagFrames <= 0) return;
  --tgtFlagFrames;
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, tgtFlagXY.x, tgtFlagXY.y);
  const SLONG x = sx + mapDisplay.leftEdge;
  if (x < mapDisplay.leftEdge || x + 10 >= _lqDisplay.GraphicsScreenWidth || sy < 16 ||
      sy >= _lqDisplay.GraphicsScreenHeight)
    return;
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  LqDrawLine(x, sy, x, sy - 15, colour_lookup[1]);
  LqDrawBox(x + 1, sy - 15, 8, 6, UBYTE(localPlayer * 16 + 199));
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(x, sy - 15, 10, 16, 3);
}

void IFCPlanetside::DrawArchitectFoundation() {
  if (mainPad != PAD_WINDOW || !ownThing(activeThing) || activeThing->ttype != TT_PLS) return;
  PlSpec* pls = static_cast<PlSpec*>(activeThing);
  if (pls->SpecClass() != CLASS_ARCHITECT || !actionPalette.IsSelectActive()) return;
  const UBYTE sel = UBYTE(actionPalette.GetSelected());
  if (sel >= MAX_BUILDINGTYPES) return;
  const UBYTE size = foundationSizes[sel];
  const XY site = mapDisplay.cursor.FoundationSiteAt(size);
  const GridTile* g = site.GridtileAt();
  if (!g || g->explored == 0) return;
  const UBYTE colour = site.IsFoundationSiteWrong(size, sel) ? colour_lookup[2]
                       : sel == BCID_POWERSTATION             ? colour_lookup[1]
                                                              : colour_lookup[5];
  setup_vecs(_lqDisplay.WScreen + mapDisplay.leftEdge, nullptr, _lqDisplay.GraphicsScreenWidth,
             _lqDisplay.GraphicsScreenWidth - mapDisplay.leftEdge, _lqDisplay.GraphicsScreenHeight);
  static const XY kAround[8] = {XY(0, -256), XY(256, -256), XY(256, 0),   XY(256, 256),
                                XY(0, 256),  XY(-256, 256), XY(-256, 0), XY(-256, -256)};
  mapDisplay.DrawGlassTile(site, colour, 1);
  if (size == 2) {
    mapDisplay.DrawGlassTile(site + XY(0, -256), colour, 1);
    mapDisplay.DrawGlassTile(site + XY(-256, -256), colour, 1);
    mapDisplay.DrawGlassTile(site + XY(-256, 0), colour, 1);
  } else if (size == 3) {
    for (const XY& d : kAround) mapDisplay.DrawGlassTile(site + d, colour, 1);
  }
  setup_vecs(_lqDisplay.WScreen, nullptr, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenWidth,
             _lqDisplay.GraphicsScreenHeight);
}

// The five circles of the team: a member's in the player's colour, the selected one bright.
void IFCPlanetside::DrawCircles() {
  Player* me = localPlayerRecord();
  if (!me) return;
  const UWORD kept = _lqDisplay.DrawFlags;
  static const SWORD kCircleY[MAX_TEAM] = {177, 217, 258, 299, 339};
  for (SLONG n = 0; n < MAX_TEAM; ++n) {
    const SLONG x = 19, y = kCircleY[n];
    _lqDisplay.DrawFlags = Lq_DRAW_OUTLINE;
    LqDrawBox(x, y, 35, 35, n == circleActive ? colour_lookup[5] : colour_lookup[0]);
    _lqDisplay.DrawFlags = 0;
    if (n < me->teamNum && me->GetTeam(UBYTE(n))) {
      LqDrawBox(x + 4, y + 4, 27, 27, UBYTE(localPlayer * 16 + 199 + (n == circleActive ? 4 : 0)));
      if (font_info[1].SpaceSprite) {
        CBYTE num[4];
        std::snprintf(num, sizeof num, "%d", int(n + 1));
        DrawFont(&font_info[1], x + 14, y + 12, num);
      }
    }
  }
  for (SLONG n = 0; n < MAX_TEAM; ++n) DrawPanelSprite(6 + n, 19, kCircleY[n]);
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(19, 177, 35, 197, 3);
}

void IFCPlanetside::Draw() {
  if (planetsideMapView.draw)
    planetsideMapView.draw();
  else
    fullCopyToVRAM = 1;
  if (!mapDisplay.IsFullScreen() && mainPad != PAD_NONE) DrawPanelPicture();
  LqScreenSetGraphicsWindow(mapDisplay.leftEdge, 0, ULONG(_lqDisplay.GraphicsScreenWidth - mapDisplay.leftEdge),
                            ULONG(_lqDisplay.GraphicsScreenHeight));
  group.Draw();
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
  DrawTgtFlag();
  if (_lqDisplay.WScreen) DrawArchitectFoundation();
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
  if (!mapDisplay.IsFullScreen() && mainPad != PAD_NONE) {
    DrawGameMap();
    DrawBadOMeter();
    DrawPad();
    if (mainPad != PAD_LAB && mainPad != PAD_CLONE) DrawCircles();
    if (mainPad == PAD_CLONE) DrawClonePad();
    actionPalette.Draw();
    DrawPanelSprite(73, 49, 18);  // the mini-map's frame
  }
  DrawPointerIcon();
  if (_lqDisplay.WScreen && !textEntry.IsActive()) {
    if (_lqKeyOn[K_U]) DrawColourTables();
    if (_lqKeyOn[K_D]) DrawMapProbe();
  }
  if (!runFlags.ScreenShots && localPlayer < NO_PLAYERS && font_info[1].SpaceSprite) {
    CBYTE text[32];
    std::snprintf(text, sizeof text, "%d Total", int(kal.players[localPlayer].theBase.numCreatures));
    DrawFont(&font_info[1], 550, 0, text);
    SetRefreshZones(550, 0, 90, 16, 3);
  }
  request.Draw();
}

// While U is held: the fade table's 64 rows, the two cyan rows and the 24 ice rows, one colour
// byte a pixel, down the left of the screen from y 64.
void IFCPlanetside::DrawColourTables() {
  const SLONG w = _lqDisplay.GraphicsScreenWidth;
  if (w < 256 || _lqDisplay.GraphicsScreenHeight < 154) return;
  auto rows = [&](const UBYTE (*table)[256], SLONG n, SLONG y) {
    for (SLONG r = 0; r < n; ++r) std::memcpy(_lqDisplay.WScreen + (y + r) * w, table[r], 256);
  };
  rows(_fade_table, kFadeLevels, 64);
  rows(cyanTables, 2, 128);
  rows(iceTables, 24, 130);
  SetRefreshZones(0, 64, 256, 90, 3);
}

// While D is held: what lies under the cursor (gravity, effects, building, tile and ground),
// memory and the frame rate.
void IFCPlanetside::DrawMapProbe() {
  const XY at = mapDisplay.cursor;
  GridTile* g = GridTile::GetRealGrid(at);
  const Normal n = at.NormalAt();
  CBYTE text[200];
  std::snprintf(text, sizeof text, "g=%d e=%d %c\n(%d,%d) o=0x%X a=%d, s=0x%x n=(%d,%d,%d))", int(kal.planet.gravity),
                int(kal.numEffects), at.BuildingAt(0) ? '*' : ' ', int(at.x), int(at.y), unsigned(g->Orientation),
                int(at.AltAt()), unsigned(UWORD(g->Shade)), int(n.NX), int(n.NY), int(n.NZ));
  DrawFont(&font_info[1], 0, 30, text);
  std::snprintf(text, sizeof text, "g(f=%d,o=%d)", (g->flags & 0x10) ? 1 : 0, (g->Orientation & 0x80) ? 1 : 0);
  DrawFont(&font_info[1], 0, 56, text);
  std::snprintf(text, sizeof text, "MemAvail: %d (%d,%d)", int(_lqMemoryAvailable.TotalBytesFree),
                int(_lqMemoryAvailable.LargestBlock), int(_lqMemoryAvailable.SmallestBlock));
  DrawFont(&font_info[1], 0, 100, text);
  std::snprintf(text, sizeof text, "FPS: %d", int(persecond));
  DrawFont(&font_info[1], 0, 108, text);
  if (g->IsFoundation()) DrawFont(&font_info[1], 0, 64, "*");
  SetRefreshZones(0, 0, 400, 200, 3);
  _lqDisplay.DrawFlags = UWORD(_lqDisplay.DrawFlags & ~0x40u);
}

// ---- Panel art ------------------------------------------------------------------------------

void IFCPlanetside::LoadPanelArt() {
  FreePanelArt();
  // The picture is read whole into its own buffer: a file of another size is refused, reported
  // once, and the panel keeps its plain drawing.
  constexpr ULONG kPanelBytes = 128 * 480;
  panelPicture.assign(kPanelBytes + 1, 0);
  if (LqFileLoadAt("data/mainpanl.dat", panelPicture.data(), kPanelBytes + 1) == SLONG(kPanelBytes)) {
    panelPicture.resize(kPanelBytes);
  } else {
    panelPicture.clear();
    static bool told = false;
    if (!told) {
      std::printf("The panel picture data/mainpanl.dat could not be loaded.\n");
      std::fflush(stdout);
      told = true;
    }
    return;  // an installation without the panel's picture has none of its art
  }
  panelAnb = LoadMyAnimBank("data/mainpanl.anb");
  iconsAnb = LoadMyAnimBank("data/picons.anb");
  mainPanelPicture = [](ULONG* dest) { ifcPls.PanelPictureInto(reinterpret_cast<UBYTE*>(dest)); };
}

void IFCPlanetside::FreePanelArt() {
  if (panelAnb) LqMemoryFree(panelAnb);
  if (iconsAnb) LqMemoryFree(iconsAnb);
  panelAnb = iconsAnb = nullptr;
  panelPicture.clear();
  mainPanelPicture = nullptr;
}

// The panel's picture down the left 128 columns, around the mini-map (which the map view has
// drawn already).
void IFCPlanetside::DrawPanelPicture() {
  if (!_lqDisplay.WScreen) return;
  PanelPictureInto(_lqDisplay.WScreen);
  SetRefreshZones(0, 0, 128, SWORD(std::min<SLONG>(480, _lqDisplay.GraphicsScreenHeight)), 2);
}

// The panel's picture into a screen-sized buffer (the work screen, or the background when the map
// view gives the panel its place back).
void IFCPlanetside::PanelPictureInto(UBYTE* dest) const {
  if (panelPicture.size() != 128 * 480 || !dest) return;
  const SLONG w = _lqDisplay.GraphicsScreenWidth;
  const SLONG rows = std::min<SLONG>(480, _lqDisplay.GraphicsScreenHeight);
  for (SLONG y = 0; y < rows; ++y) {
    const bool radarRow = y >= 18 && y < 109;
    std::memcpy(dest + y * w, panelPicture.data() + y * 128, radarRow ? 49 : 128);
  }
}

void IFCPlanetside::DrawPanelSprite(SLONG n, SLONG x, SLONG y) {
  if (!panelAnb || !_lqDisplay.WScreen || n < 0 || n >= SLONG(panelAnb->numMSprites)) return;
  DrawMySpriteHR(SWORD(x), SWORD(y), &panelAnb->sprites.get()[n]);
}

// The icon of the action a click would give, beside the pointer on the map.
void IFCPlanetside::DrawPointerIcon() {
  if (!iconsAnb || !_lqDisplay.WScreen || pointerIcon < 0 || pointerIcon >= SLONG(iconsAnb->numMSprites) || !controller)
    return;
  const SLONG x = controller->PointerX + 10, y = controller->PointerY + 12;
  if (x < mapDisplay.leftEdge || x + 16 > _lqDisplay.GraphicsScreenWidth || y + 12 > _lqDisplay.GraphicsScreenHeight)
    return;
  DrawMySpriteHR(SWORD(x), SWORD(y), &iconsAnb->sprites.get()[pointerIcon]);
}

// ---- Panel gadgets and pads ----------------------------------------------------------------

namespace {
struct PanelRect {
  SWORD id, x, y, w, h;
};
// The panel's gadgets in the order of its table (circles first, the map view's gadget last).
const PanelRect kPanel[] = {
    {0, 19, 177, 35, 35},  {1, 19, 217, 35, 35},  {2, 19, 258, 35, 35},  {3, 19, 299, 35, 35},
    {4, 19, 339, 35, 35},  {PLGD_BIGMAP, 50, 19, 88, 88}, {11, 116, 415, 45, 6}, {12, 116, 435, 45, 6},
    {13, 116, 456, 45, 6}, {PLGD_BADOMETER, 9, 44, 21, 69}, {PLGD_GOOPOMETER, 58, 131, 59, 22},
    {PLGD_GOOPDOT, 39, 131, 20, 22}, {PLGD_POWERGRAPH, 5, 6, 40, 20}, {PLGD_ONOFF, 3, 401, 17, 17},
    {PLGD_HELP, 5, 452, 20, 22}, {PLGD_ESCOPE, 84, 178, 35, 172},
};

const char* const kPadNames[] = {"", "BASE", "SPECIALIST", "CREATURE", "BUILDING", "GENE LAB", "LAUNCHER", "GROUP"};
}  // namespace

// The gene lab's and the launcher pad's own gadgets, over the team circles (which are out of
// use in their pads).
const PanelRect kLab[] = {{PLGD_LLEFT, 18, 277, 30, 53}, {PLGD_LRIGHT, 79, 277, 30, 53}, {PLGD_LMAKE, 26, 344, 75, 20}};
const PanelRect kClone[] = {
    {PLGD_CADD, 18, 185, 90, 72}, {PLGD_CLAUNCH, 26, 344, 30, 30}, {PLGD_CREMOVE, 18, 277, 90, 52}};

SWORD IFCPlanetside::PanelGadgetAt(SWORD x, SWORD y) const {
  if (mapDisplay.IsFullScreen()) return -1;
  const SWORD palette = actionPalette.GadgetAt(x, y);
  if (palette >= 0) return palette;
  if (mainPad == PAD_LAB)
    for (const PanelRect& g : kLab)
      if (x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h) return g.id;
  if (mainPad == PAD_CLONE)
    for (const PanelRect& g : kClone)
      if (x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h) return g.id;
  const bool circlesOut = mainPad == PAD_LAB || mainPad == PAD_CLONE;
  for (const PanelRect& g : kPanel) {
    if (circlesOut && g.id >= PLGD_CIRCLES && g.id < PLGD_CIRCLES + MAX_TEAM) continue;
    if (mainPad == PAD_CLONE && g.id == PLGD_BIGMAP) continue;
    if (x >= g.x && x < g.x + g.w && y >= g.y && y < g.y + g.h) return g.id;
  }
  return -1;
}

void IFCPlanetside::PanelGadget(SWORD id, BBOOL right, SWORD gy) {
  Player* me = localPlayerRecord();
  switch (id) {
    case PLGD_ONOFF:
      kal.evHelp.Log(EVH_ACTIVATE);
      // A pad may lock the switch (another player's thing) or let it only be switched off.
      if (!paused() && !OnOffLocked() && !(FlickOffOnly() && !onOffSwitchState)) SetOnOffSwitch(!onOffSwitchState);
      break;
    case PLGD_HELP:
      helpState = !helpState;
      eventHelpForceDisplay = helpState;
      if (helpState) {
        snd.Sound(localPlayer, config.InstalledFile("speech\\misc16.wav"), BSM_ONECHANCE);
        if (!kal.evHelp.shown[EVH_HELP]) kal.evHelp.Log(EVH_HELP);
      }
      break;
    case PLGD_POWERGRAPH:
      kal.evHelp.Log(EVH_POWERGRAPH);
      break;
    case PLGD_BARS:
    case PLGD_BARS + 1:
    case PLGD_BARS + 2:
      if (mainPad == PAD_CREATURE)
        kal.evHelp.Log(EVH_CREATUREPANEL);
      else if (mainPad == PAD_BUILDING || mainPad == PAD_CLONE || mainPad == PAD_LAB)
        kal.evHelp.Log(EVH_BUILDINGPANEL);
      else if (mainPad == PAD_WINDOW)
        kal.evHelp.Log(EVH_SPECPANEL);
      break;
    case PLGD_GOOPOMETER:
    case PLGD_GOOPDOT:
      kal.evHelp.Log(EVH_GOOPMETER);
      break;
    case PLGD_BADOMETER:
      kal.evHelp.Log(gy > 92 ? EVH_BADOMETER : EVH_SCOREORAMA);
      break;
    case PLGD_ESCOPE:
      if (gy >= 312 && me) {
        char text[256];
        char title[sizeof kal.planet.name + 1] = {};
        std::memcpy(title, kal.planet.name, sizeof kal.planet.name);  // a level's name may fill it
        kal.planet.GetMissionBriefingString(text, UBYTE(me->techLevel), sizeof text);
        request.Create(title, text, "preq", me->techLevel, IFRQ_BRIEFING);
      } else {
        kal.evHelp.Log(EVH_ESCOPE);
      }
      break;
    case PLGD_BIGMAP: {
      XY point;
      if (!mapDisplay.isoMap.XYOn(MyGX, MyGY, point)) break;
      if (!right && !paused()) {
        MapClick(point, nullptr, 0);
        TgtFlagEffect(point);
      } else if (right) {
        mapDisplay.CenterOn(point);
      }
      break;
    }
    default:
      if (id >= PLGD_CIRCLES && id < PLGD_CIRCLES + MAX_TEAM && !paused() && me) {
        const SBYTE n = SBYTE(id - PLGD_CIRCLES);
        if (n >= me->teamNum) {
          SelectCircle(n);
        } else if (n == circleActive) {
          PlSpec* s = me->GetTeam(UBYTE(n));
          if (right && s && (s->ifcGo & 2))
            SetPacket(PA_ABORT_MOVE, SWORD(s->idx - MAX_TEAM * localPlayer));
          else if (!right && s)
            mapDisplay.CenterOn(s->loc);
        } else if (right) {
          if (PlSpec* s = me->GetTeam(UBYTE(n))) mapDisplay.CenterOn(s->loc);
        } else {
          SelectCircle(n);
        }
      }
      break;
  }
}

UBYTE IFCPlanetside::PadUpdate(SWORD id) {
  switch (mainPad) {
    case PAD_LAB:
      return LabUpdate(id);
    case PAD_WINDOW:
      return WindowUpdate(id);
    case PAD_CLONE:
      return CloneUpdate(id);
    case PAD_CREATURE:
      return CreatureUpdate(id);
    case PAD_GROUP:
      return GroupUpdate(id);
    case PAD_BUILDING:
      return BuildingUpdate(id);
    default:
      return 0;
  }
}

namespace {

// Pointer icons of the actions on offer, by the creatures' action (CRU_*) and by the
// specialists' action code.
constexpr SBYTE kCreatureActionPointers[7] = {0, 5, 6, 12, 13, 9, 2};
constexpr SBYTE kSpecActionPointers[15] = {2, 0, 0, 0, 14, 10, 11, 9, 3, 4, 7, 5, 8, 0, 15};

bool ctrlForce() { return _lqKeyOn[29] || _lqKeyOn[157]; }
// A completed left click: the left button came up, not a press only just begun.
bool leftClick() { return (MyGActivate & MYGA_LEFT) && !(MyGActivate & MYGA_IMMEDIATE); }
// The clock of the sticky target, in hundredths of a second.
ULONG padClock() { return LqTimerClock() / 10; }

}  // namespace

void IFCPlanetside::StickyAction(SBYTE now) {
  Thing* under = mapDisplay.thing;
  const ULONG clock = padClock();
  if (now >= 0) {
    padAction = now;
    actionThing = under;
    actionClock = clock;
  } else if (!(padAction >= 0 && clock - actionClock < 26 && under == nullptr && !mapDisplay.IsScrolling())) {
    padAction = -1;
    actionThing = under;
  }
}

BBOOL IFCPlanetside::OnOffLocked() const {
  return (mainPad == PAD_BUILDING || mainPad == PAD_WINDOW) && activeThing && !ownThing(activeThing);
}

BBOOL IFCPlanetside::FlickOffOnly() const {
  return mainPad == PAD_BASIC || mainPad == PAD_GROUP || mainPad == PAD_CREATURE || mainPad == PAD_WINDOW;
}

UBYTE IFCPlanetside::CreatureUpdate(SWORD id) {
  Creature* c = activeThing && activeThing->ttype == TT_CREATURE ? static_cast<Creature*>(activeThing) : nullptr;
  // A wild creature takes no orders.
  if (!c || c->IsIndy()) return 0;
  if (id != PLGD_ONOFF) SetOnOffSwitch(c->IsPlayerActive());
  if (id == PLGD_ONOFF) {
    // Only the local player's own creature is switched; another's pad shows its state alone.
    if (ownThing(c)) SetPacket(PA_CREATURE_ACTION, c->idx, 0);
    return 1;
  }
  if (id != PLGD_MAP || paused()) {
    padAction = -1;
    pointerIcon = -1;
    return 0;
  }
  const UBYTE now = ownThing(c) ? c->ActionOn(mapDisplay.thing, ctrlForce(), 0) : UBYTE(CRU_NOTHING);
  StickyAction(now == CRU_NOTHING || now >= 7 ? SBYTE(-1) : SBYTE(now));
  if (!leftClick()) {
    pointerIcon = padAction >= 0 ? kCreatureActionPointers[padAction] : SBYTE(-1);
    return 0;
  }
  if (c->IsDead() || !ownThing(c) || padAction < 0 || !actionThing) return 0;
  SetPacket(PA_SET_SHEPHERD_THING, c->idx, SWORD(actionThing->ttype), actionThing->idx, padAction);
  if (padAction == CRU_ATTACK) {
    localRndSeed = UWORD(localRndSeed * 0xE62D);
    if (((localRndSeed >> 8) & 0x7FFF) % 40 == 7)
      snd.Sound(localPlayer, config.InstalledFile("speech\\narr17.wav"), BSM_QUEUED);
  }
  return 1;
}

UBYTE IFCPlanetside::GroupUpdate(SWORD id) {
  if (id == PLGD_ONOFF) {
    group.SendSwitchOff();
    return 1;
  }
  if (id != PLGD_MAP || paused()) {
    pointerIcon = -1;
    return 0;
  }
  StickyAction(group.ActionOn(mapDisplay.thing, ctrlForce()));
  pointerIcon = padAction >= 0 ? kCreatureActionPointers[padAction] : SBYTE(-1);
  if (!leftClick() || padAction < 0 || !actionThing) return 0;
  if (padAction == CRU_ATTACK && group.numGroupSelected >= 20) {
    localRndSeed = UWORD(localRndSeed * 0xE62D);
    if (((localRndSeed >> 8) & 0x7FFF) % 10 == 5)
      snd.Sound(localPlayer, config.InstalledFile("speech\\misc07.wav"), BSM_ONECHANCE);
  }
  group.SendTarget(*actionThing, UBYTE(padAction));
  SetOnOffSwitch(1);
  return 1;
}

UBYTE IFCPlanetside::BuildingUpdate(SWORD id) {
  Building* b = activeThing && activeThing->ttype == TT_BUILDING ? static_cast<Building*>(activeThing) : nullptr;
  if (!b) return 0;
  const bool shield = b->type == BCID_SHIELD;
  // The key 2 over any building but a shield generator activates it at the cursor.
  if (!shield && _lqInkey == K_1 + 1)
    SetPacket(PA_ACTIVATE_BUILDING, b->idx, mapDisplay.cursor.x, mapDisplay.cursor.y, 1);
  if (id != PLGD_ONOFF) return 0;
  if (!ownThing(b)) return 1;
  if (shield) {
    // The shield asked for is the opposite of the one standing; its mode goes with it.
    SetPacket(PA_SET_SHIELD_MODE, b->idx, b->IsDisabled() ? 1 : 0, b->mode);
  } else {
    snd.Sound(localPlayer, S_SWITCH);
    SetPacket(PA_ACTIVATE_BUILDING, b->idx);
  }
  return 1;
}

// ---- Specialist window pad -----------------------------------------------------------------

UBYTE IFCPlanetside::WindowUpdate(SWORD id) {
  PlSpec* pls = activeThing && activeThing->ttype == TT_PLS ? static_cast<PlSpec*>(activeThing) : nullptr;
  if (!pls || !plsCanGetOrder(*pls) || paused()) {
    pointerIcon = -1;
    padAction = -1;
    return 0;
  }
  if (_lqKeyOn[57]) id = PLGD_ONOFF;  // Space holds the switch
  if (id == PLGD_ONOFF) {
    if (ownThing(pls)) SetPacket(PA_IFC_ABORT_SPECIAL, pls->idx);
    return 1;
  }
  if (id != PLGD_MAP) {
    pointerIcon = -1;
    padAction = -1;
    return 0;
  }
  // Another player's specialist, or one bound to work it may not leave, takes no orders here.
  if (!pls->IsActionAbortable() || !(pls->flags & 1) || !ownThing(pls)) {
    padAction = -1;
    pointerIcon = -1;
    return 0;
  }
  // Without a choice in the palette bare ground offers no action (the click is a walk there).
  const BBOOL allowNull = actionPalette.IsSelectActive() && !pls->ifc.go;
  const UBYTE now = pls->ActionOn(mapDisplay.thing, allowNull, ctrlForce(), 0);
  StickyAction(now < 15 ? SBYTE(now) : SBYTE(-1));
  if (padAction < 0) {
    pointerIcon = -1;
    return 0;
  }
  Thing* target = actionThing;
  const XY cursor = mapDisplay.cursor;
  const UBYTE cls = pls->SpecClass();
  // The architect's building site under the cursor, and whether a building can stand there.
  const SWORD sel = actionPalette.GetSelected();
  XY site = cursor;
  bool siteOk = true;
  if (cls == CLASS_ARCHITECT && padAction == 0 && !target) {
    const UBYTE type = UBYTE(sel);
    const UBYTE size = sel >= 0 && type < MAX_BUILDINGTYPES ? foundationSizes[type] : 1;
    site = cursor.FoundationSiteAt(size);
    const GridTile* g = site.GridtileAt();
    siteOk = sel >= 0 && g && g->explored != 0 && !site.IsFoundationSiteWrong(size, type);
  }
  if (!leftClick()) {
    pointerIcon = kSpecActionPointers[padAction];
    if (padAction == 8 && target && target->ttype == TT_CREATURE &&
        kal.players[localPlayer].grid.IsAGridStudyAtMax(static_cast<Creature*>(target)->species))
      pointerIcon = kSpecActionPointers[12];
    // The foundation outline takes the pointer's place.
    if (cls == CLASS_ARCHITECT && padAction == 0 && !target && siteOk) pointerIcon = -2;
    return 0;
  }
  pointerIcon = -1;
  const SWORD idx = pls->idx;
  const bool onBeing = target && (target->ttype == TT_CREATURE || target->ttype == TT_PLS);
  switch (padAction) {
    case 14:
      if (target) SetPacket(PA_IFC_GO, idx, 0x0E00, SWORD(target->idx << 8));
      break;
    case 0:
      if (cls != CLASS_ARCHITECT) break;
      if (target) {
        SetPacket(PA_IFC_MOVE_GO, idx, 10, SWORD((target->idx & 0xFF) | 0x0E00), target->loc.x, target->loc.y);
        TgtFlagEffect(target->loc, pls);
      } else if (siteOk) {
        SetPacket(PA_IFC_MOVE_GO, idx, 10, SWORD(sel << 8), site.x, site.y);
        TgtFlagEffect(site, pls);
      }
      break;
    case 1:
      if (target) SetPacket(PA_IFC_GO, idx, 0x010B, SWORD(target->idx << 8));
      break;
    case 4:
      if (target) SetPacket(PA_IFC_GO, idx, 0x040A, SWORD(target->idx << 8));
      break;
    case 5:
      SetPacket(PA_IFC_MOVE_GO, idx, 8, 0, cursor.x, cursor.y);
      TgtFlagEffect(cursor, pls);
      break;
    case 6:
      // Planting needs a species chosen in the palette.
      if (sel < 0) break;
      SetPacket(PA_IFC_MOVE_GO, idx, 0x0107, SWORD(sel << 8), cursor.x, cursor.y);
      TgtFlagEffect(cursor, pls);
      break;
    case 7:
      SetPacket(PA_IFC_MOVE_GO, idx, 0x0205, 0, cursor.x, cursor.y);
      TgtFlagEffect(cursor, pls);
      break;
    case 8:
      if (target && target->ttype == TT_CREATURE) SetPacket(PA_IFC_GO, idx, 3, target->idx, SWORD(target->ttype));
      break;
    case 9:
      if (onBeing) SetPacket(PA_IFC_GO, idx, 0x0103, target->idx, SWORD(target->ttype));
      break;
    case 10:
      // Herding needs a herd mode chosen in the palette.
      if (sel < 0) break;
      SetPacket(PA_IFC_MOVE_GO, idx, 6, sel, cursor.x, cursor.y);
      TgtFlagEffect(cursor, pls);
      break;
    case 11:
    case 12:
    case 13:
      if (onBeing) SetPacket(PA_IFC_GO, idx, SWORD(((padAction - 10) << 8) | 3), target->idx, SWORD(target->ttype));
      break;
    default:
      break;  // the architect's 2 and 3 send nothing
  }
  return 1;
}

// ---- Gene lab pad --------------------------------------------------------------------------

namespace {
// A lab is at work while its gene is still being made.
bool labBusy(const Building& lab) { return lab.geneComplete > 0; }
}  // namespace

SBYTE IFCPlanetside::LabListPosition() const {
  const Building* lab = static_cast<const Building*>(activeThing);
  if (!lab || lab->player >= NO_PLAYERS || lab->idx < 0) return -1;
  const ResearchGrid& g = kal.players[lab->player].grid;
  const SLONG known = std::min<SLONG>(g.creaturesDiscovered, MAX_CSPECIES);
  if (known <= 0) return -1;
  const SLONG slot = lab->idx % MAX_BUILDINGS;
  return SBYTE(std::clamp<SLONG>(labListPosition[lab->player][slot], 0, known - 1));
}

SLONG IFCPlanetside::LabProgress(const Building& lab) {
  if (!labBusy(lab)) return 0;
  const SLONG orig = lab.angle;  // the gene's size when the work began
  // Without a size to measure against, the work is shown complete.
  if (orig <= 0) return 1024;
  return std::min<SLONG>(SLONG((int64_t(orig) - lab.geneComplete) * 1124 / orig), 1024);
}

UBYTE IFCPlanetside::LabUpdate(SWORD id) {
  Building* lab = static_cast<Building*>(activeThing);
  if (!lab || lab->player >= NO_PLAYERS || lab->idx < 0) return 0;
  const SBYTE pos = LabListPosition();
  const ResearchGrid& g = kal.players[lab->player].grid;
  SBYTE& stored = labListPosition[lab->player][lab->idx % MAX_BUILDINGS];
  switch (id) {
    case PLGD_LLEFT:
      if (pos > 0 && !labBusy(*lab)) stored = SBYTE(pos - 1);
      return 1;
    case PLGD_LRIGHT:
      if (pos >= 0 && pos < g.creaturesDiscovered - 1 && !labBusy(*lab)) stored = SBYTE(pos + 1);
      return 1;
    case PLGD_LMAKE: {
      if (pos < 0 || !ownThing(lab) || labBusy(*lab)) return 1;
      const UBYTE species = g.discovered[pos];
      if (species < MAX_CSPECIES && g.aGrid[species] != 0) SetPacket(PA_CREATE_A_CREATURE, species, lab->idx);
      return 1;
    }
    case PLGD_ONOFF:
      if (ownThing(lab)) SetPacket(PA_ACTIVATE_BUILDING, lab->idx);
      return 1;
    default:
      return 0;
  }
}

// The pad's three bars: a specialist's ability and strength (and what is left of it), a
// creature's health, energy and life span, a building's power.
void IFCPlanetside::DrawPadBars() {
  if (!activeThing) return;
  if (mainPad == PAD_WINDOW && activeThing->ttype == TT_PLS) {
    const PlSpec* s = static_cast<const PlSpec*>(activeThing);
    if (s->player >= NO_PLAYERS || s->crewIDX < 0 || s->crewIDX >= MAX_CREW) return;
    const Specialist& c = kal.players[s->player].theShip.crew[s->crewIDX];
    DrawPanelSprite(55, 94, 412);
    DrawPanelSprite(58, 94, 432);
    DrawRangeHBar(116, 415, 45, 6, c.ability, 100, 232);
    DrawRangeHBar(116, 435, 45, 6, c.strength, 100, 196);
    DrawRangeHBar(116, 435, 45, 6, c.currentStrength, 100, 200);
    // A crew name may fill its 20 characters without a terminator.
    CBYTE name[sizeof c.name + 1] = {};
    std::memcpy(name, c.name, sizeof c.name);
    if (font_info[1].SpaceSprite) DrawFont(&font_info[1], 26, 412, name);
  } else if (mainPad == PAD_CREATURE && activeThing->ttype == TT_CREATURE) {
    Creature* c = static_cast<Creature*>(activeThing);
    DrawPanelSprite(58, 94, 412);
    DrawPanelSprite(63, 94, 432);
    DrawPanelSprite(66, 94, 456);
    // Each bar shows the creature's most (health 216, energy 212, life 20000 at the longest)
    // with what is left of it drawn over it; a dead creature shows none.
    if (!c->IsDead()) {
      DrawRangeHBar(116, 415, 45, 6, c->maxHealth, 216, 196);
      DrawRangeHBar(116, 415, 45, 6, c->health, 216, 200);
      DrawRangeHBar(116, 435, 45, 6, c->maxEnergy, 212, 228);
      DrawRangeHBar(116, 435, 45, 6, c->energy, 212, 232);
      DrawRangeHBar(116, 456, 45, 6, c->Lifespan(), 20000, 212);
      DrawRangeHBar(116, 456, 45, 6, c->lifeSpan, 20000, 216);
    }
  } else if (activeThing->ttype == TT_BUILDING) {
    const Building* b = static_cast<const Building*>(activeThing);
    DrawPanelSprite(62, 94, 432);
    DrawRangeHBar(116, 435, 45, 6, b->power, 100, 196);
  }
  SetBarsRefresh(2);
}

void IFCPlanetside::DrawPad() {
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  if (panelAnb && !panelPicture.empty()) {
    // The panel's own art: the lit switch and help button, the building's icon in the viewer.
    if (onOffSwitchState) DrawPanelSprite(75, 0, 395);
    if (helpState) DrawPanelSprite(76, 0, 442);
    if (activeThing && activeThing->ttype == TT_BUILDING) {
      const UBYTE type = static_cast<Building*>(activeThing)->type;
      if (type < MAX_BUILDINGTYPES) DrawPanelSprite(39 + type, 35, 413);
    }
    SetRefreshZones(0, 380, 128, 100, 2);
  } else {
    LqDrawBox(0, 380, 128, 100, 0);
    LqDrawBox(3, 401, 17, 17, onOffSwitchState ? colour_lookup[3] : colour_lookup[2]);
    LqDrawBox(5, 452, 20, 22, helpState ? colour_lookup[5] : 8);
  }
  if (font_info[1].SpaceSprite && mainPad < sizeof kPadNames / sizeof kPadNames[0]) {
    DrawFont(&font_info[1], 26, 384, kPadNames[mainPad]);
    if (activeThing) {
      CBYTE caption[32];
      std::snprintf(caption, sizeof caption, "#%d of %s", int(activeThing->idx),
                    activeThing->IsIndy() ? "wild" : (ownThing(activeThing) ? "yours" : "enemy"));
      DrawFont(&font_info[1], 26, 398, caption);
    }
    DrawPadBars();
    if (mainPad == PAD_LAB && activeThing) {
      const SBYTE pos = LabListPosition();
      CBYTE line[40];
      if (pos < 0)
        std::snprintf(line, sizeof line, "no species known");
      else
        std::snprintf(line, sizeof line, "< species %d >",
                      int(kal.players[activeThing->player].grid.discovered[pos]));
      DrawFont(&font_info[1], 26, 300, line);
      DrawRangeHBar(26, 420, 90, 4, LabProgress(*static_cast<Building*>(activeThing)), 1024, colour_lookup[6]);
      SetRefreshZones(0, 277, 128, 100, 2);
    }
  }
  if (mainPad == PAD_GROUP && font_info[1].SpaceSprite) {
    CBYTE caption[48];
    std::snprintf(caption, sizeof caption, "%d creatures\n%d specialists", int(group.numGroupSelected), int(group.numPls));
    DrawFont(&font_info[1], 26, 398, caption);
  }
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(0, 380, 128, 100, 2);
  // The bars reach over the map: their area is renewed every frame, so a pad without bars leaves
  // none of the last pad's behind.
  SetBarsRefresh(2);
}
