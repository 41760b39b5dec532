// Ethereal visits: the countdown, saucers and their probes, judgement, the monolith and every kind
// of punishment.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/state/screenhooks.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "kal/sound/soundmanager.h"
#include "tests/kal/sound/spoken_once.h"
#include "tests/kal/world/fixtures.h"

using fixtures::V;

namespace {

class EtherealTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld(9);
    fixtures::FlatLand(1024);
    control.NoPlayers = 1;
    kal.planet.etherealVisit = 300;
    kal.planet.etherealBadLimit = 1000;
    kal.planet.etherealBonusMono = 50;
    kal.players[0].dropSite = At(40, 40);
  }
  static XY At(SLONG tx, SLONG ty) { return XY(tx * 256 + 128, ty * 256 + 128); }
  static Ethereal* Find(UBYTE type) {
    for (Ethereal& e : kal.ethereals)
      if (e.Valid() && e.type == type) return &e;
    return nullptr;
  }
  struct Trace {
    std::vector<UBYTE> saucer, putt;
  };
  // Runs turns until no Ethereal is left (or `turns` pass), recording the modes each goes through.
  static Trace Visit(SLONG turns) {
    Trace tr;
    for (SLONG i = 0; i < turns; ++i) {
      Ethereal::UpdateAll();
      Effect::UpdateAll();
      ++control.Turn;
      if (Ethereal* s = Find(ET_SAUCER))
        if (tr.saucer.empty() || tr.saucer.back() != s->mode) tr.saucer.push_back(s->mode);
      if (Ethereal* p = Find(ET_PUTT))
        if (tr.putt.empty() || tr.putt.back() != p->mode) tr.putt.push_back(p->mode);
      if (!tr.saucer.empty() && kal.numEthereals == 0) break;
    }
    return tr;
  }
};

TEST_F(EtherealTest, AGoodPlayerIsVisitedOverItsDropSiteAndGetsAMonolith) {
  kal.etherealVisit = 1;
  kal.players[0].ePointsGoodBad = 50;  // exactly the bonus
  const Trace tr = Visit(20000);
  EXPECT_EQ(tr.saucer, (std::vector<UBYTE>{ETSM_ENTRY, ETSM_WAITING, ETSM_MONOMAKE, ETSM_WAITINGTOGO, ETSM_EXIT}));
  // No zone is active: the probe passes through zone mode on the turn it leaves the base.
  EXPECT_EQ(tr.putt, (std::vector<UBYTE>{ETPM_ENTRY, ETPM_BASE, ETPM_EXIT}));
  EXPECT_EQ(V(kal.numEthereals), 0);
  EXPECT_EQ(V(kal.players[0].ePointsGoodBad), 0);
  SLONG monoliths = 0;
  for (Effect& e : kal.effects) monoliths += e.Valid() && e.type == EF_MONOLITH;
  EXPECT_EQ(monoliths, 1);
  // With no Ethereal left the next visit is counted down from the level's interval.
  Ethereal::UpdateAll();
  EXPECT_EQ(V(kal.etherealVisit), 300);
}

// The probe stays at an active zone, watching it, until the zone has nothing left to give.
TEST_F(EtherealTest, TheProbeWatchesAZoneUntilItIsExhausted) {
  EtherealZone& z = kal.ezHandler.eZones[1];
  z.loc = At(50, 40);
  z.type = 1;
  z.totalPoints = z.pointsRemaining = 100;
  kal.ezHandler.numZones = 2;
  Ethereal* p = Ethereal::Create(ET_PUTT, At(40, 40), At(40, 40).AltAt() + 4800, 0);
  p->mode = ETPM_ZONES;
  p->phase = 0;
  ASSERT_TRUE(p->GetNextPuttTarget());
  EXPECT_EQ(V(p->phase), 2);
  EXPECT_TRUE(p->targetXY == z.loc);
  for (int i = 0; i < 3000 && p->pixCount < 1; ++i, ++control.Turn) p->Update();
  ASSERT_GT(V(p->pixCount), 0);
  EXPECT_EQ(V(z.etherealsWatching), 1);
  // Zone 0, where the search began, has nothing to give; the probe watches zone 1.
  p->Update();
  EXPECT_EQ(V(p->mode), ETPM_ZONES);
  z.Exhaust();
  p->Update();
  EXPECT_EQ(V(z.etherealsWatching), 0);
  EXPECT_EQ(V(p->mode), ETPM_EXIT);
}

