// What the game core calls of the screens, the computer opponent, sound and network, with
// minimal stand-ins for the last three: sound off, one machine without a network service.
// The real modules replace these definitions as they are built.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct Packet;

// ---- Screens -------------------------------------------------------------------------------

// The screens are the player interface's own (kal/screens).
#include "kal/screens/helpers.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"

// ---- Computer opponent ---------------------------------------------------------------------

#pragma pack(push, 1)
struct Computer {
  ULONG checksum = 1726;  // the record's own size, checked when a save is read
  UBYTE body[1706] = {};
  UBYTE oneTimeSteps = 0;  // bit 1: haveDoneInitialActions
  UBYTE rest[15] = {};
  void Update() {}
};
#pragma pack(pop)
static_assert(sizeof(Computer) == 1726);
extern Computer computers[4];

// ---- Sound ---------------------------------------------------------------------------------

struct AudioInitOptions {
  const char* IniPath;
  const char* DriverPath;
  const char* SoundDataPath;
  UWORD SoundType;
  UBYTE AbleFlags;
  UBYTE MaxSamples;
  UBYTE Stereo;
  UBYTE AutoScan;
  UBYTE DisableDangerMusic;
  UBYTE InitStreamedSound;
  UBYTE InitCDAudio;
};
void SetupAudioOptionDefaults(AudioInitOptions* o);
void InitAudio(AudioInitOptions* o);
void FreeAudio();
void StopMusic();
UBYTE GetSoundActive();
SLONG GetCurrentSoundMasterVolume();
UBYTE GetCDVolume();
void SetSoundMasterVolume(SLONG v);
void SetCDVolume(SLONG v);
void SwitchOnSound();
void SwitchOffSound();

enum BufferSubmitMode : UBYTE { BSM_QUEUED = 1, BSM_IMMEDIATE = 2 };

class SoundManager {
 public:
  void ProcessSounds() {}
  void KillAllSounds() {}
  void CloseAllSpeech() {}
  UBYTE NumRequests() const { return 0; }
  void ChangeAmbientSample(UWORD sample) { ambientSample = sample; }
  void SilenceAmbientSample() { ambientSample = 0; }
  UWORD ambientSample = 0;  // the ambient loop chosen by the map view (0: none)
  void Sound(UBYTE playerNum, const char* sampleName, BufferSubmitMode bsm = BSM_QUEUED, UBYTE type = 2,
             UBYTE loop = 0, UBYTE volume = 127, ULONG pitch = 100, UBYTE pan = 64) {}
};
extern SoundManager snd;

// ---- Network -------------------------------------------------------------------------------

SLONG LqNetworkSetupIPXAddress(void* address);
SLONG LqNetworkExchange(void* packets, SLONG size);
SLONG LqNetworkShutDownListeners();
SLONG LqNetworkPlayerNumber();
SLONG LqNetworkHostPlayerNumber();
SLONG LqNetworkSessionStop(SLONG player);
SLONG LqNetworkSend(UWORD to, void* data, ULONG size);
SLONG LqNetworkReceive(UWORD from, void* data, ULONG size);

// Stand-in hook: when set, LqNetworkExchange hands the packet array to it (the lockstep test
// harness fills the other machines' slots this way).
extern SLONG (*networkExchangeHook)(void* packets, SLONG size);
