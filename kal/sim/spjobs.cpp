// The class routines of a specialist's job: the architect builds, repairs, upgrades and wrecks;
// the farmer harvests seeds, plants and fells; the scientist studies and heals; the shepherd herds
// and shoots.
#include <cstdio>
#include "kal/state/screenhooks.h"

#include "LIBRARY7/GENERAL/lqmaths.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/kalassert.h"
#include "kal/sim/plspec.h"
#include "kal/world/geometry.h"
#include "kal/world/gridtile.h"

namespace {

// The line a scientist speaks when a species' study reaches its ceiling.
const UBYTE xlateToSpeech[MAX_CSPECIES] = {14, 19, 34, 29, 24, 15, 18, 17, 16, 23, 22, 21, 38,
                                           37, 32, 20, 36, 35, 31, 30, 33, 26, 25, 28, 27};

constexpr UWORD WORK_FLAGS = PLSF_MIRROR | PLSF_WORKING;            // 0x0084
constexpr UWORD WRECK_FLAGS = PLSF_MIRROR | PLSF_WAITING;           // 0x0104

// The radius of a footprint of size 1 to 3.
SLONG radiusOf(UBYTE size) { return foundationRadii[size >= 1 && size <= 3 ? size - 1 : 0]; }


void face(PlSpec& p, Thing* t) {
  const SLONG d = p.DirTo(t);
  if (d < 768 || d > 1792)
    p.flags |= PLSF_MIRROR;
  else
    p.flags = UWORD(p.flags & ~PLSF_MIRROR);
}

// The creature nearest the specialist within range that passes the scan's test.
class NearestCreatureScan : public RangeScanner {
 public:
  template <typename Pred>
  NearestCreatureScan(PlSpec& p, ULONG range, Pred pred) : RangeScanner(p.loc, range), pls(p), test(pred) {}
  void PerGrid() override {
    for (Thing* t = &g->things; t; t = &t->next) {
      if (t->ttype != TT_CREATURE) continue;
      Creature* c = static_cast<Creature*>(t);
      if (!test(pls, *c)) continue;
      ULONG r = pls.loc.SquareRangeTo(c->loc);
      if (c->IsDead() && penaliseDead) r += 262144;
      if (!best || r < bestRange) best = c, bestRange = r;
    }
  }
  PlSpec& pls;
  BBOOL (*test)(PlSpec&, Creature&);
  BBOOL penaliseDead = 0;
  Creature* best = nullptr;
  ULONG bestRange = 0;
};

BBOOL livingEnemy(PlSpec& p, Creature& c) { return !c.IsDead() && p.IsEnemy(&c); }
BBOOL threat(PlSpec& p, Creature& c) { return !c.IsDead() && !c.IsStasis() && p.IsEnemy(&c); }
BBOOL ofStudySpecies(PlSpec& p, Creature& c) { return c.species == p.ifc.cowboy.studySpecies; }
BBOOL ownHurt(PlSpec& p, Creature& c) { return !c.IsDead() && !p.IsEnemy(&c) && c.health < c.maxHealth; }

// The nearest living enemy creature within range; sparing the stunned, only one not in stasis.
struct SurvivalScan : NearestCreatureScan {
  SurvivalScan(PlSpec& p, ULONG range, BBOOL spareStunned)
      : NearestCreatureScan(p, range, spareStunned ? threat : livingEnemy) {}
};

// The nearest creature of the species the scientist studies; a dead one counts
// as 262144 farther in squared range.
struct StudyCreatureScan : NearestCreatureScan {
  explicit StudyCreatureScan(PlSpec& p) : NearestCreatureScan(p, ULONG(p.ScanRange()), ofStudySpecies) {
    penaliseDead = 1;
  }
};

// The nearest living creature of the scientist's own side below its full health.
struct HealCreatureScan : NearestCreatureScan {
  explicit HealCreatureScan(PlSpec& p) : NearestCreatureScan(p, ULONG(p.ScanRange()), ownHurt) {}
};

// Whether the foundation of the building he is to build fits at the architect's place; otherwise
// err says why (1 too close, 2 water, 3 trees). The site is tried for the building's type, as the
// player's site display tries it: a launcher's pad spot and a mine's minerals count too, so a site
// that changed while he walked there is refused as the player's own click would have been. Tried
// for its size alone, a launcher whose pad spot is taken would level and mark the spot over
// another foundation, and an abort would then clear that one's marks. A mine without minerals has
// no line of its own: it is refused as too close.
BBOOL IsFoundationSiteOK(const PlSpec& p, const BuilderIFC& bi, UBYTE& err) {
  err = p.loc.IsFoundationSiteWrong(foundationSizes[bi.object], UBYTE(bi.object));
  if (err > XYFNDERR_TREES) err = XYFNDERR_TOOCLOSE;
  return err == XYFNDERR_NONE;
}

}  // namespace

// ---- architect -----------------------------------------------------------------------------------

