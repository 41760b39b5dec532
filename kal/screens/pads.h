// The side-panel pads of the in-game screen. One pad at a time fills the bottom of the panel: it
// shows the selected thing (viewer, caption, bars), decides what a left click on the map means
// while that thing is selected, chooses the mouse pointer that announces it, and links its own
// gadgets into the screen's gadget chain. Every pad derives from MainInterfacePad, whose
// class-wide state is the state of whichever pad is open.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"
#include "newmylib/animbank.h"
#include "newmylib/gadgets.h"

class Thing;
class Building;
class Creature;
class GroupSelect;
class PaletteSelector;

// Which pad is which; the screen's tests and its own switching ask the open pad for it.
enum PadKind : UBYTE {
  PAD_NONE = 0,
  PAD_BASIC,
  PAD_WINDOW,  // a specialist
  PAD_CREATURE,
  PAD_BUILDING,
  PAD_LAB,
  PAD_CLONE,
  PAD_GROUP,
};

// The panel pictures; at most one is in memory.
enum PadBmp : UBYTE { PADBMP_NORMAL = 0, PADBMP_GENELAB = 1, PADBMP_CLONE = 2, MAX_PADBMP = 3 };

// The pointer icons of "data/picons.anb".
enum : SBYTE {
  PI_SPR_WRECK = 0, PI_SPR_PELLETS, PI_SPR_BUILD, PI_SPR_STUDY, PI_SPR_HEAL, PI_SPR_ATTACK, PI_SPR_BURN,
  PI_SPR_RECYCLE, PI_SPR_STUN, PI_SPR_CHOP, PI_SPR_HARVEST, PI_SPR_PLANT, PI_SPR_PICKUP, PI_SPR_COLLECT,
  PI_SPR_UPGRADE, PI_SPR_LIFTOFF,
};

// The sprites of the planet-side overlay set "data/plgbl.anb" that the pads draw over the map.
enum PlgblSprite : UBYTE { PLGBL_ZONEDOT = 3, PLGBL_TGTARROW = 4, PLGBL_POWERDOT = 5, PLGBL_TGT = 9 };
// Sprite n of the planet-side overlay set; null while the set is not loaded or lacks it.
MySprite* PlanetsideSprite(UBYTE n);

// The help topic of each building type's stages (0 where a stage does not exist).
extern const UBYTE buildingHelp[14][3];

// One value for FormatTableText: a number, or a text (null: an empty one).
struct TableArg {
  TableArg(SLONG n) : number(n) {}
  TableArg(const CBYTE* t) : text(t ? t : "") {}
  SLONG number = 0;
  const CBYTE* text = nullptr;
};
// Fills out (size bytes, always terminated) from a format of the text table with the values in
// order: "%d" takes a number, "%s" a text, "%%" is a percent sign; every other character, an
// unknown conversion or one past the values given stands as written. The format is data, so it
// never reaches printf.
size_t FormatTableText(CBYTE* out, size_t size, const CBYTE* format, std::initializer_list<TableArg> args);

// Gadget ids of the side panel that the pads react to.
enum : SWORD { PLGD_VIEWPORT = 22, PLGD_EDGE = 29 };

// A gadget of the panel's chain: a plain rectangle reacting to both buttons, or a link to the
// next list (null: none).
inline MyGadget PanelRectGadget(SWORD id, SWORD x, SWORD y, SWORD w, SWORD h) {
  MyGadget g{};
  g.flags = MYG_LEFT | MYG_RIGHT;
  g.id = id;
  g.x = x;
  g.y = y;
  g.w = w;
  g.h = h;
  return g;
}
// A button of a pad's own list that follows the left button while it is held down (the gadget
// system's tracking flags: MYG_TRACK with MYG_TRACK_INSIDE and/or MYG_TRACK_OUTSIDE).
inline MyGadget PanelTrackGadget(SWORD id, SWORD x, SWORD y, SWORD w, SWORD h, ULONG flags) {
  MyGadget g = PanelRectGadget(id, x, y, w, h);
  g.flags = flags;
  return g;
}
inline MyGadget PanelLinkGadget(MyGadget* next) {
  MyGadget g{};
  g.flags = MYG_LINK;
  g.userData = next;
  return g;
}
// The gadget of a chain under a screen position (-1 for none): disabled entries are passed over,
// links followed.
SWORD PanelGadgetChainAt(MyGadget* list, SWORD x, SWORD y);

// The icons of the creatures' actions (by CreatureUserAction) and of the specialists' action codes.
extern const SBYTE creatureActionPointers[7];
extern const SBYTE specActionPointers[15];

class MainInterfacePad {
 public:
  MainInterfacePad(PadKind kind, PadBmp bmp, BBOOL normal, BBOOL flickOff)
      : padBmpType(bmp), normalPad(normal), flickOffOnly(flickOff), kind(kind) {}
  virtual ~MainInterfacePad() = default;

  // Pad switching: the open pad (if any) is closed, the thing taken and the pad's picture loaded;
  // every pad's own Init calls this first and then makes itself the screen's pad.
  virtual void Init(Thing* thing);
  // The viewer click (centres the map on the thing) and the pointer's animation; 1 when the pad
  // used the frame's gadget.
  virtual BBOOL Update(SWORD gadID);
  virtual void Draw(SBYTE zoneSet) = 0;
  virtual void DrawMainPanelEdge();
  virtual void MapDraw();
  virtual void Close();
  virtual void DrawPointerOverThing();

