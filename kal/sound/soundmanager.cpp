// The sound manager: requests with priorities and copy limits, displacement when all nine are
// taken, sounds that follow things, speech from the speech banks, ambient sound and the CD track.
#include "kal/sound/soundmanager.h"
#include "kal/state/screenhooks.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/kalassert.h"
#include "kal/world/thing.h"

// Priority (0: never displaced; smaller is more important) and copy limit per sample number.
// The dino attack shares the values of the other creature attack sounds.
const UBYTE priorities[S_MAXSAMPLES] = {
    0,  0,  0,  0,  0,  6,  5,  4,  6,  5,  5,  5,  8,  4,  4,  10, 11, 11, 11, 9,  1,  1,  1,  1,
    1,  1,  6,  8,  5,  5,  5,  3,  4,  5,  10, 9,  9,  0,  2,  5,  10, 4,  11, 6,  5,  6,  4,  9,
    9,  8,  8,  8,  8,  11, 11, 12, 7,  10, 6,  12, 13, 12, 12, 10, 14, 15, 15, 15, 11, 15, 15, 15,
    15, 7,  12, 6,  8,  8,  7,  2,  2,  2,  8,  5,  1,  4,  4,  5,  11, 11, 11, 11, 11, 11};
// Read by CanSamplePlay against samplesPlaying, which counts only started copies that are not
// ambient, so a sample is refused once that many copies of it are running.
const UBYTE maxSimultaneous[S_MAXSAMPLES] = {
    10, 10, 10, 10, 10, 6,  5,  5,  4,  10, 10, 10, 10, 10, 10, 10, 3,  3,  3,  10, 10, 10, 10, 10,
    10, 10, 10, 10, 5,  5,  5,  6,  10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 5,  4,  10, 10, 10, 10,
    10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 4,  10, 10, 10, 10, 10, 10, 10, 10, 10, 5,  5,  5,
    5,  10, 4,  10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};

// Indexed by the bank StartSpeech derives from a line's name: "narr" gives 16, "misc" 17,
// otherwise the first letter picks a group of four ('s' 4, 'z' 8, 'b' 12, anything else 0) and the
// second adds 'e' 1, 'g' 2, 'r' 3, anything else 0.
const CBYTE* const speechFileNames[kSpeechBanks] = {
    "speech\\hbot.spe", "speech\\heng.spe", "speech\\hgen.spe", "speech\\hran.spe", "speech\\sbot.spe",
    "speech\\seng.spe", "speech\\sgen.spe", "speech\\sran.spe", "speech\\zbot.spe", "speech\\zeng.spe",
    "speech\\zgen.spe", "speech\\zran.spe", "speech\\bbot.spe", "speech\\beng.spe", "speech\\bgen.spe",
    "speech\\bran.spe", "speech\\narr.spe", "speech\\misc.spe"};

// The seams stay null until installed; every use checks for null first, and an unset view check
// makes every distance volume 0.
BBOOL (*SoundManager::exploredTerrainInView)() = nullptr;
void (*SoundManager::startTeamStatic)(Thing*, BBOOL) = nullptr;
void (*SoundManager::stopTeamStatic)(Thing*) = nullptr;

namespace {

// A sample number out of range gets priority 0, so it is treated as never displaced.
UBYTE priorityOf(SampleID s) { return s < S_MAXSAMPLES ? priorities[s] : 0; }
bool countsCopies(SampleID s) { return s > S_INVALID && s < S_MAXSAMPLES; }

// Copies a name into a fixed field; false when it would be cut.
bool copyName(CBYTE* out, const CBYTE* name) {
  if (!name) return false;
  size_t n = std::strlen(name);
  if (n >= size_t(kSoundNameSize)) return false;
  std::memcpy(out, name, n + 1);
  return true;
}

// Speech errors go to stdout and are flushed at once, so each message shows up even if the program
// stops soon after.
void speechMessage(const char* format, const CBYTE* name, SLONG index) {
  std::printf(format, name, int(index));
  std::fflush(stdout);
}

}  // namespace

