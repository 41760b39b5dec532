// The Ethereals' visits: saucers descend over each player's base and release a probe that tours
// the base and the active zones; then each saucer judges its player, raising a monolith for a good
// balance or punishing a bad one (shots, a destroyed building, an abducted specialist).
#include <cstdio>

#include "kal/display/mapdisplay.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/state/kalgame.h"
#include "kal/state/screenhooks.h"
#include "kal/core/random.h"
#include "kal/sim/base.h"
#include "kal/sim/simsound.h"
#include "kal/world/scan.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

// Indexed by EtherealPunishment. SelectPunishment keeps only punishments whose cost fits the debt,
// and AbsolveBad forgives limit * cost >> 8. With a bad limit of 64, a destroyed building (112)
// forgives 28 and an abduction (224) forgives 56. Fire, death ray and naturalize have costs here,
// but the saucer carries them out through PunishPotshots.
const SLONG punishmentCost[MAX_ETHEREAL_PUNISHMENTS] = {0, 16, 112, 16, 256, 16, 224};

namespace {

// The nearest living creature, specialist and building of the saucer's owner within range.
class EtherealTargetScan : public RangeScanner {
 public:
  // The scan is centred on the saucer. PunishPotshots uses a range of 2048.
  EtherealTargetScan(Ethereal& e, ULONG range) : RangeScanner(e.loc, range), saucer(e) {}
  // Keeps one thing per thing type: the nearest valid, living creature, specialist or building of
  // the saucer's own player.
  void PerGrid() override {
    TileThings list(g);
    for (SLONG i = 0; i < list.n; ++i) {
      Thing* t = list.t[i];
      if (t->ttype != TT_CREATURE && t->ttype != TT_PLS && t->ttype != TT_BUILDING) continue;
      if (!t->Valid() || t->player != saucer.player || t->IsDead()) continue;
      const ULONG r = saucer.loc.SquareRangeTo(t->loc);
      if (r > squareMaxRange) continue;
      // numTargets counts the types found, not the things: it rises only on the first hit of each
      // type.
      if (tgtThings[t->ttype] == nullptr) ++numTargets;
      // A thing no nearer than the best of its type is skipped, so on equal ranges the first one
      // met stays.
      if (tgtThings[t->ttype] != nullptr && r >= bestRanges[t->ttype]) continue;
      tgtThings[t->ttype] = t;
      bestRanges[t->ttype] = r;
    }
  }
  // Both arrays are indexed by thing type. A null entry means no thing of that type was found.
  Thing* tgtThings[9] = {};
  ULONG bestRanges[9] = {};
  UBYTE numTargets = 0;
  Ethereal& saucer;
};

}  // namespace

::Player& Ethereal::Owner() { return kal.players[player & 3]; }

// Each slot keeps its own index as idx even while it is free.
void Ethereal::InitArray() {
  for (SLONG i = 0; i < MAX_ETHEREALS; ++i) {
    kal.ethereals[i].Invalidate();
    kal.ethereals[i].idx = SWORD(i);
  }
}

