// The in-game screen's sound with the null audio device: the planet's CD track, the effects
// faded in from silence, a thing's sound in view reaching a voice, and what leaving the screen
// stops, pauses or keeps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "LIBRARY7/DOS/lqscreen.h"
#include "SOUNDLIB/sound.h"
#include "tests/SOUNDLIB/null_sound.h"
#include "kal/core/config.h"
#include "kal/state/kalgame.h"
#include "kal/display/mapdisplay.h"
#include "kal/screens/options.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/smemory.h"
#include "kal/sound/soundmanager.h"
#include "kal/screens/requester.h"
#include "planetside_fixture.h"
#include "tests/support/placeholder_data.h"


namespace {

class PlanetsideSoundTest : public screenstest::PlanetsideScreenTest {
 protected:
  void SetUp() override {
    PlanetsideScreenTest::SetUp();
    if (HasFatalFailure()) return;
    snd.Reset();
    soundtest::selectNullSound();
    ASSERT_TRUE(testsupport::writeSoundData(root));
    testing::internal::CaptureStdout();
    soundtest::startDigitalSound();
    // The game's bank, as the planet generation and a loaded game leave it.
    const UBYTE loaded = LoadSounds(0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(loaded, 0);
    ASSERT_EQ(_CurrentSoundBank, 0);
    ASSERT_GT(_NumberOfSamples, 0);
    keptSfx = config.sound.sfxVolume;
    config.sound.sfxVolume = 100;
    control.Flags.Set(GF_MUSIC_ON);
    // The screen runs without the map view here: the view's state says it shows explored ground.
    mapDisplay.exploredTerrainInView = 1;
    kal.players[0].techLevel = 7;
    // No help shown yet, whatever an earlier test in this process opened.
    std::memset(kal.evHelp.eventLog, 0, sizeof kal.evHelp.eventLog);
    ifcPls.ResetForNewGame();
  }
  void TearDown() override {
    if (currentIFC == &ifcPls) ifcPls.PullOut();
    ifcPls.ResetForNewGame();
    config.sound.sfxVolume = keptSfx;
    mapDisplay.exploredTerrainInView = 0;
    kal.players[0].techLevel = 0;
    snd.Reset();
    ResetSoundLibrary();
    LqMemoryReset();
    PlanetsideScreenTest::TearDown();
  }
  SLONG keptSfx = 0;
};

TEST_F(PlanetsideSoundTest, ANewGamePlaysItsTechLevelsTrackAndFadesTheEffectsIn) {
  ifcPls.PlugIn();
  // Tech level 7: track 7 mod 3 + 2.
  EXPECT_EQ(snd.playingCDTrack, 3);
  EXPECT_EQ(GetCurrentSoundMasterVolume(), 0);
  EXPECT_EQ(snd.ambientSampleVolume, 50);
  ifcPls.Update();
  EXPECT_EQ(GetCurrentSoundMasterVolume(), 1);
  for (int i = 0; i < 120; ++i) ifcPls.Update();
  EXPECT_EQ(GetCurrentSoundMasterVolume(), 100);  // up to the configured volume, never past it
}

TEST_F(PlanetsideSoundTest, MusicSwitchedOffStartsNoTrack) {
  control.Flags.Clear(GF_MUSIC_ON);
  ifcPls.PlugIn();
  EXPECT_EQ(snd.playingCDTrack, 0);
}

TEST_F(PlanetsideSoundTest, AThingsSoundInViewReachesAVoice) {
  control.Flags.Set(GF_GAME_START);
  ifcPls.PlugIn();
  Creature& c = kal.creatures[0];
  c.loc = mapDisplay.center;
  c.player = 0;
  snd.Sound(&c, S_TREEHIT, 2, 0, 127, 100);
  ASSERT_EQ(snd.NumRequests(), 1);
  snd.ProcessSounds();  // the frame's pass hands the request to a voice
  SampleInfo* v = snd.GetSampleInfo(reinterpret_cast<SoundSourceID>(&c), S_TREEHIT);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->SampleNumber, S_TREEHIT);
  // Leaving for another screen stops the music and every sound.
  IFCBase::plugIn = &ifcTitle;
  ifcPls.PullOut();
  EXPECT_EQ(snd.playingCDTrack, 0);
  EXPECT_EQ(snd.NumRequests(), 0);
}

// The target flag of an order: a specialist answers over the radio, a creature does not.
TEST_F(PlanetsideSoundTest, ASpecialistOrderedToAPointAnswersOverTheRadio) {
  control.Flags.Set(GF_GAME_START);
  ifcPls.PlugIn();
  PlSpec& s = kal.team[0][0];
  s.Thing::Init(TT_PLS, mapDisplay.center, 0, 0);
  Creature& c = kal.creatures[0];
  c.Thing::Init(TT_CREATURE, mapDisplay.center, 0, 0);
  ifcPls.TgtFlagEffect(XY(0x1000, 0x1000), &c);
  EXPECT_EQ(snd.NumRequests(), 0);
  ifcPls.TgtFlagEffect(XY(0x1000, 0x1000), &s);
  ASSERT_EQ(snd.NumRequests(), 1);
  EXPECT_EQ(snd.requests[0].sampleNum, S_RADIO);
  EXPECT_EQ(ifcPls.tgtFlagXY, XY(0x1000, 0x1000));
  snd.KillAllSounds();
  s.Invalidate();
  c.Invalidate();
}

// The help button turned on says its line; turned off it says nothing.
TEST_F(PlanetsideSoundTest, TheHelpButtonSpeaksWhenTurnedOn) {
  control.Flags.Set(GF_GAME_START);
  ifcPls.PlugIn();
  ifcPls.PanelGadget(PLGD_HELP, 0, 0);
  ASSERT_EQ(ifcPls.helpState, 1);
  // The line, then the click of the help box that opens the first time.
  ASSERT_EQ(snd.NumRequests(), 2);
  EXPECT_EQ(snd.requests[0].sampleNum, S_SPEECH);
  EXPECT_EQ(snd.requests[1].sampleNum, S_BUTTON5);
  request.Invalidate();
  snd.KillAllSounds();
  ifcPls.PanelGadget(PLGD_HELP, 0, 0);
  EXPECT_EQ(ifcPls.helpState, 0);
  EXPECT_EQ(snd.NumRequests(), 0);
}

TEST_F(PlanetsideSoundTest, TheOptionsScreenPausesTheTrackAndTheReturnKeepsIt) {
  ifcPls.PlugIn();
  ASSERT_EQ(snd.playingCDTrack, 3);
  IFCBase::plugIn = &ifcOptions;
  ifcPls.PullOut();
  EXPECT_EQ(snd.playingCDTrack, 3);
  kal.players[0].techLevel = 8;  // a new track would be 4
  IFCBase::plugIn = &ifcPls;
  ifcPls.PlugIn();
  EXPECT_EQ(snd.playingCDTrack, 3);
}

}  // namespace