void PlSpec::BeginArchitect() {
  mode = PLSM_ARCHITECT;
  const SLONG a = Ability();
  BuilderIFC& bi = ifc.builder;
  Building* b = ifc.thingTgt.IsBuilding();
  switch (ifc.submode) {
    case 0:
      if (bi.object == -1) {  // repair
        bi.phase = BPHASE_FOUNDATIONDONE;
        Speech(9, BSM_ONECHANCE);
        return;
      }
      ifc.thingTgt.Invalidate();
      // No site is marked until the foundation starts: a refused site leaves every mark alone.
      bi.phase = BPHASE_NOSITE;
      if (bi.object < 0 || bi.object >= MAX_BUILDINGTYPES) {
        error = PLSERR_NOTARGETS;
        AbortSpecial(1);
        return;
      }
      if (UBYTE err = 0; !IsFoundationSiteOK(*this, bi, err)) {
        static const UBYTE lines[4] = {0, 12, 13, 14};
        static const UBYTE errors[4] = {PLSERR_NONE, PLSERR_CLOSE, PLSERR_WATER, PLSERR_TREES};
        Speech(lines[err], BSM_QUEUED);
        error = errors[err];
        AbortSpecial(1);
        std::printf("FOUNDATION ERROR=%d\n", int(error));
        return;
      }
      tgt = loc & 0x7FFF;
      kal.players[player].theBase.StartFoundation(bi, tgt);
      bi.phase = BPHASE_START;
      moveMode = PLSOM_MOVETOSPECIAL;
      sp = loc.CenterFrom();
      SetupMoveToSpecialTgt(sp);
      bi.freq = SWORD(a >> 2);
      bi.freqCount = 0;
      bi.wreckSectorAt = -1;
      SetIgnoreClutter();
      Speech(15, BSM_ONECHANCE);
      return;
    case 1: {
      if (!b || !b->Valid()) {
        AbortSpecial(1);
        return;
      }
      const UBYTE size = b->FoundationSize();
      bi.phase = SWORD(size + 1);
      bi.freqCount = 0;
      bi.freq = SWORD(110 - a);
      specialShp = ARCH_SPR_DRONE;
      XY point;
      if (size <= 1) {
        point = b->loc + XY(256, 256);
      } else {
        bi.wreckSectorAt = 768;
        bi.foundationAlt = SWORD(2048 / bi.phase);
        point = b->loc.AngleRangeFromXY(768, UWORD(foundationRadii[size - 1] + 128));
      }
      SetupMoveToInsideBuilding(b, point - b->loc);
      Speech(10, BSM_ONECHANCE);
      return;
    }
    case 4:
      if (!b || !b->Valid()) {
        AbortSpecial(1);
        return;
      }
      bi.phase = b->IsBeingUpgraded() ? 1 : 0;
      bi.freqCount = 0;
      specialShp = ARCH_SPR_FOUNDATION;
      SetupMoveToSpecialTgt(b->loc + XY(256, 256));
      Speech(9, BSM_ONECHANCE);
      return;
    default: return;
  }
}

// A job walk in progress: one step; 1 while the walk goes on.
static BBOOL walking(PlSpec& p) {
  if (!(p.flags & PLSF_JOB_MOVE)) return 0;
  p.DoMove(0);
  return (p.flags & PLSF_JOB_MOVE) != 0;
}

