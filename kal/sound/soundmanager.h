// The game's sound manager `snd`: nine prioritised requests, sounds that follow world objects,
// one speech line at a time from the speech banks with a queue of four, the ambient sound and
// the planet screen's CD track. Runs on the main loop only; nothing here changes the game state.
#pragma once
#include <cstdio>

#include "LIBRARY7/DOS/lqfile.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/xy.h"
#include "kal/sound/sampleid.h"

class Thing;

constexpr SLONG MAX_SOUNDREQUESTS = 9;
constexpr SLONG MAX_QUEUEDBUFFERSOUNDS = 4;
constexpr SLONG kSpeechBufferSize = 71680;
constexpr SLONG kSpeechBanks = 18;
constexpr SLONG kSoundNameSize = 64;
constexpr SoundSourceID kAmbientOwner = 1;

struct SoundRequest {
  SampleInfo* sampleInfo;
  Thing* thing;
  SoundSourceID id;  // 0: the slot is free
  ULONG pitch;
  SampleID sampleNum;
  UBYTE volume;
  SBYTE loop;
  UBYTE type;
  UBYTE pan;
  BBOOL makeSoft;
  BBOOL atPoint;  // the sound stands at `at`, a copy of the point it was made at
  XY at;
  BBOOL Valid() const { return id != 0; }
  void Invalidate() { id = 0; }
};

struct SoundTag {
  SoundSourceID id;
  SampleID sampleNum;  // 0 nothing pending, S_MAXSAMPLES a new request, else a displaced sample
  void SetNewSample() { sampleNum = S_MAXSAMPLES; }
  BBOOL IsNewSample() const { return sampleNum == S_MAXSAMPLES; }
};

struct SampleBufferQueue {
  SoundRequest req[MAX_QUEUEDBUFFERSOUNDS];
  CBYTE names[MAX_QUEUEDBUFFERSOUNDS][kSoundNameSize];
  UBYTE first;
  UBYTE size;
  BBOOL Add(const CBYTE* filename, SoundRequest& r);
  CBYTE* GetNext(SoundRequest& r);
};

struct SpeechFileStatus {
  TqFileHandle handle;
  SLONG numSamples;
  BBOOL Valid() const { return handle != -1; }
  void Invalidate() { handle = -1; }
};

struct SpeechFileEntry {
  SLONG offset;
  SLONG size;
};

extern const UBYTE priorities[S_MAXSAMPLES];
extern const UBYTE maxSimultaneous[S_MAXSAMPLES];
extern const CBYTE* const speechFileNames[kSpeechBanks];

class SoundManager {
 public:
  explicit SoundManager(XY& xyOrigin);

  void Sound(Thing* thing, SampleID sample, UBYTE type, UBYTE loop, UBYTE volume, ULONG pitch);
  void Sound(UBYTE playerNum, SampleID sample, UBYTE type = 2, UBYTE loop = 0, UBYTE volume = 127,
             ULONG pitch = 100, UBYTE pan = 64);
  void Sound(Thing* thing, const CBYTE* sampleName, BufferSubmitMode bsm, UBYTE type, UBYTE loop, UBYTE volume,
             ULONG pitch);
  void Sound(UBYTE playerNum, const CBYTE* sampleName, BufferSubmitMode bsm = BSM_QUEUED, UBYTE type = 2,
             UBYTE loop = 0, UBYTE volume = 127, ULONG pitch = 100, UBYTE pan = 64);

  // A sample standing at a map point for the given player's ears; the request keeps its own copy
  // of the point, so nothing need outlive the call.
  void SoundAt(UBYTE playerNum, SWORD x, SWORD y, SampleID sample, UBYTE type = 2, UBYTE loop = 0,
               UBYTE volume = 127, ULONG pitch = 100);

  BBOOL CanSamplePlay(SoundSourceID id, SampleID sample, UBYTE type);
  void SubmitSoundRequest(SoundRequest& req);
  void SubmitBufferedSound(const CBYTE* sampleName, SoundRequest& req);
  void FreeRequest(SoundRequest* req);

  SoundRequest* GetSoundReq(SoundSourceID id, SampleID sample);
  SoundRequest* GetSoundReq(Thing* thing, SoundRequest* req, BBOOL next);
  SoundRequest* GetSoundReq(Thing* thing);
  // The first voice of the owner and sample; with `playing`, the first that plays (the one the
  // library's fades and stops act on).
  SampleInfo* GetSampleInfo(SoundSourceID id, SampleID sample, BBOOL playing = 0);

  void StopSound(UBYTE playerNum, SampleID sample);
  void KillAllSounds();
  void RegisterFreedThing(Thing* thing);
  void ChangeAmbientSample(SampleID sample);
  void SilenceAmbientSample();
  void ChangeAmbientVolume(UBYTE volume);
  void PlayCDTrack(UBYTE trackNum);
  void StopCD();
  BBOOL IsCDPlaying() const { return playingCDTrack != 0; }
  UBYTE NumRequests() const { return numRequests; }
  BBOOL IsNarratorSpeaking() const { return narratorSpeaking; }
  void CloseAllSpeech();
  void ProcessSounds();
  // Stops everything and returns to the state of a new manager (still bound to its origin).
  void Reset();

  UBYTE ComputeVolume(XY loc, UBYTE volume);
  UBYTE ComputePan(XY loc);

  // The owner key of a player's sounds: the address of its record in the game state.
  static SoundSourceID PlayerKey(UBYTE playerNum);

  // Seams to the map view and the planet screen, installed at start-up: whether explored terrain
  // is in view (distance volume 0 otherwise, and while unset), and the static on a specialist's
  // team circle while it speaks.
  static BBOOL (*exploredTerrainInView)();
  static void (*startTeamStatic)(Thing* specialist, BBOOL makeRed);
  static void (*stopTeamStatic)(Thing* specialist);

  XY& origin;
  SoundRequest requests[MAX_SOUNDREQUESTS];
  SoundTag bumpTags[MAX_SOUNDREQUESTS];
  SampleID ambientSampleNum;
  UBYTE ambientSampleVolume;
  UBYTE numRequests;
  SoundRequest* bufferReq;
  UBYTE sampleBuffer[kSpeechBufferSize];
  CBYTE sampleToLoadInBuffer[kSoundNameSize];
  SampleBufferQueue bufferQueue;
  SBYTE samplesPlaying[S_MAXSAMPLES];
  BBOOL narratorSpeaking;
  UBYTE playingCDTrack;
  SpeechFileStatus speech[kSpeechBanks];

 private:
  void StopSpeech();
  void FadeOutAmbient(SampleID sample, UBYTE speed);
  SampleInfo* StartSpeech(SoundRequest* req);
  BBOOL IsPlayerKey(SoundSourceID id) const;
  ULONG speechLength;  // bytes of the line in sampleBuffer
};

// The game's one sound manager, bound by the start-up wiring to the map view's centre.
extern SoundManager snd;