// Returns null when the counter says all eight slots are in use. Otherwise it takes the first
// invalid slot, so numEthereals must match the number of valid slots, or the assert fires.
Ethereal* Ethereal::Create(UBYTE type, XY place, SLONG altitude, UBYTE player) {
  if (kal.numEthereals >= MAX_ETHEREALS) return nullptr;
  Ethereal* et = nullptr;
  for (Ethereal& e : kal.ethereals)
    if (!e.Valid()) {
      et = &e;
      break;
    }
  KALASSERT(et != nullptr, "et < &kal.ethereals[MAX_ETHEREALS]");
  et->Init(TT_ETHEREAL, place, player, SWORD(et - kal.ethereals), altitude, Vector(0, 0, 0));
  et->type = type;
  et->phase = 0;
  et->punishment = ETP_NONE;
  et->target.Invalidate();
  et->targetXY = place;
  et->targetAltitude = 0;
  et->pixCount = 0;
  et->fracX = et->fracY = 0;
  et->mflags = 0;
  et->avoid = XY(0, 0);
  et->tgtBuilding.Invalidate();
  et->moveTgt.Invalidate();
  // Without gravity the altitude changes only through the moves set below.
  et->tflags |= TF_NO_GRAVITY;
  et->impassableBits = 0;
  // Free removes the Ethereal from its tile again, and only if it is there.
  place.GridtileAt()->Add(et);
  const SLONG ground = place.AltAt();
  // UpdateAll creates a saucer 25600 above the ground, so it descends 9600 to its hover height of
  // ground + 16000. A probe starts 320 below its saucer and sinks to ground + 4800.
  if (type == ET_SAUCER) {
    et->mass = 8;
    et->mode = ETSM_ENTRY;
    et->SetMoveToAlt(ground + 16000);
    // The saucer starts at full speed with braking cleared, so its descent begins at once.
    et->setSpeed = et->momentumSpeed = et->MaxMoveSpeed();
    et->vec.angleZ = 1024;
    et->SetDesiredAngleZ(1024);
    et->mflags = UWORD(et->mflags & ~MF_BRAKING);
  } else {
    et->mass = 32;
    et->mode = ETPM_ENTRY;
    et->SetMoveToAlt(ground + 4800);
    // Its descent needs a speed: with none (a fresh slot holds 0) the probe would hang under its
    // saucer, which would wait for it, and no visit would ever end.
    et->setSpeed = et->MaxMoveSpeed();
    et->momentumSpeed = 0;
    et->vec.angleZ = 1024;
    et->SetDesiredAngleZ(1024);
    et->vec.angle = et->desiredAngle = 768;
  }
  et->ChangeMove(et->vec);
  et->Resync();
  // The counter is raised only after a slot is filled; Free lowers it again.
  kal.numEthereals = UBYTE(kal.numEthereals + 1);
  return et;
}

// Every step here undoes something Create did. Target references are cleared before Invalidate so
// that no other thing keeps aiming at a freed slot.
void Ethereal::Free() {
  if (type == ET_PUTT)
    StopSound(S_DRONE);
  else
    FadeOutSound(S_SPACESHIP, 4);
  GridTile* g = Tile();
  if (g->IsThingHere(*this)) g->Remove(this);
  kal.RemoveTargetReferencesTo(this);
  Invalidate();
  kal.numEthereals = UBYTE(kal.numEthereals - 1);
}

// Called once per game turn. It counts down to a visit, spawns one saucer per valid player,
// reschedules after the visit, and then updates every live Ethereal.
void Ethereal::UpdateAll() {
  // While saucers are out, etherealVisit sits at 0. This branch is then skipped until the last
  // Ethereal is freed and the countdown is reloaded.
  if (kal.etherealVisit != 0) {
    // The next visit is counted down only while no Ethereal is about.
    if (kal.numEthereals == 0) kal.etherealVisit = UWORD(kal.etherealVisit - 1);
    if (kal.etherealVisit == 0) {
      for (SLONG p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
        ::Player& pl = kal.players[p];
        if (!pl.Valid()) continue;
        // The saucer appears over the base centre, or over the drop site when the player has no
        // buildings.
        const XY over = pl.theBase.numBuildings > 0 ? pl.theBase.center : pl.dropSite;
        Create(ET_SAUCER, over, over.AltAt() + 25600, UBYTE(p));
      }
      // The warning is asked for twice; the sound manager lets only one play at a time.
      snd.Sound(localPlayer, S_WARNING);
      snd.Sound(localPlayer, S_WARNING);
      NarrateTo(localPlayer, "speech\\narr071.wav");
    }
  }
  // A countdown that ended without a saucer (no player left in the game) starts again at once.
  // A level without visits schedules none: it would announce the next visit on every turn.
  if (kal.etherealVisit == 0 && kal.numEthereals == 0 && kal.planet.etherealVisit > 0) {
    // Also runs on the turn the last Ethereal is freed, which reloads the interval and announces
    // it.
    kal.etherealVisit = kal.planet.etherealVisit;
    NarrateTo(localPlayer, "speech\\narr072.wav");
  }
  for (Ethereal& e : kal.ethereals)
    if (e.Valid()) e.Update();
}