TEST_F(EtherealTest, TheSaucerComesOverTheDropSite) {
  snd.Reset();
  localPlayer = 0;
  kal.etherealVisit = 1;
  Ethereal::UpdateAll();
  // The arrival is announced on this machine by the warning sample (and the narration, queued).
  EXPECT_NE(snd.GetSoundReq(SoundManager::PlayerKey(0), S_WARNING), nullptr);
  snd.Reset();
  Ethereal* s = Find(ET_SAUCER);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->loc == At(40, 40));
  EXPECT_EQ(V(s->mode), ETSM_ENTRY);
  EXPECT_EQ(V(kal.numEthereals), 1);
}

// A saucer that finds its player in debt announces the punishment only when nothing else is
// being said: from seed 1 the draw 230 % 10 = 0 (not above 4) picks "misc07".
TEST_F(EtherealTest, ThePunishmentIsAnnouncedOnlyWhenNothingIsSpoken) {
  localPlayer = 0;
  auto judge = [] {
    Ethereal* s = Ethereal::Create(ET_SAUCER, At(40, 40), At(40, 40).AltAt() + 16000, 0);
    s->mode = ETSM_WAITING;
    s->phase = 1;  // its probe is back
    kal.players[0].ePointsGoodBad = -10;
    control.Seed = 1;
    s->Update();
    EXPECT_EQ(V(s->mode), ETSM_PUNISH);
    s->Free();
  };
  soundtest::ExpectSaidOnlyWhenQuiet("speech\\misc07.wav", judge);
}

// The countdown reaching 0 with no player left in the game makes no saucer: with no Ethereal
// about, the next visit is scheduled on the same turn.
TEST_F(EtherealTest, ACountdownEndingWithoutSaucersStartsAgainAtOnce) {
  kal.players[0].dead = 1;
  kal.etherealVisit = 1;
  Ethereal::UpdateAll();
  EXPECT_EQ(V(kal.numEthereals), 0);
  EXPECT_EQ(V(kal.etherealVisit), 300);
}

TEST_F(EtherealTest, ALevelWithoutVisitsSchedulesNone) {
  kal.planet.etherealVisit = 0;
  for (int i = 0; i < 5; ++i) Ethereal::UpdateAll();
  EXPECT_EQ(V(kal.etherealVisit), 0);
  EXPECT_EQ(V(kal.numEthereals), 0);
}

// Level 25 (-100 of 1000): only the punishments of cost 16 may be drawn; level 256 allows all.
TEST_F(EtherealTest, TheBadnessLevelBoundsThePunishmentsDrawn) {
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(20, 20), 30000, 0);
  kal.players[0].ePointsGoodBad = -100;
  for (int i = 0; i < 200; ++i) {
    const UBYTE p = s->SelectPunishment();
    EXPECT_TRUE(p == ETP_POTSHOTS || p == ETP_FIRE || p == ETP_NATURALIZE) << int(p);
  }
  kal.players[0].ePointsGoodBad = -1000;
  BBOOL seen[MAX_ETHEREAL_PUNISHMENTS] = {};
  for (int i = 0; i < 400; ++i) seen[s->SelectPunishment()] = 1;
  for (UBYTE p = 1; p < MAX_ETHEREAL_PUNISHMENTS; ++p) EXPECT_TRUE(seen[p]) << int(p);
  kal.players[0].ePointsGoodBad = -10;  // level 2
  EXPECT_EQ(s->SelectPunishment(), ETP_POTSHOTS);
  kal.players[0].ePointsGoodBad = 0;
  EXPECT_EQ(s->SelectPunishment(), ETP_NONE);
  // The level is worked out in 64 bits.
  kal.planet.etherealBadLimit = 1;
  kal.players[0].ePointsGoodBad = -2000000000;
  EXPECT_EQ(s->SelectPunishment() != ETP_NONE, true);
}

TEST_F(EtherealTest, AbsolvingAnAbductionNeverLiftsTheBalanceAboveNothing) {
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(20, 20), 30000, 0);
  s->punishment = ETP_ABDUCT;
  s->phase = 5;
  kal.players[0].ePointsGoodBad = -1000;
  s->AbsolveBad();
  EXPECT_EQ(V(kal.players[0].ePointsGoodBad), -125);  // + 1000 * 224 / 256 = 875
  EXPECT_EQ(V(s->phase), 0);
  s->AbsolveBad();
  EXPECT_EQ(V(kal.players[0].ePointsGoodBad), 0);
}

