// The run state shared by every machine (`control`), the local run flags and the other
// start-up globals of the game: local player, editor switch, text table and work buffers.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"

// Bits of GameFlags, lowest first, in the order of the saved byte.
enum : UBYTE {
  GF_QUIT_GAME = 0x01,
  GF_WORLD_GENERATED = 0x02,
  GF_GAME_START = 0x04,
  GF_SOUND_ON = 0x08,
  GF_MUSIC_ON = 0x10,
  GF_CONQUEST = 0x20,
  // The two ending bits keep their places in the saved byte but are not used: which players have
  // won is marked in each player's record, the same on every machine (Player::wonLevel).
  GF_WON_LEVEL = 0x40,
  GF_LOST_LEVEL = 0x80,
};

#pragma pack(push, 1)
struct GameFlags {
  UBYTE bits;
  bool Has(UBYTE mask) const { return (bits & mask) != 0; }
  void Set(UBYTE mask, bool on = true) { bits = on ? UBYTE(bits | mask) : UBYTE(bits & ~mask); }
  void Clear(UBYTE mask) { bits = UBYTE(bits & ~mask); }
};
static_assert(sizeof(GameFlags) == 1);

// Bit numbers of ControllerInfo's 36 button bits, packed eight to a byte from the lowest bit.
enum ControllerBit : UBYTE {
  CB_LEFT_PRESSED, CB_LEFT_RELEASED, CB_LEFT_HELD,
  CB_MIDDLE_PRESSED, CB_MIDDLE_RELEASED, CB_MIDDLE_HELD,
  CB_RIGHT_PRESSED, CB_RIGHT_RELEASED, CB_RIGHT_HELD,
  CB_LEFT_CLICKED, CB_MIDDLE_CLICKED, CB_RIGHT_CLICKED,
  CB_ONE_PRESSED, CB_ONE_RELEASED, CB_ONE_HELD,
  CB_TWO_PRESSED, CB_TWO_RELEASED, CB_TWO_HELD,
  CB_THREE_PRESSED, CB_THREE_RELEASED, CB_THREE_HELD,
  CB_FOUR_PRESSED, CB_FOUR_RELEASED, CB_FOUR_HELD,
  CB_BLEFT_PRESSED, CB_BLEFT_RELEASED, CB_BLEFT_HELD,
  CB_BRIGHT_PRESSED, CB_BRIGHT_RELEASED, CB_BRIGHT_HELD,
  CB_UP_PRESSED, CB_UP_RELEASED, CB_UP_HELD,
  CB_DOWN_PRESSED, CB_DOWN_RELEASED, CB_DOWN_HELD,
  CB_COUNT
};

// One frame of local input; part of the saved `control` record.
struct ControllerInfo {
  SWORD PointerX;
  SWORD PointerY;
  SWORD PointerXClicked;
  SWORD PointerYClicked;
  UBYTE buttons[5];

  bool Get(ControllerBit b) const { return (buttons[b >> 3] >> (b & 7)) & 1; }
  void Set(ControllerBit b, bool on) {
    UBYTE m = UBYTE(1u << (b & 7));
    buttons[b >> 3] = on ? UBYTE(buttons[b >> 3] | m) : UBYTE(buttons[b >> 3] & ~m);
  }
};
static_assert(sizeof(ControllerInfo) == 13);
static_assert(offsetof(ControllerInfo, buttons) == 8);

// The synchronised run state; written whole into every save and sent to joining machines.
// Controller keeps its place in the record, but the live input of a frame is machine-local and
// lives in localController (read through `controller`), so that no key or pointer movement ever
// makes one machine's control differ from another's.
struct GameControl {
  GameFlags Flags;
  ControllerInfo Controller;
  ULONG Turn;
  ULONG RndCount;
  ULONG Checksum;
  UWORD Seed;
  UBYTE NoPlayers;
  UBYTE PlayerNo;
  UBYTE PlayersReady;
  UBYTE pad;
  CBYTE SessionName[20];
};
#pragma pack(pop)
static_assert(sizeof(GameControl) == 52);
static_assert(offsetof(GameControl, Controller) == 1);
static_assert(offsetof(GameControl, Turn) == 14);
static_assert(offsetof(GameControl, RndCount) == 18);
static_assert(offsetof(GameControl, Checksum) == 22);
static_assert(offsetof(GameControl, Seed) == 26);
static_assert(offsetof(GameControl, NoPlayers) == 28);
static_assert(offsetof(GameControl, SessionName) == 32);

// Machine-local run flags; never saved and never sent, so they may differ between machines.
// Paused is the one exception that must agree: it changes only through PA_PAUSE packets.
struct RunTimeGameFlags {
  BBOOL Network;
  BBOOL Paused;
  BBOOL Tester;
  BBOOL Debug;
  BBOOL OutOfSync;
  BBOOL AlreadyOutOfSync;
  BBOOL RecorderActive;
  BBOOL DebugKeyboard;
  BBOOL TesterAutosave;
  BBOOL HiSoundsActive;
  BBOOL NewVersion;
  BBOOL ScreenShots;
  BBOOL GameScreenOpen;
};

constexpr SLONG MAX_STRINGS = 602;
constexpr ULONG SCRATCH_SIZE = 8192;

extern GameControl control;
extern RunTimeGameFlags runFlags;
extern UBYTE localPlayer;
extern UBYTE editorMode;
extern CBYTE* strings[MAX_STRINGS];
extern UBYTE* scratch;   // SCRATCH_SIZE bytes from the start-up load list
extern UBYTE* b_screen;  // background screen, 640x480 bytes
extern CBYTE* game_text;
extern ControllerInfo localController;  // this frame's input at this machine
extern ControllerInfo* controller;      // points at localController
extern UWORD persecond;                 // turns the main loop ran in the last whole second
// The program's version, as the start-up banner shows it and level files carry it.
extern const SLONG gameVersion;

// Forgets every button and key held or pressed, so that nothing carries over a pause in play.
void ResetAllInputs();