// Physics comes first, so the checks below see this turn's position. Arrival at the move target
// zeroes both speeds.
UBYTE Ethereal::Update() {
  Physics();
  if (IsDoneMovingToTgt()) {
    setSpeed = 0;
    momentumSpeed = 0;
  }
  if (type == ET_SAUCER)
    UpdateSaucer();
  else
    UpdatePutt();
  // UpdateSaucer and UpdatePutt may call Free; a freed Ethereal is neither bucketed for drawing
  // nor animated.
  if (Valid()) {
    mapDisplay.PutThingInBucket(this);
    StepOnRow(RowOf(*this), mMs, ETHEREAL_FRAMES);
  }
  return 0;
}

// targetAltitude is the height above the target's ground that the two range and vector methods
// below aim for.
void Ethereal::SetMoveToThingWithAlt(Thing* t, SLONG alt) {
  SetMoveToThing(t);
  mflags = UWORD(mflags & ~(MF_CLIMBING | MF_DESCENDING));
  targetAltitude = alt;
}

void Ethereal::SetMoveToTgtWithAlt(XY xy, SLONG alt) {
  SetMoveToTgt(xy);
  mflags = UWORD(mflags & ~(MF_CLIMBING | MF_DESCENDING));
  targetAltitude = alt;
}

// A saucer turns at once to its desired heading and pitch, while a probe turns gradually through
// the base class.
void Ethereal::TurnToDesiredAngle() {
  if (type != ET_SAUCER) {
    SmartMovingThing::TurnToDesiredAngle();
    return;
  }
  vec.angle = desiredAngle;
  vec.angleZ = SWORD(DesiredAngleZ());
  ChangeMove(vec);
}

// There are three cases. For a move to a thing, the goal is the thing's base altitude plus
// targetAltitude. For a move to an altitude only, the range is purely vertical. Otherwise the goal
// is the ground point's altitude plus targetAltitude. The beyond argument is ignored.
SLONG Ethereal::SquareTrueRangeToWhereGoingTo(int64_t) {
  Thing* m = &moveTgt;
  if (m != nullptr && m->Valid()) return SLONG(loc.SquareTrueRangeTo(m->loc, altitude, m->baseAlt + targetAltitude));
  if (IsMovingToAlt()) return SLONG(loc.SquareTrueRangeTo(loc, altitude, TgtAlt()));
  return SLONG(loc.SquareTrueRangeTo(tgt, altitude, tgt.AltAt() + targetAltitude));
}

void Ethereal::VectorToWhereGoingTo(Vector& v) {
  Thing* m = &moveTgt;
  if (m != nullptr && m->Valid())
    loc.AngleVectorTo(m->loc, v, altitude, m->baseAlt + targetAltitude);
  else if (IsMovingToAlt())
    loc.AngleVectorTo(loc, v, altitude, TgtAlt());
  else
    loc.AngleVectorTo(tgt, v, altitude, tgt.AltAt() + targetAltitude);
}

// ---- the saucer -----------------------------------------------------------------------------------

