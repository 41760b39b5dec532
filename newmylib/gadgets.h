// Gadgets: the screens' static tables of buttons, icons, drag sources and drop targets, their
// registration, the once-a-frame input check, drawing with delayed help texts; and a few string
// helpers for file names and in-place editing.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct TqSprite;
struct MySprite;
struct MyMinSprite;
struct MyGadget;

typedef void (*MyGadgetFn)(MyGadget*);

// Gadget flag bits.
enum : ULONG {
  MYG_DISABLED = 0x1,
  MYG_LINK = 0x2,
  MYG_BASE = 0x4,
  MYG_LEFT = 0x8,
  MYG_RIGHT = 0x10,
  MYG_SPRITE = 0x20,
  MYG_FRAME = 0x40,
  MYG_ANIM = 0x80,
  MYG_NODRAW = 0x100,
  MYG_HOVER = 0x200,
  MYG_DRAG = 0x400,
  MYG_IMMEDIATE = 0x800,
  MYG_TRACK = 0x1000,
  MYG_TRACK_ALL = 0x2000,
  MYG_TRACK_INSIDE = 0x4000,
  MYG_TRACK_OUTSIDE = 0x8000,
  MYG_HR = 0x10000,
  MYG_HELP_TEXT = 0x20000,
  MYG_HELP_FN = 0x40000,
  MYG_HELP_ALWAYS = 0x80000,
  MYG_IMAGE = MYG_SPRITE | MYG_FRAME | MYG_ANIM,
};

// One entry of a gadget table; a table ends with an entry whose flags are 0. In a table as
// stored the image fields hold byte offsets into the owner's sprite or animation table; while the
// table is registered they hold pointers.
struct MyGadget {
  ULONG flags;
  SWORD x, y;
  SWORD w, h;
  SWORD id;
  MyGadgetFn function;
  union {
    struct {
      SLONG off, on;
    } offset;
    struct {
      TqSprite *off, *on;
    } spr;
    struct {
      MySprite *off, *on;
      MyMinSprite* mMs;
    } mSpr;
  };
  void* userData;  // base: the XY of the base position (or null); link: the next list
  union {
    ULONG helpIndex;
    const char* helpText;
    MyGadgetFn helpFn;
  };
  UBYTE pressed;    // button mask of the press (8 left, 16 right)
  UBYTE drawFlags;  // 1 drawn pressed, 2 call-back pending, 4 help timer running
};

struct GadSetTracker {
  MyGadget* list;
  TqSprite* sprites;
  MySprite* mySprites;
};

constexpr SLONG MAX_GADGET_SETS = 32;

// MyGActivate bits.
enum : ULONG {
  MYGA_LEFT_OUT = 0x1,
  MYGA_LEFT_HELD = 0x2,
  MYGA_RIGHT_HELD = 0x4,
  MYGA_LEFT = 0x8,
  MYGA_RIGHT = 0x10,
  MYGA_HOVER = 0x200,
  MYGA_IMMEDIATE = 0x800,
  MYGA_CONTINUOUS = 0x2000,
  MYGA_HELD_INSIDE = 0x4000,
  MYGA_RELEASED_OUTSIDE = 0x8000,
};

extern MyGadget* MyGadgets;
extern GadSetTracker gsTrack[MAX_GADGET_SETS];
extern MyGadget* activeG;
extern UWORD activeState;
extern SWORD baseX, baseY;
extern SWORD dragFirstX, dragFirstY;
extern ULONG helpDelay;
extern MyGadget* drawHelpGad;
extern ULONG MyGActivate;
extern SWORD MyGX, MyGY;
extern SWORD MyGDrop;
extern SWORD MyGDropX, MyGDropY;
extern MyGadget* DropGadget;
extern MyGadget* OverGadget;
extern UBYTE MyGDelay;
extern SLONG MyGHelpDelay;
extern UBYTE MyGHelpOn;
extern char** MyGHelpText;
extern void (*MyGadgetHelpDraw)(MyGadget*, const char*);

// The pointer and buttons of this frame, as the check reads them: the position and the masks
// (8 left, 16 right) of the buttons pressed, released and held this frame. The game fills it from
// its frame input before the screens' Update.
struct MyGadgetInput {
  SWORD x, y;
  UBYTE pressed, released, held;
};
extern MyGadgetInput myGInput;

ULONG PrepMyGadgets(MyGadget* list, TqSprite* sprites, MySprite* mySprites);
// A gadget at (x, y) drawn from picture `image` of its bank in both states.
MyGadget MyGadgetFromImage(ULONG flags, SWORD x, SWORD y, SWORD id, UBYTE image);
void FreeMyGadgets(MyGadget* list);
SWORD CheckMyGadgetsOnly();
// The older check: the same input step, then the pressed gadgets drawn and the pending call-backs
// run at once (no help text).
SWORD CheckMyGadgets();
void DrawAllMyGadgets();
void DrawMyGadget(MyGadget* g, ULONG pressed);
SWORD IsInMyG(MyGadget* g, SWORD x, SWORD y);
void ResetGadgetHelpTimer();

// Clears the whole module (every registration forgotten, nothing held, help on and slow).
void MyGadgetsResetState();

char* strins(char* buffer, const char* s);
void strdel(char* buffer, SWORD n);
char* strfchr(char* s, char ch);
int stcgfe(char* out, const char* name);
void strmfe(char* out, const char* name, const char* ext);
void strmfn(char* out, const char* path, const char* name);