  // Makes this pad the screen's open pad and puts the ordinary panel back.
  void BecomeMainPad();
  // The everyday pads' opening: switching, then the ordinary panel without a list of their own.
  void OpenOverPanel(Thing* thing);
  // One draw of the interface's own generator (static, pointer and speech choices), which never
  // touches the game state the machines share.
  static UWORD LocalDraw();
  void SetNormalPad();
  static void LoadBitmap(PadBmp which);
  static void FreeBitmaps();
  // The loaded panel picture into a screen-sized buffer, around the mini-map (which the map view
  // draws); nothing when no picture is loaded.
  static void DrawMainPanelBmp(UBYTE* dst);
  static BBOOL HasPanelBmp();

  // The mouse pointer: icon n (n >= 0) of the pointer icons animated as the pointer; -1 the local
  // player's own pointer; any other negative value no pointer at all.
  static void SetUserPointer(SBYTE pointerNum);
  static void SetPointerToFrame();
  static void ClearUserPointer() { SetUserPointer(-1); }
  static void NullUserPointer() { SetUserPointer(-2); }

  // The sticky action target: the action now on offer over the thing under the pointer (-1 for
  // none). For a moment after the pointer leaves a target for bare ground the previous action and
  // target are kept, so a click that lands in the gap still acts on it.
  static void StickyAction(SBYTE now, SBYTE& action, Thing*& target, ULONG& clock);
  // A completed left click: the left button came up, not a press only just begun.
  static BBOOL LeftClick();
  // Either Ctrl key held forces an attack.
  static BBOOL CtrlForce();

  // The shared drawing of the pads: the building statistics, the panel's static.
  // The viewer: a clip window of 52 x 53 at (27, 403) in which the shown thing stands at
  // (25, 42); its edge mask goes over it before the window is the whole screen again.
  static void SetViewerClip();
  static void FinishViewerClip();
  static void DrawBuildingStats(Building* b);
  static void DrawStatic(SLONG x, SLONG y, SLONG w, SLONG h);
  // The two-line caption above the bars, in font 0 with the flickering cyan.
  static void DrawBottomPanelText(const char* str);
  static void StartStaticNoise();
  static void StopStaticNoise();

  PadKind Kind() const { return kind; }

  PadBmp padBmpType;
  BBOOL normalPad : 1;
  BBOOL flickOffOnly : 1;
  BBOOL onOffLocked : 1 = 0;

  static Thing* activeThing;
  static MainInterfacePad* previousPad;
  static BBOOL go;
  static MyMinSprite pointerMMs;
  static SWORD pointerDisplacement;
  static MyMinSprite userPointerMMs;
  static MySprite* userPointer;
  // The pointer icon now shown (-1 the player's pointer, -2 none).
  static SBYTE userPointerNum;
  static UBYTE* padBmps[MAX_PADBMP];
  // Whether the picture in a slot came from its file (a slot whose file failed stays blank).
  static BBOOL padBmpLoaded[MAX_PADBMP];

 private:
  PadKind kind;
};

// Nothing selected.
class BasicPad : public virtual MainInterfacePad {
 public:
  BasicPad() : MainInterfacePad(PAD_BASIC, PADBMP_NORMAL, 1, 1) {}
  void Init(Thing* thing) override;
  BBOOL Update(SWORD gadID) override { return MainInterfacePad::Update(gadID); }
  void Draw(SBYTE) override {}
  void MapDraw() override {}
};

// A group of the player's creatures picked with the band.
class GroupPad : public virtual MainInterfacePad {
 public:
  explicit GroupPad(GroupSelect& g) : MainInterfacePad(PAD_GROUP, PADBMP_NORMAL, 1, 1), group(g) {}
  void Init(Thing* thing) override;
  BBOOL Update(SWORD gadID) override;
  void Draw(SBYTE) override;
  void MapDraw() override {}

  Thing* actionThing = nullptr;
  ULONG actionClock = 0;
  GroupSelect& group;
  SBYTE action = -1;
};

// A building (the player's own or another's).
class BuildingPad : public virtual MainInterfacePad {
 public:
  BuildingPad() : MainInterfacePad(PAD_BUILDING, PADBMP_NORMAL, 1, 0) {}
  void Init(Thing* thing) override;
  BBOOL Update(SWORD gadID) override;
  // The marker, and the reach of a power station or a shield generator as a dotted circle.
  void MapDraw() override;
  void Draw(SBYTE) override;

  Building* b = nullptr;
};

// One creature.
class CreaturePad : public virtual MainInterfacePad {
 public:
  explicit CreaturePad(PaletteSelector& p) : MainInterfacePad(PAD_CREATURE, PADBMP_NORMAL, 1, 1), aPalette(p) {}
  void Init(Thing* thing) override;
  void Close() override;
  BBOOL Update(SWORD gadID) override;
  // The marker, and while F is held the player's own creature's turf: a dotted circle round its
  // centre, with a dotted line to it when the creature stands outside.
  void MapDraw() override;
  void Draw(SBYTE) override;

  Creature* c = nullptr;
  Thing* cuActionThing = nullptr;
  ULONG cuActionClock = 0;
  PaletteSelector& aPalette;
  MyMinSprite packMMs{};
  SBYTE cuAction = -1;  // CRU_NOTHING (0) or -1: no action on offer
};
