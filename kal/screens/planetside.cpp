// The in-game screen.
#include "kal/screens/planetside.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/display/engine.h"
#include "render/trig.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/nibble.h"
#include "kal/smemory.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/goalline.h"
#include "kal/screens/custom.h"
#include "kal/state/eventhelp.h"
#include "kal/screens/helpers.h"
#include "kal/screens/instruments.h"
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

// The target flag of the planet-side global bank.
constexpr UBYTE GLSPR_FLAG = 10;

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
  // The game palette fades in on the first frame drawn: the start-up gave this screen that
  // palette and the fade, and every PullOut marks the palette as not yet set.
  // Only a new game (no pad yet) starts with the basic pad; a return from the options finds
  // its pad again.
  LoadPanelArt();
  MyGadgets = ifcPls_gads;
  heldEntry = nullptr;
  drawHelpGad = nullptr;
  helpOver = nullptr;
  MainInterfacePad::previousPad = nullptr;
  if (!mainPad) {
    // A new game fades its effects in from silence (see Update).
    SetSoundMasterVolume(0);
    // A custom game, or a campaign from its fifth planet on, starts with the choice of the
    // landing team; the first campaign planets start at once.
    const bool fromSetUp = pullOut == &ifcCustom || pullOut == &ifcGeneratePlanet;
    const SBYTE tech = localPlayer < NO_PLAYERS ? kal.players[localPlayer].techLevel : 0;
    if (fromSetUp && (!control.Flags.Has(GF_CONQUEST) || tech >= 4)) {
      clonePad.Init(nullptr);
    } else {
      basicPad.Init(nullptr);
      control.Flags.Set(GF_GAME_START);
    }
  } else {
    // Back from the options screen: the open pad's picture again.
    MainInterfacePad::LoadBitmap(mainPad->padBmpType);
  }
  jumpBuilding = localPlayer < NO_PLAYERS ? &kal.buildings[localPlayer][0] : nullptr;
  // The view holds still while a band is dragged out on it.
  mapDisplay.scrollHeld = [] { return ifcPls.group.IsGroupSelecting(); };
  std::memset(refresh_HR, 0, sizeof refresh_HR);
  if (planetsideMapView.plugIn) planetsideMapView.plugIn();
  snd.ChangeAmbientVolume(50);
  group.Init();
  if (localPlayer < NO_PLAYERS) kal.players[localPlayer].SetPlayerPointer();
  circles.Init();
  actionPalette.Init();
  eScope.Init();
  SetOnOffSwitch(0);
  SetupColorLookups();
  helper.SetColors(234, 228, 227, 232);
  masterSoundVolume = UBYTE(GetCurrentSoundMasterVolume());
  SetSoundMasterVolume(masterSoundVolume);
}

void IFCPlanetside::PullOut() {
  FreePanelArt();
  if (MyGadgets == ifcPls_gads) MyGadgets = nullptr;
  drawHelpGad = nullptr;
  helpOver = nullptr;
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
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  paletteSet = 0;
  if (currentIFC == this) currentIFC = nullptr;
  if (localPlayer < NO_PLAYERS) kal.players[localPlayer].SetPlayerPointer();
  snd.KillAllSounds();
}

MainInterfacePad* IFCPlanetside::PadOf(PadKind kind) {
  switch (kind) {
    case PAD_BASIC: return &basicPad;
    case PAD_WINDOW: return &winPad;
    case PAD_CREATURE: return &creaturePad;
    case PAD_BUILDING: return &buildingPad;
    case PAD_LAB: return &labPad;
    case PAD_CLONE: return &clonePad;
    case PAD_GROUP: return &groupPad;
    default: return nullptr;
  }
}

void IFCPlanetside::OpenPad(PadKind kind, Thing* thing) {
  if (MainInterfacePad* pad = PadOf(kind))
    pad->Init(thing);
  else if (mainPad)
    mainPad->Close();
}

void IFCPlanetside::CloseActivePad() {
  if (mainPad) mainPad->Close();
  basicPad.Init(nullptr);
}

void IFCPlanetside::ClearInterfaceReferencesTo(Thing* thing) {
  if (!thing) return;
  // The pad no longer shows a thing that has left the game: nothing keeps a pointer to its slot.
  if (MainInterfacePad::activeThing == thing) MainInterfacePad::activeThing = nullptr;
  // The action a pad still offers was the action on that thing: it goes with it, so that a click
  // soon after neither names the freed slot nor gives the action to the bare ground instead.
  if (winPad.actionThing == thing) {
    winPad.actionThing = nullptr;
    winPad.action = -1;
  }
  if (creaturePad.cuActionThing == thing) {
    creaturePad.cuActionThing = nullptr;
    creaturePad.cuAction = -1;
  }
  if (groupPad.actionThing == thing) {
    groupPad.actionThing = nullptr;
    groupPad.action = -1;
  }
}

