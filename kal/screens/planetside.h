// The in-game screen: the map view with the side panel, clicks on the map turned into orders for
// the thing shown in the pad or for the selected group, the keys of the game, the help requester.
#pragma once
#include <vector>

#include "kal/core/xy.h"
#include "kal/screens/groupselect.h"
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/instruments.h"
#include "kal/screens/palette.h"
#include "kal/screens/clonepad.h"
#include "kal/screens/pads.h"
#include "kal/screens/windowpad.h"

class Thing;
struct MyAnimBank;
class Building;

// Gadget ids of the screen.
enum : SWORD {
  PLGD_CIRCLES = 0,
  PLGD_MAP = 5,
  PLGD_POWERGRAPH = 6,
  PLGD_ONOFF = 7,
  PLGD_LMAKE = 8,
  PLGD_LLEFT = 9,
  PLGD_LRIGHT = 10,
  PLGD_BARS = 11,
  PLGD_GOOPOMETER = 15,
  PLGD_GOOPDOT = 16,
  PLGD_BADOMETER = 17,
  PLGD_BIGMAP = 18,
  PLGD_CADD = 24,
  PLGD_CREMOVE = 25,
  PLGD_CLAUNCH = 26,
  PLGD_HELP = 27,
  PLGD_ESCOPE = 28,
};

// The entries of the side panel's gadget list: the circles, the mini-map, the bars, the
// instruments, the switch, the help button and the viewer; then the link the open pad sets to
// its own list, the Ethereal scope, the map's two edges and the end.
enum : UBYTE {
  MIFC_PNCIRCLES = 0,
  MIFC_PNBIGMAP = 5,
  MIFC_PNBARS = 6,
  MIFC_PNBADOMETER = 9,
  MIFC_PNGOOPOMETER = 10,
  MIFC_PNGOOPDOT = 11,
  MIFC_PNPOWERGRAPH = 12,
  MIFC_PNONOFF = 13,
  MIFC_PNHELP = 14,
  MIFC_PNVIEWPORT = 15,
  MIFC_PNSPECIALLINK = 16,
  MIFC_PNESCOPE = 17,
  MIFC_PNTOPEDGE = 18,
  MIFC_PNBOTTOMEDGE = 19,
};
extern MyGadget ifcPanel_gads[];
// The screen's chain: a link to the panel's list, then the map gadget.
extern MyGadget ifcPls_gads[];

class IFCPlanetside : public IFCBase {
 public:
  IFCPlanetside() : IFCBase("planetside", 1) {}
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;

  // The pad of a kind opened on thing (PAD_NONE closes the open pad).
  void OpenPad(PadKind kind, Thing* thing);
  MainInterfacePad* PadOf(PadKind kind);
  PadKind PadNow() const { return mainPad ? mainPad->Kind() : PAD_NONE; }
  void CloseActivePad();
  BBOOL IsThingSelectedInPad(Thing* thing) const {
    return thing != nullptr && thing == MainInterfacePad::activeThing;
  }
  void SetOnOffSwitch(UBYTE on) { onOffSwitchState = on & 1; }
  void ClearInterfaceReferencesTo(Thing* thing);
  void ResetForNewGame();
  void SelectCircle(SBYTE n);
  // The team circles out of use (the launcher and gene lab pads cover them) and back.
  void DisableAllCircles();
  void EnableAllCircles();
  // The target flag at xy; a specialist given the order (thing) answers over the radio.
  void TgtFlagEffect(XY xy, Thing* thing = nullptr);
  // A left release on the map (or the mini-map) at point, with what lies under the pointer.
  void MapClick(XY point, Thing* under, BBOOL rightButton);

