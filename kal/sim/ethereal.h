// The alien visitor `Ethereal` (pool of 8: saucers and their probes) and its 94-byte save record.
#pragma once
#include "kal/world/smartmoving.h"

constexpr SLONG MAX_ETHEREALS = 8;

enum EtherealType : UBYTE { ET_SAUCER = 0, ET_PUTT = 1, MAX_ETHEREAL_TYPES = 2 };
// Rows of the Ethereal bank: a probe's eight facings from row 0, the saucer at row 8. Each steps
// over its row's own frames and delays; ETHEREAL_FRAMES stands in for an Ethereal without pictures.
constexpr UBYTE ETHEREAL_SAUCER_ROW = 8, ETHEREAL_FRAMES = 8;
enum EtherealMode : UBYTE {
  ETPM_ENTRY = 0, ETPM_BASE, ETPM_ZONES, ETPM_EXIT, ETSM_ENTRY, ETSM_WAITING, ETSM_MONOMAKE,
  ETSM_PUNISH, ETSM_WAITINGTOGO, ETSM_EXIT, MAX_ETHEREAL_MODES
};
// The death ray's look: cyan or white, full, two-thirds or one-third see-through.
enum DeathRayType : UBYTE { DRT_CYAN = 0, DRT_CYAN66, DRT_CYAN33, DRT_WHITE, DRT_WHITE66, DRT_WHITE33 };

enum EtherealPunishment : UBYTE {
  ETP_NONE = 0, ETP_POTSHOTS, ETP_BUILDING, ETP_FIRE, ETP_DEATHRAY, ETP_NATURALIZE, ETP_ABDUCT,
  MAX_ETHEREAL_PUNISHMENTS
};

#pragma pack(push, 1)
struct EtherealRecord {
  ThingRecord thing;
  MovingRecord moving;
  SmartRecord smart;
  UBYTE type;
  UBYTE mode;
  SBYTE phase;
  UBYTE punishment;
  ThingIDX target;
  XY targetXY;
  SLONG targetAltitude;
  SWORD pixCount;
};
#pragma pack(pop)
static_assert(sizeof(EtherealRecord) == 94);
static_assert(offsetof(EtherealRecord, target) == 81);
static_assert(offsetof(EtherealRecord, pixCount) == 92);

// The badness (in 256ths of the level's bad limit) each punishment needs and forgives.
extern const SLONG punishmentCost[MAX_ETHEREAL_PUNISHMENTS];
// The lowest bad limit a level with visits may have: below it the cheapest punishment forgives
// nothing and a saucer would punish for ever.
constexpr SLONG MIN_ETHEREAL_BAD_LIMIT = 16;

class Ethereal final : public SmartMovingThing {
 public:
  static constexpr ULONG RECORD_SIZE = sizeof(EtherealRecord);
  static constexpr UBYTE THING_TYPE = TT_ETHEREAL;

  UBYTE type;
  UBYTE mode;
  SBYTE phase;
  UBYTE punishment;
  ThingIDX target;
  XY targetXY;
  SLONG targetAltitude;
  SWORD pixCount;

  static void InitArray();
  static Ethereal* Create(UBYTE type, XY place, SLONG altitude, UBYTE player);
  static void UpdateAll();
  void Free();

  Ethereal() : SmartMovingThing(1) {}
  void Discover() override {}
  BBOOL Damage(SLONG damage, Thing* attacker) override { return 0; }
  void Read(const UBYTE*& mem) override;
  void Write(UBYTE*& mem) override;
  void Resync() override;
  UBYTE Update() override;
  BBOOL IsDead() override { return 0; }
  BBOOL IsVectorable() override { return 1; }
  SWORD MaxMoveSpeed() override { return type == ET_SAUCER ? 1024 : 2816; }
  void StartAMove(XY tgtXY) override {}
  void DrawOnMap(SWORD x, SWORD y) override;
  void TurnToDesiredAngle() override;
  SLONG SquareTrueRangeToWhereGoingTo(int64_t beyond = kExactRange) override;
  void VectorToWhereGoingTo(Vector& v) override;

  void SetMoveToThingWithAlt(Thing* t, SLONG alt);
  void SetMoveToTgtWithAlt(XY xy, SLONG alt);
  void PuttAroundPoint(XY point, SLONG alt);
  BBOOL GetNextPuttTarget();
  UBYTE SelectPunishment();
  void AbsolveBad();
  void PunishPotshots();
  void PunishBuildings();
  void PunishAbduct();
  // The punishing saucer's ray down to its victim, height pixels above the ground point (x, y).
  void DrawBeam(SLONG x, SLONG y, SLONG height);
  // A cone from height pixels above the ground point to an ellipse of half-axes k and l on the
  // ground, its bottom raised by altVariance pixels.
  static void DrawDeathRay(UBYTE drt, SLONG x, SLONG y, SLONG k, SLONG l, SLONG halfWidth, SLONG altAbove,
                           SLONG altVariance);

  void ToRecord(EtherealRecord& r) const;
  void FromRecord(const EtherealRecord& r);
  BBOOL operator==(Ethereal* e);

 private:
  void UpdateSaucer();
  void UpdatePutt();
  void PuttDwell();
  ::Player& Owner();
};
