// The map's vegetation `Plant` (pool of 512) and its 41-byte save record.
#pragma once
#include "kal/world/thing.h"

constexpr SLONG MAX_PLANTS = 512;
constexpr SLONG MAX_PSPECIES = 12;

enum : UBYTE {
  PF_BEING_EATEN = 0x01,
  PF_HARVEST = 0x02,
  PF_MARKED = 0x04,
  PF_FALLEN = 0x08,
  PF_DRAGGED = 0x10,
  PF_BURNING = 0x20,
  PF_DEAD = 0x80,
};

enum PlantSpecies : UBYTE {
  PSP_BULB = 0, PSP_ROOT, PSP_WAXLEAF, PSP_BLOOM, PSP_BRALM, PSP_PALM, PSP_SNOWDROP, PSP_KELPIE, PSP_SPIKEY,
  PSP_FUNGUS, PSP_SPIRAL, PSP_CONE
};

// Wild plants stop seeding once this many plants stand; owned ones only when the pool is full.
constexpr SLONG WILD_PLANT_LIMIT = 412;
// Sprites of a plant bank: three living stages, three felled trunks, three withered stages.
constexpr UBYTE PLANT_SPRITES = 9;

#pragma pack(push, 1)
// The constants of a plant species: growth per terrain type (negative: no seeding there either),
// seeding interval and reach, crowding limit, growing life, food, wood, seeds and density.
struct PSpecies {
  char name[16];
  SBYTE terrain[8];
  UBYTE seedTime;
  UBYTE range;
  UBYTE maxNeighbours;
  UBYTE lifeSpan;
  UBYTE food;
  UBYTE wood;
  UBYTE seeds;
  UBYTE density;
};
static_assert(sizeof(PSpecies) == 32);

struct PlantRecord {
  ThingRecord thing;
  UBYTE frameSlot[POINTER_SLOT_SIZE];  // run-time pointer, saved as zero
  UBYTE species;
  SWORD health;
  UBYTE flags;
  UBYTE age;
  UBYTE wood;
};
#pragma pack(pop)
static_assert(sizeof(PlantRecord) == 41);
static_assert(offsetof(PlantRecord, species) == 35);
static_assert(offsetof(PlantRecord, wood) == 40);

class Plant final : public StaticThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(PlantRecord);
  static constexpr UBYTE THING_TYPE = TT_PLANT;

  UBYTE species;
  SWORD health;
  UBYTE flags;
  UBYTE age;
  UBYTE wood;

  // Makes a plant of the species for the owner at xy; null when the pool is full or the species
  // or owner is beyond the tables.
  static Plant* Create(UBYTE plyr, UBYTE species, XY xy);
  // Releases the plant's slot (its caller has taken it off its tile).
  void Free();
  static void InitArray();
  static void UpdateAll();

  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override;
  UBYTE Update() override;
  BBOOL IsDead() override { return health <= 0; }
  void Draw(SWORD x, SWORD y) override;

  // Takes points of health; 1 when the plant is (or already was) dead. Called on plants only
  // (through a Plant pointer): it hides Thing's virtual on purpose, which a Thing pointer to a
  // plant still reaches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
  BBOOL Damage(SWORD points, Thing* attacker);
#pragma GCC diagnostic pop
  // Withers the plant; once its wood is gone it leaves the map.
  void Die();
  // Fells the plant: it becomes a dead trunk holding wood.
  void ChopDown();
  const PSpecies& Species() const;
  BBOOL IsFallen() const { return (flags & PF_FALLEN) != 0; }
  BBOOL IsBeingEaten() const { return (flags & PF_BEING_EATEN) != 0; }
  void SetBeingEaten() { flags |= PF_BEING_EATEN; }
  void ClearBeingEaten() { flags = UBYTE(flags & ~PF_BEING_EATEN); }

  void ToRecord(PlantRecord& r) const;
  void FromRecord(const PlantRecord& r);
  BBOOL operator==(Plant* p);
};

extern const PSpecies pSpecies[MAX_PSPECIES];

// What a plant asks of the map display (null: no display): erase its static image, if it is on
// screen, before it leaves the map.
struct PlantHooks {
  void (*eraseImage)(Plant& p) = nullptr;
};
extern PlantHooks plantHooks;

// Planet generation places real plants and creatures through its hooks (installed at start-up).
void HookPlanetGeneration();
