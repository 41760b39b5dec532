// The pad of one specialist: the player's own team member, whose map clicks become its
// interface actions with the action palette's choice, or another player's, shown only.
#pragma once
#include "kal/core/xy.h"
#include "kal/screens/pads.h"

class PlSpec;

// A specialist takes orders unless it is busy landing, leaving or being carried (modes 2 to 5);
// bit 0 of its flags says it is on the planet and under the player's hand.
BBOOL PlsCanGetOrder(const PlSpec& s);

class WindowPad : public virtual MainInterfacePad {
 public:
  explicit WindowPad(PaletteSelector& p) : MainInterfacePad(PAD_WINDOW, PADBMP_NORMAL, 1, 1), aPalette(p) {}
  void Init(Thing* thing) override;
  void Close() override;
  BBOOL Update(SWORD gadID) override;
  void MapDraw() override;
  void Draw(SBYTE zoneSet) override;

  // The specialist's own start and end of an interface action, when it is the one shown.
  void StartAction();
  void AbortAction();
  // The architect's preview of the building chosen in the palette: its foundation under the
  // cursor, red where it cannot stand, white for a power station, else yellow.
  void DrawArchitectFoundation();
  static void DrawPolyFoundation(XY site, UBYTE size, UBYTE fColor);
  // Where a specialist shoots at target from: its own position moved toward the target to within
  // the reach of its gun, or its own position when that would not bring it nearer.
  static XY FiringPosition(const PlSpec& pls, const Thing& target);

  PlSpec* pls = nullptr;
  XY tgt;
  Thing* actionThing = nullptr;
  ULONG actionClock = 0;
  PaletteSelector& aPalette;
  MyMinSprite mMs{};
  SBYTE action = -1;
  BBOOL canDoAction = 1;

 private:
  // The pad's input for one frame (Update adds the power lines' animation).
  BBOOL UpdateInput(SWORD gadID);
};