// The only turret in slot 63, the walk starting at slot 0 going down: one step reaches it.
TEST_F(EtherealTest, PunishBuildingsGoesForATurretAndDestroysIt) {
  TheBase& base = kal.players[0].theBase;
  Building* farm = base.AddNewBuilding(BCID_FARM, At(30, 30));
  farm->Build(0, 1);
  Building* turret = &kal.buildings[0][63];
  turret->Init(0, BCID_TURRET, At(34, 30));
  At(34, 30).GridtileAt()->Add(turret);
  base.numBuildings = 2;
  turret->Build(0, 1);
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(32, 30), At(32, 30).AltAt() + 16000, 0);
  s->mode = ETSM_PUNISH;
  s->punishment = ETP_BUILDING;
  s->phase = 1;
  kal.players[0].ePointsGoodBad = -500;
  s->PunishBuildings();
  EXPECT_TRUE(s->target == turret);
  EXPECT_EQ(V(s->phase), 2);
  for (int i = 0; i < 5000 && s->phase != 0; ++i, ++control.Turn) {
    s->Update();
    Effect::UpdateAll();
    if (s->mode != ETSM_PUNISH) break;
  }
  EXPECT_FALSE(turret->Valid());
  EXPECT_TRUE(farm->Valid());
  EXPECT_EQ(V(kal.players[0].ePointsGoodBad), -500 + 437);  // 1000 * 112 / 256
}

// The count of turrets may be wrong: the walk goes once round and takes the first building met.
TEST_F(EtherealTest, PunishBuildingsTrustsNoWrongTurretCount) {
  TheBase& base = kal.players[0].theBase;
  Building* farm = base.AddNewBuilding(BCID_FARM, At(30, 30));
  farm->Build(0, 1);
  base.builtStuff[BCID_TURRET] = 1;
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(32, 30), 30000, 0);
  s->phase = 1;
  s->PunishBuildings();
  EXPECT_TRUE(s->target == farm);
  EXPECT_EQ(V(s->phase), 2);
  farm->Free();
  s->phase = 1;
  s->PunishBuildings();
  EXPECT_EQ(V(s->phase), 0);
}

TEST_F(EtherealTest, PotshotsWithNoTargetGiveUpWithoutForgiving) {
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(32, 30), 30000, 0);
  s->punishment = ETP_POTSHOTS;
  s->phase = 1;
  kal.players[0].ePointsGoodBad = -100;
  s->PunishPotshots();
  EXPECT_EQ(V(s->phase), 0);
  EXPECT_EQ(V(kal.players[0].ePointsGoodBad), -100);
}

TEST_F(EtherealTest, PotshotsFireAtABuildingAndForgiveSixteenParts) {
  Building* farm = kal.players[0].theBase.AddNewBuilding(BCID_FARM, At(30, 30));
  farm->Build(0, 1);
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(30, 30), At(30, 30).AltAt() + 16000, 0);
  s->mode = ETSM_PUNISH;
  s->punishment = ETP_FIRE;
  s->phase = 1;
  kal.players[0].ePointsGoodBad = -100;
  s->PunishPotshots();
  EXPECT_TRUE(s->target == farm);
  EXPECT_EQ(V(s->pixCount), 30);
  SLONG shots = 0;
  for (int i = 0; i < 3000 && s->phase != 0; ++i, ++control.Turn) s->Update();
  for (Effect& e : kal.effects) shots += e.Valid() && e.type == EF_TURRET_SHOT_3;
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(V(kal.players[0].ePointsGoodBad), -100 + 62);  // 1000 * 16 / 256
}

TEST_F(EtherealTest, AnAbductedSpecialistIsLiftedAndLost) {
  Player& pl = kal.players[0];
  PlSpec& m = kal.team[0][0];
  m.Thing::Init(TT_PLS, At(30, 30), 0, 0);
  m.flags = PLSF_ON_PLANET;
  m.crewIDX = 0;
  At(30, 30).GridtileAt()->Add(&m);
  pl.teamNum = 1;
  pl.teamIDX[0] = 0;
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(30, 30), At(30, 30).AltAt() + 16000, 0);
  s->mode = ETSM_PUNISH;
  s->punishment = ETP_ABDUCT;
  s->phase = 1;
  pl.ePointsGoodBad = -1000;
  s->PunishAbduct();
  EXPECT_TRUE(s->target == &m);
  EXPECT_EQ(V(s->phase), 2);
  std::vector<SBYTE> phases{s->phase};
  for (int i = 0; i < 5000 && s->phase != 0; ++i, ++control.Turn) {
    s->Update();
    if (s->phase != phases.back()) phases.push_back(s->phase);
  }
  EXPECT_EQ(phases, (std::vector<SBYTE>{2, 3, 4, 5, 0}));
  EXPECT_EQ(V(pl.ePointsGoodBad), -125);
}

