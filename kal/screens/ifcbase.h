// The screen framework: the virtual base of every screen with its deferred switching and the
// command path into the local player's packet, the fourteen screen objects, the one-line text
// entry, the nested screen lock and the colour lookup.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/display/drawhelp.h"

struct Packet;
struct TqSprite;

enum IFCPaletteSetMode : UBYTE { IFCP_NOAUTOSET = 0, IFCP_INSTANT = 1, IFCP_FADE = 2 };

class IFCBase {
 public:
  explicit IFCBase(const char* name, BBOOL canPause = 0) : name(name), canPause(canPause) {}
  virtual ~IFCBase() = default;
  virtual void PlugIn() = 0;  // makes this screen current
  virtual void PullOut() = 0;
  virtual void Update() = 0;
  virtual void Draw() = 0;

  // Records the switch; the main loop carries it out at the top of the next frame. A later
  // request in the same frame replaces this one.
  void NewInterface(IFCBase& next);
  BBOOL IsCurrent() const;
  void IFCPaletteSetMode(UBYTE mode, UBYTE* pal) { paletteSetMode = mode; palette = pal; paletteSet = 0; }
  void SetupColorLookups();
  // Shows the first pointer sprite.
  static void ClearMousePointer();

  // The command of this frame: each overload writes the action and the fields it is given.
  static void SetupPacket(Packet* p);
  static void SetPacket(UBYTE action);
  static void SetPacket(UBYTE action, SWORD x);
  static void SetPacket(UBYTE action, SWORD x, SWORD y);
  static void SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z);
  static void SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z, SWORD a);
  static void SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z, SWORD a, SWORD b);
  static UBYTE PacketAction();
  // The block that a group order sends to every machine (size bytes readable at mem).
  static void SetPacketDataBlast(void* mem, ULONG size);

  const char* name;
  BBOOL canPause;
  UBYTE paletteSetMode = IFCP_NOAUTOSET;
  BBOOL paletteSet = 0;
  UBYTE* palette = nullptr;

  static IFCBase* plugIn;
  static IFCBase* pullOut;
  static Packet* packet;
  static UBYTE fullCopyToVRAM;
  static SWORD gadID;
};

class IFCPlanetside;
class IFCTitle;
class IFCOptions;
class IFCWinLevel;
class IFCLoseLevel;
class IFCStatScreen;
class IFCLevel;
extern IFCLevel ifcLevel;
class IFCCustom;
// The title and options screens (kal/screens/title.h, options.h).
extern IFCTitle ifcTitle;
extern IFCOptions ifcOptions;
// The end-of-level screens (kal/screens/winlose.h).
extern IFCWinLevel ifcWinLevel;
extern IFCLoseLevel ifcLoseLevel;
extern IFCStatScreen ifcStatScreen;
extern IFCBase* currentIFC;
// The custom game screen (kal/screens/custom.h).
extern IFCCustom ifcCustom;
// The network start, planet generation and joining screens (kal/screens/custom.h, genplanet.h,
// joining.h).
class IFCStartNetwork;
class IFCGeneratePlanet;
class IFCJoiningPlayer;
extern IFCStartNetwork ifcStartNetwork;
extern IFCGeneratePlanet ifcGeneratePlanet;
extern IFCJoiningPlayer ifcJoiningPlayer;
// The level editor (kal/screens/editor.h).
class IFCEditor;
extern IFCEditor ifcEditor;
// The computer opponent's developer screens (kal/ceditor/compdev.h, compeditor.h).
class IFCComputer;
class IFCCompEditor;
extern IFCComputer ifcComputer;
extern IFCCompEditor ifcCompEditor;
// The in-game screen (kal/screens/planetside.h).
extern IFCPlanetside ifcPls;

// The map view's part of the in-game screen (scrolling, terrain and things, the radar), installed
// at start-up by the display (kal/screens/planetview); null members draw nothing, so a test can run
// the screen alone.
struct PlanetsideMapView {
  void (*plugIn)() = nullptr;
  void (*pullOut)() = nullptr;
  void (*update)() = nullptr;
  void (*draw)() = nullptr;
};
extern PlanetsideMapView planetsideMapView;

enum TextEntryStatus : UBYTE { TXT_NOT_ACTIVE = 0, TXT_ENTERING = 1, TXT_RETURN = 2, TXT_ESCAPE = 3 };
constexpr SLONG MAX_TEXT_LENGTH = 64;

// One line of keyboard text typed into a caller's buffer, which must hold maxlen characters and
// the terminator.
class TextEntry {
 public:
  void SetupText(CBYTE* Text, UBYTE MaxLen, UBYTE Ucase);
  // The per-frame keyboard step: 1 when the entry has ended (this call or earlier).
  UBYTE EnterText();
  BBOOL IsActive() const { return status != TXT_NOT_ACTIVE; }
  BBOOL PressedReturn() const { return status == TXT_RETURN; }
  BBOOL PressedEscape() const { return status == TXT_ESCAPE; }

  CBYTE* text = nullptr;
  UBYTE ucase = 0;
  UBYTE maxlen = 0;
  UBYTE status = TXT_NOT_ACTIVE;
  BBOOL alNum = 0;
  CBYTE oldText[MAX_TEXT_LENGTH + 1] = {};
};
extern TextEntry textEntry;

extern UBYTE MyGHelpOn;

// A new game starts on the next turn: the start packet goes out with a fresh seed of this
// machine's clock (a recording's own seed while it plays back).
void start_game();