void PlSpec::DoBuilder() {
  BuilderIFC& bi = ifc.builder;
  const SLONG a = Ability();
  TheBase& base = kal.players[player].theBase;
  if (ifc.submode == 0 && bi.phase < BPHASE_FOUNDATIONDONE) {
    if (walking(*this)) return;
    const XY centre = bi.saveOriginalTgt;
    const UBYTE type = UBYTE(bi.object);
    switch (bi.phase) {
      case BPHASE_START: {
        specialShp = ARCH_SPR_FOUNDATION;
        flags |= PLSF_WORKING;
        const BBOOL pad = type == BCID_LAUNCHER && !(tgt == centre);
        const UBYTE size = pad ? 2 : UBYTE(foundationSizes[type] - 1);
        if (TopoGrid* t = kal.topoMorpher.Flat(tgt, size, bi.foundationAlt, bi.freq)) {
          // The pad spot in front of a launcher is claimed like a foundation while it is levelled
          // (the same four tiles an abort frees again).
          if (pad) (centre + XY(-128, 640)).MarkFoundation(2, 3);
          // The rumble lasts until the levelling ends or is given up.
          Sound(S_EARTHMOV, 2, 255);
          bi.wreckSectorAt = kal.topoMorpher.TopoGridIDX(t);
          bi.phase = pad ? BPHASE_FLATTEN2 : BPHASE_FLATTEN;
        }
        return;
      }
      case BPHASE_FLATTEN:
      case BPHASE_FLATTEN2: {
        const UBYTE slot = UBYTE(bi.wreckSectorAt);
        if (kal.topoMorpher.IsTopoGridValid(slot)) {
          if (loc.SquareRangeTo(tgt) > 65535) {
            kal.topoMorpher.AbortTopoGrid(slot);
            // The rumble goes with the levelling: once back at the start nothing would end it,
            // as a job given up there has no levelling of its own to silence.
            FadeOutSound(S_EARTHMOV, 4);
            flags = UWORD(flags & ~PLSF_WORKING);
            bi.phase = BPHASE_START;
            SetupMoveToSpecialTgt(centre);
          }
          return;
        }
        FadeOutSound(S_EARTHMOV, 4);
        if (rnd(10) < 5) Speech(16, BSM_ONECHANCE);
        if (type == BCID_LAUNCHER && bi.phase == BPHASE_FLATTEN) {
          tgt = centre + XY(-128, 640);  // the pad spot is levelled next
          SetupMoveToSpecialTgt(tgt);
          bi.phase = BPHASE_START;
          return;
        }
        // The levelled pad spot shows its landing zone from now on.
        if (type == BCID_LAUNCHER) (centre + XY(-128, 640)).SetLzPad(nullptr, 0, 0);
        XY toss;
        if (type == BCID_LAUNCHER)
          toss = centre + XY(-256, 256);
        else
          toss = rnd(10) > 4 ? centre + XY(256, -256) : centre + XY(-256, 256);
        SetupMoveToSpecialTgt(toss);
        bi.phase = BPHASE_MOVETOTOSS;
        return;
      }
      case BPHASE_MOVETOTOSS: {
        // The goop is tested before any is taken: a base that is short pays nothing.
        const SLONG cost = ArchitectBuildCost(type);
        if (base.Goop() < cost) {
          error = PLSERR_NOSUPPLY;
          AbortSpecial(1);
          return;
        }
        base.UseGoop(cost);
        bi.phase = BPHASE_TOSSING;
        specialShp = ARCH_SPR_PELLET;
        flags |= PLSF_WORKING;
        if (loc.x < centre.x) flags |= PLSF_MIRROR;
        return;
      }
      case BPHASE_TOSSING: {
        if (!AtAnimEnd()) return;
        ClearIgnoreClutter();
        Effect* e = Effect::Create(EF_PELLETPOOF, centre, centre.AltAt(), Vector(0, 0, 0), SWORD(type), player, 0, this);
        Building* b = e ? e->thing.IsBuilding() : nullptr;
        if (!b) {
          // No building could be raised: the goop goes back, and the job ends still at the toss,
          // so that its site, where nothing stands, is free again.
          base.goop += ArchitectBuildCost(type);
          error = PLSERR_FULL;
          AbortSpecial(1);
          return;
        }
        b->Build(1, 0);
        ifc.thingTgt = b;
        bi.phase = BPHASE_FOUNDATIONDONE;
        specialShp = ARCH_SPR_BUILD;
        flags = UWORD(flags & ~PLSF_WORKING);
        SetupMoveToInsideBuilding(b, XY(384, 384));
        return;
      }
      default: return;
    }
  }
  Building* b = ifc.thingTgt.IsBuilding();
  if (ifc.submode == 0) {
    if (!b || !b->Valid()) {
      error = PLSERR_NOTARGETS;
      AbortSpecial(1);
      return;
    }
    if (walking(*this)) return;
    if (!(flags & PLSF_WORKING)) {
      const BBOOL done = bi.object == -1 ? (b->IsBuilt() && !b->IsDamaged()) : b->IsBuilt();
      if (done) {
        // The window pad showing him lets the player choose the next building.
        if (player == localPlayer && screenHooks.specialistActionAborted) screenHooks.specialistActionAborted(this);
        Speech(17, BSM_QUEUED);
        AbortSpecial(1);
        return;
      }
      bi.freq = bi.freqCount = SWORD(110 - a);
      flags |= PLSF_WORKING;
      // A repair sets no sprite when it begins: without this he would work showing his last job's.
      specialShp = ARCH_SPR_BUILD;
      face(*this, b);
      Sound(S_HAMMER);
      return;
    }
    if (--bi.freqCount > 0) {
      if (TToggle() && rnd(10) < 1) Sound(S_HAMMER);
      return;
    }
    flags = UWORD(flags & ~WORK_FLAGS);
    BBOOL shortOfGoop = 0;
    if (b->IsBuilt()) {
      const SLONG cost = ArchitectPelletCost();
      if (base.Goop() >= cost)
        base.UseGoop(cost);
      else
        shortOfGoop = 1;
    }
    const BBOOL complete = b->Build(UWORD(2 * a), 0);
    if (complete || shortOfGoop)
      SetupMoveToInsideBuilding(b, XY(384, 384));
    else
      SetupMoveToSpecialTgt(b->loc.TargetXYAround(256));
    return;
  }
  if (ifc.submode == 4) {
    if (!b || !b->Valid()) {
      error = PLSERR_NOTARGETS;
      AbortSpecial(1);
      return;
    }
    if (walking(*this)) return;
    if (!(flags & PLSF_WORKING)) {
      if (bi.phase == 0) {
        bi.phase = 1;
        b->UserUpgrade();
      }
      flags |= PLSF_WORKING;
      bi.freqCount = SWORD(100 + rnd(200));
      face(*this, b);
      return;
    }
    --bi.freqCount;
    if (bi.freqCount <= 0 || (TToggle4() && loc.SquareRangeTo(b->loc) > 65536)) {
      flags = UWORD(flags & ~WORK_FLAGS);
      SetupMoveToSpecialTgt(b->loc.TargetXYAround(256));
    }
    return;
  }
  if (ifc.submode == 1) {
    if (Effect* pod = ifc.thingTgt.IsEffect()) {
      if (bi.freqCount == -1) {
        SetupMoveToThing(pod);
        bi.freqCount = -2;
        flags = UWORD(flags & ~WRECK_FLAGS);
        return;
      }
      if (walking(*this)) return;
      Speech(18, BSM_QUEUED);
      AbortSpecial(1);
      return;
    }
    if (bi.phase < 0) {
      // The charges are off and the building shrinks; the wreck then hands him its pod. Once
      // neither is there any more (he or anything else on its tile took the pod, it ran out, or
      // the building went some other way), nothing is left to end the job: it ends now, or he
      // would stay on it for good.
      if (!(b && b->Valid())) {
        Speech(18, BSM_QUEUED);
        AbortSpecial(1);
      }
      return;
    }
    if (!b || !b->Valid()) {
      error = PLSERR_NOTARGETS;
      AbortSpecial(1);
      return;
    }
    if (walking(*this)) return;
    const UBYTE size = b->FoundationSize();
    if (bi.phase > 0) {
      if (!(flags & PLSF_WORKING)) {
        flags |= PLSF_WORKING;
        bi.freqCount = bi.freq;
        face(*this, b);
        return;
      }
      if (--bi.freqCount > 0) return;
      flags = UWORD(flags & ~WORK_FLAGS);
      const ULONG reach = ULONG(radiusOf(size) + 256);
      if (loc.SquareRangeTo(b->loc) <= reach * reach) {
        Effect::Create(EF_DEMO_CHARGE, loc, altitude, Vector(0, 0, 0), 0, player, 1, this);
        bi.phase -= 1;
      }
      if (bi.phase > 0) {
        bi.wreckSectorAt = (bi.wreckSectorAt + bi.foundationAlt) & 2047;
        const XY next = b->loc.AngleRangeFromXY(SWORD(bi.wreckSectorAt), UWORD(radiusOf(size)));
        SetupMoveToInsideBuilding(b, next - b->loc);
      } else {
        const XY in = b->loc.TargetXYAround(UWORD((size + 1) * 256));
        SetupMoveToInsideBuilding(b, in - b->loc);
      }
      return;
    }
    specialShp = ARCH_SPR_BOOM;
    // A job without a work flag shows no job sprite: the flag shows the plunger, whose end the
    // detonation waits for.
    flags |= PLSF_WORKING;
    if (!AtAnimEnd()) return;
    if (IsEnemy(b)) kal.players[player].AddBad(500, this);
    BuilderSetDemoCharges(1);
    b->StartWreck(this);
    bi.phase = -1;
    flags |= PLSF_WAITING;
  }
}