// A ring of four slots: the new entry goes size places after first, wrapped by &3. With first 2
// and size 3, it goes in slot 1. A full queue or a name too long to store drops the request.
BBOOL SampleBufferQueue::Add(const CBYTE* filename, SoundRequest& r) {
  if (size >= MAX_QUEUEDBUFFERSOUNDS) return 0;
  UBYTE at = (first + size) & 3;
  if (!copyName(names[at], filename)) return 0;
  req[at] = r;
  ++size;
  return 1;
}

// The returned name still lives in the ring slot that was just released, so the next Add can
// overwrite it.
CBYTE* SampleBufferQueue::GetNext(SoundRequest& r) {
  KAL_ASSERT(size <= MAX_QUEUEDBUFFERSOUNDS, "sound", 1108);
  if (size == 0) return nullptr;
  UBYTE at = first;
  r = req[at];
  --size;
  first = (first + 1) & 3;
  return names[at];
}

// Every speech bank starts with an invalid handle, so StartSpeech opens each bank only when a line
// from it is first asked for.
SoundManager::SoundManager(XY& xyOrigin)
    : origin(xyOrigin), requests{}, bumpTags{}, ambientSampleNum(0), ambientSampleVolume(0), numRequests(0),
      bufferReq(nullptr), sampleBuffer{}, sampleToLoadInBuffer{}, bufferQueue{}, samplesPlaying{},
      narratorSpeaking(0), playingCDTrack(0), speechLength(0) {
  for (auto& s : speech) s.Invalidate();
}

// The requests are killed before the arrays are zeroed, because FreeRequest reads the live
// requests to stop speech and lower the copy counts; zeroing afterwards also clears any tags and
// queue entries still pending.
void SoundManager::Reset() {
  KillAllSounds();
  CloseAllSpeech();
  std::memset(static_cast<void*>(requests), 0, sizeof requests);
  std::memset(static_cast<void*>(bumpTags), 0, sizeof bumpTags);
  std::memset(static_cast<void*>(&bufferQueue), 0, sizeof bufferQueue);
  std::memset(samplesPlaying, 0, sizeof samplesPlaying);
  sampleToLoadInBuffer[0] = 0;
  ambientSampleNum = 0;
  ambientSampleVolume = 0;
  numRequests = 0;
  bufferReq = nullptr;
  narratorSpeaking = 0;
  playingCDTrack = 0;
  speechLength = 0;
}

// The &3 keeps any player number on one of the four player records, so the key is always a real
// address and never 0, which would mean a free slot.
SoundSourceID SoundManager::PlayerKey(UBYTE playerNum) {
  return reinterpret_cast<SoundSourceID>(&kal.players[playerNum & 3]);
}

BBOOL SoundManager::IsPlayerKey(SoundSourceID id) const {
  for (UBYTE p = 0; p < 4; ++p)
    if (id == PlayerKey(p)) return 1;
  return 0;
}

// ---- Requests --------------------------------------------------------------------------------

BBOOL SoundManager::CanSamplePlay(SoundSourceID id, SampleID sample, UBYTE type) {
  // Type 2 also refuses a sample that the same owner already has in a request, so it cannot be
  // doubled.
  if (sample >= S_MAXSAMPLES) return 0;
  if (samplesPlaying[sample] >= SBYTE(maxSimultaneous[sample])) return 0;
  if (type == 2)
    for (const auto& r : requests)
      if (r.Valid() && r.id == id && r.sampleNum == sample) return 0;
  return 1;
}

namespace {
// A request of one sample for the owner `id`, in the middle unless panned.
SoundRequest sampleRequest(SoundSourceID id, SampleID sample, UBYTE type, UBYTE loop, UBYTE volume, ULONG pitch,
                           UBYTE pan = 64) {
  SoundRequest r{};
  r.id = id;
  r.pitch = pitch;
  r.sampleNum = sample;
  r.volume = volume;
  r.loop = SBYTE(loop);
  r.type = type;
  r.pan = pan;
  return r;
}
}  // namespace

