// The options screen: music and effect volumes and switches, eight save slots to save into and
// load from, abandoning the running game, quitting, and the way back to the screen it came from.
#pragma once
#include "kal/screens/frontend.h"
#include "kal/screens/ifcbase.h"
#include "newmylib/animbank.h"

struct MyGadget;

enum OptionsGadget : SWORD {
  OPTIONS_MUSIC_SLIDER = 0, OPTIONS_MUSIC_TOGGLE = 1, OPTIONS_SFX_SLIDER = 2, OPTIONS_SFX_TOGGLE = 3,
  OPTIONS_LOAD = 4, OPTIONS_SAVE = 5, OPTIONS_SLOTS = 6, OPTIONS_QUIT_TO_DOS = 7, OPTIONS_ABANDON = 8,
  OPTIONS_RESUME = 9,
};
enum : UBYTE { OPTSPR_LS = 0, OPTSPR_EXIT = 1, OPTSPR_RS = 2, OPTSPR_SM = 3, OPTSPR_PICKER = 4 };

class IFCOptions : public IFCBase {
 public:
  IFCOptions();
  void PlugIn() override;
  void PullOut() override;
  void Update() override;
  void Draw() override;
  void FindWhichSlotsAreUsed();

  SBYTE selectedSlot = 0;
  FrontBank bank;
  IFCBase* previousIFC = nullptr;
  MyGadget* gad;
  BBOOL slotUsed[8] = {};
  char slotNames[8][32] = {};
  MyMinSprite mMs = {};
  SBYTE saveTextEntrySlot = -1;
  BBOOL savePausedState = 0;
  UBYTE pal[768] = {};
  // What the player is told of a failed load or save; empty when nothing failed.
  const CBYTE* failure = "";

 private:
  void Load();
  void FinishSave();
  // The slot picker on the line whose middle is at y: its current frame at the list's left edge
  // and the same frame mirrored at its right edge.
  void DrawPicker(MySprite* picker, SLONG y);
  // The mark over a switched-off toggle at (x, y).
  void DrawOffMark(SLONG x, SLONG y);
  // Animation n of the bank, null when the bank has none such.
  MySprite* Animation(UBYTE n);
  // Gives up the running game: alone, the level is lost; with others, this player leaves it.
  void Abandon();
  BBOOL usedBeforeEntry = 0;
  char nameBeforeEntry[32] = {};
};

extern IFCOptions ifcOptions;
// The path of a slot's save file, installation directory in front.
CBYTE* SaveSlotFile(SLONG slot);
// A slider's volume for the pointer at x over a bar starting at left: 0 to 127 across its 116
// pixels, held at the ends beyond them.
SLONG OptionsSliderVolume(SLONG pointerX, SLONG left);
