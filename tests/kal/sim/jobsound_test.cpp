// The lasting sounds of the specialists' work: the architect's rumble while a site is levelled and
// the scientist's study and heal beams play until they are stopped, and they stop when the work
// does. Every sample of the test bank lasts a tenth of a second, so a request that repeated it a
// fixed number of times would have ended long before the waits below.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SOUNDLIB/sound.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "kal/display/mapdisplay.h"
#include "kal/state/kalgame.h"
#include "kal/sim/species.h"
#include "kal/smemory.h"
#include "kal/sound/soundmanager.h"
#include "platform/drivers/ail.h"
#include "platform/pc.h"
#include "tests/kal/sim/team_fixture.h"
#include "tests/platform/test_machine.h"
#include "tests/support/temp_folder.h"
#include "tools/lib/sound_writer.h"


using teamfix::Centre;
using teamfix::Member;

namespace {

// The architect's build phases met here: walking to the site, and levelling it.
constexpr int kPhaseStart = 0;
constexpr int kPhaseLevelling = 1;

class JobSoundTest : public teamfix::TeamTest {
 protected:
  void SetUp() override {
    TeamTest::SetUp();
    ASSERT_TRUE(root_.valid());
    host_ = pctest::bootScripted(root_.str());
    soundtest::selectNullSound();
    const std::string ini = tools::digIni("T.DIG", "Test");
    put("sound/DIG.INI", std::vector<uint8_t>(ini.begin(), ini.end()));
    put("sound/T.DIG", {1});
    std::vector<tools::SoundDatBank> banks(1);
    const std::vector<uint8_t> tenth = tools::wavImage(std::vector<int16_t>(2205, 5000), 22050, 1, 16);
    std::vector<tools::SoundDatSample> samples;
    for (int i = 1; i <= 93; ++i) samples.push_back({"s.wav", tenth});
    banks[0][2] = samples;
    put("sound/SOUND.DAT", tools::soundDat(banks));
    soundtest::startDigitalSound();
    ASSERT_EQ(LoadSounds(0), 0);
    pc::audio::serve();
    snd.Reset();
    localPlayer = 0;
    savedView_ = mapDisplay.exploredTerrainInView;
    mapDisplay.exploredTerrainInView = 1;
    savedEar_ = mapDisplay.center;
    mapDisplay.center = Centre(32, 30);
  }
  void TearDown() override {
    snd.KillAllSounds();
    snd.Reset();
    mapDisplay.exploredTerrainInView = savedView_;
    mapDisplay.center = savedEar_;
    ResetSoundLibrary();
    LqMemoryReset();
    pc::shutdown();
    TeamTest::TearDown();
  }

  void put(const std::string& rel, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories((root_.path() / rel).parent_path());
    std::ofstream(root_.path() / rel, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Lets the sound library play on for n hundredths of a second.
  void Wait(int hundredths) {
    for (int i = 0; i < hundredths; i += 5) {
      host_->ticks += 5;
      pc::audio::serve();
    }
  }
  static bool Sounding(Thing* t, SampleID s) {
    return IsSamplePlaying(reinterpret_cast<SoundSourceID>(t), SWORD(s), nullptr);
  }
  static void MoveTo(MovingThing* t, XY to) {
    t->Tile()->Remove(t);
    t->loc = to;
    t->Tile()->Add(t);
  }

  pctest::ScriptedHost* host_ = nullptr;

 private:
  testsupport::TempFolder root_{"jobsound_"};
  BBOOL savedView_ = 0;
  XY savedEar_;
};

// A scientist beaming at his subject: the beam is asked for with the endless repeat (-1) and still
// sounds ten seconds later; each way of ending the beaming silences it on that turn.
TEST_F(JobSoundTest, AScientistsBeamSoundsUntilHeStopsBeaming) {
  struct Case {
    const char* what;
    UBYTE submode;
    SampleID beam;
    std::function<void(PlSpec*, Creature*)> end;
  };
  const Case cases[] = {
      {"the subject walks out of range", 0, S_RESEARCHBEAM,
       [](PlSpec* s, Creature* c) {
         MoveTo(c, c->loc + XY(2560, 0));
         s->DoScientist();
       }},
      {"he is stunned", 1, S_HEALBEAM, [](PlSpec* s, Creature*) { s->Damage(1, nullptr); }},
      {"the subject wakes from its stasis and is shot at again", 0, S_RESEARCHBEAM,
       [](PlSpec* s, Creature* c) {
         c->pixCount = 0;
         s->DoScientist();
       }},
  };
  SLONG row = 30;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // Each case on rows of its own, heard where it happens.
    row += 10;
    snd.KillAllSounds();
    snd.Reset();
    mapDisplay.center = Centre(30, row);
    control.Turn = 1;  // not a turn of the threat look-out
    PlSpec* s = Land(0, Member("Sci", RACE_HUMAN, CLASS_SCIENTIST, 50), Centre(30, row));
    ASSERT_NE(s, nullptr);
    Creature* c = fixtures::PlaceCreature(Centre(31, row), 0);
    c->species = CRS_FROG;
    c->maxHealth = 100;
    c->health = 10;
    c->state = CR_STASIS;  // held still by his stasis gun
    c->pixCount = 2000;
    s->mode = PLSM_SCIENTIST;
    s->ifc.go = 1;
    s->ifc.submode = k.submode;
    s->ifc.cowboy.studySpecies = CRS_FROG;
    s->ifc.thingTgt = c;
    s->DoScientist();
    const SoundRequest* r = snd.GetSoundReq(reinterpret_cast<SoundSourceID>(s), k.beam);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->loop, -1);
    EXPECT_EQ(r->type, 2);
    snd.ProcessSounds();
    ASSERT_TRUE(Sounding(s, k.beam));
    Wait(1000);
    EXPECT_TRUE(Sounding(s, k.beam));
    k.end(s, c);
    EXPECT_FALSE(Sounding(s, k.beam));
  }
}

// The architect's levelling rumbles on while the ground moves; when he is pushed 256 or more off
// his spot the levelling is given up and the rumble fades out (speed 4: a few ticks).
TEST_F(JobSoundTest, AnArchitectsRumbleLastsTheLevellingAndFadesWhenItIsGivenUp) {
  PlSpec* a = OrderArchitect(BCID_SOLAR);
  ASSERT_NE(a, nullptr);
  for (int turns = 0; turns < 4000 && a->ifc.builder.phase != kPhaseLevelling; ++turns) {
    PlSpec::UpdateAll();
    ++control.Turn;
  }
  ASSERT_EQ(a->ifc.builder.phase, kPhaseLevelling);
  const SoundRequest* r = snd.GetSoundReq(reinterpret_cast<SoundSourceID>(a), S_EARTHMOV);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->loop, -1);
  snd.ProcessSounds();
  ASSERT_TRUE(Sounding(a, S_EARTHMOV));
  Wait(1000);
  EXPECT_TRUE(Sounding(a, S_EARTHMOV));
  const UBYTE slot = UBYTE(a->ifc.builder.wreckSectorAt);
  ASSERT_TRUE(kal.topoMorpher.IsTopoGridValid(slot));
  MoveTo(a, a->tgt + XY(0, 257));
  a->DoBuilder();
  EXPECT_FALSE(kal.topoMorpher.IsTopoGridValid(slot));
  EXPECT_EQ(a->ifc.builder.phase, kPhaseStart);
  Wait(200);
  EXPECT_FALSE(Sounding(a, S_EARTHMOV));
}

}  // namespace