void Ethereal::UpdateSaucer() {
  ::Player& pl = Owner();
  // A visit runs through ENTRY, then WAITING, then MONOMAKE, PUNISH or WAITINGTOGO directly, and
  // finally EXIT.
  switch (mode) {
    case ETSM_ENTRY:
      if (IsDoneMovingToTgt()) {
        // With every slot taken (a saved game may hold eight saucers) no probe goes out and the
        // saucer judges at once.
        Ethereal* putt = Create(ET_PUTT, loc + XY(-32, -32), altitude - 320, player);
        if (rnd(10) == 5) NarrateTo(player, "speech\\misc14.wav", BSM_ONECHANCE);
        mode = ETSM_WAITING;
        // Phase 0 means waiting for the probe; the probe's return sets phase 1.
        phase = putt != nullptr ? 0 : 1;
      }
      break;
    case ETSM_WAITING:
      if (phase == 0) break;
      phase = 0;
      // A balance of at least etherealBonusMono earns a monolith and is reset to 0. A negative
      // balance brings punishment. A balance in between sends the saucer away with no judgement.
      if (pl.ePointsGoodBad >= kal.planet.etherealBonusMono) {
        pl.ePointsGoodBad = 0;
        mode = ETSM_MONOMAKE;
      } else if (pl.ePointsGoodBad < 0) {
        mode = ETSM_PUNISH;
        NarrateTo(player, rnd(10) > 4 ? "speech\\misc10.wav" : "speech\\misc07.wav", BSM_ONECHANCE);
      } else {
        mode = ETSM_WAITINGTOGO;
      }
      break;
    case ETSM_MONOMAKE:
      if (phase == 0) {
        XY centre = loc;
        BBOOL found = 0;
        XY site;
        // At most 10 series of 30 random tries, so 300 sites in all. Each series after the first
        // moves its centre by up to 3840, and a site needs no building and terrain above 1.
        for (SLONG series = 0; series < 10 && !found; ++series) {
          if (series > 0) centre = centre.TargetXYAround(3840);
          for (SLONG d = 0; d < 30 && !found; ++d) {
            site = centre.TargetXYAround(3840);
            found = site.BuildingAt(0) == nullptr && site.TerrainAt() > 1;
          }
        }
        // Without a site the saucer leaves with no monolith, even though the balance was already
        // reset.
        if (!found) {
          mode = ETSM_WAITINGTOGO;
          break;
        }
        targetXY = site;
        // The saucer hovers 9600 above the chosen site.
        SetMoveToTgtWithAlt(site, 9600);
        setSpeed = MaxMoveSpeed();
        pixCount = 0;
        phase = 1;
      } else if (phase == 1) {
        if (IsDoneMovingToTgt()) {
          // The monolith is raised on the ground beneath the saucer, and the saucer stays for 200
          // more updates.
          Effect::Create(EF_MONOLITH, loc, baseAlt, Vector(0, 0, 0), 0, player, 0, nullptr);
          pixCount = 200;
          phase = 2;
        }
      } else if (--pixCount <= 0) {
        mode = ETSM_WAITINGTOGO;
      }
      break;
    case ETSM_PUNISH:
      if (phase == 0) {
        // Phase 0 is re-entered after each punishment and after each aborted one, so the debt is
        // judged again. With a negative balance SelectPunishment never returns ETP_NONE. The
        // saucer therefore leaves only once the debt is cleared or the player is no longer valid.
        const UBYTE p = pl.ePointsGoodBad < 0 && pl.Valid() ? SelectPunishment() : UBYTE(ETP_NONE);
        if (p != ETP_NONE) {
          punishment = p;
          phase = 1;
          // On one machine its keys may choose the punishment: the left Shift key held makes it
          // an abduction, else the right one the destruction of a building. A network game
          // reads no machine's keys: each machine holds its own, and the world they change is
          // shared.
          if (!runFlags.Network) {
            if (KeyHeld(KEY_LSHIFT))
              punishment = ETP_ABDUCT;
            else if (KeyHeld(KEY_RSHIFT))
              punishment = ETP_BUILDING;
          }
        } else {
          mode = ETSM_WAITINGTOGO;
        }
      } else if (punishment == ETP_BUILDING) {
        PunishBuildings();
      } else if (punishment == ETP_ABDUCT) {
        PunishAbduct();
      } else {
        // Every punishment other than a building or an abduction (potshots, fire, death ray,
        // naturalize) is carried out as potshots.
        PunishPotshots();
      }
      break;
    case ETSM_WAITINGTOGO: {
      // The saucer departs only when every valid saucer, of every player, is waiting to go.
      BBOOL all = 1;
      for (Ethereal& e : kal.ethereals)
        if (e.Valid() && e.type == ET_SAUCER && e.mode != ETSM_WAITINGTOGO) all = 0;
      if (all) {
        mode = ETSM_EXIT;
        // It departs by climbing under an upward acceleration of 640, on a random heading and
        // pitch.
        acc.Set(0, 0, 640);
        setSpeed = -1;
        desiredAngle = SWORD(rnd(128) * 16);
        SetDesiredAngleZ(rnd(128));
      }
      break;
    }
    case ETSM_EXIT:
      // The saucer is freed once it reaches an altitude of 51200.
      if (altitude >= 51200) {
        Free();
        return;
      }
      break;
    default: break;
  }
  if (vec.length > 0) {
    // The pitch rises with speed. At half the saucer's top speed of 1024, a length of 512 gives
    // 512 * 20 / 1024 + 100 = 110.
    const SLONG pitch = vec.length * 20 / MaxMoveSpeed() + 100;
    Sound(S_SPACESHIP, 2, 255, 127, ULONG(pitch));
    RetuneSound(this, S_SPACESHIP, pitch);
  } else {
    FadeOutSound(S_SPACESHIP, 4);
  }
}

