// Tests of the Thing tree: initialisation, the 31-byte Thing part and every class's save record,
// handles, turn toggles, owner colours, explosion sprays and aiming.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "tests/kal/world/fixtures.h"

namespace {

// Fixture that resets the world and lays flat land before each test, so every thing placed here
// stands on the same ground height (600 for the creature in the Init test).
class ThingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::ResetWorld();
    fixtures::FlatLand(300);
  }
};

// A record of distinctive bytes with the pointer slots set, read into a thing and written back:
// every byte returns except the drawing bits of tflags (0x001c), the shade (32) and the pointer
// slots (zero).
template <typename T>
void RoundTrip(T& t, std::vector<ULONG> pointerSlots) {
  // The bytes i * 7 + 3 differ from their neighbours, so a field read or written at the wrong
  // offset shows up in the comparison.
  std::vector<UBYTE> in(T::RECORD_SIZE);
  for (size_t i = 0; i < in.size(); ++i) in[i] = UBYTE(i * 7 + 3);
  // Byte 6 holds the thing type, as the offsets test confirms, so the record is stamped with the
  // class's own type.
  in[6] = T::THING_TYPE;
  // Setting every bit of the low tflags byte makes the cleared drawing bits visible: 0xff comes
  // back as 0xe3.
  in[21] = 0xff;  // tflags low byte
  const UBYTE* r = in.data();
  t.Read(r);
  // Read must advance the cursor by exactly RECORD_SIZE bytes.
  EXPECT_EQ(r, in.data() + in.size());
  // Eight guard bytes of 0xee past the record catch a Write that runs beyond RECORD_SIZE.
  std::vector<UBYTE> out(T::RECORD_SIZE + 8, 0xee);
  UBYTE* w = out.data();
  t.Write(w);
  ASSERT_EQ(w, out.data() + T::RECORD_SIZE);
  EXPECT_EQ(out[T::RECORD_SIZE], 0xee);
  std::vector<UBYTE> expect = in;
  expect[21] = UBYTE(0xff & ~0x1c);
  expect[23] = 32;
  // Each pointer slot is four bytes wide and is written as zero rather than as the address it
  // holds.
  for (ULONG at : pointerSlots)
    for (ULONG k = 0; k < 4; ++k) expect[at + k] = 0;
  // The guard bytes are dropped before the record is compared with the expected bytes.
  out.resize(T::RECORD_SIZE);
  EXPECT_EQ(out, expect);
}

// The pointer slots sit at offset 31 for plants and buildings and at 69 for effects; the other
// classes have none.
TEST_F(ThingTest, EveryClassWritesAndReadsItsRecordWithoutLoss) {
  RoundTrip(kal.creatures[5], {});
  RoundTrip(kal.plants[5], {31});
  RoundTrip(kal.team[1][2], {});
  RoundTrip(kal.buildings[2][3], {31});
  RoundTrip(kal.effects[5], {69});
  RoundTrip(kal.events[5], {});
  RoundTrip(kal.drones[5], {});
  RoundTrip(kal.ethereals[5], {});
}

TEST_F(ThingTest, RecordSizesMatchTheSaveFormat) {
  EXPECT_EQ(Creature::RECORD_SIZE, 116u);
  EXPECT_EQ(Plant::RECORD_SIZE, 41u);
  EXPECT_EQ(PlSpec::RECORD_SIZE, 140u);
  EXPECT_EQ(Building::RECORD_SIZE, 59u);
  EXPECT_EQ(Effect::RECORD_SIZE, 73u);
  EXPECT_EQ(Event::RECORD_SIZE, 41u);
  EXPECT_EQ(Drone::RECORD_SIZE, 89u);
  EXPECT_EQ(Ethereal::RECORD_SIZE, 94u);
}

template <typename T>
std::vector<UBYTE> Written(T& t) {
  // Unlike RoundTrip, this buffer has no guard bytes and is exactly one record long.
  std::vector<UBYTE> out(T::RECORD_SIZE);
  UBYTE* w = out.data();
  t.Write(w);
  return out;
}

// Reads a signed little-endian 16-bit value at the given offset, so the bytes 0xff 0xff read as
// -1.
SLONG Word(const std::vector<UBYTE>& b, size_t at) { return SWORD(b[at] | (b[at + 1] << 8)); }

