// The awareness scan, the instincts (fire, fear, hunger, love), the jobs check and the idle
// decision of a resting creature.
#include "kal/sim/awareness.h"

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/species.h"
#include "kal/world/gridtile.h"

// The scan range is the species' smarts plus 512; the creature and its species are kept for
// Consider.
AwarenessScan::AwarenessScan(Creature& cr)
    : RangeScanner(cr.loc, ULONG(cr.Species().smarts + 512)), c(cr), speci(cr.Species()) {}

namespace {

// The first sector with the strictly largest sum.
UBYTE bestSector(const SLONG (&sums)[16]) {
  // Ties keep the lower index, so all-zero sums give sector 0. For example, if sectors 3 and 7
  // both hold the largest sum, 3 is returned.
  UBYTE best = 0;
  for (UBYTE i = 1; i < 16; ++i)
    if (sums[i] > sums[best]) best = i;
  return best;
}

// Whether a scanning creature notices a specialist (some races hide).
BBOOL noticed(PlSpec* p) {
  // When the owner or crew index is out of range, the specialist is treated as human and is always
  // noticed.
  const UBYTE race = p->player < NO_PLAYERS && p->crewIDX >= 0 && p->crewIDX < MAX_CREW
                         ? kal.players[p->player].theShip.crew[p->crewIDX].race
                         : UBYTE(RACE_HUMAN);
  if (race == RACE_BOHEMIAN) return rnd(100) < 33;
  // A higher cloaked value lowers the chance: with cloaked 200, rnd(256) must exceed 100.
  if (race == RACE_SCHNOZZOID) return rnd(256) > p->cloaked / 2;
  return 1;
}

}  // namespace

void AwarenessScan::Do() {
  // Most tiles hold nothing, and PerGrid does nothing for them: they are passed over unmeasured.
  WalkWith<true>(0, [this] { AwarenessScan::PerGrid(); });
  // A category with nothing found keeps best sector 0. Terrain's best sector is picked in every
  // case.
  if (foundEnemies) bestEnemies = bestSector(enemies);
  if (foundThreats) bestThreats = bestSector(threats);
  if (foundFriends) bestFriends = bestSector(friends);
  if (foundMates) bestMates = bestSector(mates);
  if (foundFood) bestFood = bestSector(food);
  bestTerrain = bestSector(terrain);
}

