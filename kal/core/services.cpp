// Stand-ins for the screens, the computer opponent, sound and network until those modules exist:
// screens draw nothing, sound stays off, and this is the only machine.
#include "kal/core/services.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/packet.h"
#include "newmylib/drawers.h"

// ---- Screens -------------------------------------------------------------------------------

IFCBase* IFCBase::plugIn = nullptr;
IFCBase* IFCBase::pullOut = nullptr;
Packet* IFCBase::packet = nullptr;
UBYTE IFCBase::fullCopyToVRAM = 0;
IFCBase* currentIFC = nullptr;

IFCBase ifcTitle("title"), ifcCustom("custom"), ifcPls("planetside", 1), ifcStartNetwork("network"),
    ifcGeneratePlanet("generate"), ifcJoiningPlayer("joining"), ifcWinLevel("win"), ifcLoseLevel("lose"),
    ifcStatScreen("statistics"), ifcOptions("options"), ifcLevel("level"), ifcEditor("editor"),
    ifcCompEditor("compeditor");
IFCComputer ifcComputer;
TextEntry textEntry;
ScreenLockHandler screenLock;
UBYTE colour_lookup[8];
UBYTE MyGHelpOn = 0;

void IFCBase::PlugIn() { currentIFC = this; }

// A stand-in screen repaints the whole work screen, so the whole of it goes to video memory.
void IFCBase::Draw() {
  LqScreenClear(0);
  fullCopyToVRAM = 1;
}

void IFCComputer::PlugIn() {
  if (currentIFC != this) saveIFC = currentIFC;
  currentIFC = this;
}

void IFCBase::NewInterface(IFCBase& next) {
  pullOut = this;
  plugIn = &next;
}

BBOOL IFCBase::IsCurrent() const { return currentIFC == this ? 1 : 0; }

void IFCBase::SetupColorLookups() {
  // Black, white, red, green, blue, yellow, cyan and magenta, as 6-bit components.
  static const UBYTE colours[8][3] = {{0, 0, 0},   {63, 63, 63}, {63, 0, 0},  {0, 63, 0},
                                      {0, 0, 63},  {63, 63, 0},  {0, 63, 63}, {63, 0, 63}};
  for (UBYTE i = 0; i < 8; ++i)
    colour_lookup[i] = palette ? UBYTE(LqPaletteFindColour(palette, colours[i][0], colours[i][1], colours[i][2])) : i;
}

void IFCBase::SetupPacket(Packet* p) { packet = p; }

void IFCBase::SetPacket(UBYTE action) {
  if (packet) packet->Action = action;
}

void IFCBase::SetPacketDataBlast(void* mem, ULONG size) {
  Packet::dataBlast = mem;
  Packet::dataBlastSize = size;
}

SLONG ScreenLockHandler::NestLock() {
  level += 1;
  return 1;
}

SLONG ScreenLockHandler::NestUnlock() {
  if (level > 0) level -= 1;
  return 1;
}

void SetRefreshZones(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE level) {
  if (w <= 0 || h <= 0) return;
  const SLONG lastColumn =
      std::min<SLONG>(kRefreshColumns, _lqDisplay.GraphicsScreenWidth / kRefreshCellSize) - 1;
  const SLONG lastRow = std::min<SLONG>(kRefreshRows, _lqDisplay.GraphicsScreenHeight / kRefreshCellSize) - 1;
  // In 64 bits: a far corner past the screen only reaches the last cell.
  const SLONG c0 = std::max<SLONG>(x, 0) / kRefreshCellSize;
  const SLONG r0 = std::max<SLONG>(y, 0) / kRefreshCellSize;
  const SLONG c1 = SLONG(std::min<int64_t>((int64_t(x) + w - 1) / kRefreshCellSize, lastColumn));
  const SLONG r1 = SLONG(std::min<int64_t>((int64_t(y) + h - 1) / kRefreshCellSize, lastRow));
  for (SLONG r = r0; r <= r1; ++r)
    for (SLONG c = c0; c <= c1; ++c) refresh_HR[r][c] = std::max(refresh_HR[r][c], level);
}

// ---- Sound ---------------------------------------------------------------------------------

SoundManager snd;
static SLONG sfxMasterVolume = 127;
static UBYTE cdVolume = 255;  // 255: no CD audio
static UBYTE soundActive = 0;

void SetupAudioOptionDefaults(AudioInitOptions* o) {
  *o = AudioInitOptions{};
  o->IniPath = "Sound";
  o->DriverPath = "Sound";
  o->SoundDataPath = "Sound";
  o->SoundType = 1622;
  o->AbleFlags = 3;
  o->MaxSamples = 10;
  o->Stereo = 1;
  o->AutoScan = 1;
}
void InitAudio(AudioInitOptions*) {}
void FreeAudio() {}
void StopMusic() {}
UBYTE GetSoundActive() { return soundActive; }
SLONG GetCurrentSoundMasterVolume() { return sfxMasterVolume; }
UBYTE GetCDVolume() { return cdVolume; }
void SetSoundMasterVolume(SLONG v) {
  if (v >= 0 && v <= 127) sfxMasterVolume = v;
}
void SetCDVolume(SLONG) {}  // no CD audio: the volume stays "none"
void SwitchOnSound() {}     // no digital driver: sound stays off
void SwitchOffSound() { soundActive = 0; }

// ---- Network -------------------------------------------------------------------------------

SLONG (*networkExchangeHook)(void* packets, SLONG size) = nullptr;
static void* ipxBlock = nullptr;

SLONG LqNetworkSetupIPXAddress(void* address) {
  if (!address) return -1;
  ipxBlock = address;
  return 1;
}
SLONG LqNetworkExchange(void* pk, SLONG size) {
  if (networkExchangeHook) return networkExchangeHook(pk, size);
  return 1;  // alone: every slot already holds what this machine has
}
SLONG LqNetworkShutDownListeners() { return 1; }
SLONG (*networkPlayerNumberHook)() = nullptr;
SLONG (*networkMessageSendHook)(UWORD, void*, ULONG) = nullptr;
SLONG LqNetworkPlayerNumber() { return networkPlayerNumberHook ? networkPlayerNumberHook() : -1; }
SLONG LqNetworkHostPlayerNumber() { return 0; }
SLONG LqNetworkSessionStop(SLONG) { return 1; }
SLONG LqNetworkSend(UWORD, void*, ULONG) { return 1; }
SLONG LqNetworkReceive(UWORD, void*, ULONG) { return 1; }
SLONG LqNetworkMessageSend(UWORD to, void* data, ULONG size) {
  return networkMessageSendHook ? networkMessageSendHook(to, data, size) : 1;
}
SLONG LqNetworkMessageReceive(UWORD, void*, ULONG) { return 1; }