void PlSpec::BuilderSetDemoCharges(SBYTE state) {
  for (Effect& e : kal.effects)
    if (e.Valid() && e.type == EF_DEMO_CHARGE && e.thing == this) e.state = state;
}

// ---- farmer --------------------------------------------------------------------------------------

namespace {

// Every plant within the farmer's harvest range: marked and researched and harvested, or cleared.
class HarvestClearScan : public RangeScanner {
 public:
  HarvestClearScan(PlSpec& p, BBOOL collect, BBOOL clear)
      : RangeScanner(p.ifc.farmer.targetXY, ULONG(p.FarmerHarvestRange())), pls(p), collect(collect), clear(clear) {}
  void PerGrid() override {
    for (Thing* t = &g->things; t; t = &t->next) {
      if (t->ttype != TT_PLANT) continue;
      Plant* pl = static_cast<Plant*>(t);
      if (clear) {
        pl->flags = UBYTE(pl->flags & ~PF_HARVEST);
        continue;
      }
      if (!collect) continue;
      if (!pl->IsDead() && !pl->IsFallen()) pl->flags |= PF_HARVEST;
      ++count;
      ResearchGrid& grid = kal.players[pls.player].grid;
      if (pl->species < MAX_PSPECIES && grid.pGrid[pl->species] <= 0) {
        grid.pGrid[pl->species] = 1;
        // The plant list of the pad showing this farmer offers the new species.
        if (pls.player == localPlayer && screenHooks.specialistPaletteRenewed) screenHooks.specialistPaletteRenewed(&pls);
      }
      if (pl->species < MAX_PSPECIES) {
        const SWORD dmg = SWORD(pSpecies[pl->species].seeds >> 1);
        pl->Damage(dmg > 1 ? dmg : 1, &pls);
      }
    }
  }
  PlSpec& pls;
  BBOOL collect, clear;
  SLONG count = 0;
};

// The nearest live plant inside the farmer's zone.
class LumberjackScan : public RangeScanner {
 public:
  explicit LumberjackScan(PlSpec& p) : RangeScanner(p.loc, ULONG(p.LumberjackFellRange())), pls(p) {}
  void PerGrid() override {
    Plant* pl = g->GetLivePlant(5);
    if (!pl) return;
    if (SLONG(pls.ifc.farmer.targetXY.SquareRangeTo(pl->loc)) > pls.ifc.farmer.zoneRange) return;
    if (squareRange < bestRange) best = pl, bestRange = squareRange;
  }
  PlSpec& pls;
  Plant* best = nullptr;
  ULONG bestRange = 0xFFFFFFFFu;
};

// Where he stands to fell the tree: just west of it, mirrored, when it lies from north-west round
// through north and east to south-east of him; else just north of it, unmirrored.
XY GetXYToChopTreeDown(PlSpec& p, Plant* tree) {
  const SLONG d = p.DirTo(tree);
  if (d < 768 || d > 1792) {
    p.flags |= PLSF_MIRROR;
    return tree->loc + XY(-32, 0);
  }
  p.flags = UWORD(p.flags & ~PLSF_MIRROR);
  return tree->loc + XY(0, -32);
}

// He has reached the tree and starts chopping: a dead tree takes a few turns at random, a living
// one the longer the sounder it is and the abler he is.
void StartLumberjackChopping(PlSpec& p, Plant* tree) {
  const SLONG a = p.Ability();
  p.specialShp = FARM_SPR_CHOP;
  p.flags = UWORD((p.flags & ~PLSF_JOB_MOVE) | PLSF_WORKING);
  SLONG t = tree && tree->IsDead() ? rnd(21 - a / 5) + 5 : a / 3 + (tree ? tree->health : 0) / 2 + 60;
  if (t < 1) t = 1;
  p.pixCount = t;
  p.ifc.farmer.freqCount = SWORD(t);
}

// The directions from the planter weighed for the next spot: each tile inside his zone where the
// species may grow and has room adds to its sector.
class FarmerPlantingScan : public WeightedRangeScanner {
 public:
  FarmerPlantingScan(PlSpec& p, ULONG range) : WeightedRangeScanner(p.loc, range), pls(p), far(rnd(10) < 5) {}
  void PerGrid() override {
    const UBYTE terrain = UBYTE(g->Orientation & 7);
    if (terrain <= 1) return;
    // A building's tile is no spot to plant on. Weighed all the same, a building by the planter
    // drew his steps into it: the walk stops a goal inside a building at its edge, on a tile of
    // its foundation, where he may not plant, and he chose again, step after step into the
    // building, and never planted nor ended the job.
    if (g->IsFoundation()) return;
    if (SLONG(pls.ifc.farmer.targetXY.SquareRangeTo(tgt)) > pls.ifc.farmer.zoneRange) return;
    const PSpecies& ps = pSpecies[pls.ifc.farmer.species];
    SLONG plants = 0;
    for (Thing* t = &g->things; t; t = &t->next)
      if (t->ttype == TT_PLANT) ++plants;
    if (plants >= ps.maxNeighbours) return;
    if (plants == 0) bareTile = 1;
    const SLONG dist = SLONG(LqSqrL(squareRange));
    // The species' liking for the ground, plus the nearness or (in half the scans) the farness
    // of the tile.
    const SLONG w = ps.terrain[terrain] * (pls.Ability() >> 1) + (far ? SLONG(maxRange) - dist : dist);
    dirWeights[SectorOf(xy.DirTo(tgt))] += w;
    foundAThing = 1;
  }
  PlSpec& pls;
  BBOOL far;
  BBOOL bareTile = 0;  // a weighed tile holds no plant: a spot he may plant on
};

// A tile a planter may plant on: dry, no foundation, no plant at all.
BBOOL Plantable(GridTile& g) { return (g.Orientation & 7) > 1 && !g.IsFoundation() && !g.GetAnyPlant(0); }

// Whether a tile reaching into the planter's zone (a point of it within the zone, so that a look
// may weigh it) is one he may plant on (Plantable). A walk over the tiles
// about the zone's centre, drawing nothing.
BBOOL ZoneHasABareTile(const FarmerIFC& f) {
  const int64_t zone = f.zoneRange > 0 ? f.zoneRange : 0;
  SLONG n = SLONG(LqSqrL(ULONG(zone))) / 256 + 2;
  if (n > MAP_TILES / 2) n = MAP_TILES / 2;
  const SLONG cx = f.targetXY.x, cy = f.targetXY.y;
  // The nearest point of a span [lo, lo + 255] to the centre, along one axis.
  const auto gap = [](SLONG lo) -> int64_t { return lo > 0 ? lo : lo + 255 < 0 ? -(lo + 255) : 0; };
  for (SLONG j = -n; j <= n; ++j)
    for (SLONG i = -n; i <= n; ++i) {
      const SLONG tx = (cx >> 8) + i, ty = (cy >> 8) + j;
      const int64_t gx = gap(tx * 256 - cx), gy = gap(ty * 256 - cy);
      if (gx * gx + gy * gy > zone) continue;
      if (Plantable(kal.grid[ty & MAP_MASK][tx & MAP_MASK])) return 1;
    }
  return 0;
}

}  // namespace