// A saucer about to punish: alone, the left Shift key held makes the punishment an abduction and
// the right one (without the left) the destruction of a building; in a network game the keys of
// one machine change nothing, and a player with nothing to pay for is not punished whatever is
// held. A balance of -50 against the limit 1000 is level 12, below 16: potshots with no draw.
TEST_F(EtherealTest, HeldShiftKeysChooseThePunishmentOnlyInAGameAlone) {
  const auto saved = screenHooks.keyHeld;
  screenHooks.keyHeld = [](UBYTE k) -> BBOOL { return _lqKeyOn[k] != 0; };
  const struct {
    const char* what;
    BBOOL network, left, right;
    SLONG balance;
    UBYTE punishment;  // ETP_NONE: none, the saucer waits to go
  } cases[] = {
      {"alone, no key", 0, 0, 0, -50, ETP_POTSHOTS},
      {"alone, left Shift", 0, 1, 0, -50, ETP_ABDUCT},
      {"alone, right Shift", 0, 0, 1, -50, ETP_BUILDING},
      {"alone, both", 0, 1, 1, -50, ETP_ABDUCT},
      {"alone, both, nothing owed", 0, 1, 1, 0, ETP_NONE},
      {"network, left Shift", 1, 1, 0, -50, ETP_POTSHOTS},
      {"network, right Shift", 1, 0, 1, -50, ETP_POTSHOTS},
  };
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(20, 20), 30000, 0);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    runFlags.Network = k.network;
    _lqKeyOn[0x2A] = k.left;
    _lqKeyOn[0x36] = k.right;
    kal.players[0].ePointsGoodBad = k.balance;
    s->mode = ETSM_PUNISH;
    s->phase = 0;
    s->punishment = ETP_NONE;
    const ULONG draws = control.RndCount;
    s->Update();
    EXPECT_EQ(V(control.RndCount), draws);
    EXPECT_EQ(V(s->punishment), k.punishment);
    EXPECT_EQ(V(s->phase), k.punishment == ETP_NONE ? 0 : 1);
    EXPECT_EQ(V(s->mode), k.punishment == ETP_NONE ? ETSM_WAITINGTOGO : ETSM_PUNISH);
  }
  runFlags.Network = 0;
  _lqKeyOn[0x2A] = 0;
  _lqKeyOn[0x36] = 0;
  screenHooks.keyHeld = saved;
}

// When every saucer waits to go, each leaves: acceleration (0, 0, 640), undriven, heading
// rnd(128) * 16 and pitch rnd(128). From seed 1 the draws are 0xE62D >> 8 = 230 % 128 = 102
// (heading 1632) and 0xE3E9 >> 8 = 227 % 128 = 99. A flight it was still on (a punishment given
// up on the way) is left as it was.
TEST_F(EtherealTest, ALeavingSaucerClimbsOnTheDrawnHeadingAndPitch) {
  Ethereal* s = Ethereal::Create(ET_SAUCER, At(40, 40), At(40, 40).AltAt() + 30000, 0);
  s->mode = ETSM_WAITINGTOGO;
  s->SetMoveToTgtWithAlt(At(80, 80), 12800);
  s->setSpeed = s->MaxMoveSpeed();
  control.Seed = 1;
  s->Update();
  EXPECT_EQ(V(s->mode), ETSM_EXIT);
  EXPECT_EQ(V(s->acc.dx), 0);
  EXPECT_EQ(V(s->acc.dy), 0);
  EXPECT_EQ(V(s->acc.dz), 640);
  EXPECT_EQ(V(s->setSpeed), -1);
  EXPECT_EQ(V(s->desiredAngle), 1632);
  EXPECT_EQ(V(s->DesiredAngleZ()), 99);
  EXPECT_TRUE(s->IsMovingToTgt());
}

TEST_F(EtherealTest, EightEtherealsAreTheMost) {
  for (int i = 0; i < MAX_ETHEREALS; ++i) ASSERT_NE(Ethereal::Create(ET_SAUCER, At(20, 20), 30000, 0), nullptr);
  EXPECT_EQ(Ethereal::Create(ET_SAUCER, At(20, 20), 30000, 0), nullptr);
}

// A returning probe (a saved game may hold one) whose saucer is gone has nothing to fly to: it
// leaves the game instead of stopping it; a saucer of another player is no mothership.
TEST_F(EtherealTest, AReturningProbeWithoutItsSaucerLeaves) {
  control.NoPlayers = 2;
  kal.players[1].dropSite = At(60, 60);
  Ethereal* other = Ethereal::Create(ET_SAUCER, At(60, 60), 30000, 1);
  ASSERT_NE(other, nullptr);
  other->mode = ETSM_WAITING;
  Ethereal* putt = Ethereal::Create(ET_PUTT, At(40, 40), 6000, 0);
  ASSERT_NE(putt, nullptr);
  putt->mode = ETPM_EXIT;
  putt->phase = 0;
  Ethereal::UpdateAll();
  EXPECT_FALSE(putt->Valid());
  EXPECT_EQ(V(kal.numEthereals), 1);
  EXPECT_EQ(V(other->phase), 0);
}

}  // namespace