// Inline in PerGrid, its one caller, which hands it every thing on every tile in range.
[[gnu::always_inline]] inline void AwarenessScan::Consider(Thing* t, SLONG w) {
  // The scanning creature never counts itself.
  if (t == &c) return;
  // The direction is masked to 0..2047 and split into 16 sectors of 128 units each. For example, a
  // direction of 900 gives sector 7.
  const UBYTE sector = UBYTE(((ULONG(xy.DirTo(t->loc)) & 0x7FF) >> 7) & 15);
  // Adds to the sector sum and the count, and keeps the single heaviest thing. On equal weights
  // the first thing seen stays.
  auto threat = [&] {
    threats[sector] += w;
    ++foundThreats;
    if (w > bestThreatRanking) {
      bestThreatRanking = w;
      bestThreat = t;
    }
  };
  auto enemy = [&] {
    enemies[sector] += w;
    ++foundEnemies;
    if (w > bestEnemyRanking) {
      bestEnemyRanking = w;
      bestEnemy = t;
    }
  };
  // Of all effects only fire counts, and only as a threat; other effects are not counted as
  // friends or food.
  if (t->ttype == TT_EFFECT) {
    if (static_cast<Effect*>(t)->type == EF_FIRE) threat();
    return;
  }
  const BBOOL isEnemy = t->IsEnemy(&c);
  // A live enemy creature is always an enemy but a threat only while unfrozen. Enemy plants count
  // for nothing, buildings count only as enemies, and a specialist counts only if noticed. Dead
  // enemies add nothing here, but they still reach the food checks below.
  if (isEnemy) {
    if (!t->IsDead()) {
      switch (t->ttype) {
        case TT_CREATURE:
          enemy();
          if (!static_cast<Creature*>(t)->IsFrozen()) threat();
          break;
        case TT_PLANT: break;
        case TT_PLS:
          if (noticed(static_cast<PlSpec*>(t))) {
            threat();
            enemy();
          }
          break;
        case TT_BUILDING: enemy(); break;
        default:
          threat();
          enemy();
          break;
      }
    }
  } else {
    // Every thing that is not an enemy, dead or alive, adds weight as a friend.
    friends[sector] += w;
    ++foundFriends;
  }

  // foundFood counts every creature. The one case that takes it back is a live, unfrozen creature
  // of its own side that is not prey.
  if (t->ttype == TT_CREATURE) {
    Creature* ct = static_cast<Creature*>(t);
    ++foundFood;
    // Bones that no one is eating add food weight but never become bestThing.
    if (ct->IsBones() && !ct->IsBeingEaten()) {
      food[sector] += speci.food[FOOD_BONES] * w / 100;
      return;
    }
    // The meat value is the species' meat percentage of w: with w 300 and a meat percentage of 50
    // it is 150. A dead body that no one is eating doubles both the value and the rank.
    SLONG meat = speci.food[FOOD_MEAT] * w / 100;
    SLONG r = w + foodRankings[FOOD_MEAT];
    if (ct->IsDead()) {
      if (!ct->IsBeingEaten()) {
        meat *= 2;
        r *= 2;
      }
    } else if (isEnemy) {
      // live prey of another side
    } else if (ct->IsFrozen()) {
      // Ice is counted as food about but is never the food chosen.
      r = NOT_RANKED;
    } else {
      // A live, unfrozen creature of its own side is prey only for a creature whose dominant gene
      // is dino and whose target's is not.
      if (!(c.Gene().dominant == CRB_DINO && ct->Gene().dominant != CRB_DINO)) {
        meat = 0;
        r = NOT_RANKED;
        --foundFood;
      }
      if (c.IsAdult() && ct->IsAdult() && ct->state != CR_INLOVE && ct->state != CR_KISSING &&
          (!ct->IsFlying() || c.CanFly())) {
        const SLONG m = w + ct->energy;
        // Mate weight is added to the sector and foundMates only when a mate beats the best so
        // far, so the sums record each improvement.
        if (m > bestMateRanking) {
          bestMateRanking = m;
          bestMate = ct;
          mates[sector] += w;
          ++foundMates;
        }
      }
    }
    // Creatures and plants compete in the same ranking for bestThing.
    if (r > bestRanking) {
      bestRanking = r;
      bestThing = ct;
    }
    food[sector] += meat;
  } else if (t->ttype == TT_PLANT) {
    Plant* p = static_cast<Plant*>(t);
    // Dead plants, plants being eaten and fallen plants are ignored.
    if (p->IsDead() || (p->flags & PF_BEING_EATEN) || p->IsFallen()) return;
    food[sector] += speci.food[FOOD_VEGI] * w / 100;
    ++foundFood;
    const SLONG r = w + foodRankings[FOOD_VEGI];
    if (r > bestRanking) {
      bestRanking = r;
      bestThing = p;
    }
  }
}

void AwarenessScan::PerGrid() {
  if (!g->things.Valid()) return;
  // Every thing on the tile is as close as the tile.
  const SLONG w = SLONG(maxRange) - SLONG(LqSqrL(squareRange));
  for (ThingIDX h = g->things; h.Valid();) {
    Thing* t = &h;
    if (t == nullptr) break;
    // The next handle is read before Consider runs.
    h = t->next;
    Consider(t, w);
  }
}

// ---- the creature's decisions ------------------------------------------------------------------