void PlSpec::DoNewFarmer() {
  FarmerIFC& f = ifc.farmer;
  const SLONG a = Ability();
  if (ifc.submode == 0) {
    if (seeds >= PlSpec::FarmerPackCapacity()) {
      Speech(14, BSM_QUEUED);
      AbortSpecial(1);
      return;
    }
    specialShp = FARM_SPR_HARVEST;
    flags |= PLSF_WORKING;
    // He shakes the trees on the turn he arrives, and otherwise every (30 - a / 4) turns.
    const BBOOL wasWalking = (flags & PLSF_JOB_MOVE) != 0;
    const BBOOL arrived = wasWalking && !walking(*this);
    const SLONG every = 30 - a / 4;
    if (!arrived && (every <= 0 || control.Turn % ULONG(every) != 0)) return;
    Sound(S_TREESHAKE);
    HarvestClearScan scan(*this, 1, 0);
    scan.Do();
    if (scan.count == 0) {
      Speech(12, BSM_QUEUED);
      AbortSpecial(1);
      return;
    }
    if (scan.count >= 2 && seeds < PlSpec::FarmerPackCapacity()) seeds += 1;
    return;
  }
  if (ifc.submode == 1) {
    if (f.species >= MAX_PSPECIES || seeds < pSpecies[f.species].seeds) {
      Speech(17, BSM_QUEUED);
      AbortSpecial(1);
      pixCount = 0;
      return;
    }
    if (flags & PLSF_WORKING) {
      if (--pixCount > 0) return;
      // A full plant pool makes no plant, and then nothing is paid or earned.
      if (Plant::Create(player, f.species, loc)) {
        seeds = UBYTE(seeds - pSpecies[f.species].seeds);
        kal.players[player].AddGood(8, this);
      }
      flags = UWORD(flags & ~PLSF_WORKING);
    } else if (flags & PLSF_JOB_MOVE) {
      if (walking(*this)) return;
      if (Plantable(*loc.GridtileAt())) {
        flags |= PLSF_WORKING;
        specialShp = FARM_SPR_PLANT;
        pixCount = 105 - a;
        return;
      }
    }
    // The next spot: a random step into the best-weighted direction inside the zone.
    SLONG tiles = 4;
    if (ifcGo & PLSN_MOVE)
      tiles = (rnd(100) <= kal.players[player].theShip.crew[crewIDX].resolve ? 1 : 0) + a / 30;
    FarmerPlantingScan scan(*this, ULONG(tiles * 256));
    scan.Do();
    // A planter held for good: the look weighs the tiles with fewer plants than the species'
    // neighbours, but he plants only on a tile with none. Where every dry tile of his zone holds
    // a plant he walked towards them and looked again, without end, as long as he had seeds.
    // When his look found no bare tile and none lies in his zone, he has no spot, as when the
    // look finds nothing at all.
    if (scan.foundAThing && !scan.bareTile && !ZoneHasABareTile(f)) scan.foundAThing = 0;
    if (!scan.foundAThing) {
      Speech(16, BSM_QUEUED);
      AbortSpecial(1);
      return;
    }
    // The direction is drawn before the length (argument order would leave it to the compiler).
    const SWORD angle = SWORD(WeightedAngle(scan.bestDir));
    const SWORD length = SWORD(128 + rnd(256));
    // He walks there at his pace and stops on the spot, a job move to a point like any other: the
    // walk that brought him to the zone left him standing, and a move in a direction gives no
    // pace of its own. Where no way leads off he looks again on the next turn.
    // A point inside a building is no spot: the walk stops a goal inside a building where he
    // stands. Beside a building, on the edge of its foundation where he may not plant, he went on
    // stepping into it and arriving where he stood, for good. He turns on, as a step turns off
    // ground he may not walk on, to the first way clear of the buildings. Each look is a move in
    // a direction of its own, and each draws its side from the synchronised generator (one
    // rnd(2) a look): the extra draws are meant, and every machine makes the same ones, since
    // the buildings and the ground it tests are the same on every machine.
    SWORD heading = angle;
    BBOOL way = SetMoveInDir(heading, length, 1);
    for (SLONG n = 1; way && n < 16 && !tgt.IsPassable(impassableBits, nullptr, this); ++n) {
      heading = SWORD((heading + 128) & 2047);
      way = SetMoveInDir(heading, length, 1);
    }
    if (way) SetupMoveToSpecialTgt(tgt);
    return;
  }
  // Felling.
  Plant* tree = ifc.thingTgt.IsPlant();
  if (!(flags & (PLSF_JOB_MOVE | PLSF_WORKING)) || !tree || !tree->Valid() || tree->IsFallen()) {
    // Also a tree that went while he was at it: he gives it up and looks for the next one.
    if (flags & PLSF_WORKING) {
      StopSound(S_CHAINSAW);
      flags = UWORD(flags & ~PLSF_WORKING);
    }
    LumberjackScan scan(*this);
    scan.Do();
    if (!scan.best) {
      AbortSpecial(1);
      Speech(18, BSM_QUEUED);
      return;
    }
    tree = scan.best;
    ifc.thingTgt = tree;
    tree->flags |= PF_MARKED;
    SetupMoveToSpecialTgt(GetXYToChopTreeDown(*this, tree));
    return;
  }
  if (flags & PLSF_JOB_MOVE) {
    if (walking(*this)) return;
    StartLumberjackChopping(*this, tree);
    return;
  }
  if (flags & PLSF_WORKING) {
    --pixCount;
    if (mMs.current == 0 && (pixCount & 3) == 0 && tree) {
      Effect::Create(EF_CHOP, tree->loc, tree->baseAlt + 256, Vector(rnd(2048), 256, 64), 0, player, 0, this);
      Sound(S_CHAINSAW);
    }
    if (--f.freqCount > 0) return;
    if (tree && tree->Valid() && !tree->IsDead()) {
      tree->ChopDown();
      kal.players[player].AddBad(50, this);
    }
    StopSound(S_CHAINSAW);
    ifc.thingTgt.Invalidate();
    flags = UWORD(flags & ~PLSF_WORKING);
  }
}

