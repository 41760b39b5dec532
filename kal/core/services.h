// What the game core calls of the screens, the computer opponent, sound and network, with
// minimal stand-ins: screens that draw nothing, sound off, one machine without a network service.
// The real modules replace these definitions as they are built.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct Packet;

// ---- Screens -------------------------------------------------------------------------------

enum IFCPaletteSetMode : UBYTE { IFCP_NOAUTOSET = 0, IFCP_INSTANT = 1, IFCP_FADE = 2 };

class IFCBase {
 public:
  explicit IFCBase(const char* name, BBOOL canPause = 0) : name(name), canPause(canPause) {}
  virtual ~IFCBase() = default;
  virtual void PlugIn();  // makes this screen current
  virtual void PullOut() {}
  virtual void Update() {}
  virtual void Draw();  // stand-in: a blank work screen

  // Records the switch; the main loop carries it out at the top of the next frame.
  void NewInterface(IFCBase& next);
  BBOOL IsCurrent() const;
  void IFCPaletteSetMode(UBYTE mode, UBYTE* pal) { paletteMode = mode; palette = pal; paletteSet = 0; }
  void SetupColorLookups();

  static void SetupPacket(Packet* p);
  static void SetPacket(UBYTE action);
  static void SetPacketDataBlast(void* mem, ULONG size);

  const char* name;
  BBOOL canPause;
  UBYTE paletteMode = IFCP_NOAUTOSET;
  BBOOL paletteSet = 0;
  UBYTE* palette = nullptr;

  static IFCBase* plugIn;
  static IFCBase* pullOut;
  static Packet* packet;
  static UBYTE fullCopyToVRAM;
};

// The computer opponent's developer screen remembers the screen it was entered from.
class IFCComputer : public IFCBase {
 public:
  IFCComputer() : IFCBase("computer", 0) {}
  void PlugIn() override;
  IFCBase* saveIFC = nullptr;
};

extern IFCBase* currentIFC;
extern IFCBase ifcTitle, ifcCustom, ifcPls, ifcStartNetwork, ifcGeneratePlanet, ifcJoiningPlayer,
    ifcWinLevel, ifcLoseLevel, ifcStatScreen, ifcOptions, ifcLevel, ifcEditor, ifcCompEditor;
extern IFCComputer ifcComputer;

class TextEntry {
 public:
  BBOOL IsActive() const { return active; }
  void EnterText() {}
  BBOOL active = 0;
};
extern TextEntry textEntry;

class ScreenLockHandler {
 public:
  SLONG NestLock();
  SLONG NestUnlock();
  SLONG level = 0;
};
extern ScreenLockHandler screenLock;

extern UBYTE colour_lookup[8];
extern UBYTE MyGHelpOn;
void SetRefreshZones(SLONG x, SLONG y, SLONG w, SLONG h, UBYTE level);

// ---- Computer opponent ---------------------------------------------------------------------

#include "kal/computer/computer.h"  // the records travel raw in the save stream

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
  void Sound(UBYTE playerNum, const char* sampleName, BufferSubmitMode bsm = BSM_QUEUED, UBYTE type = 2,
             UBYTE loop = 0, UBYTE volume = 127, ULONG pitch = 100, UBYTE pan = 64) {}
  // A sample at a map point; the request keeps its own copy of the point.
  void SoundAt(UBYTE playerNum, SWORD x, SWORD y, UWORD sample, UBYTE type = 2, UBYTE loop = 0, UBYTE volume = 127,
               ULONG pitch = 100) {}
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
// Point-to-point blocks between the host and one machine (the session-info hand-over).
SLONG LqNetworkMessageSend(UWORD to, void* data, ULONG size);
SLONG LqNetworkMessageReceive(UWORD from, void* data, ULONG size);

// Stand-in hook: when set, LqNetworkExchange hands the packet array to it (the lockstep test
// harness fills the other machines' slots this way).
extern SLONG (*networkExchangeHook)(void* packets, SLONG size);
// Stand-in hooks: when set, this machine's player number, and the point-to-point sends.
extern SLONG (*networkPlayerNumberHook)();
extern SLONG (*networkMessageSendHook)(UWORD to, void* data, ULONG size);