void IFCPlanetside::ResetForNewGame() {
  if (mainPad) mainPad->Close();
  mainPad = nullptr;
  MainInterfacePad::activeThing = nullptr;
  // The next game starts with the palette slid shut and no team member chosen: neither the last
  // game's specialist nor the circle chosen in it belongs to the next.
  actionPalette.Close();
  actionPalette.Init();
  group.ResetGroup();
  circles.Reset();
  heldEntry = nullptr;
  // H starts again from the first power station: the record it held belongs to the last game.
  jumpBuilding = nullptr;
  // A help box still up when the game ended goes with it.
  request.Invalidate();
}

void IFCPlanetside::SelectCircle(SBYTE n) {
  Player* p = localPlayerRecord();
  if (!p || n < 0 || n >= p->teamNum) return;
  PlSpec* s = p->GetTeam(UBYTE(n));
  if (!s) return;
  circles.circleFadeLevel = 32;
  circles.circleFadeDelta = 4;
  winPad.Init(s);
  circles.circleActive = n;
  // Only a farmer may pick plants on the map.
  mapDisplay.selectFilter = s->SpecClass() == CLASS_FARMER ? 0xFF5F : 0xFF5B;
  s->Speech(1, BSM_ONECHANCE);
}

void IFCPlanetside::DisableAllCircles() {
  for (SLONG n = 0; n < MAX_TEAM; ++n) ifcPanel_gads[MIFC_PNCIRCLES + n].flags |= MYG_DISABLED;
}

void IFCPlanetside::EnableAllCircles() {
  for (SLONG n = 0; n < MAX_TEAM; ++n) ifcPanel_gads[MIFC_PNCIRCLES + n].flags &= ~ULONG(MYG_DISABLED);
}

void IFCPlanetside::TgtFlagEffect(XY xy, Thing* thing) {
  tgtFlagXY = xy;
  tgtFlagMMs.current = 0;
  tgtFlagMMs.delta = 1;
  tgtFlagMMs.fullDelay = 1;
  // A specialist answers the order over the radio.
  if (thing && thing->ttype == TT_PLS) thing->Sound(S_RADIO);
}