UBYTE Ethereal::SelectPunishment() {
  const SLONG limit = kal.planet.etherealBadLimit;
  const SLONG gb = Owner().ePointsGoodBad;
  // A limit of 0 would divide by nothing, and a deep debt times 256 would wrap in 32 bits and
  // read as credit: the level is worked out in 64 bits.
  if (limit <= 0) return gb < 0 ? ETP_POTSHOTS : ETP_NONE;
  // level is the debt in 256ths of the bad limit. A limit of 64 and a balance of -40 give 40 * 256
  // / 64 = 160, which allows potshots, fire, naturalize (16) and a building (112), but not an
  // abduction (224) or the death ray (256).
  const int64_t level = (-int64_t(gb) * 256) / limit;
  // A debt below 16/256 of the limit always earns potshots.
  if (level < 16) return gb < 0 ? ETP_POTSHOTS : ETP_NONE;
  // Draws are repeated until one is affordable. At level 16 or more, each cost-16 punishment is
  // affordable.
  for (;;) {
    const UBYTE p = UBYTE(1 + rnd(6));
    if (punishmentCost[p] <= level) return p;
  }
}

void Ethereal::AbsolveBad() {
  ::Player& pl = Owner();
  // A punishment number outside the table forgives at the cost of ETP_NONE, which is nothing.
  const SLONG forgiven = (SLONG(kal.planet.etherealBadLimit) * punishmentCost[punishment < MAX_ETHEREAL_PUNISHMENTS ? punishment : 0]) >> 8;
  pl.ePointsGoodBad += forgiven;
  // Forgiveness can clear the debt but never turns it into credit.
  if (pl.ePointsGoodBad > 0) pl.ePointsGoodBad = 0;
  // Phase 0 makes ETSM_PUNISH judge the balance again on the next update.
  phase = 0;
}

void Ethereal::PunishPotshots() {
  ::Player& pl = Owner();
  if (phase == 1) {
    // The nearest thing of a random type comes first. Failing that, a specialist: always when
    // there are no buildings, otherwise by chance. Failing that, a building.
    Thing* t = nullptr;
    EtherealTargetScan scan(*this, 2048);
    scan.Do();
    if (scan.numTargets > 0) {
      SLONG k = rnd(7);
      while (scan.tgtThings[k] == nullptr) k = (k + 1) % 7;
      t = scan.tgtThings[k];
    } else {
      const BBOOL spec = pl.theBase.numBuildings == 0 || rnd(10) <= 5;
      if (spec) {
        if (pl.teamNum <= 0) {
          phase = 0;
          return;
        }
        t = pl.GetTeam(UBYTE(rnd(pl.teamNum)));
      } else {
        SLONG slot = rnd(64);
        const SLONG dir = rnd(10) > 4 ? 1 : -1;
        // The walk starts at a random slot, goes in a random direction and wraps with & 63, trying
        // at most MAX_BUILDINGS slots.
        for (SLONG n = 0; n < MAX_BUILDINGS && t == nullptr; ++n) {
          if (kal.buildings[player & 3][slot].Valid()) t = &kal.buildings[player & 3][slot];
          slot = (slot + dir) & 63;
        }
      }
      if (t == nullptr || !t->Valid()) {
        phase = 0;
        return;
      }
    }
    target = t;
    // The saucer follows the target 12800 above its ground, and the first shot waits 30 updates.
    SetMoveToThingWithAlt(t, 12800);
    setSpeed = MaxMoveSpeed();
    pixCount = 30;
    phase = 2;
    return;
  }
  Thing* t = &target;
  if (t == nullptr || !t->Valid()) {
    phase = 0;
    return;
  }
  if (pixCount > 0) {
    --pixCount;
    return;
  }
  // It fires only within 1280 units, the square root of 1638400, and keeps closing in until then.
  if (SquareRangeTo(t) > 1638400) return;
  const Vector v = PredictTargetShot(t, 3840, -640, TrueRangeTo(t));
  Effect::Create(EF_TURRET_SHOT_3, loc, altitude - 640, v, 128, player, 0, this);
  // One shot is enough to forgive the debt this punishment costs.
  AbsolveBad();
  setSpeed = 0;
  StopMoving();
}