  // The band selection's step of the frame and the right button's (true: a right release on the
  // map); both run while the requester is up too.
  void BandStep();
  bool RightButtonStep(XY pointer);
  void HandleKeys();
  void ToggleMapGrid();
  // H: the view to the next power station of the local player's base.
  void JumpToNextBuilding();
  // The views shown while U (the colour tables) or D (what lies under the cursor) is held.
  void DrawColourTables();
  void DrawMapProbe();
  // The side panel's gadget under a screen position (-1: none).
  SWORD PanelGadgetAt(SWORD x, SWORD y) const;
  // The screen's chain as the map view's mode leaves it: the panel's gadgets are out of it while
  // the link to them (the first entry) is disabled, and the map area is the second entry.
  static BBOOL PanelOutOfChain();
  static BBOOL MapAreaAt(SWORD x, SWORD y);
  // The panel's own switches and the instruments' help (steps 7 and 9 of the frame).
  void PanelGadget(SWORD id, BBOOL right, SWORD gy);
  // The panel around the pad (plain boxes for the switch and help button without the panel art)
  // and the pad's own drawing.
  void DrawPad();
  // The area of the pad's three bars.
  static void SetBarsRefresh(UBYTE set) { SetRefreshZones(94, 412, 67, 55, set); }
  // The mini-map's marks (creatures, buildings, specialists) and its frame.
  void DrawGameMap();
  void DrawTgtFlag();
  // The goop in store as a number and a gauge, the lit switch and help button.
  void DrawGoopMeter();
  void DrawAllBottomControls();
  // One player's Ethereal point bar in the bad-o-meter.
  void DrawBadBar(UBYTE player);
  // Circle n of the team: static, portrait and ring.
  void DrawTeamCircle(UBYTE n);
  // Frame `frame` of mini-sprite n of the panel's bank (null without the panel's art).
  MyFrame* PanelFrame(SLONG n, SLONG frame) const;
  // The panel's entry under a screen position (null: none) and the help timer over it.
  MyGadget* PanelEntryAt(SWORD x, SWORD y) const;
  // Whether an entry is reached by walking the panel's chain (its list is linked in).
  BBOOL InPanelChain(const MyGadget* entry) const;
  // The frame's report of the tracked entry the left button is held on (gadID, MyGActivate).
  void TrackHeldEntry(SWORD x, SWORD y);
  void HoverHelp(SWORD x, SWORD y, BBOOL onMap);
  // No help shows, and the rest on a gadget starts again.
  void DropHoverHelp();
  // The architect's preview of the building chosen in the palette: its foundation under the
  // cursor, red where it cannot stand, white for a power station, else yellow.
  void DrawArchitectFoundation() { winPad.DrawArchitectFoundation(); }
  void DrawCircles();
  // The side panel's picture and sprites and the pointer's action icon, when installed.
  void LoadPanelArt();
  void FreePanelArt();
  void DrawPanelPicture();
  void DrawPanelSprite(SLONG n, SLONG x, SLONG y);
  void DrawBadOMeter();

  GroupSelect group;
  PaletteSelector actionPalette;
  TeamCircles circles;
  EtherealScope eScope;
  // The open pad (null: none) and the seven pads.
  MainInterfacePad* mainPad = nullptr;
  BasicPad basicPad;
  LabPad labPad;
  BuildingPad buildingPad;
  WindowPad winPad{actionPalette};
  CreaturePad creaturePad{actionPalette};
  ClonePad clonePad;
  GroupPad groupPad{group};
  BBOOL noSwitch = 0;  // cleared at the start of every frame; no pad sets it
  BBOOL onOffSwitchState = 0;
  BBOOL helpState = 0;
  XY tgtFlagXY;
  MyMinSprite tgtFlagMMs{};  // the target flag's animation; it stands while delta is not 0
  // The master sound volume being faded up to the configured effects volume after a new game.
  UBYTE masterSoundVolume = 0;
  XY mapMouseScroll;
  BBOOL mapGrid = 0;  // the terrain blocks show their grid lines (G)
  Building* jumpBuilding = nullptr;  // the power station H centred on last
  // The panel's sprites and the pointer icons.
  MyAnimBank* panelAnb = nullptr;
  MyAnimBank* iconsAnb = nullptr;
  BBOOL mapPressed = 0;  // the left button went down on the map
  SWORD pressedGadget = -1;  // the panel gadget the left button went down on
  SWORD rightGadget = -1;    // the panel gadget the right button went down on
  // The tracked panel entry (MYG_TRACK) the left button is held on, and whether the pointer was
  // over it last frame; while it is held it takes all of the frame's pointer input.
  MyGadget* heldEntry = nullptr;
  BBOOL heldInside = 0;
  MyGadget* helpOver = nullptr;  // the gadget the help timer runs for
};

extern IFCPlanetside ifcPls;
extern GroupSelect* screenGroup;