// ---- scientist and shepherd ----------------------------------------------------------------------

void PlSpec::ShootAtMovingThing(MovingThing* mThing, ULONG range, UBYTE gun) {
  KAL_ASSERT(mThing, "plspec", 0);
  MovingThing* const target = mThing;
  // A saved job may name any gun: one past the table shoots the first.
  const GunSpec& g = gunSpec[gun <= 6 ? gun : 0];
  const Vector aim = PredictTargetShot(target, g.shotSpeed * 64, 1280, range);
  Effect* e = Effect::Create(g.shotEffect, loc, altitude + 1280, aim, 32, player, 0, this);
  if (!e) return;
  if (g.shotEffect < EF_STASISSHOT1) {
    const SLONG n = SLONG(g.shotEffect) - 36;
    if (target->ttype == TT_PLS)
      kal.players[player].AddBad(n * 400, nullptr);
    else
      kal.players[player].AddBad(n * 40, this);
  }
  reload = g.reloadTime;
  ifc.cowboy.shots += 1;
}

void PlSpec::CowboyRanging(MovingThing* target, ULONG range) {
  CowboyIFC& c = ifc.cowboy;
  if (flags & PLSF_WORKING) {
    if (AtAnimEnd()) flags = UWORD(flags & ~PLSF_WORKING);
    return;
  }
  if (range < 256 && reload > 0) {
    flags = UWORD(flags & ~WRECK_FLAGS);
    SetupMoveAwayFromThing(target);
    DoMove(0);
    return;
  }
  if (!loc.IsClearLineOfSightTo(target->loc, loc.AltAt() + 1280, target->loc.AltAt()) || range > ULONG(c.gunRange)) {
    flags = UWORD(flags & ~WRECK_FLAGS);
    SetupMoveToThing(target);
    DoMove(0);
    return;
  }
  if (IsMoving() && setSpeed) {
    StopMoving();
    flags |= PLSF_WAITING;
  } else {
    // Standing, he aims: his animation starts afresh every turn until the shot plays it through.
    flags = UWORD((flags & ~PLSF_JOB_MOVE) | PLSF_MIRROR);
    mMs.current = 0;
  }
  const UBYTE base = SpecClass() == CLASS_SCIENTIST ? 15 : (c.gunType > 4 ? 22 : 14);
  specialShp = SBYTE(base + ShapeFacing());
  if (!(flags & PLSF_MIRROR)) return;
  const SLONG err = FindShortDistance(vec.angle, DirTo(target), 2048);
  if (reload <= 0) {
    if (err > c.firingArc || -err > c.firingArc) {
      vec.angle = SWORD(DirTo(target) & 2047);
    } else {
      ShootAtMovingThing(target, range, c.gunType);
      mMs.current = 0;
      flags |= PLSF_WORKING;
    }
  } else if (TToggle4()) {
    vec.angle = SWORD(DirTo(target) & 2047);
  }
}