void IFCPlanetside::MapClick(XY point, Thing* under, BBOOL rightButton) {
  if (paused()) return;
  if (rightButton) {
    const bool landingChoice = PadNow() == PAD_CLONE && MainInterfacePad::activeThing == nullptr;
    if (PadNow() != PAD_BASIC && !landingChoice) CloseActivePad();
    return;
  }
  const bool same = !group.IsAGroupCurrentlySelected() && under != nullptr && under == MainInterfacePad::activeThing;
  if (same) return;
  if (under && under->shade != 0 && gameStarted()) {
    switch (under->ttype) {
      case TT_CREATURE:
        circles.Reset();
        OpenPad(PAD_CREATURE, under);
        return;
      case TT_PLS:
        if (!ownThing(under)) {
          circles.Reset();
          OpenPad(PAD_WINDOW, under);
        } else if (Player* p = localPlayerRecord()) {
          for (SLONG n = 0; n < p->teamNum && n < MAX_TEAM; ++n)
            if (p->GetTeam(UBYTE(n)) == under) SelectCircle(SBYTE(n));
        }
        return;
      case TT_BUILDING: {
        circles.Reset();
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
      case TT_EFFECT: {
        // A monolith and a zone marker explain themselves; other effects are ground.
        Effect* e = static_cast<Effect*>(under);
        if (e->type == EF_MONOLITH) {
          kal.evHelp.Log(EVH_MONOLITH);
          return;
        }
        if (e->type == EF_ZONEMARKER) {
          kal.evHelp.Log(UBYTE(69 + e->GetEZone().type));
          return;
        }
        break;
      }
      default:
        break;
    }
  }
  // An order to the point.
  if (group.IsAGroupCurrentlySelected()) {
    group.SendMoveTo(point);
    TgtFlagEffect(point, MainInterfacePad::activeThing);
    return;
  }
  if (!ownThing(MainInterfacePad::activeThing)) return;
  if (MainInterfacePad::activeThing->ttype == TT_CREATURE && PadNow() == PAD_CREATURE) {
    SetPacket(PA_SET_SENTINEL_ZONE, MainInterfacePad::activeThing->idx, point.x, point.y, 0);
    TgtFlagEffect(point, MainInterfacePad::activeThing);
  } else if (MainInterfacePad::activeThing->ttype == TT_PLS && PadNow() == PAD_WINDOW) {
    Player* p = localPlayerRecord();
    if (p && PlsCanGetOrder(*static_cast<PlSpec*>(MainInterfacePad::activeThing)) && circles.circleActive < p->teamNum) {
      SetPacket(PA_MOVE_TO, point.x, point.y, MainInterfacePad::activeThing->idx);
      TgtFlagEffect(point, MainInterfacePad::activeThing);
    }
  }
}

void IFCPlanetside::Update() {
  // A new game's effects come up by one step a frame to the configured volume.
  if (masterSoundVolume < config.sound.sfxVolume) SetSoundMasterVolume(++masterSoundVolume);
  circles.Update();
  noSwitch = 0;
  // Once the game runs, the landing choice gives way to the basic pad (also in a frame whose
  // gadget the requester, the palette or the pad took, so that the launch's own landing order
  // stands).
  const auto landingDone = [this] {
    if (PadNow() == PAD_NONE || (PadNow() == PAD_CLONE && MainInterfacePad::activeThing == nullptr && gameStarted()))
      basicPad.Init(nullptr);
  };
  const XY pointer(SWORD(controller->PointerX), SWORD(controller->PointerY));
  // The open requester takes the frame's click: no gadget or key of the screen is handled. The
  // palette and the open pad still run, with no gadget: a specialist's Space and a building's key
  // act under the box as they do without it.
  if (request.Update()) {
    gadID = -1;
    mapPressed = 0;
    // Nor is the pointer's rest on a gadget: the help shown when the box came up goes, or it
    // would stay drawn beside the box wherever the pointer moved.
    DropHoverHelp();
    // A band dragged when the box came up ends on its release, as it would without the box.
    BandStep();
    RightButtonStep(pointer);
    // No pad takes the pointer: a pointer that showed the pad's action over the map goes.
    MainInterfacePad::ClearUserPointer();
    // The palette goes on sliding under the box, and the view goes on scrolling (keys, edges).
    if (!actionPalette.Update(gadID, 0) && mainPad) mainPad->Update(gadID);
    if (planetsideMapView.update) planetsideMapView.update();
    landingDone();
    return;
  }
  // The panel's chain is looked at first, also where its entries reach over the map (the bars,
  // the mini-map's frame, the map's top and bottom edges); the map gadget takes what no entry of
  // the panel takes within its extent, which the view's mode sets: right of the panel while the
  // panel shows, so that bare panel is no gadget's, and the whole screen in the full-screen view.
  // A press on it, and a release of that press.
  const SWORD underPanel = PanelGadgetAt(pointer.x, pointer.y);
  const bool onMap = underPanel < 0 && MapAreaAt(pointer.x, pointer.y);
  // While a gadget holds the button (the map its press, a tracked panel button held down), up to
  // the frame it is let go in, the pointer is that gadget's and no help shows: a band dragged over
  // the panel's gauges popped up their help boxes one after another.
  if (heldEntry || (mapPressed && (controller->Get(CB_LEFT_HELD) || controller->Get(CB_LEFT_RELEASED))))
    DropHoverHelp();
  else
    HoverHelp(pointer.x, pointer.y, onMap);
  gadID = -1;
  MyGActivate = 0;
  SWORD panelGad = -1;
  BBOOL panelRight = 0;
  // A held entry whose list a pad has taken out of the chain is let go.
  if (heldEntry && !InPanelChain(heldEntry)) heldEntry = nullptr;
  if (heldEntry) {
    // A tracked button held down has the pointer to itself until the button is let go.
    TrackHeldEntry(pointer.x, pointer.y);
  } else {
    if (onMap) {
      gadID = PLGD_MAP;
      if (controller->Get(CB_LEFT_PRESSED)) {
        MyGActivate |= MYGA_IMMEDIATE;
        mapPressed = 1;
      }
      if (controller->Get(CB_LEFT_RELEASED) && mapPressed) MyGActivate |= MYGA_LEFT;
    } else if (mapPressed && controller->Get(CB_LEFT_HELD)) {
      // The map gadget keeps its press until the button is let go: held beyond the map (over the
      // panel) the button is still the map's, so that a band begun on the map is dragged on.
      gadID = PLGD_MAP;
    } else if (mapPressed && controller->Get(CB_LEFT_RELEASED)) {
      // Let go beyond the map, the press is no click, and the band it anchored does not begin.
      group.ClearAnchorGroupSelecting();
    }
    // A panel gadget is activated by a release over the gadget the button went down on; a
    // tracked one reports its press at once and follows the button while it is held.
    if (!onMap) {
      const SWORD under = underPanel;
      MyGadget* entry = PanelEntryAt(pointer.x, pointer.y);
      const bool tracked = entry && entry->id == under && (entry->flags & MYG_TRACK);
      if (controller->Get(CB_LEFT_PRESSED)) {
        pressedGadget = under;
        if (tracked && (entry->flags & MYG_LEFT)) {
          heldEntry = entry;
          heldInside = 1;
          pressedGadget = -1;
          gadID = entry->id;
          MyGActivate = (entry->flags & MYG_IMMEDIATE) ? ULONG(MYGA_LEFT | MYGA_IMMEDIATE) : 0u;
          MyGX = pointer.x;
          MyGY = pointer.y;
        }
      }
      // An entry takes only the buttons its flags name.
      if (controller->Get(CB_RIGHT_PRESSED))
        rightGadget = entry && entry->id == under && !(entry->flags & MYG_RIGHT) ? SWORD(-1) : under;
      if (controller->Get(CB_LEFT_RELEASED) && under >= 0 && under == pressedGadget) panelGad = under;
      if (controller->Get(CB_RIGHT_RELEASED) && under >= 0 && under == rightGadget) {
        panelGad = under;
        panelRight = 1;
      }
    }
  }
  if (controller->Get(CB_LEFT_RELEASED)) {
    mapPressed = 0;
    pressedGadget = -1;
  }
  if (controller->Get(CB_RIGHT_RELEASED)) rightGadget = -1;
  if (panelGad >= 0) {
    gadID = panelGad;
    MyGActivate = panelRight ? MYGA_RIGHT : MYGA_LEFT;
    MyGX = pointer.x;
    MyGY = pointer.y;
  }
  BandStep();
  const bool rightRelease = RightButtonStep(pointer);
  if (planetsideMapView.update) planetsideMapView.update();

  if (gadID == PLGD_ONOFF || gadID == PLGD_HELP) PanelGadget(gadID, panelRight, MyGY);
  if (actionPalette.Update(gadID, MyGY) || (mainPad && mainPad->Update(gadID))) {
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

// The band selection's step: a band that picked a group opens the group pad; one that picked a
// single creature or specialist opens its pad.
void IFCPlanetside::BandStep() {
  if (group.Update(gadID, PadNow() != PAD_NONE)) OpenPad(PAD_GROUP, nullptr);
  if (group.lastPick == 1) {
    circles.Reset();
    OpenPad(PAD_CREATURE, &kal.creatures[group.lastSingle]);
  } else if (group.lastPick == 2) {
    SelectCircle(SBYTE(group.lastSingle));
  }
}

// A right press is registered with the map view; its release, unless the view took the drag,
// is a right release on the map (true).
bool IFCPlanetside::RightButtonStep(XY pointer) {
  if (controller->Get(CB_RIGHT_PRESSED)) {
    mapMouseScroll = pointer;
    mapDisplay.SetRegisteredRightClick();
  } else if (mapDisplay.IsRegisteredRightClick() && controller->Get(CB_RIGHT_RELEASED)) {
    mapDisplay.ClearRegisteredRightClick();
    return true;
  }
  return false;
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
        if (n < control.NoPlayers && n < NO_PLAYERS) {
          // A base without a building has no centre yet: its player's landing place stands in.
          const Player& p = kal.players[n];
          mapDisplay.CenterOn(p.theBase.numBuildings > 0 ? p.theBase.center : p.dropSite);
        }
      } else if (key != K_5 && ctrlDown()) {
        if (alone && n < control.NoPlayers && n < NO_PLAYERS) {
          CloseActivePad();
          localPlayer = UBYTE(n);
        }
      } else if (me && n < me->teamNum) {
        if (n == circles.circleActive) {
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
      if (KalGame::WonHere()) SetPacket(PA_WIN_LEVEL);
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
      if (alone && PadNow() != PAD_NONE && MainInterfacePad::activeThing) {
        const XY at = mapDisplay.cursor;
        const SLONG alt = at.AltAt() + 3200;
        Vector v;
        at.AngleVectorTo(MainInterfacePad::activeThing->loc, v, alt, MainInterfacePad::activeThing->Altitude());
        v.length = 4096;
        Effect::Create(EF_SPIT, at, alt, v, 64, 0, 0, MainInterfacePad::activeThing);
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

// The flag planted where an order was given, in the local player's colours, waving through its
// animation once. Drawn inside the map area's graphics window.
void IFCPlanetside::DrawTgtFlag() {
  if (tgtFlagMMs.delta == 0) return;
  const auto* bank = reinterpret_cast<const MyAnimBank*>(plgbl_anb);
  if (!bank || bank->numMSprites <= GLSPR_FLAG) return;
  MySprite* flag = &bank->mySprites.get()[GLSPR_FLAG];
  if (!flag->first.get() || flag->numFrames == 0) return;
  MyFrame* frame = UpdateMyMinSprite2(flag, &tgtFlagMMs);
  SLONG sx, sy;
  mapxy_to_screenxy(&sx, &sy, tgtFlagXY.x, tgtFlagXY.y);
  if (mapDisplay.IsOnScreen(SWORD(sx), SWORD(sy)) && frame)
    DrawMyRemapRangeFrame(sx, sy, frame, UBYTE(localPlayer * 16 + 192));
  // At its last frame, fully counted down, the flag stops.
  if (tgtFlagMMs.current == flag->numFrames - 1 && tgtFlagMMs.frameDelay == 0 && tgtFlagMMs.fullDelayCount == 0)
    tgtFlagMMs.delta = 0;
}

void IFCPlanetside::Draw() {
  if (planetsideMapView.draw)
    planetsideMapView.draw();
  else
    fullCopyToVRAM = 1;
  if (!mapDisplay.IsFullScreen() && PadNow() != PAD_NONE) DrawPanelPicture();
  // Over the map: the pad's own marks, the band or the group's arrows, the target flag.
  LqScreenSetGraphicsWindow(mapDisplay.leftEdge, 0, ULONG(_lqDisplay.GraphicsScreenWidth - mapDisplay.leftEdge),
                            ULONG(_lqDisplay.GraphicsScreenHeight));
  if (mainPad && _lqDisplay.WScreen) mainPad->MapDraw();
  group.Draw();
  DrawTgtFlag();
  LqScreenSetGraphicsWindow(0, 0, ULONG(_lqDisplay.GraphicsScreenWidth), ULONG(_lqDisplay.GraphicsScreenHeight));
  // The side panel.
  if (!mapDisplay.IsFullScreen() && PadNow() != PAD_NONE && _lqDisplay.WScreen) {
    DrawGameMap();
    mainPad->DrawMainPanelEdge();
    DrawPad();
    if (mainPad->normalPad) {
      DrawCircles();
      eScope.Draw();
    }
    actionPalette.Draw();
    DrawBadOMeter();
    DrawGoopMeter();
    if (localPlayer < NO_PLAYERS) {
      const MyGadget& graph = ifcPanel_gads[MIFC_PNPOWERGRAPH];
      kal.players[localPlayer].theBase.powerGraph.Draw(graph.x, graph.y);
    }
    DrawAllBottomControls();
  }
  if (!runFlags.ScreenShots && localPlayer < NO_PLAYERS && font_info[1].SpaceSprite) {
    CBYTE text[32];
    std::snprintf(text, sizeof text, "%d Total", int(kal.players[localPlayer].theBase.numCreatures));
    DrawFont(&font_info[1], 550, 0, text);
    SetRefreshZones(550, 0, 90, 16, 3);
  }
  DrawGoalProgress();
  // The gadgets of the chain, and the help of the one the pointer rests on.
  _lqDisplay.DrawFlags = 0;
  setRefreshTo = 3;
  if (_lqDisplay.WScreen) DrawAllMyGadgets();
  // U and D are letters while a name is typed, not the views.
  if (_lqDisplay.WScreen && !textEntry.IsActive()) {
    if (_lqKeyOn[K_U]) DrawColourTables();
    if (_lqKeyOn[K_D]) DrawMapProbe();
  }
  request.Draw();
  // Last, so that the grid shown while Y is held holds every cell this frame marked.
  mapDisplay.RefreshRadar();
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
  // An installation without the panel's picture has none of its art: the panel keeps its plain
  // drawing.
  MainInterfacePad::LoadBitmap(PADBMP_NORMAL);
  if (!MainInterfacePad::HasPanelBmp()) return;
  panelAnb = LoadMyAnimBank("data/mainpanl.anb");
  iconsAnb = LoadMyAnimBank("data/picons.anb");
  mainPanelPicture = [](ULONG* dest) { MainInterfacePad::DrawMainPanelBmp(reinterpret_cast<UBYTE*>(dest)); };
  // The map's top and bottom edges are the size of the strips drawn there (panel sprites 0 and 1).
  for (SLONG n = 0; n < 2; ++n) {
    if (!panelAnb || SLONG(panelAnb->numMSprites) <= n) break;
    const TqSprite& strip = panelAnb->sprites.get()[n];
    ifcPanel_gads[MIFC_PNTOPEDGE + n].w = SWORD(strip.SWidth);
    ifcPanel_gads[MIFC_PNTOPEDGE + n].h = SWORD(strip.SHeight);
  }
}

void IFCPlanetside::FreePanelArt() {
  // The pointer may be one of the icons about to go.
  if (MainInterfacePad::userPointer) MainInterfacePad::ClearUserPointer();
  if (panelAnb) LqMemoryFree(panelAnb);
  if (iconsAnb) LqMemoryFree(iconsAnb);
  panelAnb = iconsAnb = nullptr;
  // Without the strips the edges are not there.
  for (SLONG n = 0; n < 2; ++n) ifcPanel_gads[MIFC_PNTOPEDGE + n].w = ifcPanel_gads[MIFC_PNTOPEDGE + n].h = 0;
  MainInterfacePad::FreeBitmaps();
  mainPanelPicture = nullptr;
}

// The panel's picture down the left 128 columns, around the mini-map (which the map view has
// drawn already).
void IFCPlanetside::DrawPanelPicture() {
  if (!_lqDisplay.WScreen || !MainInterfacePad::HasPanelBmp()) return;
  MainInterfacePad::DrawMainPanelBmp(_lqDisplay.WScreen);
  SetRefreshZones(0, 0, 128, SWORD(std::min<SLONG>(480, _lqDisplay.GraphicsScreenHeight)), 2);
}

void IFCPlanetside::DrawPanelSprite(SLONG n, SLONG x, SLONG y) {
  if (!panelAnb || !_lqDisplay.WScreen || n < 0 || n >= SLONG(panelAnb->numMSprites)) return;
  DrawMySpriteHR(SWORD(x), SWORD(y), &panelAnb->sprites.get()[n]);
}

// ---- Panel gadgets and pads ----------------------------------------------------------------

// The side panel's gadgets, in the order they are looked at: the team circles, the mini-map, the
// bars, the instruments, the switch, the help button, the viewer; then the open pad's own list
// (linked in by the pad), the Ethereal scope and the map's edges. The map itself is the screen's
// gadget behind all of them.
namespace {
MyGadget WithHelp(MyGadget g, MyGadgetFn help) {
  g.flags |= MYG_HELP_FN;
  g.helpFn = help;
  return g;
}
// Only the team circles, the mini-map and the map's top and bottom edges take the right button
// too; the instruments' help shows even while the gadget help is switched off (F1).
MyGadget LeftOnly(MyGadget g) {
  g.flags &= ~ULONG(MYG_RIGHT);
  return g;
}
MyGadget Instrument(MyGadget g, MyGadgetFn help) {
  g = LeftOnly(WithHelp(g, help));
  g.flags |= MYG_HELP_ALWAYS;
  return g;
}
}  // namespace

MyGadget ifcPanel_gads[] = {
    WithHelp(PanelRectGadget(PLGD_CIRCLES + 0, 19, 177, 35, 35), CircleHelp),
    WithHelp(PanelRectGadget(PLGD_CIRCLES + 1, 19, 217, 35, 35), CircleHelp),
    WithHelp(PanelRectGadget(PLGD_CIRCLES + 2, 19, 258, 35, 35), CircleHelp),
    WithHelp(PanelRectGadget(PLGD_CIRCLES + 3, 19, 299, 35, 35), CircleHelp),
    WithHelp(PanelRectGadget(PLGD_CIRCLES + 4, 19, 339, 35, 35), CircleHelp),
    PanelRectGadget(PLGD_BIGMAP, 50, 19, 88, 88),
    Instrument(PanelRectGadget(PLGD_BARS + 0, 116, 415, 45, 6), BarHelp),
    Instrument(PanelRectGadget(PLGD_BARS + 1, 116, 435, 45, 6), BarHelp),
    Instrument(PanelRectGadget(PLGD_BARS + 2, 116, 456, 45, 6), BarHelp),
    Instrument(PanelRectGadget(PLGD_BADOMETER, 9, 44, 21, 69), GeneralGadgetHelp),
    Instrument(PanelRectGadget(PLGD_GOOPOMETER, 58, 131, 59, 22), GeneralGadgetHelp),
    Instrument(PanelRectGadget(PLGD_GOOPDOT, 39, 131, 20, 22), GeneralGadgetHelp),
    Instrument(PanelRectGadget(PLGD_POWERGRAPH, 5, 6, 40, 20), GeneralGadgetHelp),
    LeftOnly(WithHelp(PanelRectGadget(PLGD_ONOFF, 3, 401, 17, 17), GeneralGadgetHelp)),
    LeftOnly(WithHelp(PanelRectGadget(PLGD_HELP, 5, 452, 20, 22), GeneralGadgetHelp)),
    LeftOnly(PanelRectGadget(PLGD_VIEWPORT, 26, 403, 53, 55)),
    PanelLinkGadget(nullptr),
    LeftOnly(WithHelp(PanelRectGadget(PLGD_ESCOPE, 84, 178, 35, 172), GeneralGadgetHelp)),
    // The map's top and bottom edges take clicks of either button and do nothing with them, so
    // that the map's rows under the strips give no orders; their size is the strips' (LoadPanelArt).
    PanelRectGadget(PLGD_EDGE, 128, 0, 0, 0),
    PanelRectGadget(PLGD_EDGE, 128, 479, 0, 0),
    PanelLinkGadget(nullptr),
    MyGadget{},
};

// The screen's chain: the panel first, then the map behind it (whose help shows nothing).
MyGadget ifcPls_gads[] = {
    PanelLinkGadget(ifcPanel_gads),
    WithHelp(PanelRectGadget(PLGD_MAP, 0, 0, 640, 480), MapHelp),
    MyGadget{},
};

// The panel's entry under a screen position (null: none), walked as PanelGadgetChainAt walks it.
MyGadget* IFCPlanetside::PanelEntryAt(SWORD x, SWORD y) const {
  if (PanelOutOfChain() || actionPalette.GadgetAt(x, y) >= 0) return nullptr;
  MyGadget* g = ifcPanel_gads;
  for (SLONG steps = 0; g && g->flags != 0 && steps < 256; ++steps) {
    if (g->flags & MYG_DISABLED) {
      ++g;
    } else if (g->flags & MYG_LINK) {
      g = g->userData ? static_cast<MyGadget*>(g->userData) : g + 1;
    } else {
      if (x >= g->x && x < g->x + g->w && y >= g->y && y < g->y + g->h) return g;
      ++g;
    }
  }
  return nullptr;
}

BBOOL IFCPlanetside::InPanelChain(const MyGadget* entry) const {
  const MyGadget* g = ifcPanel_gads;
  for (SLONG steps = 0; g && g->flags != 0 && steps < 256; ++steps) {
    if (g == entry) return 1;
    if ((g->flags & MYG_LINK) && !(g->flags & MYG_DISABLED))
      g = g->userData ? static_cast<const MyGadget*>(g->userData) : g + 1;
    else
      ++g;
  }
  return 0;
}

// The gadget system's tracking of a held button: let go over it, it reports a left click (let go
// away from it, only when it asks for that, with MYGA_RELEASED_OUTSIDE); while held it reports when
// the pointer leaves it (MYGA_LEFT_OUT) or comes back, and, when it asks for that, every frame the
// pointer is over it (MYGA_HELD_INSIDE).
void IFCPlanetside::TrackHeldEntry(SWORD x, SWORD y) {
  MyGadget* g = heldEntry;
  const BBOOL inside = x >= g->x && x < g->x + g->w && y >= g->y && y < g->y + g->h;
  MyGX = x;
  MyGY = y;
  if (!controller->Get(CB_LEFT_RELEASED) && !controller->Get(CB_LEFT_HELD)) {
    // The release went elsewhere (to the requester): the button is let go without a click.
    gadID = g->id;
    MyGActivate = MYGA_LEFT_OUT;
    heldEntry = nullptr;
    return;
  }
  if (controller->Get(CB_LEFT_RELEASED)) {
    MyGActivate = MYGA_LEFT;
    if (inside) {
      gadID = g->id;
    } else if (g->flags & MYG_TRACK_OUTSIDE) {
      gadID = g->id;
      MyGActivate |= MYGA_RELEASED_OUTSIDE;
    }
    heldEntry = nullptr;
    return;
  }
  MyGActivate = ULONG(MYGA_LEFT_HELD) | (controller->Get(CB_RIGHT_HELD) ? ULONG(MYGA_RIGHT_HELD) : 0u);
  if (g->flags & MYG_TRACK_ALL) {
    MyGActivate |= MYGA_CONTINUOUS;
    gadID = g->id;
    if (!inside) MyGActivate |= MYGA_LEFT_OUT;
  } else if (inside != heldInside) {
    gadID = g->id;
    if (!inside) MyGActivate = MYGA_LEFT_OUT;
  }
  heldInside = inside;
  if (inside && (g->flags & MYG_TRACK_INSIDE)) {
    MyGActivate |= MYGA_HELD_INSIDE;
    gadID = g->id;
  }
  if (inside && (g->flags & MYG_HOVER)) {
    MyGActivate |= MYGA_HOVER;
    gadID = g->id;
  }
}

// The help timer: the pointer resting on one gadget for the help delay makes it the gadget whose
// help the drawing shows; moving off it takes the help away.
void IFCPlanetside::HoverHelp(SWORD x, SWORD y, BBOOL onMap) {
  MyGadget* over = onMap ? &ifcPls_gads[1] : PanelEntryAt(x, y);
  if (over && !(over->flags & MYG_HELP_FN)) over = nullptr;
  if (over != helpOver) {
    if (drawHelpGad == helpOver) drawHelpGad = nullptr;
    helpOver = over;
    helpDelay = ULONG(MyGHelpDelay);
    return;
  }
  if (over && drawHelpGad != over && (helpDelay == 0 || --helpDelay == 0)) drawHelpGad = over;
}


void IFCPlanetside::DropHoverHelp() {
  if (drawHelpGad == helpOver) drawHelpGad = nullptr;
  helpOver = nullptr;
}

BBOOL IFCPlanetside::PanelOutOfChain() { return (ifcPls_gads[0].flags & MYG_DISABLED) ? 1 : 0; }

BBOOL IFCPlanetside::MapAreaAt(SWORD x, SWORD y) {
  const MyGadget& m = ifcPls_gads[1];
  return x >= m.x && x < m.x + m.w && y >= m.y && y < m.y + m.h;
}

SWORD IFCPlanetside::PanelGadgetAt(SWORD x, SWORD y) const {
  if (PanelOutOfChain()) return -1;
  const SWORD palette = actionPalette.GadgetAt(x, y);
  if (palette >= 0) return palette;
  return PanelGadgetChainAt(ifcPanel_gads, x, y);
}

void IFCPlanetside::PanelGadget(SWORD id, BBOOL right, SWORD gy) {
  Player* me = localPlayerRecord();
  switch (id) {
    case PLGD_ONOFF:
      kal.evHelp.Log(EVH_ACTIVATE);
      // A pad may lock the switch (another player's thing) or let it only be switched off.
      if (!paused() && mainPad && !mainPad->onOffLocked && !(mainPad->flickOffOnly && !onOffSwitchState))
        SetOnOffSwitch(!onOffSwitchState);
      break;
    case PLGD_HELP:
      helpState = !helpState;
      eventHelpForceDisplay = helpState;
      if (helpState) {
        snd.Sound(localPlayer, config.InstalledFile("speech\\misc16.wav"), BSM_ONECHANCE);
        if (!kal.evHelp.eventLog[EVH_HELP]) kal.evHelp.Log(EVH_HELP);
      }
      break;
    case PLGD_POWERGRAPH:
      kal.evHelp.Log(EVH_POWERGRAPH);
      break;
    case PLGD_BARS:
    case PLGD_BARS + 1:
    case PLGD_BARS + 2:
      if (PadNow() == PAD_CREATURE)
        kal.evHelp.Log(EVH_CREATUREPANEL);
      else if (PadNow() == PAD_BUILDING || PadNow() == PAD_CLONE || PadNow() == PAD_LAB)
        kal.evHelp.Log(EVH_BUILDINGPANEL);
      else if (PadNow() == PAD_WINDOW)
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
        // The briefing pictures are the campaign's planets by tech level, the first ones with the
        // sign of their goal: a custom game's briefing shows none rather than another planet's.
        request.Create(title, text, control.Flags.Has(GF_CONQUEST) ? "preq" : nullptr, me->techLevel, IFRQ_BRIEFING);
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
        } else if (n == circles.circleActive) {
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

void IFCPlanetside::DrawPad() {
  if (!mainPad) return;
  const UWORD kept = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = 0;
  if (panelAnb && MainInterfacePad::HasPanelBmp()) {
    // The panel's own art shows the switch and help button (DrawAllBottomControls).
    SetRefreshZones(0, 380, 128, 100, 2);
  } else {
    LqDrawBox(0, 380, 128, 100, 0);
    LqDrawBox(3, 401, 17, 17, onOffSwitchState ? colour_lookup[3] : colour_lookup[2]);
    LqDrawBox(5, 452, 20, 22, helpState ? colour_lookup[5] : 8);
  }
  mainPad->Draw(-1);
  _lqDisplay.DrawFlags = kept;
  SetRefreshZones(0, 380, 128, 100, 2);
  // The bars reach over the map: their area is renewed every frame, so a pad without bars leaves
  // none of the last pad's behind.
  SetBarsRefresh(2);
}