TEST_F(ThingTest, FieldsLandAtTheirDocumentedOffsets) {
  Creature& c = kal.creatures[7];
  c.Init(TT_CREATURE, XY(1234, 5678), 2, 7, 900, Vector(100, 200, 300));
  c.state = CR_FIGHTING;
  c.frozen = 0x5a;
  c.mflags = 0x1234;
  c.moveTgt.idx = 0x0102;
  c.moveTgt.ttype = TT_PLANT;
  auto b = Written(c);
  EXPECT_EQ(b[6], TT_CREATURE);
  EXPECT_EQ(Word(b, 7), 1234);
  EXPECT_EQ(Word(b, 9), 5678);
  EXPECT_EQ(Word(b, 15), 7);
  EXPECT_EQ(b[24], 2);
  EXPECT_EQ(Word(b, 31), 900);               // altitude
  // Init gives a creature a mass of 16, even though the test never sets mass.
  EXPECT_EQ(Word(b, 35), 16);                // mass
  EXPECT_EQ(Word(b, 49), 100);               // vec.angle
  EXPECT_EQ(Word(b, 65), 0x1234);            // mflags
  EXPECT_EQ(Word(b, 72), 0x0102);            // moveTgt
  EXPECT_EQ(b[74], TT_PLANT);
  EXPECT_EQ(b[75], 1);                       // impassableBits
  EXPECT_EQ(b[86], CR_FIGHTING);
  EXPECT_EQ(b[115], 0x5a);

  Building& bd = kal.buildings[1][4];
  bd.Init(TT_BUILDING, XY(300, 400), 1, 68);
  bd.build = 777;
  bd.creatureMade = -1;
  bd.thingTgt.idx = 9;
  bd.thingTgt.ttype = TT_PLS;
  // Any non-null pointer will do here, because the frame slot is always written as zero.
  bd.oldFrame = reinterpret_cast<MyFrame*>(&bd);
  auto bb = Written(bd);
  EXPECT_EQ(Word(bb, 31), 0);  // the frame pointer slot
  EXPECT_EQ(Word(bb, 35), 777);
  EXPECT_EQ(Word(bb, 50), -1);
  EXPECT_EQ(Word(bb, 56), 9);
  EXPECT_EQ(bb[58], TT_PLS);

  PlSpec& p = kal.team[3][4];
  p.Init(TT_PLS, XY(1, 2), 3, 19, 0, zeroVector);
  p.crewIDX = 6;
  p.damagedBy.idx = 44;
  p.damagedBy.ttype = TT_CREATURE;
  p.ifc.submode = 14;
  p.ifc.builder.wreckSectorAt = 0x01020304;
  auto pb = Written(p);
  EXPECT_EQ(pb[108], 6);
  EXPECT_EQ(Word(pb, 115), 44);
  EXPECT_EQ(pb[118], 14);
  // wreckSectorAt 0x01020304 is stored low byte first, so 0x04 lands at offset 136 and 0x01 at
  // offset 139.
  EXPECT_EQ(pb[136], 4);  // the builder's last field, little-endian
  EXPECT_EQ(pb[139], 1);
}

TEST_F(ThingTest, LoadingClearsTheDrawingBitsAndTheShade) {
  Plant& p = kal.plants[2];
  p.Init(TT_PLANT, XY(700, 800), 4, 2);
  // 0x0014 lies inside the drawing mask 0x001c and is cleared on load, while 0x0100 survives.
  p.tflags = 0x0014 | 0x0100;
  p.shade = 5;
  auto b = Written(p);
  Plant& q = kal.plants[3];
  const UBYTE* r = b.data();
  q.Read(r);
  EXPECT_EQ(q.tflags, 0x0100);
  EXPECT_EQ(q.shade, 32);
  EXPECT_TRUE(q == &p);   // the comparison ignores the same bits
  q.loc.x = 701;
  // A failed comparison prints a report to stdout, and that report is expected to contain "==0".
  testing::internal::CaptureStdout();
  EXPECT_FALSE(q == &p);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("==0"), std::string::npos);
}

TEST_F(ThingTest, InitSetsUpAThingOnTheGround) {
  Creature& c = kal.creatures[1];
  c.mMs.fullDelayCount = 9;
  c.Init(TT_CREATURE, XY(2000, 3000), 1, 1, 5000, Vector(512, 512, 256));
  EXPECT_EQ(c.baseAlt, 600);
  EXPECT_EQ(c.altitude, 5000);
  EXPECT_EQ(c.shade, 49);
  EXPECT_EQ(c.mMs.delta, 1);
  // Init leaves the delay count alone while it resets delta to 1.
  EXPECT_EQ(c.mMs.fullDelayCount, 9);  // left as it was
  EXPECT_EQ(c.vel.dx, 256);
  EXPECT_EQ(c.vel.dy, 0);
  EXPECT_EQ(c.mass, 16);
  EXPECT_EQ(c.impassableBits, 1);
  EXPECT_FALSE(c.prev.Valid());
}