void PlSpec::StopBeams() {
  StopSound(S_HEALBEAM);
  StopSound(S_RESEARCHBEAM);
}

// The beams play until stopped: every turn that he is not beaming at his subject silences them.
void PlSpec::DoScientist() {
  const SLONG a = Ability();
  ResearchGrid& grid = kal.players[player].grid;
  Creature* c = ifc.thingTgt.IsCreature();
  if (c && !c->Valid()) c = nullptr;
  PlSpec* s = ifc.thingTgt.IsPls();
  if (s && !s->Valid()) s = nullptr;
  if (ifc.submode == 0) {
    const BBOOL atCeiling = grid.IsAGridStudyAtMax(ifc.cowboy.studySpecies);
    if (c && c->IsDead() && (flags & PLSF_WORKING) && rnd(100) < a) c = nullptr;
    if (c && ((control.Turn & 3) == 0) && (atCeiling || rnd(100) < a)) {
      SurvivalScan scan(*this, 768, 1);
      scan.Do();
      if (scan.best) c = scan.best;
    }
    if (!c) {
      StudyCreatureScan scan(*this);
      scan.Do();
      if (!scan.best) {
        Speech(10, BSM_QUEUED);
        AbortSpecial(1);
        return;
      }
      c = scan.best;
    }
    ifc.thingTgt = c;
  } else {
    if (c && (c->IsDead() || c->health >= c->maxHealth)) c = nullptr;
    if (s && s->IsDead()) s = nullptr;
    if (!c && !s) {
      if (ifc.thingTgt.ttype == TT_PLS) {
        AbortSpecial(1);
        return;
      }
      HealCreatureScan scan(*this);
      scan.Do();
      if (!scan.best) {
        AbortSpecial(1);
        return;
      }
      c = scan.best;
      ifc.thingTgt = c;
    }
  }
  // The stasis gun holds any living subject still before he studies or heals it, his own side's
  // creatures included.
  if (c && !c->IsDead() && !c->IsStasis() && !c->IsFrozen()) {
    StopBeams();
    CowboyRanging(c, TrueRangeTo(c));
    return;
  }
  // With the study at its ceiling, a stunned or dead subject sends him after the nearest threat;
  // with none about he says so and stops. Only a study does this: a healer's patient is stunned by
  // his own stasis bolt, often of a species studied in full, and he heals it rather than leave.
  if (ifc.submode == 0 && c && (c->IsDead() || c->IsStasis()) && grid.IsAGridStudyAtMax(ifc.cowboy.studySpecies)) {
    StopBeams();
    SurvivalScan scan(*this, ULONG(a * 16 + 256), 1);
    scan.Do();
    if (!scan.best) {
      Speech(6, BSM_QUEUED);
      AbortSpecial(1);
      return;
    }
    ifc.thingTgt = scan.best;
    return;
  }
  if (ifc.submode == 0 && c && c->species != ifc.cowboy.studySpecies) {
    StopBeams();
    ifc.thingTgt.Invalidate();
    return;
  }
  Thing* t = c ? static_cast<Thing*>(c) : static_cast<Thing*>(s);
  if (!t) {
    StopBeams();
    return;
  }
  const SLONG range = ifc.submode == 0 ? ScientistStudyRange() : ScientistHealRange();
  if (SquareRangeTo(t) <= ULONG(range * range)) {
    flags = UWORD((flags & ~PLSF_JOB_MOVE) | PLSF_WORKING);
    face(*this, t);
    if (ifc.submode == 0) {
      Sound(S_RESEARCHBEAM, 2, 255);
      if ((control.Turn & 3) == 0 && rnd(100) <= 100 - a) {
        if (c->IsDead())
          c->UseEnergy(2);
        else
          c->Damage(5, this);
      }
      SLONG gain = control.Flags.Has(GF_CONQUEST) ? a : 2 * a;
      if (c->IsDead()) gain = gain / 2 > 1 ? gain / 2 : 1;
      grid.RegisterCreature(c->species);
      if (grid.AddToAGrid(c->species, gain)) {
        Speech(xlateToSpeech[c->species % MAX_CSPECIES], BSM_QUEUED);
        AbortSpecial(1);
        return;
      }
      specialShp = SCIE_SPR_STUDY;
    } else if (c) {
      Sound(S_HEALBEAM, 2, 255);
      if (((ULONG(FlatIndex()) + control.Turn) & 7) == 0) {
        // At least one point a step: a healer of little ability (below 10) would otherwise heal
        // nothing and never end his job.
        const SLONG add = a / 10 < c->maxHealth - c->health ? a / 10 : c->maxHealth - c->health;
        c->health = SWORD(c->health + (add > 1 ? add : 1));
      }
      specialShp = SCIE_SPR_HEAL;
    } else {
      Specialist& sc = kal.players[s->player].theShip.crew[s->crewIDX];
      if (sc.currentStrength >= sc.strength) {
        AbortSpecial(1);
        return;
      }
      Sound(S_HEALBEAM, 2, 255);
      if (((ULONG(FlatIndex()) + control.Turn) & 7) == 0) {
        // At least one point a step, as for a creature.
        const SLONG missing = sc.strength - sc.currentStrength;
        const SLONG add = a / 20 < missing ? a / 20 : missing;
        sc.currentStrength = SBYTE(sc.currentStrength + (add > 1 ? add : 1));
      }
      specialShp = SCIE_SPR_HEAL;
    }
    return;
  }
  StopBeams();
  if (flags & PLSF_JOB_MOVE) {
    DoMove(0);
    return;
  }
  flags = UWORD(flags & ~WORK_FLAGS);
  SetupMoveToSpecialTgt(loc.RangeTargetXYTo(t->loc, UWORD(range > 128 ? range - 128 : 0)));
}