// Phases: 1 picks a building, 2 flies there, 3 holds the ray for 100 updates and then wrecks the
// building, and 4 waits 50 updates before forgiving.
void Ethereal::PunishBuildings() {
  TheBase& base = Owner().theBase;
  Building* row = kal.buildings[player & 3];
  switch (phase) {
    case 1: {
      if (base.numBuildings <= 0) {
        phase = 0;
        return;
      }
      SLONG slot = rnd(64);
      const SLONG dir = rnd(10) > 4 ? 1 : -1;
      // The turret count only sets a preference: if no turret is met, the first valid building is
      // taken.
      const BBOOL turrets = base.builtStuff[BCID_TURRET] > 0;
      // Once round the slots at most: a turret when the count says one stands, else (or when the
      // count was wrong) the first building met.
      Building* first = nullptr;
      Building* chosen = nullptr;
      for (SLONG n = 0; n < MAX_BUILDINGS && chosen == nullptr; ++n) {
        Building& b = row[slot];
        if (b.Valid()) {
          if (first == nullptr) first = &b;
          if (!turrets || b.type == BCID_TURRET) chosen = &b;
        }
        slot = (slot + dir) & 63;
      }
      if (chosen == nullptr) chosen = first;
      if (chosen == nullptr) {
        phase = 0;
        return;
      }
      target = chosen;
      // The saucer flies to a point 32 units off the building's location, 12800 above the ground.
      SetMoveToTgtWithAlt(chosen->loc + XY(32, 32), 12800);
      setSpeed = MaxMoveSpeed();
      pixCount = 0;
      phase = 2;
      return;
    }
    case 2: {
      Building* b = target.IsBuilding();
      if (b == nullptr || !b->Valid()) {
        StopMoving();
        phase = 0;
        return;
      }
      if (IsDoneMovingToTgt()) {
        // For the first 20 of these 100 updates the beam reaches down from the saucer. It then
        // narrows over the last 80.
        pixCount = 100;
        phase = 3;
      }
      return;
    }
    case 3: {
      Building* b = target.IsBuilding();
      if (b == nullptr || !b->Valid()) {
        phase = 0;
        return;
      }
      if (--pixCount > 0) return;
      // The damage dealt equals the building's build value.
      b->Damage(b->build, this);
      pixCount = 50;
      phase = 4;
      return;
    }
    default:
      if (--pixCount <= 0) AbsolveBad();
      return;
  }
}

void Ethereal::PunishAbduct() {
  ::Player& pl = Owner();
  // The member is looked up again on every update. If it is gone, every phase aborts to 0 with
  // nothing forgiven.
  PlSpec* member = target.IsPls();
  if (member != nullptr && !member->Valid()) member = nullptr;
  switch (phase) {
    case 1: {
      if (pl.teamNum <= 0) {
        phase = 0;
        return;
      }
      PlSpec* s = nullptr;
      // Up to 30 random draws are made for a valid team member who is on the planet.
      for (SLONG n = 0; n < 30 && s == nullptr; ++n) {
        PlSpec* c = pl.GetTeam(UBYTE(rnd(pl.teamNum)));
        if (c != nullptr && c->Valid() && (c->flags & PLSF_ON_PLANET)) s = c;
      }
      if (s == nullptr) {
        phase = 0;
        return;
      }
      target = s;
      // The specialist is told of the abduction before the saucer sets off toward it.
      s->GetAbducted(this);
      SetMoveToTgtWithAlt(s->loc + XY(16, 16), 12800);
      setSpeed = MaxMoveSpeed();
      pixCount = 0;
      phase = 2;
      return;
    }
    case 2:
      if (member == nullptr) {
        phase = 0;
      } else if (IsDoneMovingToTgt()) {
        // After the saucer arrives, the beam grows for 30 updates, holds for 40 and then lifts the
        // member for 120.
        pixCount = 30;
        phase = 3;
      }
      return;
    case 3:
      if (member == nullptr) {
        phase = 0;
      } else if (--pixCount <= 0) {
        pixCount = 40;
        phase = 4;
      }
      return;
    case 4:
      if (member == nullptr) {
        phase = 0;
      } else if (--pixCount <= 0) {
        pixCount = 120;
        phase = 5;
        // Without gravity the lifted member keeps the altitude set below.
        member->tflags |= TF_NO_GRAVITY;
      }
      return;
    default:
      if (member == nullptr) {
        phase = 0;
        return;
      }
      --pixCount;
      // The member rises in step with the count toward the saucer's height above the ground. With
      // the saucer 12800 up and 60 updates left, the member is 6400 above its base.
      member->altitude = member->baseAlt + (altitude - baseAlt) * (120 - pixCount) / 120;
      if (pixCount <= 0) {
        member->RemoveFromGame();
        AbsolveBad();
      }
      return;
  }
}