TEST_F(ThingTest, HandlesResolveIntoTheirArrays) {
  ThingIDX h;
  h.idx = 7;
  struct Case {
    ThingType t;
    Thing* want;
  } cases[] = {{TT_CREATURE, &kal.creatures[7]}, {TT_PLANT, &kal.plants[7]},     {TT_PLS, &kal.team[1][2]},
               {TT_BUILDING, &kal.buildings[0][7]}, {TT_EFFECT, &kal.effects[7]}, {TT_EVENT, &kal.events[7]},
               {TT_DRONE, &kal.drones[7]},        {TT_ETHEREAL, &kal.ethereals[7]}, {TT_PROBE, nullptr},
               {TT_INVALID, nullptr}};
  for (const Case& c : cases) {
    h.ttype = c.t;
    // Calls the handle's overloaded address operator, which resolves the type and index to a Thing
    // in the matching array.
    EXPECT_EQ(h.operator&(), c.want) << int(c.t);
  }
  h.ttype = TT_BUILDING;
  h.idx = 130;
  // Building handles index a two-level array: 7 maps to [0][7] and 130 maps to [2][2], that is 2 *
  // 64 + 2.
  EXPECT_EQ(h.operator&(), &kal.buildings[2][2]);
  h.idx = -1;
  EXPECT_EQ(h.operator&(), nullptr);
  EXPECT_EQ(h.IsBuilding(), nullptr);
  h.ttype = TT_ETHEREAL;
  h.idx = 8;  // one past the array
  EXPECT_EQ(h.operator&(), nullptr);
  kal.plants[9].Init(TT_PLANT, XY(0, 0), 4, 9);
  kal.creatures[9].Init(TT_CREATURE, XY(0, 0), 4, 9);
  // Assigning a pointer fills in both the index and the type of the handle.
  h = &kal.plants[9];
  EXPECT_EQ(h.idx, 9);
  EXPECT_EQ(h.ttype, TT_PLANT);
  EXPECT_TRUE(h == &kal.plants[9]);
  // Creature 9 has the same index as plant 9, so equality must compare the type as well as the
  // index.
  EXPECT_FALSE(h == &kal.creatures[9]);
}

TEST_F(ThingTest, TogglesSpreadWorkOverTurns) {
  Thing& a = kal.creatures[10];
  Thing& b = kal.creatures[11];
  a.idx = 10;
  b.idx = 11;
  std::vector<int> ta, tb, t4;
  for (ULONG turn = 0; turn < 8; ++turn) {
    control.Turn = turn;
    // TToggle follows the parity of idx + Turn, so things with neighbouring indexes do their work
    // on opposite turns.
    ta.push_back(a.TToggle());
    tb.push_back(b.TToggle());
    t4.push_back(a.TToggle4());
  }
  EXPECT_EQ(ta, (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(tb, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
  EXPECT_EQ(t4, (std::vector<int>{0, 1, 0, 0, 0, 1, 0, 0}));  // (10 + turn) & 3 == 3
}

TEST_F(ThingTest, OwnersHaveTheirColourBands) {
  Thing& t = kal.plants[0];
  const UBYTE want[5] = {192, 208, 224, 240, 0};
  for (UBYTE p = 0; p <= 4; ++p) {
    t.player = p;
    // Players 0 to 3 get colour bands 16 apart starting at 192, and player 4, the independent,
    // gets 0.
    EXPECT_EQ(t.BaseColor(), want[p]);
    EXPECT_EQ(t.IsIndy(), p == 4);
  }
}

TEST_F(ThingTest, ExplosionSpraysDrawThreeOrFourNumbersPerEffect) {
  Creature* c = fixtures::PlaceCreature(XY(3000, 3000));
  c->CreateEffectExplosion(EF_SMOKE, 0, 10, 10, 5);
  // Draws() is a running total: smoke makes 15 draws, and chop then adds 20 more.
  EXPECT_EQ(fixtures::Draws(), 15u);
  // Chips, timber and radiation draw nothing more when they are made.
  c->CreateEffectExplosion(EF_CHOP, 3, 10, 10, 5);
  EXPECT_EQ(fixtures::Draws(), 35u);
}

TEST_F(ThingTest, ShotsAimAtBuildingsGroundAndAtStandingCreatures) {
  Creature* shooter = fixtures::PlaceCreature(XY(3000, 3000));
  Building* b = fixtures::PlaceBuilding(1, BCID_TURRET, XY(5000, 3000));
  Vector v = shooter->PredictTargetShot(b, 1024, 64, 500);
  Vector want;
  // A building is aimed at from the shooter's altitude plus the 64 offset down to the building's
  // ground height, and the shot keeps the requested length of 1024.
  shooter->loc.AngleVectorTo(b->loc, want, shooter->altitude + 64, b->baseAlt);
  EXPECT_EQ(v.angle, want.angle);
  EXPECT_EQ(v.angleZ, want.angleZ);
  EXPECT_EQ(v.length, 1024);
  Creature* still = fixtures::PlaceCreature(XY(3000, 5000));
  v = shooter->PredictTargetShot(still, 1024, 0, 2000);
  // A creature that isn't moving is aimed at where it stands, at its current altitude.
  shooter->loc.AngleVectorTo(still->loc, want, shooter->altitude, still->altitude);
  EXPECT_EQ(v.angle, want.angle);
  EXPECT_EQ(v.angleZ, want.angleZ);
}

TEST_F(ThingTest, TheTargetAltitudeSharesTheTargetPoint) {
  Thing& t = kal.creatures[0];
  t.SetTgtAlt(-123456);
  EXPECT_EQ(t.TgtAlt(), -123456);
  // The 32-bit target altitude is split across tgt, with the low half in x and the high half in y,
  // so negative values survive the round trip.
  t.SetTgtAlt(0x12345678);
  EXPECT_EQ(t.tgt.x, 0x5678);
  EXPECT_EQ(t.tgt.y, 0x1234);
}

}  // namespace