void PlSpec::DoNewShepherd() {
  if (ifc.submode == 0)
    DoShepherd();
  else
    DoCowboy();
}

void PlSpec::DoShepherd() {
  flags |= PLSF_WORKING;
  pixCount = 0;
}

void PlSpec::DoCowboy() {
  const SLONG a = Ability();
  if ((control.Turn & 3) == 0 && ifc.submode == 1 && kal.etherealVisit == 0 && rnd(100) < a) ifc.submode = 2;
  // His target may be a creature or a specialist standing on the planet; once he spares the
  // stunned, only one not in stasis.
  MovingThing* target = nullptr;
  if (Creature* c = ifc.thingTgt.IsCreature(); c && c->Valid())
    target = c;
  else if (PlSpec* s = ifc.thingTgt.IsPls(); s && s->Valid() && (s->flags & PLSF_ON_PLANET))
    target = s;
  if (target && !target->IsDead() && !(ifc.submode == 2 && target->IsStasis())) {
    CowboyRanging(target, TrueRangeTo(target));
    return;
  }
  // Once he spares the stunned, a stunned creature is no next target either: picking it would
  // leave him choosing it again every turn, the job never ending.
  SurvivalScan scan(*this, ULONG(a * 16 + 256), ifc.submode == 2);
  scan.Do();
  if (!scan.best) {
    if (ifc.cowboy.shots > 0) Speech(10, BSM_QUEUED);
    AbortSpecial(1);
    return;
  }
  ifc.thingTgt = scan.best;
}

// ---- the end of a job ----------------------------------------------------------------------------

void PlSpec::AbortClassJob() {
  switch (SpecClass()) {
    case CLASS_ARCHITECT: {
      BuilderIFC& bi = ifc.builder;
      Building* b = ifc.thingTgt.IsBuilding();
      if (ifc.submode == 1) {
        if (bi.phase >= 0) {
          if (b && b->Valid()) b->ClearBeingWrecked();
          BuilderSetDemoCharges(2);
        }
      } else if (ifc.submode == 4) {
        if (b && b->Valid()) b->ClearUpgradeOK();
      } else if (ifc.submode == 0 && bi.object != -1) {
        ClearIgnoreClutter();
        if ((bi.phase == BPHASE_FLATTEN || bi.phase == BPHASE_FLATTEN2) &&
            kal.topoMorpher.IsTopoGridValid(UBYTE(bi.wreckSectorAt))) {
          kal.topoMorpher.AbortTopoGrid(UBYTE(bi.wreckSectorAt));
          FadeOutSound(S_EARTHMOV, 4);
        }
        // Only the marks this job made are cleared: before its foundation starts, the anchor point
        // is still an earlier job's site, where a building may stand by now. Up to the toss no
        // building stands on the site (the pellet raises it), so a toss given up frees it too.
        if (bi.phase >= BPHASE_START && bi.phase <= BPHASE_TOSSING && bi.object >= 0 &&
            bi.object < MAX_BUILDINGTYPES) {
          bi.saveOriginalTgt.ClearFoundation(foundationSizes[bi.object]);
          if (bi.object == BCID_LAUNCHER) (bi.saveOriginalTgt + XY(-128, 640)).ClearFoundation(2);
        }
      } else {
        FadeOutSound(S_EARTHMOV, 4);
      }
      break;
    }
    case CLASS_FARMER:
      if (ifc.submode == 0 && (flags & PLSF_WORKING)) {
        HarvestClearScan scan(*this, 0, 1);
        scan.Do();
      } else if (ifc.submode == 2) {
        if (Plant* p = ifc.thingTgt.IsPlant(); p && p->Valid()) p->flags = UBYTE(p->flags & ~PF_MARKED);
        ifc.thingTgt.Invalidate();
      }
      ifc.farmer.zoneRange = 0;
      break;
    case CLASS_SCIENTIST:
      StopBeams();
      break;
    case CLASS_SHEPHERD:
      if (ifc.submode != 0)
        ifc.thingTgt.Invalidate();
      else
        ifc.shepherd.zoneRange = 0;
      break;
    default: break;
  }
}