BBOOL Creature::IsInRangeOfShepherd(UBYTE m1, UBYTE m2, PlSpec** shep) {
  // A creature with no owner counts as always in range.
  if (player >= NO_PLAYERS) return 1;
  ::Player& p = kal.players[player];
  for (SLONG i = 0; i < p.teamNum && i < MAX_TEAM; ++i) {
    // Each team entry encodes the player times MAX_TEAM plus the slot; entries out of range are
    // skipped.
    const SLONG k = p.teamIDX[i];
    if (k < 0 || k >= NO_PLAYERS * MAX_TEAM) continue;
    PlSpec& s = kal.team[k / MAX_TEAM][k % MAX_TEAM];
    if (!s.Valid() || s.SpecClass() != CLASS_SHEPHERD) continue;
    if (!s.ifc.shepherd.go || s.ifc.submode != 0) continue;
    if (s.ifc.shepherd.mode != m1 && s.ifc.shepherd.mode != m2) continue;
    const SLONG r = s.ifc.shepherd.zoneRange;
    // The first shepherd found in range wins and is stored in shep when shep is given.
    if (SquareRangeTo(&s) <= ULONG(r * r)) {
      if (shep) *shep = &s;
      return 1;
    }
  }
  return 0;
}

BBOOL Creature::Instincts(GridTile* g, AwarenessScan& s) {
  // Moving creatures and creatures the player controls skip every instinct.
  if (state == CR_MOVING || (flags & CRF_PLAYER_ACTIVE)) return 0;
  // Fire close to the ground sends the creature at full speed to a point around its own location.
  if (g->IsFireHere() && AltAboveGround() <= 1280) {
    StopWhateverYouWereDoing();
    SetMoveToTgt(loc.ExactTargetXYAround(384));
    SetupMove(MaxMoveSpeed());
    return 1;
  }
  const ASpecies& sp = Species();
  if (s.foundThreats != 0) {
    const SLONG mh = maxHealth != 0 ? maxHealth : 1;
    // Integer division runs left to right. For example, health 50 of 100 gives 128; threats of 600
    // over 3 found with smarts 20 give 10, so 320 is taken off; strength 40 then makes f = -152.
    // rnd(256) >= f then always holds, and the flight depends on wuss alone.
    SLONG f = health * 256 / mh - (s.threats[s.bestThreats] / s.foundThreats / sp.smarts) * 32 + sp.strength;
    if (s.foundFriends != 0) f += (s.friends[s.bestFriends] / s.foundFriends / sp.smarts) * 16;
    if (rnd(100) <= sp.wuss && rnd(256) >= f) {
      StopWhateverYouWereDoing();
      state = CR_MOVING;
      setSpeed = MaxMoveSpeed();
      SetupMove(MaxMoveSpeed());
      if (s.foundFriends != 0) {
        const BBOOL stop = BBOOL(rnd(2));
        const SWORD length = SWORD(rnd(256) * 2 + 256);
        SetMoveInDir(WeightedAngle(s.bestFriends), length, stop);
      } else {
        const SWORD length = SWORD(rnd(256) * 2 + 256);
        // Adding 1024, half the 2048-unit circle, points away from the heaviest threat sector.
        SetMoveInDir(SWORD((WeightedAngle(s.bestThreats) + 1024) & 0x7FF), length, 1);
      }
      return 1;
    }
    // When fear does not win, the heaviest enemy is hunted.
    if (s.bestEnemy) {
      SetHunting(s.bestEnemy);
      return 1;
    }
  }
  if (state != CR_HUNTING && state != CR_EATBONES && state != CR_EATMEAT && state != CR_EATVEGI &&
      state != CR_FIGHTING && s.bestThing) {
    // Within range of a shepherd herding to eat or breed, the creature eats once it falls to half
    // its energy. Otherwise it eats only at 8 or less, or when IsHungry holds.
    const SLONG threshold = IsInRangeOfShepherd(HERD_EAT, HERD_BREED) ? maxEnergy / 2 : 8;
    if (energy <= threshold || IsHungry()) {
      flags |= CRF_HUNGRY;
      SetHunting(s.bestThing);
      return 1;
    }
  }
  if (IsAdult() && birthState > 0 && s.foundMates != 0 && s.bestMate && energy > maxEnergy / 2 &&
      state != CR_INLOVE && state != CR_KISSING && state != CR_FIGHTING && IsInRangeOfShepherd(HERD_BREED)) {
    Creature* m = s.bestMate;
    StopWhateverYouWereDoing();
    m->StopWhateverYouWereDoing();
    // Both creatures enter CR_INLOVE, target each other and move toward each other at this
    // creature's top speed.
    state = m->state = CR_INLOVE;
    target = m;
    m->target = this;
    SetMoveToThing(m);
    m->SetMoveToThing(this);
    const SWORD speed = MaxMoveSpeed();
    SetupMove(speed);
    m->SetupMove(speed);
    return 1;
  }
  return 0;
}

