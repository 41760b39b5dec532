// The in-game screen: the map view with the side panel, clicks on the map turned into orders for
// the thing shown in the pad or for the selected group, the keys of the game, the help requester.
#pragma once
#include <vector>

#include "kal/core/xy.h"
#include "kal/screens/groupselect.h"
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/palette.h"

class Thing;
struct MyAnimBank;
class Building;

// Which side-panel pad shows what (the pads' own drawing and orders come with them).
enum PadKind : UBYTE {
  PAD_NONE = 0,
  PAD_BASIC,
  PAD_WINDOW,    // a specialist
  PAD_CREATURE,
  PAD_BUILDING,
  PAD_LAB,
  PAD_CLONE,
  PAD_GROUP,
};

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

class IFCPlanetside : public IFCBase {
 public:
  IFCPlanetside() : IFCBase("planetside", 1) {}
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;

  // The pad in the panel and the thing it shows.
  void OpenPad(PadKind kind, Thing* thing);
  void CloseActivePad();
  BBOOL IsThingSelectedInPad(Thing* thing) const { return thing != nullptr && thing == activeThing; }
  void SetOnOffSwitch(UBYTE on) { onOffSwitchState = on & 1; }
  void ClearInterfaceReferencesTo(Thing* thing);
  void ResetForNewGame();
  void SelectCircle(SBYTE n);
  // The target flag at xy; a specialist given the order (thing) answers over the radio.
  void TgtFlagEffect(XY xy, Thing* thing = nullptr);
  // A left release on the map (or the mini-map) at point, with what lies under the pointer.
  void MapClick(XY point, Thing* under, BBOOL rightButton);

  void HandleKeys();
  void ToggleMapGrid();
  // H: the view to the next power station of the local player's base.
  void JumpToNextBuilding();
  // The views shown while U (the colour tables) or D (what lies under the cursor) is held.
  void DrawColourTables();
  void DrawMapProbe();
  // The side panel's gadget under a screen position (-1: none).
  SWORD PanelGadgetAt(SWORD x, SWORD y) const;
  // The panel's own switches and the instruments' help (steps 7 and 9 of the frame).
  void PanelGadget(SWORD id, BBOOL right, SWORD gy);
  // The active pad's orders from its gadgets: 1 when it used the frame's gadget.
  UBYTE PadUpdate(SWORD id);
  // The pad in the panel: its name, caption and bars.
  void DrawPad();
  void DrawPadBars();
  // The area of the pad's three bars.
  static void SetBarsRefresh(UBYTE set) { SetRefreshZones(94, 412, 67, 55, set); }
  // The gene lab pad: its gadgets, the species shown (an index into the player's discovered
  // species, -1 when none is discovered) and the work's progress, 0 to 1024.
  UBYTE LabUpdate(SWORD id);
  // The specialist window pad's orders: the on/off switch (or Space) aborts the specialist's
  // work; with a choice in the palette a map click sets it to build, plant or herd there.
  UBYTE WindowUpdate(SWORD id);
  // The creature pad's and the group pad's orders: a left click on a thing the creature (or one
  // of the group) would act on orders it to, the switch takes them off player control.
  UBYTE CreatureUpdate(SWORD id);
  UBYTE GroupUpdate(SWORD id);
  // The building pad: the key 2 aims the building at the cursor; the switch turns it (or a shield
  // generator's shield) on or off.
  UBYTE BuildingUpdate(SWORD id);
  // The action the pad's subject would take on the thing under the pointer (now, -1 for none)
  // made sticky: for a moment after the pointer leaves a target for bare ground the previous
  // action and target are kept, so a click that lands in the gap still acts on it. Sets
  // padAction and actionThing.
  void StickyAction(SBYTE now);
  // The switch of the panel cannot be used for another player's thing; some pads let the player
  // only switch it off.
  BBOOL OnOffLocked() const;
  BBOOL FlickOffOnly() const;
  // The launcher pad: crew stacks, landing team slots, launch and the launcher's switch.
  UBYTE CloneUpdate(SWORD id);
  void DrawClonePad();
  // The crew index of the pos-th best (by ability) of the local player's crew of a class that
  // is fit, not on the landing team and not on the planet; -1 when there is none.
  static SBYTE FindBestSpecialist(UBYTE spClass, UBYTE pos);
  SBYTE LabListPosition() const;
  static SLONG LabProgress(const Building& lab);
  void DrawGameMap();
  void DrawTgtFlag();
  // The architect's preview of the building chosen in the palette: its foundation under the
  // cursor, red where it cannot stand, white for a power station, else yellow.
  void DrawArchitectFoundation();
  void DrawCircles();
  // The side panel's picture and sprites and the pointer's action icon, when installed.
  void LoadPanelArt();
  void FreePanelArt();
  void DrawPanelPicture();
  void PanelPictureInto(UBYTE* dest) const;
  void DrawPanelSprite(SLONG n, SLONG x, SLONG y);
  void DrawPointerIcon();
  void DrawBadOMeter();

  PadKind mainPad = PAD_NONE;
  Thing* activeThing = nullptr;
  SBYTE circleActive = -1;
  GroupSelect group;
  PaletteSelector actionPalette;
  BBOOL onOffSwitchState = 0;
  BBOOL helpState = 0;
  XY tgtFlagXY;
  BBOOL tgtFlagShown = 0;
  SWORD tgtFlagFrames = 0;  // frames the target flag still stands
  // The master sound volume being faded up to the configured effects volume after a new game.
  UBYTE masterSoundVolume = 0;
  XY mapMouseScroll;
  BBOOL mapGrid = 0;  // the terrain blocks show their grid lines (G)
  Building* jumpBuilding = nullptr;  // the power station H centred on last
  // The sticky action target of the creature, group and window pads and when it was taken
  // (hundredths of a second).
  Thing* actionThing = nullptr;
  SBYTE padAction = -1;
  ULONG actionClock = 0;
  // The pointer icon the pad shows for the action on offer (-1: the player's own pointer).
  SBYTE pointerIcon = -1;
  // The panel's picture (128 x 480, empty when not installed), its sprites and the pointer icons.
  std::vector<UBYTE> panelPicture;
  MyAnimBank* panelAnb = nullptr;
  MyAnimBank* iconsAnb = nullptr;
  BBOOL mapPressed = 0;  // the left button went down on the map
  SWORD pressedGadget = -1;  // the panel gadget the left button went down on
  SWORD rightGadget = -1;    // the panel gadget the right button went down on
  // The species each gene lab shows in its pad: this machine's own choice, so it never enters
  // the game state that the machines share.
  SBYTE labListPosition[4][64] = {};
};

extern IFCPlanetside ifcPls;
extern GroupSelect* screenGroup;