// A sound from a thing is dropped before the game has started, or when distance already makes it
// silent; the request keeps the thing so its volume and pan follow it each frame.
void SoundManager::Sound(Thing* thing, SampleID sample, UBYTE type, UBYTE loop, UBYTE volume, ULONG pitch) {
  if (!thing || !control.Flags.Has(GF_GAME_START)) return;
  SoundSourceID id = reinterpret_cast<SoundSourceID>(thing);
  if (!CanSamplePlay(id, sample, type) || ComputeVolume(thing->loc, volume) == 0) return;
  SoundRequest r = sampleRequest(id, sample, type, loop, volume, pitch);
  r.thing = thing;
  SubmitSoundRequest(r);
}

// Only the local player's sounds are kept. The point is copied into the request, and atPoint makes
// ProcessSounds treat it like a thing that never moves.
void SoundManager::SoundAt(UBYTE playerNum, SWORD x, SWORD y, SampleID sample, UBYTE type, UBYTE loop,
                           UBYTE volume, ULONG pitch) {
  if (playerNum != localPlayer || !control.Flags.Has(GF_GAME_START)) return;
  const XY at{x, y};
  SoundSourceID id = PlayerKey(playerNum);
  if (!CanSamplePlay(id, sample, type) || ComputeVolume(at, volume) == 0) return;
  SoundRequest r = sampleRequest(id, sample, type, loop, volume, pitch);
  r.atPoint = 1;
  r.at = at;
  SubmitSoundRequest(r);
}

// This form has no distance volume and no game-start check: it plays at the given volume and pan,
// which stay fixed.
void SoundManager::Sound(UBYTE playerNum, SampleID sample, UBYTE type, UBYTE loop, UBYTE volume, ULONG pitch,
                         UBYTE pan) {
  if (playerNum != localPlayer) return;
  SoundSourceID id = PlayerKey(playerNum);
  if (!CanSamplePlay(id, sample, type)) return;
  SoundRequest r = sampleRequest(id, sample, type, loop, volume, pitch, pan);
  SubmitSoundRequest(r);
}

namespace {
// The speech submit modes, shared by the thing and player forms.
void submitSpeech(SoundManager& m, const CBYTE* name, BufferSubmitMode bsm, SoundRequest& r) {
  // IMMEDIATE replaces the current line unless that line is louder, QUEUED waits in the ring for
  // the current line to end, and ONECHANCE plays only when no line is running and is lost
  // otherwise.
  switch (bsm) {
    case BSM_IMMEDIATE:
      if (m.bufferReq && m.bufferReq->volume > r.volume) return;
      m.SubmitBufferedSound(name, r);
      return;
    case BSM_QUEUED:
      m.bufferQueue.Add(name, r);
      return;
    case BSM_ONECHANCE:
      if (!m.bufferReq) m.SubmitBufferedSound(name, r);
      return;
    default:
      return;
  }
}
}  // namespace

void SoundManager::Sound(Thing* thing, const CBYTE* sampleName, BufferSubmitMode bsm, UBYTE type, UBYTE loop,
                         UBYTE volume, ULONG pitch) {
  if (!thing || thing->player != localPlayer || !control.Flags.Has(GF_GAME_START)) return;
  SoundRequest r{};
  r.id = reinterpret_cast<SoundSourceID>(thing);
  r.pitch = pitch;
  r.sampleNum = S_SPEECH;
  r.volume = volume;
  r.loop = SBYTE(loop);
  r.type = type;
  r.pan = 64;
  submitSpeech(*this, sampleName, bsm, r);
}

void SoundManager::Sound(UBYTE playerNum, const CBYTE* sampleName, BufferSubmitMode bsm, UBYTE type, UBYTE loop,
                         UBYTE volume, ULONG pitch, UBYTE pan) {
  if (playerNum != localPlayer) return;
  SoundRequest r{};
  r.id = PlayerKey(playerNum);
  r.pitch = pitch;
  r.sampleNum = S_SPEECH;
  r.volume = volume;
  r.loop = SBYTE(loop);
  r.type = type;
  r.pan = pan;
  submitSpeech(*this, sampleName, bsm, r);
}

// Stopping the running line first frees its slot and clears bufferReq. Its bytes in sampleBuffer
// are then overwritten by the next StartSpeech, which reads the name stored here.
void SoundManager::SubmitBufferedSound(const CBYTE* sampleName, SoundRequest& req) {
  CBYTE name[kSoundNameSize];
  if (!copyName(name, sampleName)) return;  // a name that would be cut names no line
  if (bufferReq) FreeRequest(bufferReq);
  std::memcpy(sampleToLoadInBuffer, name, sizeof name);
  SubmitSoundRequest(req);
}

