// The sound manager: displacement by priority and volume, copy limits, distance volume and pan,
// speech lines from the speech banks, the submit modes and queue, ambient cross-fades and fade-outs
// that end their voice however soon after its start, and owner keys that keep a whole object address.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "SOUNDLIB/sound.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "kal/display/mapdisplay.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/smemory.h"
#include "kal/sound/soundmanager.h"
#include "platform/pc.h"
#include "platform/test_machine.h"
#include "tools/lib/sound_writer.h"

namespace {

// Each owner key (request id, tag id and voice SourceID) is as wide as a pointer, so a Thing or
// player address cast to SoundSourceID comes back whole; the reinterpret_cast lookups below depend
// on this.
static_assert(sizeof(SoundRequest::id) == sizeof(void*), "owner keys hold a whole address");
static_assert(sizeof(SoundTag::id) == sizeof(void*));
static_assert(sizeof(SampleInfo::SourceID) == sizeof(void*));

// Each test gets its own temporary root with a scripted host booted on it, the null sound device,
// zeroed control with the game started, local player 0, explored ground in view and a new
// SoundManager given the member origin.
class SoundManagerTest : public ::testing::Test {
 public:
  void SetUp() override {
    // The random suffix keeps runs that share the temporary directory from writing into each
    // other's roots.
    root_ = std::filesystem::temp_directory_path() / ("sndmgr_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root_ / "sound");
    // The tests drive time by hand through this host: they add to host->ticks and then call
    // pc::audio::serve.
    host = pctest::bootScripted(root_.string());
    soundtest::selectNullSound();
    // Zeroing control clears the turn and all flags. GF_GAME_START is then set, because with it
    // cleared Sound makes no request at all, as the thing-sound test shows.
    std::memset(&control, 0, sizeof control);
    control.Flags.Set(GF_GAME_START);
    localPlayer = 0;
    config.installDir[0] = 0;
    // ComputeVolume gives 0 even at the view's centre while this is 0, so every request here needs
    // it set.
    mapDisplay.exploredTerrainInView = 1;
    // SpeechTest replaces these static hooks with its own lambdas. TearDown puts the kept ones
    // back, so later tests see the game's hooks again.
    keptStart_ = SoundManager::startTeamStatic;
    keptStop_ = SoundManager::stopTeamStatic;
    // The pan test moves origin after this construction and expects ComputePan to follow, so the
    // manager must see the member itself.
    m = std::make_unique<SoundManager>(origin);
  }
  void TearDown() override {
    // Speech is closed and the manager destroyed before the sound library is reset. The root is
    // then removed through an error_code overload, so a failed delete does not throw.
    m->CloseAllSpeech();
    m.reset();
    SoundManager::startTeamStatic = keptStart_;
    SoundManager::stopTeamStatic = keptStop_;
    ResetSoundLibrary();
    LqMemoryReset();
    pc::shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  void put(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
  }
  // A mono 16-bit 22050 Hz WAV of `frames` samples, each at level 5000. For example, 2205 frames
  // last 0.1 s.
  static std::vector<uint8_t> image(int frames) {
    return tools::wavImage(std::vector<int16_t>(size_t(frames), 5000), 22050, 1, 16);
  }
  // The sound library with the game's 93 samples, each of `frames` frames.
  void startSound(int frames = 22050) {
    // Writes a DIG.INI that names T.DIG, a one-byte T.DIG, and a SOUND.DAT whose first bank holds
    // the samples at index 2. It then starts digital sound and loads bank 0.
    std::string ini = tools::digIni("T.DIG", "Test");
    put("sound/DIG.INI", std::vector<uint8_t>(ini.begin(), ini.end()));
    put("sound/T.DIG", {1});
    std::vector<tools::SoundDatBank> banks(1);
    std::vector<tools::SoundDatSample> s;
    for (int i = 1; i <= 93; ++i) s.push_back({"s.wav", image(frames)});
    banks[0][2] = s;
    put("sound/SOUND.DAT", tools::soundDat(banks));
    soundtest::startDigitalSound();
    // A fatal assertion in a void helper returns only from the helper, so the calling test goes on
    // after a failed load.
    ASSERT_EQ(LoadSounds(0), 0);
    pc::audio::serve();
  }
  // Builds a request for `id` with pitch 100 and centre pan 64, leaving every other field zero.
  // Type defaults to 1, which ignores whether the owner already asks for the sample.
  SoundRequest request(SoundSourceID id, SampleID sample, UBYTE volume, UBYTE type = 1) {
    SoundRequest r{};
    r.id = id;
    r.sampleNum = sample;
    r.volume = volume;
    r.type = type;
    r.pitch = 100;
    r.pan = 64;
    return r;
  }
  // Submits nine requests with owners 1000 to 1008, one per case entry, so all nine request slots
  // are full before the request under test.
  void fill(const SampleID (&samples)[9], const UBYTE (&volumes)[9]) {
    for (int i = 0; i < 9; ++i) {
      SoundRequest r = request(SoundSourceID(1000 + i), samples[i], volumes[i]);
      m->SubmitSoundRequest(r);
    }
  }
  // Searches the nine slots for a valid request of owner `id`. It returns -1 when none holds one,
  // which is also the "dropped" value of the displacement cases.
  int slotOf(SoundSourceID id) {
    for (int i = 0; i < 9; ++i)
      if (m->requests[i].Valid() && m->requests[i].id == id) return i;
    return -1;
  }

  XY origin{0, 0};
  std::unique_ptr<SoundManager> m;
  void (*keptStart_)(Thing*, BBOOL) = nullptr;
  void (*keptStop_)(Thing*) = nullptr;
  pctest::ScriptedHost* host = nullptr;
  std::filesystem::path root_;
};

// Checks a few rows of the tables, then the copy limit of S_DINOATTACK at its edge: with 9 copies
// playing one more may play, and at 10 it may not.
TEST_F(SoundManagerTest, TablesCoverEverySampleWithTheDinoAttackLikeTheOtherAttacks) {
  EXPECT_EQ(priorities[S_DINOATTACK], priorities[S_CRABATTACK]);
  EXPECT_EQ(priorities[S_DINOATTACK], 11);
  EXPECT_EQ(maxSimultaneous[S_DINOATTACK], 10);
  // Spot checks of the table rows.
  EXPECT_EQ(priorities[S_SHIPINT], 0);
  EXPECT_EQ(priorities[S_2001], 1);
  EXPECT_EQ(maxSimultaneous[S_EAT2], 3);
  EXPECT_EQ(maxSimultaneous[S_SPLASH], 4);
  EXPECT_EQ(priorities[S_NOISE2], 15);
  EXPECT_EQ(priorities[S_ALARM], 2);
  EXPECT_EQ(maxSimultaneous[S_BIRDYES], 5);
  // The copy count is set directly, so only CanSamplePlay's comparison against maxSimultaneous is
  // exercised, with no voices started.
  m->samplesPlaying[S_DINOATTACK] = 9;
  EXPECT_TRUE(m->CanSamplePlay(5, S_DINOATTACK, 1));
  m->samplesPlaying[S_DINOATTACK] = 10;
  EXPECT_FALSE(m->CanSamplePlay(5, S_DINOATTACK, 1));
}

// S_EAT1 allows a third copy while two play and refuses at three. Type 2 refuses an owner that
// already has a request for the sample, while type 1 and type 2 from another owner are accepted.
TEST_F(SoundManagerTest, CopyLimitsAndTypeTwo) {
  m->samplesPlaying[S_EAT1] = 2;
  EXPECT_TRUE(m->CanSamplePlay(7, S_EAT1, 1));
  m->samplesPlaying[S_EAT1] = 3;
  EXPECT_FALSE(m->CanSamplePlay(7, S_EAT1, 1));
  SoundRequest r = request(7, S_FIRE, 100);
  m->SubmitSoundRequest(r);
  EXPECT_FALSE(m->CanSamplePlay(7, S_FIRE, 2)) << "type 2: the same owner already asks for it";
  EXPECT_TRUE(m->CanSamplePlay(7, S_FIRE, 1));
  EXPECT_TRUE(m->CanSamplePlay(8, S_FIRE, 2));
}

// In each case nine slots are filled and owner 77 submits one more request. The case gives the
// slot it must take, or -1 when it is dropped and the nine requests stay.
TEST_F(SoundManagerTest, ImportantRequestDisplacesTheFirstQuieterOrLessImportant) {
  struct Case {
    const char* what;
    SampleID slots[9];
    UBYTE volumes[9];
    SampleID sample;
    UBYTE volume;
    int displaced;  // -1: dropped
  };
  // The second case: the S_SHIPINT slot with volume 10 is passed over, and slot 1 (120) is louder
  // than 101, so slot 2 (100) is taken. In the priority-0 case, slots 1 and 2 tie at 50 and
  // importance picks slot 2.
  const Case cases[] = {
      {"louder or as loud and more important everywhere: dropped",
       {S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE},
       {100, 100, 100, 100, 100, 100, 100, 100, 100}, S_EXPSMALL, 100, -1},
      {"louder: the first quieter displaceable slot",
       {S_SHIPINT, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE},
       {10, 120, 100, 90, 100, 100, 100, 100, 100}, S_EXPSMALL, 101, 2},
      {"as loud and more important",
       {S_SHIPINT, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL},
       {10, 100, 100, 100, 100, 100, 100, 100, 100}, S_EXPLARGE, 100, 1},
      {"priority 0: the quietest, then the least important",
       {S_EXPLARGE, S_EXPSMALL, S_TREEHIT, S_EXPSMALL, S_SHIPINT, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE, S_EXPLARGE},
       {100, 50, 50, 60, 5, 127, 127, 127, 127}, S_SHIPINT, 1, 2},
      {"priority 0 against nine priority-0 requests: dropped",
       {S_WAVES, S_LUSH, S_DESERT, S_BARREN, S_SHIPINT, S_WAVES, S_LUSH, S_DESERT, S_BARREN},
       {1, 1, 1, 1, 1, 1, 1, 1, 1}, S_SHIPINT, 127, -1},
      {"priority 0, a full tie: the first found",
       {S_SHIPINT, S_FIRE, S_FIRE, S_FIRE, S_FIRE, S_FIRE, S_FIRE, S_FIRE, S_FIRE},
       {0, 127, 127, 127, 127, 127, 127, 127, 127}, S_SHIPINT, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh manager for each case, so slots and tags left by the previous case do not count.
    m = std::make_unique<SoundManager>(origin);
    fill(c.slots, c.volumes);
    ASSERT_EQ(m->NumRequests(), 9);
    SoundRequest r = request(77, c.sample, c.volume);
    m->SubmitSoundRequest(r);
    EXPECT_EQ(slotOf(77), c.displaced);
    EXPECT_EQ(m->NumRequests(), 9);
    // The nine filled requests were never processed, so a displaced slot's tag still says "new"
    // and there is no old voice to stop.
    if (c.displaced >= 0) {
      // The slot was never started: its tag still says "new".
      EXPECT_TRUE(m->bumpTags[c.displaced].IsNewSample());
    }
  }
}

// Slot 0 (volume 20) is the quietest. Request a (30) takes it, and the tag records the playing
// owner 1000, lowering the S_EXPSMALL count from 9 to 8. Then b (40) takes the same slot from a,
// which never started.
TEST_F(SoundManagerTest, TwoDisplacementsInAFrameStopOnlyTheSampleThatPlayedBefore) {
  startSound();
  const SampleID slots[9] = {S_EXPSMALL, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL,
                             S_EXPSMALL, S_EXPSMALL, S_EXPSMALL, S_EXPSMALL};
  const UBYTE volumes[9] = {20, 100, 100, 100, 100, 100, 100, 100, 100};
  fill(slots, volumes);
  // Starts all nine voices, which makes owner 1000's S_EXPSMALL the voice that a later
  // displacement must stop.
  m->ProcessSounds();
  EXPECT_EQ(m->samplesPlaying[S_EXPSMALL], 9) << "a started bank sample counts its copies";
  ASSERT_TRUE(IsSamplePlaying(1000, S_EXPSMALL, nullptr));
  SoundRequest a = request(501, S_EXPMED, 30), b = request(502, S_EXPLARGE, 40);
  m->SubmitSoundRequest(a);
  EXPECT_EQ(m->bumpTags[0].id, 1000u);
  EXPECT_EQ(m->bumpTags[0].sampleNum, S_EXPSMALL);
  EXPECT_EQ(m->samplesPlaying[S_EXPSMALL], 8);
  m->SubmitSoundRequest(b);
  // Because a never played, displacing it must not overwrite the tag. The next ProcessSounds then
  // stops 1000's voice, never starts a's, and starts b's.
  EXPECT_EQ(m->bumpTags[0].id, 1000u) << "the tag keeps the sample that played";
  EXPECT_EQ(slotOf(502), 0);
  m->ProcessSounds();
  EXPECT_FALSE(IsSamplePlaying(1000, S_EXPSMALL, nullptr));
  EXPECT_FALSE(IsSamplePlaying(501, S_EXPMED, nullptr));
  EXPECT_TRUE(IsSamplePlaying(502, S_EXPLARGE, nullptr));
  EXPECT_EQ(m->samplesPlaying[S_EXPLARGE], 1);
}

// Within 3072 units the volume is left as given (100 stays 100). Beyond that, a = (6656 - d) x 127
// / 3584 scales it by a / 127, down to 0 at 6656.
TEST_F(SoundManagerTest, DistanceVolume) {
  struct Case {
    SWORD x, y;
    UBYTE volume, expected;
  };
  const Case cases[] = {
      {0, 0, 127, 127},      {3072, 0, 100, 100},  {0, -3073, 127, 126}, {4864, 0, 127, 63},
      {4864, 0, 60, 29},     {6655, 0, 127, 0},    {6656, 0, 127, 0},    {3584, 0, 127, 108},
  };
  // 3073: a = 3583 x 127 / 3584 = 126; 4864: a = 1792 x 127 / 3584 = 63, 60 x 63 / 127 = 29;
  // 6655: a = 127 / 3584 = 0; 3584: a = 3072 x 127 / 3584 = 108.
  for (const Case& c : cases) {
    // Labels a failure with the case's offset, since all cases run in one loop.
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(m->ComputeVolume(XY(c.x, c.y), c.volume), c.expected);
  }
  // With no explored ground in view, every sound is silent, even one at the centre.
  mapDisplay.exploredTerrainInView = 0;
  EXPECT_EQ(m->ComputeVolume(XY(0, 0), 127), 0);
}

// Offsets within 512 pan to the centre, 64. Beyond that, x pushes right and y pushes left: (1000,
// 0) gives 72, (0, 1000) gives 56, and (600, 600) cancels to 64.
TEST_F(SoundManagerTest, PanAcrossTheScreenAndTheMapEdge) {
  struct Case {
    SWORD ox, x, y;
    UBYTE pan;
  };
  // The map wraps: 30768 - 1000 = 29768 to the right becomes 29768 - 32768 = -3000, so d = 44 and
  // the pan is 64 - 44 = 20.
  const Case cases[] = {
      {0, 512, 0, 64},    {0, 0, 512, 64},     {0, 1000, 0, 72},   {0, 0, 1000, 56},   {0, 600, 600, 64},
      {0, 4096, 0, 127},  {0, -4096, 0, 0},    {0, 5000, 0, 127},  {0, 0, 5000, 0},
      // Just across the map edge: 3000 units to the left, not 29768 to the right.
      {1000, 30768, 0, 20},
  };
  // 1000: d = (64000 - 32768) / 3584 = 8; 4096: d = 64, 128 clamped to 127; 3000: d = 44.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ox << ": " << c.x << "," << c.y);
    // origin is changed after construction, so each case checks that ComputePan reads the current
    // view centre.
    origin = XY(c.ox, 0);
    EXPECT_EQ(m->ComputePan(XY(c.x, c.y)), c.pan);
  }
}

// A thing's sound is keyed by the thing's address. After it starts, each ProcessSounds sets its
// volume from the thing's current distance unless a fade runs, and once the volume falls low
// enough it ends the request, the voice and the copy count.
TEST_F(SoundManagerTest, ThingSoundsFollowTheirThingAndStopWhenFar) {
  startSound();
  Thing* t = &kal.effects[3];
  t->loc = XY(100, 0);
  t->player = 0;
  m->Sound(t, S_FIRE, 2, 255, 127, 100);
  ASSERT_EQ(m->NumRequests(), 1);
  SoundSourceID key = reinterpret_cast<SoundSourceID>(t);
  ASSERT_NE(m->GetSoundReq(key, S_FIRE), nullptr) << "the whole address is the key";
  // Looking up by the thing alone and by key and sample finds the same request.
  EXPECT_EQ(m->GetSoundReq(t), m->GetSoundReq(key, S_FIRE));
  m->ProcessSounds();
  SampleInfo* v = m->GetSampleInfo(key, S_FIRE);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->SourceID, key);
  t->loc = XY(4864, 0);
  m->ProcessSounds();
  EXPECT_EQ(v->SampleVolume, 63);
  t->loc = XY(1000, 0);
  // A fade is started on the voice, and the next ProcessSounds must leave its volume at 63, even
  // though the thing now stands nearer.
  FadeSample(key, S_FIRE, 0, 1, 0);
  m->ProcessSounds();
  EXPECT_EQ(v->SampleVolume, 63) << "while a fade runs the fade decides the volume";
  // Without running fade timers the distance decides the volume again, so the far move below takes
  // effect.
  StopAllSampleFadeTimers();
  t->loc = XY(6500, 0);  // a = 156 x 127 / 3584 = 5: 127 x 5 / 127 = 5, at most 10
  m->ProcessSounds();
  EXPECT_EQ(m->NumRequests(), 0);
  EXPECT_FALSE(IsSamplePlaying(key, S_FIRE, nullptr));
  EXPECT_EQ(m->samplesPlaying[S_FIRE], 0);

  // Too far, or no game started: no request at all.
  t->loc = XY(6656, 0);
  // At 6656 the distance factor is 0, so no request is made. With GF_GAME_START cleared, even a
  // thing at the centre makes none.
  m->Sound(t, S_FIRE, 2, 0, 127, 100);
  control.Flags.Set(GF_GAME_START, false);
  t->loc = XY(0, 0);
  m->Sound(t, S_FIRE, 2, 0, 127, 100);
  EXPECT_EQ(m->NumRequests(), 0);
}

// S_MAXSAMPLES and 300 lie outside the priority and copy tables: CanSamplePlay refuses and neither
// Sound form makes a request.
TEST_F(SoundManagerTest, SampleNumbersOutsideTheTablesMakeNoRequest) {
  EXPECT_FALSE(m->CanSamplePlay(5, S_MAXSAMPLES, 1));
  m->Sound(UBYTE(0), SampleID(300));
  m->Sound(&kal.effects[1], SampleID(S_MAXSAMPLES), 1, 0, 127, 100);
  EXPECT_EQ(m->NumRequests(), 0);
}

// After RegisterFreedThing, the request no longer belongs to the thing. Its voice keeps the volume
// of the place where the thing was, and only KillAllSounds ends it.
TEST_F(SoundManagerTest, FreedThingLeavesItsSoundPlayingWhereItWas) {
  startSound();
  Thing* t = &kal.effects[5];
  t->loc = XY(4864, 0);
  m->Sound(t, S_FIRE, 2, 255, 127, 100);
  m->ProcessSounds();
  SoundSourceID key = reinterpret_cast<SoundSourceID>(t);
  SampleInfo* v = m->GetSampleInfo(key, S_FIRE);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->SampleVolume, 63) << "a sound at a place starts at the volume of its distance";
  m->ProcessSounds();
  EXPECT_EQ(v->SampleVolume, 63);
  m->RegisterFreedThing(t);
  EXPECT_EQ(m->GetSoundReq(t), nullptr);
  t->loc = XY(0, 0);  // the slot is reused elsewhere: the sound no longer follows it
  m->ProcessSounds();
  EXPECT_EQ(v->SampleVolume, 63);
  EXPECT_TRUE(IsSamplePlaying(key, S_FIRE, nullptr));
  EXPECT_EQ(m->NumRequests(), 1);
  // Player 0's key is the address of kal.players[0], which differs from the effect's key, so this
  // stop leaves the request alone.
  m->StopSound(0, S_FIRE);  // another owner: nothing
  EXPECT_EQ(m->NumRequests(), 1);
  m->KillAllSounds();
  EXPECT_EQ(m->NumRequests(), 0);
  EXPECT_FALSE(IsSamplePlaying(key, S_FIRE, nullptr));
}

// A player sound is requested only for localPlayer (0 here). Its key is the address of that
// player's entry in kal.players, and StopSound with the player number removes it.
TEST_F(SoundManagerTest, PlayerSoundsOnlyForTheLocalPlayer) {
  m->Sound(UBYTE(1), S_ALARM);
  EXPECT_EQ(m->NumRequests(), 0);
  m->Sound(UBYTE(0), S_ALARM);
  ASSERT_EQ(m->NumRequests(), 1);
  EXPECT_EQ(m->requests[0].id, SoundManager::PlayerKey(0));
  EXPECT_EQ(m->requests[0].id, reinterpret_cast<SoundSourceID>(&kal.players[0]));
  m->StopSound(0, S_ALARM);
  EXPECT_EQ(m->NumRequests(), 0);
}

// Speech tests start the sound library in SetUp, so every line has a voice to play on.
class SpeechTest : public SoundManagerTest {
 public:
  void SetUp() override {
    SoundManagerTest::SetUp();
    startSound();
  }
  // A bank of `count` entries where only `good` holds a playable image.
  void putBank(const std::string& name, int count, int good) {
    std::vector<std::vector<uint8_t>> images;
    images.resize(size_t(count));
    images[size_t(good)] = image(2205);
    put("speech/" + name, tools::speechBank(images));
  }
  // Submits one line and runs one frame. It returns what was printed, because refused lines report
  // themselves on stdout.
  std::string speak(UBYTE player, const char* name, BufferSubmitMode bsm = BSM_IMMEDIATE, UBYTE volume = 127) {
    testing::internal::CaptureStdout();
    m->Sound(player, name, bsm, 2, 0, volume, 100, 64);
    m->ProcessSounds();
    return testing::internal::GetCapturedStdout();
  }
  // True only while a buffer request exists and its owner's S_SPEECH voice is playing.
  bool speaking() { return m->bufferReq && IsSamplePlaying(m->bufferReq->id, S_SPEECH, nullptr); }
};

// A line's number minus one is its entry: narr071 plays entry 70 of narr.spe. Any directory,
// extension or letter case is ignored, so MISC13.WAV plays entry 12 of misc.spe.
TEST_F(SpeechTest, LinesComeFromTheirBankEntry) {
  putBank("narr.spe", 80, 70);
  putBank("sgen.spe", 20, 11);
  putBank("misc.spe", 20, 12);
  EXPECT_EQ(speak(0, "speech\\narr071.wav"), "");
  EXPECT_TRUE(speaking());
  EXPECT_TRUE(m->IsNarratorSpeaking());
  EXPECT_EQ(speak(0, "speech\\sgen012.wav"), "");
  EXPECT_TRUE(speaking());
  EXPECT_FALSE(m->IsNarratorSpeaking());
  EXPECT_EQ(speak(0, "C:\\X\\MISC13.WAV"), "");
  EXPECT_TRUE(speaking());
  // The neighbours of the good entries are empty: refused.
  EXPECT_EQ(speak(0, "speech\\narr070.wav"), "narr070(69) is an illegal index!\n");
  EXPECT_EQ(m->NumRequests(), 0) << "a line that gets no voice is freed in the same frame";
  EXPECT_EQ(speak(0, "speech\\narr200.wav"), "narr200(199) is an illegal index!\n");
  // narr000 gives index -1, and a name with no digits gives -1 too. narr200 gives 199, past the 80
  // entries, so both are refused.
  EXPECT_EQ(speak(0, "speech\\narr000.wav"), "narr000(-1) is an illegal index!\n");
  EXPECT_EQ(speak(0, "narr"), "narr(-1) is an illegal index!\n") << "too short to carry a number";
  EXPECT_EQ(speak(1, "speech\\narr071.wav"), "") << "another player's line is not heard here";
  EXPECT_FALSE(speaking());
}

TEST_F(SpeechTest, MalformedBanksAreRefused) {
  // Writes a bank of raw 32-bit words plus `pad` zero bytes, to build headers that no well-formed
  // bank has.
  auto write = [&](const std::string& name, std::vector<int32_t> words, size_t pad = 0) {
    std::vector<uint8_t> bytes(words.size() * 4 + pad, 0);
    std::memcpy(bytes.data(), words.data(), words.size() * 4);
    put("speech/" + name, bytes);
  };
  write("hbot.spe", {2, 20, 71681, 20, 200}, 100);  // entry 0 too large, entry 1 fine but past the file
  write("heng.spe", {-3});                         // negative count
  write("hgen.spe", {1, -8, 10}, 100);             // negative offset
  EXPECT_EQ(speak(0, "hbot001"), "hbot001 is too large to load!\n");
  EXPECT_EQ(speak(0, "hbot002"), "hbot002(1) is an illegal index!\n");
  EXPECT_EQ(speak(0, "hbot003"), "hbot003(2) is an illegal index!\n");
  EXPECT_EQ(speak(0, "heng001"), "heng001(0) is an illegal index!\n");
  EXPECT_EQ(speak(0, "hgen001"), "hgen001(0) is an illegal index!\n");
  // A 70-character name is dropped without any message and leaves no request.
  EXPECT_EQ(speak(0, std::string(70, 'n').c_str()), "") << "a name that would be cut is dropped";
  EXPECT_EQ(m->NumRequests(), 0);
}

// With a line playing at 100: a quieter IMMEDIATE line is dropped, a ONECHANCE line is dropped
// while the buffer is busy, and an IMMEDIATE line of equal volume replaces it.
TEST_F(SpeechTest, SubmitModesAndTheQueue) {
  putBank("narr.spe", 10, 1);
  putBank("misc.spe", 10, 1);
  speak(0, "narr002", BSM_IMMEDIATE, 100);
  ASSERT_TRUE(speaking());
  SoundRequest* first = m->bufferReq;
  speak(0, "misc002", BSM_IMMEDIATE, 99);
  EXPECT_EQ(m->bufferReq, first) << "a quieter line is dropped";
  EXPECT_TRUE(m->IsNarratorSpeaking());
  speak(0, "misc002", BSM_ONECHANCE, 127);
  EXPECT_TRUE(m->IsNarratorSpeaking()) << "one chance only while the buffer is free";
  speak(0, "misc002", BSM_IMMEDIATE, 100);
  EXPECT_FALSE(m->IsNarratorSpeaking()) << "an equal volume replaces";
  EXPECT_TRUE(speaking());

  m->KillAllSounds();
  EXPECT_EQ(m->bufferReq, nullptr);
  // Queues misc, narr, misc, narr, misc. The queue holds 4, so the fifth is dropped, and mode 7
  // queues nothing.
  for (int i = 0; i < 5; ++i) m->Sound(UBYTE(0), i % 2 ? "narr002" : "misc002", BSM_QUEUED);
  EXPECT_EQ(m->bufferQueue.size, 4) << "the fifth waiting line is dropped";
  m->Sound(UBYTE(0), "misc002", BufferSubmitMode(7));
  EXPECT_EQ(m->bufferQueue.size, 4);
  // The first queued line, misc002, takes the free buffer, leaving 3 waiting.
  m->ProcessSounds();
  EXPECT_TRUE(speaking());
  EXPECT_FALSE(m->IsNarratorSpeaking());
  EXPECT_EQ(m->bufferQueue.size, 3);
  m->ProcessSounds();
  EXPECT_EQ(m->bufferQueue.size, 3) << "the next line waits until the buffer is free";
  host->ticks += 20;  // the line (0.1 s) has ended
  pc::audio::serve();
  // The two calls are needed because the ended line is freed in one frame and the next queued line
  // (narr002) starts only in the following frame.
  m->ProcessSounds();  // frees the ended line
  m->ProcessSounds();  // the next one takes the buffer
  EXPECT_TRUE(m->IsNarratorSpeaking());
  EXPECT_EQ(m->bufferQueue.size, 2);
}

// The hooks are captureless lambdas converted to function pointers, so they report through these
// globals.
Thing* g_staticFor = nullptr;
BBOOL g_red = 0;

// A line owned by a team thing calls startTeamStatic with that very thing, recovered from its key,
// and with red = 1. KillAllSounds then calls stopTeamStatic.
TEST_F(SpeechTest, SpecialistLineShowsStaticOnItsTeamCircle) {
  putBank("sgen.spe", 10, 3);
  Thing* t = &kal.team[0][2];
  t->player = 0;
  t->ttype = TT_PLS;
  SoundManager::startTeamStatic = [](Thing* th, BBOOL red) {
    g_staticFor = th;
    g_red = red;
  };
  SoundManager::stopTeamStatic = [](Thing*) { g_staticFor = nullptr; };
  testing::internal::CaptureStdout();
  m->Sound(t, "speech\\sgen004.wav", BSM_IMMEDIATE, 2, 0, 127, 100);
  m->ProcessSounds();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(g_staticFor, t) << "the owner key gives back the very thing";
  EXPECT_EQ(g_red, 1);
  m->KillAllSounds();
  EXPECT_EQ(g_staticFor, nullptr);
}

// The ambient voice has owner 1. It starts at 0 and fades in to the ambient volume, 60 after 60
// fade ticks. Choosing the same sample again does nothing, and a new sample starts a fade-out of
// the old one with its stop flag set.
TEST_F(SoundManagerTest, AmbientSoundCrossFades) {
  startSound();
  m->ChangeAmbientVolume(60);
  m->ChangeAmbientSample(S_LUSH);
  m->ProcessSounds();
  EXPECT_EQ(m->ambientSampleNum, S_LUSH);
  EXPECT_EQ(m->NumRequests(), 0) << "with no previous ambient voice the request is freed at once";
  SampleInfo* lush = m->GetSampleInfo(1, S_LUSH);
  ASSERT_NE(lush, nullptr);
  EXPECT_EQ(lush->SampleVolume, 0);
  EXPECT_EQ(lush->FadeState, 1);
  EXPECT_EQ(lush->FadeToVolume, 60);
  for (int i = 0; i < 60; ++i) {
    host->ticks += 5;
    pc::audio::serve();
  }
  EXPECT_EQ(lush->SampleVolume, 60);
  m->ChangeAmbientSample(S_LUSH);
  EXPECT_EQ(m->NumRequests(), 0);
  m->ChangeAmbientSample(S_DESERT);
  m->ProcessSounds();
  EXPECT_EQ(m->ambientSampleNum, S_DESERT);
  ASSERT_EQ(m->NumRequests(), 1) << "the request keeps the old voice until it has faded out";
  EXPECT_EQ(m->requests[0].sampleNum, S_LUSH);
  EXPECT_EQ(lush->FadeState, 2);
  EXPECT_EQ(lush->FadeStopFlag, 1);
  // A fade-out of 1 per tick from 60 reaches 0 in 60 ticks and ends on the next one, so 62 ticks
  // leave time to spare.
  for (int i = 0; i < 62; ++i) {
    host->ticks += 5;
    pc::audio::serve();
  }
  EXPECT_FALSE(IsSamplePlaying(1, S_LUSH, nullptr));
  m->ProcessSounds();
  EXPECT_EQ(m->NumRequests(), 0);
  m->SilenceAmbientSample();
  EXPECT_EQ(m->ambientSampleNum, 0);
}

// An ambient sample faded out (silenced, or left in a cross-fade) some fade ticks after it
// started. The new voice starts at 0 and rises by one a tick towards the ambient volume 50; a
// silence falls by two a tick, a cross-fade by one, and the voice ends the tick after it reaches 0.
struct EarlyFadeOut {
  int ticksAfterStart;      // fade ticks between the start and the fade-out
  int volume;               // the voice's volume then
  int silenceEndsAfter;     // fade ticks from the silence until the voice has ended
  int crossFadeEndsAfter;   // fade ticks from the cross-fade until the old voice has ended
};

class AmbientFadeOutTest : public SoundManagerTest, public ::testing::WithParamInterface<EarlyFadeOut> {
 public:
  // One fade tick: the host clock moves by 5, then the audio is served once.
  void fadeTicks(int n) {
    for (int i = 0; i < n; ++i) {
      host->ticks += 5;
      pc::audio::serve();
    }
  }
  // Counts the voices of owner 1 that still play, walking the library's sample-info array from
  // first to last inclusive and asking by handle.
  static int ambientVoicesPlaying() {
    int n = 0;
    for (SampleInfo* s = GetFirstSampleInfoStructure(); s <= GetLastSampleInfoStructure(); ++s)
      if (s->SourceID == 1 && IsSamplePlaying(0, 0, s->SampleHandle)) ++n;
    return n;
  }
  // Starts lush as the ambient sample and lets `ticks` fade ticks pass.
  void startLush(int ticks) {
    startSound();
    m->ChangeAmbientVolume(50);
    m->ChangeAmbientSample(S_LUSH);
    m->ProcessSounds();
    ASSERT_EQ(m->ambientSampleNum, S_LUSH);
    fadeTicks(ticks);
    // Starting from 0 and rising 1 per tick, the volume equals the ticks passed, up to 50. This
    // checks the case's volume field.
    ASSERT_EQ(m->GetSampleInfo(1, S_LUSH)->SampleVolume, GetParam().volume);
  }
  // The voice of (1, sample) sounds for `ticks` - 1 fade ticks more and has ended at the last.
  void expectEndsAfter(SampleID sample, int ticks) {
    // With `ticks` 0 the voice must already have ended when the fade-out starts, so only the final
    // checks run.
    if (ticks > 0) {
      fadeTicks(ticks - 1);
      EXPECT_TRUE(IsSamplePlaying(1, sample, nullptr)) << "still fading out " << ticks - 1 << " ticks on";
      fadeTicks(1);
    }
    EXPECT_FALSE(IsSamplePlaying(1, sample, nullptr)) << "ended " << ticks << " ticks on";
    // Sixty more ticks must not bring the voice back through a fade-in that was left running.
    fadeTicks(60);
    EXPECT_FALSE(IsSamplePlaying(1, sample, nullptr)) << "and never comes back";
  }
};

TEST_P(AmbientFadeOutTest, SilencedAmbientEndsAndItsSampleCanPlayAgainAlone) {
  const EarlyFadeOut c = GetParam();
  startLush(c.ticksAfterStart);
  m->SilenceAmbientSample();
  EXPECT_EQ(m->ambientSampleNum, 0);
  expectEndsAfter(S_LUSH, c.silenceEndsAfter);
  EXPECT_EQ(ambientVoicesPlaying(), 0);

  // The same sample is taken again and fades in as a new one.
  m->ProcessSounds();
  m->ChangeAmbientSample(S_LUSH);
  m->ProcessSounds();
  EXPECT_EQ(m->ambientSampleNum, S_LUSH);
  EXPECT_TRUE(IsSamplePlaying(1, S_LUSH, nullptr));
  fadeTicks(60);
  EXPECT_EQ(ambientVoicesPlaying(), 1);

  // A change then leaves one ambient voice, the new one at the ambient volume.
  m->ChangeAmbientSample(S_DESERT);
  m->ProcessSounds();
  fadeTicks(60);
  m->ProcessSounds();
  EXPECT_EQ(ambientVoicesPlaying(), 1);
  EXPECT_TRUE(IsSamplePlaying(1, S_DESERT, nullptr));
  EXPECT_EQ(m->GetSampleInfo(1, S_DESERT)->SampleVolume, 50);
  EXPECT_EQ(m->NumRequests(), 0);
}

TEST_P(AmbientFadeOutTest, AmbientLeftInACrossFadeEndsBesideTheNewOne) {
  const EarlyFadeOut c = GetParam();
  startLush(c.ticksAfterStart);
  m->ChangeAmbientSample(S_DESERT);
  m->ProcessSounds();
  EXPECT_EQ(m->ambientSampleNum, S_DESERT);
  expectEndsAfter(S_LUSH, c.crossFadeEndsAfter);
  m->ProcessSounds();
  EXPECT_EQ(m->NumRequests(), 0) << "the request that kept the old voice is freed once it has ended";
  EXPECT_EQ(ambientVoicesPlaying(), 1);
  EXPECT_EQ(m->GetSampleInfo(1, S_DESERT)->SampleVolume, 50);
}

// Silence: from v down by 2 a tick, ceil(v / 2) ticks to 0, one more to end; at 0 it ends at once.
// Cross-fade: by 1 a tick, v ticks to 0, one more to end. After 60 ticks the fade-in has stopped at 50.
INSTANTIATE_TEST_SUITE_P(TicksAfterStart, AmbientFadeOutTest,
                         ::testing::Values(EarlyFadeOut{0, 0, 0, 0}, EarlyFadeOut{1, 1, 2, 2},
                                           EarlyFadeOut{10, 10, 6, 11}, EarlyFadeOut{60, 50, 26, 51}),
                         [](const ::testing::TestParamInfo<EarlyFadeOut>& i) {
                           // Names each case after its start ticks. In Tick10, volume 10 takes
                           // ceil(10 / 2) = 5 ticks to 0 plus one to end (6) when silenced, and 10
                           // + 1 = 11 in a cross-fade. In Tick60, those are 25 + 1 and 50 + 1.
                           return "Tick" + std::to_string(i.param.ticksAfterStart);
                         });

// GetNext asserts the queue's size against MAX_QUEUEDBUFFERSOUNDS. A size of 5 is one more than
// the four waiting lines the queue test can reach, and EXPECT_DEATH checks the assertion's message
// in a child process.
TEST_F(SoundManagerTest, QueueAssertsItsSize) {
  SampleBufferQueue q{};
  q.size = 5;
  SoundRequest r{};
  EXPECT_DEATH(q.GetNext(r), "size <= MAX_QUEUEDBUFFERSOUNDS");
}

}  // namespace