// ---- the probe ------------------------------------------------------------------------------------

void Ethereal::UpdatePutt() {
  // At the probe's top speed of 2816, the pitch is 2816 * 100 / 5632 + 100 = 150.
  const SLONG pitch = momentumSpeed * 100 / (2 * MaxMoveSpeed()) + 100;
  Sound(S_DRONE, 2, 255, 127, ULONG(pitch));
  RetuneSound(this, S_DRONE, pitch);
  // A fast probe leaves a trail of effects spread randomly around its heading and pitch, moving at
  // a quarter of its speed.
  if (momentumSpeed > 256) {
    const SLONG da = rnd(256) - 128;
    const SLONG dz = rnd(256) - 128;
    Effect::Create(EF_ETHEREAL, loc, altitude, Vector((vec.angle + da) & 2047, (vec.angleZ + dz) & 2047, vec.length / 4),
                   0, player, 0, nullptr);
  }
  sprIndex = ShapeFacing();
  switch (mode) {
    case ETPM_ENTRY:
      // After the descent, the tour starts at the first observable building of the base.
      if (IsDoneMovingToTgt()) {
        mode = ETPM_BASE;
        phase = 0;
        GetNextPuttTarget();
      }
      break;
    case ETPM_BASE:
    case ETPM_ZONES: PuttDwell(); break;
    case ETPM_EXIT: {
      Ethereal* mother = nullptr;
      for (Ethereal& e : kal.ethereals)
        if (e.Valid() && e.type == ET_SAUCER && e.player == player) {
          mother = &e;
          break;
        }
      // A saved game may hold a probe whose saucer is gone: with nothing to return to it leaves.
      if (mother == nullptr) {
        std::printf("Ethereal %d: no mothership for its probe\n", int(idx));
        Free();
        return;
      }
      if (phase == 0) {
        target = mother;
        // The probe first flies to 2048 above the ground at its release point beside the saucer,
        // then climbs to the saucer's altitude.
        SetMoveToTgtWithAlt(mother->loc + XY(-32, -32), 2048);
        setSpeed = MaxMoveSpeed();
        phase = 1;
      } else if (phase == 1) {
        if (IsDoneMovingToTgt()) {
          SetMoveToAlt(mother->altitude);
          // The arrival took its speed away: without a new one it would not climb, its saucer
          // would wait for it for ever and no visit would end.
          setSpeed = MaxMoveSpeed();
          ClearAvoidActive();
          phase = 2;
        }
      } else if (IsDoneMovingToTgt()) {
        // Phase 1 releases the saucer from ETSM_WAITING to judge its player.
        mother->phase = 1;
        Free();
      }
      break;
    }
    default: break;
  }
}