void SoundManager::SubmitSoundRequest(SoundRequest& req) {
  // A free slot is taken at once; its tag is marked new so that ProcessSounds starts the sound on
  // the next frame, and a speech request becomes bufferReq.
  if (numRequests < MAX_SOUNDREQUESTS) {
    for (SLONG i = 0; i < MAX_SOUNDREQUESTS; ++i) {
      if (requests[i].Valid()) continue;
      requests[i] = req;
      requests[i].sampleInfo = nullptr;
      if (req.sampleNum == S_SPEECH) bufferReq = &requests[i];
      ++numRequests;
      bumpTags[i].SetNewSample();
      return;
    }
  }
  // With every slot full, a request must displace another one. Speech counts as priority 0, so it
  // is never displaced and always tries to take a slot.
  const UBYTE P = req.sampleNum == S_SPEECH ? 0 : priorityOf(req.sampleNum);
  SLONG found = -1;
  if (P != 0) {
    for (SLONG i = 0; i < MAX_SOUNDREQUESTS; ++i) {
      const SoundRequest& r = requests[i];
      UBYTE p = r.sampleNum == S_SPEECH ? 0 : priorityOf(r.sampleNum);
      // A normal request takes the first displaceable slot that is quieter than it, or equally
      // loud and less important (a larger priority number).
      if (p != 0 && (r.volume < req.volume || (r.volume == req.volume && P < p))) {
        found = i;
        break;
      }
    }
  } else {
    // The quietest displaceable slot, on equal volume the least important; the first on a tie.
    UBYTE bestVolume = 127, bestPriority = 0;
    for (SLONG i = 0; i < MAX_SOUNDREQUESTS; ++i) {
      const SoundRequest& r = requests[i];
      UBYTE p = r.sampleNum == S_SPEECH ? 0 : priorityOf(r.sampleNum);
      if (p == 0) continue;
      if (r.volume < bestVolume || (r.volume == bestVolume && p > bestPriority)) {
        found = i;
        bestVolume = r.volume;
        bestPriority = p;
      }
    }
  }
  // Nothing displaceable was found, so the request is lost.
  if (found < 0) return;
  SoundRequest& slot = requests[found];
  SoundTag& tag = bumpTags[found];
  // The displaced sample is noted in the tag, so ProcessSounds stops it before starting the new
  // one. A tag that is already set is left alone: a slot replaced twice in one frame stops only
  // the voice that really started.
  if (tag.sampleNum == 0) {
    tag.id = slot.id;
    tag.sampleNum = slot.sampleNum;
  }
  // The copy count drops only if the displaced request had started a voice; ambient voices are
  // never counted.
  if (slot.sampleInfo && countsCopies(slot.sampleNum) && slot.id != kAmbientOwner) --samplesPlaying[slot.sampleNum];
  slot = req;
  slot.sampleInfo = nullptr;
  if (req.sampleNum == S_SPEECH) bufferReq = &slot;
}

// Freeing speech goes through StopSpeech, which stops the voice and clears bufferReq, so the queue
// can feed the next line.
void SoundManager::FreeRequest(SoundRequest* req) {
  if (!req || !req->Valid()) return;
  if (req->sampleNum == S_SPEECH) StopSpeech();
  else if (req->sampleInfo && countsCopies(req->sampleNum) && req->id != kAmbientOwner)
    --samplesPlaying[req->sampleNum];
  req->Invalidate();
  req->sampleInfo = nullptr;
  --numRequests;
}

void SoundManager::StopSpeech() {
  if (!bufferReq) return;
  SoundSourceID id = bufferReq->id;
  // Player keys and the ambient owner are not things; every other key is the address of the thing
  // that spoke.
  if (!IsPlayerKey(id) && id != kAmbientOwner && stopTeamStatic) {
    // The key is the thing that spoke; a specialist's static comes off its team circle.
    Thing* t = reinterpret_cast<Thing*>(id);
    if (t->ttype == TT_PLS) stopTeamStatic(t);
  }
  StopSample(id, SWORD(S_SPEECH));
  narratorSpeaking = 0;
  bufferReq = nullptr;
}

