// What the game state, the actors, the map view and the sound manager ask of the player interface
// above them. The screens install these at start-up; a member left null does nothing and answers
// no, so that the model runs without any screen.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/core/xy.h"

class Thing;

struct ScreenHooks {
  BBOOL (*inGameScreenShown)() = nullptr;    // the in-game screen is the current one
  BBOOL (*thingsFiled)() = nullptr;          // the current screen draws the map view's things
  void (*buildingFinished)() = nullptr;      // the build menu offers what a new building allows
  // The pad showing creature c shows its order switched on or off.
  void (*creatureOrderShown)(Thing* c, BBOOL on) = nullptr;
  // The window pad showing specialist s shows his accepted order, or goes back to choosing.
  void (*specialistActionStarted)(Thing* s) = nullptr;
  void (*specialistActionAborted)(Thing* s) = nullptr;
  // The action palette of the pad showing farmer s offers a newly found plant species.
  void (*specialistPaletteRenewed)(Thing* s) = nullptr;
  void (*customSetupStuff)(SWORD x, SWORD y) = nullptr;  // a custom-game setting from the host
  void (*groupTargetShown)(XY tgt) = nullptr;            // the group selection shows its target
  void (*leaveToTitle)() = nullptr;                      // the statistics screen was left
  void (*showWinLevel)() = nullptr;                      // the level is won
  // This machine's player has lost: its ending screen is asked for; 0 when it already was.
  BBOOL (*showLocalLoss)() = nullptr;
  void (*showEventHelp)(UBYTE evh) = nullptr;            // the help requester of an event-help type
  // Whether this machine's key of the scan code is held down (its keyboard table). Only a game
  // on one machine may let it change the world: in a network game the others hold other keys.
  BBOOL (*keyHeld)(UBYTE scanCode) = nullptr;
};
extern ScreenHooks screenHooks;

// The hooks' answers with a null hook read as no.
inline BBOOL InGameScreenShown() { return screenHooks.inGameScreenShown && screenHooks.inGameScreenShown(); }
inline BBOOL KeyHeld(UBYTE scanCode) { return screenHooks.keyHeld && screenHooks.keyHeld(scanCode); }