void Ethereal::PuttDwell() {
  // A pixCount below 1 means the probe is still travelling. On arrival it doubles its speed and
  // starts a dwell: 200 to 396 updates at a building, or 500 to 1296 at a zone.
  if (pixCount < 1) {
    if (!IsDoneMovingToTgt()) return;
    setSpeed = SWORD(2 * MaxMoveSpeed());
    if (mode == ETPM_BASE) {
      pixCount = SWORD(200 + 4 * rnd(50));
    } else {
      pixCount = SWORD(500 + 4 * rnd(200));
      // The watcher count raised here is lowered when GetNextPuttTarget chooses the next target.
      if (phase > 0 && phase <= kal.ezHandler.numZones) ++kal.ezHandler.eZones[phase - 1].etherealsWatching;
    }
    return;
  }
  --pixCount;
  // Circles 4800 above the ground at the dwell point.
  PuttAroundPoint(targetXY, targetXY.AltAt() + 4800);
  // The zone being visited is the one tested, the one the search found.
  const BBOOL exhausted = mode == ETPM_ZONES && phase > 0 && phase <= kal.ezHandler.numZones &&
                          kal.ezHandler.eZones[phase - 1].IsExhausted();
  if (pixCount > 0 && !exhausted) return;
  // The count is reset so that the next dwell starts only after the next arrival.
  pixCount = 0;
  if (GetNextPuttTarget()) return;
  phase = 0;
  if (mode == ETPM_BASE) {
    // When the base is done, the zone search starts again from phase 0, so it begins at zone 0.
    mode = ETPM_ZONES;
    if (GetNextPuttTarget()) return;
  }
  mode = ETPM_EXIT;
  phase = 0;
  target.Invalidate();
  ClearMoveToTgt();
  acc.Clear();
}

// In the base, the search goes on from the slot after the current target building. With no
// building to see, the first call picks the drop site. Among the zones, phase holds the last zone
// index + 1, so the search starts with the next zone. If zone 1 is being visited (phase 2) and the
// next active zone is 3, phase becomes 4.
BBOOL Ethereal::GetNextPuttTarget() {
  BBOOL chosen = 0;
  if (mode == ETPM_BASE) {
    Building* row = kal.buildings[player & 3];
    Building* cur = target.IsBuilding();
    SLONG from = 0;
    if (cur != nullptr && cur >= row && cur < row + MAX_BUILDINGS) from = SLONG(cur - row) + 1;
    for (SLONG i = from; i < MAX_BUILDINGS; ++i) {
      Building& b = row[i];
      if (!b.Valid() || !b.IsBuilt() || !IsObservable(b.type)) continue;
      // Disabled buildings are skipped, except mines.
      if (b.IsDisabled() && b.type != BCID_MINE) continue;
      target = &b;
      targetXY = b.loc;
      chosen = 1;
      break;
    }
    if (!chosen && phase == 0) {
      targetXY = Owner().dropSite;
      chosen = 1;
    }
  } else {
    EtherealZoneHandler& ez = kal.ezHandler;
    if (phase > 0 && phase <= ez.numZones) --ez.eZones[phase - 1].etherealsWatching;
    for (SLONG i = phase < 0 ? 0 : phase; i < ez.numZones && i < MAX_EZONES; ++i) {
      if (!ez.eZones[i].IsActive()) continue;
      targetXY = ez.eZones[i].loc;
      // The index kept is a zone's where the search began, not a thing's: the handle must name no
      // thing (the last building toured would otherwise be named by a zone number).
      target.ttype = TT_INVALID;
      target.idx = phase;
      phase = SBYTE(i);
      chosen = 1;
      break;
    }
  }
  if (!chosen) return 0;
  // The probe heads to a random point within 1024 of the target, 2560 above the ground.
  SetMoveToTgtWithAlt(targetXY.ExactTargetXYAround(1024), 2560);
  setSpeed = MaxMoveSpeed();
  pixCount = 0;
  // The + 1 means phase 0 never names a zone.
  phase = SBYTE(phase + 1);
  return 1;
}

void Ethereal::PuttAroundPoint(XY point, SLONG alt) {
  Vector h;
  loc.AngleVectorTo(point, h, altitude, alt);
  // A heading that is off by an eighth turn (256 of 2048) or more stops the acceleration.
  const SLONG d = FindShortDistance(vec.angle, h.angle, 2048);
  if (d >= 256 || d <= -256) {
    acc.Clear();
    // Beyond 512 units, the square root of 262144, the probe turns to the point. Nearer than that
    // it keeps its heading and sweeps past, which makes it loop.
    desiredAngle = loc.SquareRangeTo(point) > 262144 ? h.angle : vec.angle;
    return;
  }
  ComponentVector c;
  // Nearly on course, it accelerates at 192 toward the point, at the point's pitch.
  Vector(h.angle, h.angleZ, 192).ComputeComponentVector(c);
  acc = c;
  desiredAngle = h.angle;
  SetDesiredAngleZ(h.angleZ);
}