// ---- Queries and control ------------------------------------------------------------------

SoundRequest* SoundManager::GetSoundReq(SoundSourceID id, SampleID sample) {
  for (auto& r : requests)
    if (r.Valid() && r.id == id && r.sampleNum == sample) return &r;
  return nullptr;
}

// Passing next = 1 with the last result walks through every request of one thing in slot order.
SoundRequest* SoundManager::GetSoundReq(Thing* thing, SoundRequest* req, BBOOL next) {
  KAL_ASSERT((req >= requests) && (req < &requests[MAX_SOUNDREQUESTS]), "sound", 530);
  for (SoundRequest* r = next ? req + 1 : req; r < &requests[MAX_SOUNDREQUESTS]; ++r)
    if (r->Valid() && r->thing == thing) return r;
  return nullptr;
}

SoundRequest* SoundManager::GetSoundReq(Thing* thing) { return GetSoundReq(thing, requests, 0); }

// Walks the sound library's whole table of voice records, from first to last.
SampleInfo* SoundManager::GetSampleInfo(SoundSourceID id, SampleID sample, BBOOL playing) {
  for (SampleInfo* s = GetFirstSampleInfoStructure(); s <= GetLastSampleInfoStructure(); ++s)
    if (s->SourceID == id && s->SampleNumber == SWORD(sample) && (!playing || IsSamplePlaying(0, 0, s->SampleHandle)))
      return s;
  return nullptr;
}

// The voice is stopped before the request is freed, so the library voice is ended even when no
// request is found.
void SoundManager::StopSound(UBYTE playerNum, SampleID sample) {
  SoundSourceID id = PlayerKey(playerNum);
  StopSample(id, SWORD(sample));
  FreeRequest(GetSoundReq(id, sample));
}

void SoundManager::KillAllSounds() {
  for (auto& r : requests)
    if (r.Valid()) {
      StopSample(r.id, SWORD(r.sampleNum));
      FreeRequest(&r);
    }
}

// Once the pointer is cleared, ProcessSounds stops moving the sound's volume and pan, and it plays
// on at its last settings until it ends.
void SoundManager::RegisterFreedThing(Thing* thing) {
  for (auto& r : requests)
    if (r.Valid() && r.thing == thing) r.thing = nullptr;
}

// The request carries no volume; ProcessSounds starts the new voice at 0 and fades it up to
// ambientSampleVolume.
void SoundManager::ChangeAmbientSample(SampleID sample) {
  if (sample == ambientSampleNum) return;
  SoundRequest r{};
  r.id = kAmbientOwner;
  r.sampleNum = sample;
  SubmitSoundRequest(r);
}

// Fading out at speed 2 and forgetting the sample lets a later ChangeAmbientSample start any
// sample again, even this one.
void SoundManager::SilenceAmbientSample() {
  if (ambientSampleNum == 0) return;
  FadeOutAmbient(ambientSampleNum, 2);
  ambientSampleNum = 0;
}

// Fades an ambient voice out and ends it. A new ambient voice starts at volume 0 and fades up
// from the fade timer's next tick; a fade to the volume a voice already has does nothing, stop
// included, so a voice faded out before that first tick kept its fade-up, rose to the ambient
// volume and looped for the rest of the game, forgotten by the manager: no later silence ended
// it, its sample was refused while it played and the next ambient sample played beside it. A
// voice still at 0 is ended here, where the fade-out would have ended it.
void SoundManager::FadeOutAmbient(SampleID sample, UBYTE speed) {
  // The voice the library's fades and stops act on: the first of the owner and sample that plays.
  const SampleInfo* voice = GetSampleInfo(kAmbientOwner, sample, 1);
  // A voice still at volume 0 is stopped directly, since a fade to the volume it already has would
  // do nothing.
  if (voice && voice->SampleVolume == 0)
    StopSample(kAmbientOwner, SWORD(sample));
  else
    FadeSample(kAmbientOwner, SWORD(sample), 0, speed, 1);
}

