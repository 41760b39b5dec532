// A small but complete game for the save tests.
#include "tests/kal/core/populate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kal/core/control.h"
#include "kal/state/savegame.h"
#include "tests/kal/world/fixtures.h"
#include "kal/computer/computer.h"

namespace savefix {

namespace {

// Turns a tile coordinate into the world coordinate of that tile's middle, with tiles 256 units
// wide: tile 50 gives 50*256+127 = 12927.
XY Centre(SLONG tx, SLONG ty) { return XY(tx * 256 + 127, ty * 256 + 127); }

template <typename T>
T& Link(T& t) {
  // Puts a thing that was set up with Init directly in a kal array onto the grid tile at its
  // location. It returns the same thing so that a call can be chained.
  t.loc.GridtileAt()->Add(&t);
  return t;
}

// Every record, used or free, is loaded with these.
void Normalise(Thing& t) {
  // The cast is needed because ~ promotes the flag mask to int. Only the TF_LOAD_CLEARED bits are
  // removed; every other flag is kept.
  t.shade = SHADE_NEUTRAL;
  t.tflags = UWORD(t.tflags & ~TF_LOAD_CLEARED);
}

}  // namespace

void Populate() {
  fixtures::ResetWorld(77);
  fixtures::FlatLand(600);
  fixtures::WaterRect(10, 10, 4, 4);
  // The topo morpher and the event-zone handler are cleared before their few entries are set
  // below, so every slot not named here is zero.
  kal.topoMorpher = TopoMorpher();
  std::memset(static_cast<void*>(&kal.ezHandler), 0, sizeof kal.ezHandler);
  std::strcpy(kal.saveName, "Test planet");
  std::strcpy(kal.planet.name, "Soltarix IV");
  kal.planet.stuff[0].type = STUFF_FOREST;
  kal.planet.stuff[0].loc = XY(3000, 4000);
  for (UBYTE i = 0; i < 4; ++i) kal.planet.specsWantedInTeam[i] = UBYTE(i + 2);
  kal.planet.specialistsAllowed = 7;
  kal.planet.etherealBadLimit = 1000;
  kal.planet.rescuedOnTurn = 4444;
  kal.planet.victoryFlags = 3;
  kal.ezHandler.eZones[0].type = STUFF_EZDINO;
  kal.ezHandler.eZones[0].linkTo = -1;
  kal.ezHandler.numZones = 1;
  kal.topoMorpher.topos[2].timer = 40;
  kal.topoMorpher.topos[2].width = 3;
  kal.topoMorpher.topos[2].height = 3;
  kal.topoMorpher.numTopos = 1;
  kal.evHelp.eventLog[5] = 1;

  Player& p0 = kal.players[0];
  p0.theShip.numCrew = 1;
  std::strcpy(p0.theShip.crew[0].name, "Ann");
  p0.theShip.crew[0].specClass = CLASS_FARMER;
  p0.theShip.crew[0].currentStrength = 50;
  // The rocket is invalidated for each of the four players.
  p0.theShip.rocket.Invalidate();
  p0.teamNum = 1;
  p0.teamIDX[0] = 0;
  p0.ePoints = 321;
  kal.players[1].computer = 1;
  kal.players[1].theShip.rocket.Invalidate();
  kal.players[2].theShip.rocket.Invalidate();
  kal.players[3].theShip.rocket.Invalidate();

  PlSpec& ann = kal.team[0][0];
  // Init must come before Link, because Link finds the tile through loc. Resync comes after
  // crewIDX is set.
  ann.Init(TT_PLS, Centre(50, 50), 0, 0, 1200, Vector(512, 512, 300));
  ann.mode = PLSM_WAITING;
  ann.crewIDX = 0;
  ann.Resync();
  Link(ann);

  const XY herd = Centre(40, 60);
  Creature* a = fixtures::PlaceCreature(herd, 0);
  Creature* b = fixtures::PlaceCreature(herd, WILD_PLAYER);
  // This creature stands at x 32767, the last unit of tile 127. It moves left with a fractional x,
  // so its position is not a tile centre.
  Creature* seam = fixtures::PlaceCreature(XY(32767, 60 * 256), 1);
  // A creature always has energy and health ceilings.
  for (Creature* c : {a, b, seam}) c->maxEnergy = c->maxHealth = 40;
  a->species = 3;
  a->state = CR_HUNTING;
  a->energy = 99;
  b->state = CR_BONES2;
  seam->vel = ComponentVector(-40, 12, 0);
  seam->fracX = 200;
  for (SLONG i = 0; i < 5; ++i) fixtures::PlacePlant(Centre(20 + i, 30), SWORD(4 + i));
  kal.plants[2].species = 5;
  // These set cross-references between records (creature to plant, creature to creature, turret to
  // creature, effect to creature, event to building, drone to building and plant). A save and load
  // must keep them pointing at the same records.
  a->target = &kal.plants[2];
  b->moveTgt = a;

  Building* lab = fixtures::PlaceBuilding(0, BCID_GENELAB, Centre(70, 70));
  Building* turret = fixtures::PlaceBuilding(1, BCID_TURRET, Centre(90, 20));
  turret->thingTgt = b;
  lab->stage = lab->buildToStage = 1;

  Effect* smoke = fixtures::PlaceEffect(herd, EF_SMOKE);
  smoke->thing = a;
  smoke->pixCount = -1;
  fixtures::PlaceEffect(Centre(21, 30), EF_FIRE);

  Event& ev = kal.events[4];
  ev.Init(TT_EVENT, Centre(5, 5), 2, 4);
  ev.type = EV_METEOR_STORM;
  ev.state = 1;
  ev.building = lab;
  ev.eff.Invalidate();
  kal.numEvents = 1;

  Drone& d = kal.drones[1];
  d.Init(TT_DRONE, Centre(71, 70), 0, 1, 2000, zeroVector);
  d.type = DRT_CHOP;
  d.mode = DRM_ACQUIRE;
  d.originBuilding = lab;
  d.target = &kal.plants[1];
  d.SetIsFlying();
  Link(d);
  kal.numDrones = 1;

  Ethereal& e = kal.ethereals[0];
  e.Init(TT_ETHEREAL, Centre(100, 100), 0, 0, 9000, zeroVector);
  e.type = ET_SAUCER;
  e.mode = ETSM_WAITING;
  e.target.Invalidate();
  e.targetAltitude = 4000;
  Link(e);
  kal.numEthereals = 1;

  kal.plantToUpdate = 3;
  kal.etherealVisit = 1234;
  control.Turn = 999;
  control.NoPlayers = 2;
  control.RndCount = 55;
  control.Checksum = 0xabcdef;
  std::strcpy(control.SessionName, "net");
  *viewWindow = XY(100, 200);  // a view origin as centring leaves it (0..255)
  // Each computer is reset with its own player index before two of them get values that differ
  // from the reset.
  for (UBYTE i = 0; i < 4; ++i) computers[i].Reset(i);
  computers[1].oneTimeSteps = 2;
  computers[2].buildingInBase[19] = 3;
  // Creature 2 fights for base 3 and is on its way to guard point 5; slot 299 defends base 5 at
  // point 15; every other slot is as a new game has it.
  for (CreatureInfo& c : creatureInfo) c = CreatureInfo();
  // Of all the creature slots, only slots 2 and 299 differ from a default CreatureInfo.
  creatureInfo[2].SetJob(C_JOB_FIGHT);
  creatureInfo[2].SetMovingToPoint(1);
  creatureInfo[2].SetBaseNo(3);
  creatureInfo[2].guardPoint = 5;
  creatureInfo[299].SetJob(C_JOB_DEFENCE);
  creatureInfo[299].SetBaseNo(5);
  creatureInfo[299].guardPoint = 15;

  // This runs last, so records placed by the fixtures are normalised as well as the ones set up
  // here.
  NormaliseAsLoaded();
}

void NormaliseAsLoaded() {
  // This walks whole arrays, so free records are normalised as well as used ones.
  for (Creature& c : kal.creatures) Normalise(c);
  for (Plant& p : kal.plants) Normalise(p);
  for (auto& row : kal.team)
    for (PlSpec& p : row) Normalise(p);
  for (auto& row : kal.buildings)
    for (Building& x : row) Normalise(x);
  for (Effect& x : kal.effects) Normalise(x);
  for (Event& x : kal.events) Normalise(x);
  for (Drone& x : kal.drones) Normalise(x);
  for (Ethereal& x : kal.ethereals) Normalise(x);
}

std::vector<UBYTE> ImageAsLoaded() {
  // This changes kal in place before taking the image, so the running game itself is left
  // normalised.
  NormaliseAsLoaded();
  return Image();
}

size_t FirstDifference(const std::vector<UBYTE>& a, const std::vector<UBYTE>& b) {
  // For {1,2,3} and {1,2} the loop stops at 2, the shorter length. For equal vectors it returns
  // their common size.
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  return i;
}

void ExpectLoadsAndPlaysOnAlike(const std::vector<UBYTE>& saved, void (*run)(int turns), int turns) {
  SaveFormat format;
  auto raw = std::make_unique<KalGameRaw>();
  std::string why;
  ASSERT_TRUE(CheckSaveStream(saved.data(), ULONG(saved.size()), false, format, *raw, why)) << why;
  // The running game must already equal `saved`. It is played on first, and then the saved state
  // is read back over it and played on for the same number of turns.
  run(turns);
  const std::vector<UBYTE> straight = ImageAsLoaded();
  ASSERT_TRUE(kal.ReadFromMemory(saved.data(), ULONG(saved.size()))) << KalGame::LastError();
  run(turns);
  const std::vector<UBYTE> loaded = ImageAsLoaded();
  ASSERT_EQ(straight.size(), loaded.size());
  const size_t first = FirstDifference(straight, loaded);
  // The sizes were already checked to be equal, so a result equal to the size means no byte
  // differs.
  EXPECT_EQ(first, straight.size()) << "first difference at byte " << first;
}

// Record i starts at the section base plus i record sizes. For example, creature 2 is at CREATURES
// + 2*RECORD_SIZE.
ULONG CreatureAt(ULONG i) { return SaveLayout::CREATURES + i * Creature::RECORD_SIZE; }
ULONG PlantAt(ULONG i) { return SaveLayout::PLANTS + i * Plant::RECORD_SIZE; }
// `flat` counts buildings across all rows of kal.buildings, taken in order.
ULONG BuildingAt(ULONG flat) { return SaveLayout::BUILDINGS + flat * Building::RECORD_SIZE; }

std::vector<UBYTE> Image() {
  std::vector<UBYTE> out;
  kal.WriteImage(out);
  return out;
}

void ExpectRefusedUntouched(void (*spoil)(std::vector<UBYTE>&), const char* reason) {
  // The image is taken before spoiling so that, after the refused load, any change to kal shows as
  // a mismatch with `before`.
  const std::vector<UBYTE> before = Image();
  std::vector<UBYTE> bad = before;
  spoil(bad);
  EXPECT_FALSE(kal.ReadFromMemory(bad.data(), ULONG(bad.size())));
  EXPECT_NE(std::string(KalGame::LastError()).find(reason), std::string::npos) << KalGame::LastError();
  EXPECT_EQ(Image(), before);
}

}  // namespace savefix