BBOOL Creature::CheckJobs(GridTile* g, AwarenessScan&) {
  // Unowned creatures never take jobs.
  if (player >= NO_PLAYERS) return 0;
  if (mode != CRM_NOTHING) {
    const BBOOL started = mode == CRM_WORK ? ZeroJOB_WORK(g) : mode == CRM_BUILD ? ZeroJOB_BUILD(g) : BBOOL(0);
    // A failed job ends the mode, unless the player controls the creature.
    if (!started && !IsPlayerActive()) mode = CRM_NOTHING;
    return started;
  }
  if (IsPlayerActive()) return 0;
  const ::Gene& ge = Gene();
  // Work is tried before building, so a creature with both genes and a dominant gene other than
  // crab works first.
  if (ge.IsBasicInGene(CRB_MULE) && ge.dominant != CRB_CRAB && ZeroJOB_WORK(g)) {
    mode = CRM_WORK;
    return 1;
  }
  if (ge.IsBasicInGene(CRB_CRAB) && ZeroJOB_BUILD(g)) {
    mode = CRM_BUILD;
    return 1;
  }
  return 0;
}

BBOOL Creature::Reconsider(GridTile* g) {
  // Runs a fresh scan and checks only the instincts, with no jobs or idle moves.
  AwarenessScan s(*this);
  s.Do();
  return Instincts(g, s);
}

void Creature::ZeroCR_RESTING(GridTile* g) {
  AwarenessScan s(*this);
  s.Do();
  // The order is instincts, then jobs, then remembered place, then the creature's own turf.
  if (Instincts(g, s) || CheckJobs(g, s)) return;
  if (IsMemoryValid() && SetMoveToTgtTest(memory)) {
    SetupMove(MaxMoveSpeed());
    return;
  }
  if (!IsTurfSet()) SetTurf(loc);
  // The creature rests here unless it is stuck or must avoid something, with a 4 in 10 check on
  // rnd.
  if (!IsStuck() && !NeedToAvoid(g) && rnd(10) < 4) {
    pixCount = SWORD(Species().restFrequency);
    return;
  }
  // Up to 16 random targets around the turf are tried; if all fail, the turf moves to an
  // unobstructed spot and a short rest follows.
  for (SLONG i = 0; i < 16; ++i) {
    if (SetMoveToTgtTest(turf.TargetXYAround(TurfRange()))) {
      SetupMove(MaxMoveSpeed());
      return;
    }
  }
  turf = loc.FindFirstUnobstructedXY(turf, impassableBits, this, nullptr);
  pixCount = SWORD(rnd(20) + 10);
}

void Creature::EveryCR_RESTING(GridTile*) {
  // This applies only to owned creatures in work mode.
  if (player >= NO_PLAYERS || mode != CRM_WORK) return;
  // A worker held up while dragging drops its load, then heads for its memory or rests.
  if (IsDraggingStuff() && IsAvoidWaiting()) {
    DropWhateverYouWereDragging();
    if (IsMemoryValid()) {
      SetMoveToTgt(memory);
      SetupMove(MaxMoveSpeed());
    } else {
      SetResting(rnd(5) + 4);
    }
    return;
  }
  if (flags & CRF_WORKING) {
    Plant* p = target.IsPlant();
    // Work goes on while the target plant lives; otherwise the working flag is cleared and the
    // creature rests.
    if (p && p->Valid() && !p->IsDead()) return;
    flags = UWORD(flags & ~CRF_WORKING);
    StopMoving();
    SetResting(rnd(10) + 5);
  }
}