// The volume is kept for the next ambient voice's fade-up, and the current voice fades to it at
// speed 1.
void SoundManager::ChangeAmbientVolume(UBYTE volume) {
  ambientSampleVolume = volume;
  if (ambientSampleNum) FadeSample(kAmbientOwner, SWORD(ambientSampleNum), volume, 1, 0);
}

// The drive is switched in the config before the track starts; StopCD switches it back to the CD
// drive.
void SoundManager::PlayCDTrack(UBYTE trackNum) {
  config.SetToInstallDrive();
  playingCDTrack = trackNum;
  ::PlayCDTrack(trackNum);
}

void SoundManager::StopCD() {
  config.SetToCDROM();
  playingCDTrack = 0;
  ::StopCD();
}

void SoundManager::CloseAllSpeech() {
  for (auto& s : speech)
    if (s.Valid()) {
      LqFileClose(s.handle);
      s.Invalidate();
    }
}

// ---- Distance volume and pan --------------------------------------------------------------

UBYTE SoundManager::ComputeVolume(XY loc, UBYTE volume) {
  // The volume is zero while no explored terrain is in view.
  if (!exploredTerrainInView || !exploredTerrainInView()) return 0;
  // Full volume up to 3072, silent from 6656, and a straight line between them. Example: at range
  // 4864 the factor is (6656-4864)*127/3584 = 63, so volume 127 becomes 63.
  ULONG r = origin.RangeTo(loc);
  if (r >= 6656) return 0;
  if (r <= 3072) return volume;
  ULONG a = (6656 - r) * 127 / 3584;
  return UBYTE(ULONG(volume) * a / 127);
}

UBYTE SoundManager::ComputePan(XY loc) {
  // The doubled coordinates wrap in 16 bits, so the offset is the shortest across the map.
  SWORD rx = SWORD(SWORD(SWORD(loc.x << 1) - SWORD(origin.x << 1)) / 2);
  SWORD ry = SWORD(SWORD(SWORD(loc.y << 1) - SWORD(origin.y << 1)) / 2);
  // Screen left-right offset of an isometric view: x minus y.
  SLONG x = SLONG(rx) - SLONG(ry);
  SLONG a = x < 0 ? -x : x;
  if (a <= 512) return 64;
  if (a > 4096) return x < 0 ? 0 : 127;
  // Pan grows linearly from 64 at an offset of 512 to the edge at 4096. Example: an offset of 2304
  // gives d = (147456-32768)/3584 = 32, so the pan is 96 to the right or 32 to the left.
  SLONG d = (a * 64 - 32768) / 3584;
  SLONG pan = x < 0 ? 64 - d : 64 + d;
  return UBYTE(pan > 127 ? 127 : pan);
}

// ---- Speech ---------------------------------------------------------------------------------