namespace {

class PaletteSoundTest : public PlanetsideSoundTest {
 protected:
  void TearDown() override {
    kal.team[0][0].Invalidate();
    kal.players[0].teamNum = 0;
    kal.players[0].theShip.crew[0] = Specialist{};
    kal.players[0].theBase = TheBase{};
    PlanetsideSoundTest::TearDown();
  }
  std::vector<SWORD> Heard() const {
    std::vector<SWORD> out;
    for (UBYTE i = 0; i < snd.NumRequests(); ++i) out.push_back(SWORD(snd.requests[i].sampleNum));
    return out;
  }
  bool HeardOnly(SampleID s) const { return Heard() == std::vector<SWORD>{SWORD(s)}; }
};

// The architect's palette: it slides out with S_WINOPEN and back with S_WINEND; an entry the base
// cannot afford buzzes (S_BUTTON6), choosing clicks S_BUTTON4 and unchoosing S_BUTTON3.
TEST_F(PaletteSoundTest, ThePaletteSlidesAndChoosesWithItsSounds) {
  control.Flags.Set(GF_GAME_START);
  ifcPls.PlugIn();
  ifcPls.actionPalette = PaletteSelector{};
  std::memset(kal.evHelp.eventLog, 0, sizeof kal.evHelp.eventLog);
  Specialist& crew = kal.players[0].theShip.crew[0];
  std::strcpy(crew.name, "Ada");
  crew.specClass = CLASS_ARCHITECT;
  crew.ability = 50;
  PlSpec& ada = kal.team[0][0];
  ada.Thing::Init(TT_PLS, mapDisplay.center, 0, 0);
  ada.crewIDX = 0;
  ada.ifc = PLSInterface{};
  kal.players[0].teamIDX[0] = 0;
  kal.players[0].teamNum = 1;
  TheBase& base = kal.players[0].theBase;
  base.builtStuff[BCID_MINE] = 1;  // a mine (650 for this architect) and a power station (300)
  base.goop = 649;
  ifcPls.SelectCircle(0);
  const std::vector<SWORD> opened = Heard();
  EXPECT_NE(std::find(opened.begin(), opened.end(), SWORD(S_WINOPEN)), opened.end());
  snd.KillAllSounds();
  PaletteSelector& palette = ifcPls.actionPalette;
  for (int i = 0; i < 3; ++i) palette.Update(-1, 0);
  ASSERT_TRUE(palette.open);
  EXPECT_EQ(snd.NumRequests(), 0) << "sliding out makes no further sound";
  MyGActivate = MYGA_LEFT;
  palette.Update(PLGD_PPALETTE, 216);
  EXPECT_TRUE(HeardOnly(S_BUTTON6));
  snd.KillAllSounds();
  palette.Update(PLGD_PPALETTE, 248);
  // The power station's help opens (its box clicks), then the choice clicks.
  EXPECT_EQ(Heard(), (std::vector<SWORD>{S_BUTTON5, S_BUTTON4}));
  EXPECT_TRUE(kal.evHelp.eventLog[buildingHelp[BCID_POWERSTATION][0]]);
  request.Invalidate();
  snd.KillAllSounds();
  palette.Update(PLGD_PPALETTE, 248);
  EXPECT_TRUE(HeardOnly(S_BUTTON3));
  snd.KillAllSounds();
  MyGActivate = 0;
  palette.Close();
  palette.Update(-1, 0);
  EXPECT_TRUE(HeardOnly(S_WINEND));
  snd.KillAllSounds();
}

// Choosing a member makes him speak his acknowledgement.
TEST_F(PaletteSoundTest, AChosenMemberAnswers) {
  control.Flags.Set(GF_GAME_START);
  ifcPls.PlugIn();
  Specialist& crew = kal.players[0].theShip.crew[0];
  std::strcpy(crew.name, "Sol");
  crew.specClass = CLASS_SCIENTIST;
  PlSpec& sol = kal.team[0][0];
  sol.Thing::Init(TT_PLS, mapDisplay.center, 0, 0);
  sol.crewIDX = 0;
  kal.players[0].teamIDX[0] = 0;
  kal.players[0].teamNum = 1;
  ifcPls.SelectCircle(0);
  const std::vector<SWORD> heard = Heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), SWORD(S_SPEECH)), heard.end());
  snd.KillAllSounds();
}

}  // namespace
