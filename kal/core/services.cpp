// Stand-ins for the computer opponent, sound and network until those modules exist: sound stays
// off, and this is the only machine.
#include "kal/core/services.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/packet.h"
#include "newmylib/drawers.h"

// ---- Computer opponent ---------------------------------------------------------------------

Computer computers[4];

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
SLONG LqNetworkPlayerNumber() { return -1; }
SLONG LqNetworkHostPlayerNumber() { return 0; }
SLONG LqNetworkSessionStop(SLONG) { return 1; }
SLONG LqNetworkSend(UWORD, void*, ULONG) { return 1; }
SLONG LqNetworkReceive(UWORD, void*, ULONG) { return 1; }