SampleInfo* SoundManager::StartSpeech(SoundRequest* req) {
  // Only the name counts: "speech\narr071.wav" is narr071.
  const CBYTE* full = sampleToLoadInBuffer;
  const CBYTE* base = full;
  for (const CBYTE* p = full; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
  CBYTE name[kSoundNameSize];
  std::snprintf(name, sizeof name, "%s", base);
  if (CBYTE* dot = std::strrchr(name, '.')) *dot = 0;
  CBYTE lower[kSoundNameSize];
  // The loop runs to <= strlen so the terminator is copied as well.
  for (size_t i = 0; i <= std::strlen(name); ++i) lower[i] = CBYTE(std::tolower(static_cast<unsigned char>(name[i])));

  SLONG bank;
  if (std::strstr(lower, "narr"))
    bank = 16;
  else if (std::strstr(lower, "misc"))
    bank = 17;
  else {
    bank = 0;
    switch (lower[0]) {
      case 's': bank = 4; break;
      case 'z': bank = 8; break;
      case 'b': bank = 12; break;
      default: break;
    }
    // The second letter is looked at only when there is a first one, so an empty name never reads
    // past its terminator.
    if (lower[0])
      switch (lower[1]) {
        case 'e': bank += 1; break;
        case 'g': bank += 2; break;
        case 'r': bank += 3; break;
        default: break;
      }
  }
  // The line number starts at the fifth character; a shorter name carries none.
  if (std::strlen(name) < 5 || !std::isdigit(static_cast<unsigned char>(name[4]))) {
    speechMessage("%s(%d) is an illegal index!\n", name, -1);
    return nullptr;
  }
  // Example: "seng012" picks bank 4+1 = 5, and atoi("012")-1 gives index 11, whose entry is read
  // at byte 4+8*11 = 92.
  SLONG index = std::atoi(name + 4) - 1;

  SpeechFileStatus& bf = speech[bank];
  if (!bf.Valid()) {
    // A bank file holds a 4-byte count followed by one 8-byte offset-and-size entry per line. An
    // opened bank stays open until CloseAllSpeech; a failed open leaves the handle invalid, so the
    // next line tries again.
    bf.handle = LqFileOpen(config.InstalledFile(speechFileNames[bank]), Lq_FILE_MODE_READ_ONLY);
    SLONG count = -1;
    if (bf.Valid() && LqFileRead(bf.handle, &count, 4) != 4) count = -1;
    if (bf.Valid() && count < 0) {
      // A negative count makes the bank unreadable.
      LqFileClose(bf.handle);
      bf.Invalidate();
    }
    bf.numSamples = count < 0 ? 0 : count;
  }
  if (!bf.Valid() || index < 0 || index >= bf.numSamples) {
    speechMessage("%s(%d) is an illegal index!\n", name, index);
    return nullptr;
  }
  SpeechFileEntry e{};
  if (LqFileSeek(bf.handle, 4 + 8 * index, Lq_FILE_SEEK_BEGINNING) != 4 + 8 * index ||
      LqFileRead(bf.handle, &e, 8) != 8) {
    speechMessage("%s(%d) is an illegal index!\n", name, index);
    return nullptr;
  }
  // A line must fit the one speech buffer, which all lines share.
  if (e.size > kSpeechBufferSize) {
    speechMessage("%s is too large to load!\n", name, 0);
    return nullptr;
  }
  SLONG fileLength = LqFileSeek(bf.handle, 0, Lq_FILE_SEEK_END);
  // The size is checked to be positive before fileLength - e.size is used, so the range test runs
  // only on a real size and the read stays inside the file.
  if (e.size <= 0 || e.offset < 0 || e.offset > fileLength - e.size ||
      LqFileSeek(bf.handle, e.offset, Lq_FILE_SEEK_BEGINNING) != e.offset ||
      LqFileRead(bf.handle, sampleBuffer, ULONG(e.size)) != e.size) {
    speechMessage("%s(%d) is an illegal index!\n", name, index);
    return nullptr;
  }
  speechLength = ULONG(e.size);
  // The voice plays straight from sampleBuffer, so only one line can play at a time; the next line
  // overwrites those bytes.
  SampleInfo* voice = PlaySampleFromAddress(req->id, SWORD(S_SPEECH), req->volume, req->pan, UWORD(req->pitch),
                                            req->loop, req->type, sampleBuffer, speechLength);
  narratorSpeaking = std::strstr(lower, "narr") ? 1 : 0;
  if (!IsPlayerKey(req->id) && req->id != kAmbientOwner && startTeamStatic &&
      reinterpret_cast<Thing*>(req->id)->ttype == TT_PLS) {
    CBYTE fullLower[kSoundNameSize];
    for (size_t i = 0; i <= std::strlen(full); ++i) fullLower[i] = CBYTE(std::tolower(static_cast<unsigned char>(full[i])));
    // makeRed is set when the full path, lowercased, holds "004" or "005".
    startTeamStatic(reinterpret_cast<Thing*>(req->id),
                    std::strstr(fullLower, "004") || std::strstr(fullLower, "005") ? 1 : 0);
  }
  return voice;
}

// ---- Once per frame -------------------------------------------------------------------------

void SoundManager::ProcessSounds() {
  // With no line running, the oldest queued line is started.
  if (!bufferReq) {
    SoundRequest r{};
    if (CBYTE* name = bufferQueue.GetNext(r)) {
      CBYTE copy[kSoundNameSize];
      std::memcpy(copy, name, sizeof copy);
      SubmitBufferedSound(copy, r);
    }
  }
  for (SLONG i = 0; i < MAX_SOUNDREQUESTS; ++i) {
    SoundRequest& r = requests[i];
    SoundTag& tag = bumpTags[i];
    if (tag.sampleNum != 0) {
      // A displaced sample is stopped here; a tag marked new had no earlier voice in its slot, so
      // it has nothing to stop.
      if (!tag.IsNewSample()) StopSample(tag.id, SWORD(tag.sampleNum));
      tag.sampleNum = 0;
      tag.id = 0;
      if (!r.Valid()) continue;
      if (r.thing || r.atPoint) {
        // A sound at a place starts at the volume of its distance, as it goes on: at the nominal
        // volume its first frame, the loudest part of a short sound, was as loud far away as here.
        const XY loc = r.thing ? r.thing->loc : r.at;
        r.pan = ComputePan(loc);
        r.sampleInfo =
            PlaySample(r.id, SWORD(r.sampleNum), ComputeVolume(loc, r.volume), r.pan, UWORD(r.pitch), r.loop, r.type);
      } else if (r.id == kAmbientOwner) {
        // The new ambient voice loops (-1) at volume 0, centred, at pitch 100, and then fades up.
        SampleInfo* v = PlaySample(kAmbientOwner, SWORD(r.sampleNum), 0, 64, 100, -1, 2);
        SampleInfo* old = v && ambientSampleNum ? GetSampleInfo(kAmbientOwner, ambientSampleNum) : nullptr;
        if (v) {
          FadeSample(kAmbientOwner, SWORD(r.sampleNum), ambientSampleVolume, 1, 0);
          // When a voice was already playing, the request takes it over and is freed by the check
          // below once the fade-out has stopped it; with no earlier voice the request is freed at
          // once. Ambient voices skip the copy count because of the continue.
          if (old) {
            FadeOutAmbient(ambientSampleNum, 1);
            // The request lives on with the old voice until its fade-out has ended.
            r.sampleInfo = old;
            r.sampleNum = ambientSampleNum;
          }
          ambientSampleNum = SampleID(v->SampleNumber);
        }
        if (!old) FreeRequest(&r);
        continue;
      } else if (r.sampleNum == S_SPEECH) {
        r.sampleInfo = StartSpeech(&r);
      } else {
        r.sampleInfo = PlaySample(r.id, SWORD(r.sampleNum), r.volume, r.pan, UWORD(r.pitch), r.loop, r.type);
      }
      // A voice that failed to start frees its slot; a voice that started adds one copy for
      // CanSamplePlay's limit.
      if (!r.sampleInfo)
        FreeRequest(&r);
      else if (countsCopies(r.sampleNum))
        ++samplesPlaying[r.sampleNum];
      continue;
    }
    if (!r.Valid()) continue;
    // A request whose voice has stopped playing is freed, and this is how finished sounds give
    // their slots back.
    if (!r.sampleInfo || !IsSamplePlaying(0, 0, r.sampleInfo->SampleHandle)) {
      FreeRequest(&r);
      continue;
    }
    if (r.thing || r.atPoint) {
      const XY loc = r.thing ? r.thing->loc : r.at;
      // While the library is fading a voice, its faded volume wins over distance and nothing is
      // set.
      UBYTE volume = r.sampleInfo->FadeState ? UBYTE(r.sampleInfo->SampleVolume) : ComputeVolume(loc, r.volume);
      if (!r.sampleInfo->FadeState) SetSampleVolume(r.id, SWORD(r.sampleNum), volume);
      // At volume 10 or below, from distance or from a fade, the voice is stopped and its slot
      // given back instead of playing too softly to hear.
      if (volume <= 10) {
        StopSample(r.id, SWORD(r.sampleNum));
        FreeRequest(&r);
        continue;
      }
      r.pan = ComputePan(loc);
      SetSamplePan(r.id, SWORD(r.sampleNum), r.pan);
    }
  }
  MonitorStreamedSoundTrack();
  // Each frame, while the in-game screen is shown and music is on, the stored track number is
  // passed to the CD player again.
  if (InGameScreenShown() && control.Flags.Has(GF_MUSIC_ON)) ::PlayCDTrack(playingCDTrack);
}
