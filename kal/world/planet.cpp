// The level record's operations: the default planet, clearing and placing the level's items
// (forests, herds, mineral deposits, buildings), the landing-site shuffle, the computer players'
// start test and the mission briefing.
#include "kal/world/planet.h"

#include <cstdio>
#include <cstring>

#include "kal/core/control.h"
#include "kal/world/geometry.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/state/computerrecords.h"

PlanetHooks planetHooks;

namespace {

// Full build points of each building type's stages.
constexpr SWORD stageBuildPoints[MAX_BUILDINGTYPES][3] = {
    {280, 600, 1000}, {120, 280, 480}, {160, 400, 600}, {240, 480, 800}, {240, 480, 800},
    {160, 320, 640},  {80, 200, 360},  {240, 480, 800}, {150, 280, 350}, {240, 480, 600},
    {400, 800, 1200}, {280, 560, 840}, {140, 280, 400}, {80, 160, 240},
};

constexpr UBYTE PSP_BULB = 0;
constexpr UBYTE PSP_ROOT = 1;
constexpr UBYTE PSP_WAXLEAF = 2;
constexpr UBYTE NO_PLANT = 255;

// The plant a forest of FOREST_BY_TERRAIN grows on each terrain type.
constexpr UBYTE plantForTerrain[8] = {NO_PLANT, NO_PLANT,    PSP_ROOT,    PSP_BULB,
                                      PSP_BULB, PSP_ROOT,    PSP_WAXLEAF, NO_PLANT};

// ---- the world's own forms of the simulation's operations -----------------------------------
// A program that links the world without the simulation (the data generator, the world's tests)
// has no hooks installed; each of these does the part of the named operation that the generated
// world depends on, so generation gives the same map there.

// Creature::Free (its caller has taken it off its tile).
void freeCreature(Creature* c) {
  kal.RemoveTargetReferencesTo(c);
  c->Invalidate();
  kal.numCreatures = SWORD(kal.numCreatures - 1);
}

// Building::Free: footprint, completed count, drop-off marks and stored goop, tile, slot.
void freeBuilding(Building* b) {
  TheBase& base = kal.players[b->player & 3].theBase;
  const UBYTE type = b->type < MAX_BUILDINGTYPES ? b->type : UBYTE(BCID_TURRET);
  b->loc.ClearFoundation(foundationSizes[type]);
  if (b->IsBuilt() && base.builtStuff[type] > 0) base.builtStuff[type] -= 1;
  if (type == BCID_FARM || type == BCID_SAWMILL)
    (b->loc + XY(-256, 0)).GridtileAt()->ClearAtDropOff(type == BCID_FARM);
  if (type == BCID_GOOPVAT) base.goop -= b->geneComplete;
  GridTile* g = b->loc.GridtileAt();
  if (g->IsThingHere(*b)) g->Remove(b);
  kal.RemoveTargetReferencesTo(b);
  b->Invalidate();
  base.numBuildings = SBYTE(base.numBuildings - 1);
}

// TheBase::StartFoundation: marks the footprint and gives the height it is levelled to, the
// mean of the corners on the rim of the footprint (a single tile: of its four corners).
SWORD startFoundation(UBYTE type, XY site) {
  const UBYTE size = foundationSizes[type];
  site.SetFoundation(size);
  if (size == 1) return site.GridtileAt()->AverageTile();
  const XY ul = site.FoundationUpperLeft(size);
  const SLONG tx = ul.x >> 8, ty = ul.y >> 8, last = size;
  SLONG sum = 0;
  for (SLONG j = 0; j <= last; ++j)
    for (SLONG i = 0; i <= last; ++i)
      if (i == 0 || j == 0 || i == last || j == last) sum += kal.grid[(ty + j) & MAP_MASK][(tx + i) & MAP_MASK].Alt;
  return SWORD(size == 2 ? sum >> 3 : sum / 12);
}

// Building::FinishBuilding: the stage under construction is complete and in force.
void finishBuilding(Building* b) {
  TheBase& base = kal.players[b->player & 3].theBase;
  b->stage = b->buildToStage;
  b->build = stageBuildPoints[b->type][b->stage];
  b->flags = UWORD((b->flags | BF_BUILT) & ~BF_BUSTED);
  b->mMs.current = 0;
  b->tflags |= TF_VIEW1;
  if (b->stage == 0) {
    base.builtStuff[b->type] += 1;
    base.buildingTypesBuilt |= UWORD(1u << b->type);
  }
  b->power = 200;
  if (b->type == BCID_OBSERVATORY) b->mMs.fullDelay = 3;
  if (b->type == BCID_MINE) b->flags = UWORD(b->flags & ~BF_MINED_OUT);
}

// Building::DisableBuilding: a gene lab loses its growth, a shield goes down.
void disableBuilding(Building* b) {
  if (b->type == BCID_GENELAB) b->geneComplete = 0;
  if (b->type == BCID_SHIELD) b->mode = 4;
}

BBOOL validBuilding(UBYTE type, UBYTE stage, UBYTE owner, XY loc) {
  if (type < MAX_BUILDINGTYPES && stage <= 2 && owner < NO_PLAYERS) return 1;
  std::printf("level building at (%d,%d) refused: type %d, stage %d, owner %d\n", int(loc.x), int(loc.y), int(type),
              int(stage), int(owner));
  return 0;
}

// Copies fmt into out with the first integer conversion (%d, %i, %u with flags, a width of up
// to three digits and an l or h) replaced by value; "%%" gives "%", any other conversion is
// copied as it stands. The text comes from a data file, so it may ask for nothing but the one
// number it is given.
void formatOneNumber(char* out, ULONG size, const char* fmt, SLONG value) {
  if (size == 0) return;
  ULONG n = 0;
  BBOOL used = 0;
  auto put = [&](char ch) {
    if (n + 1 < size) out[n++] = ch;
  };
  for (const char* p = fmt; *p != 0;) {
    if (*p != '%') {
      put(*p++);
      continue;
    }
    if (p[1] == '%') {
      put('%');
      p += 2;
      continue;
    }
    const char* q = p + 1;
    char spec[12] = {'%'};
    SLONG k = 1;
    while (*q != 0 && std::strchr("-+ 0", *q) != nullptr && k < 5) spec[k++] = *q++;
    for (SLONG w = 0; w < 3 && *q >= '0' && *q <= '9'; ++w) spec[k++] = *q++;
    if (*q == 'l' || *q == 'h') ++q;
    if (!used && (*q == 'd' || *q == 'i' || *q == 'u')) {
      // The numbers briefed (goop, points) are signed; every integer conversion prints them so.
      spec[k++] = 'd';
      spec[k] = 0;
      char number[1024];
      std::snprintf(number, sizeof number, spec, int(value));
      for (const char* d = number; *d != 0; ++d) put(*d);
      used = 1;
      p = q + 1;
      continue;
    }
    put(*p++);
  }
  out[n] = 0;
}

void copyText(char* out, ULONG size, const char* text) {
  if (size == 0) return;
  std::snprintf(out, size, "%s", text != nullptr ? text : "");
}

const char* text(SLONG entry) { return entry >= 0 && entry < MAX_STRINGS ? strings[entry] : nullptr; }

}  // namespace

// ---- items -----------------------------------------------------------------------------------

void Planet::ClearStuff() {
  for (Plant& p : kal.plants) {
    if (!p.Valid()) continue;
    GridTile* g = p.loc.GridtileAt();
    if (g->IsThingHere(p)) g->Remove(&p);
    p.Invalidate();
  }
  kal.numPlants = 0;
  for (Creature& c : kal.creatures) {
    if (!c.Valid()) continue;
    // Freeing a creature leaves its tile to the caller; the tile lists must not keep a freed one.
    GridTile* g = c.loc.GridtileAt();
    if (g->IsThingHere(c)) g->Remove(&c);
    (planetHooks.freeCreature ? planetHooks.freeCreature : freeCreature)(&c);
  }
  // A game that ended reset the bases' counts but left their buildings standing; the count is
  // taken again from the slots, so that freeing each one keeps the base's books straight.
  for (UBYTE p = 0; p < NO_PLAYERS; ++p) {
    SLONG standing = 0;
    for (const Building& b : kal.buildings[p]) standing += b.Valid() ? 1 : 0;
    kal.players[p].theBase.numBuildings = SBYTE(standing);
  }
  for (auto& row : kal.buildings)
    for (Building& b : row)
      if (b.Valid()) (planetHooks.freeBuilding ? planetHooks.freeBuilding : freeBuilding)(&b);
  for (Player& p : kal.players) p.Reset();
  biomass = 0;
}

void Planet::PlaceStuff(XY loc, UBYTE type, UBYTE species, UBYTE player, UBYTE size) {
  for (Stuff& s : stuff) {
    if (s.type != STUFF_NOTHING) continue;
    s.loc = loc;
    s.type = type;
    s.b5 = UBYTE((s.b5 & 0xE0) | (species & 0x1F));
    s.b6 = player;
    s.b7 = size;
    return;
  }
}

void Planet::PlaceStuff(Stuff* newStuff) {
  for (Stuff& s : stuff) {
    if (s.type != STUFF_NOTHING) continue;
    std::memcpy(static_cast<void*>(&s), newStuff, sizeof s);
    return;
  }
}

void Planet::MakeStuff() {
  for (Stuff& s : stuff) {
    switch (s.type) {
      case STUFF_FOREST:
        MakeForest(s.loc, s.Species(), s.b7);
        break;
      case STUFF_HERD:
        MakeHerd(s);
        break;
      case STUFF_MINERALS:
        MakeForest(s.loc, FOREST_MINERALS, 15);
        break;
      case STUFF_BUILDING:
        MakeBuilding(s);
        break;
      default:
        // Zones are taken over at the end of generation, guard points by the computer players.
        break;
    }
  }
}

void Planet::MakeForest(XY loc, UBYTE species, UBYTE amount) {
  const SLONG wanted = amount == 0 ? 1 : amount;
  SLONG trees = 0;
  XY p = loc;
  for (SLONG tries = 0; tries < 64 && trees < wanted; ++tries) {
    const SLONG v = rnd(255);
    const SLONG u = rnd(255);
    const SLONG d = rnd(9);
    p = ((p + hdxy[d]) & 0xff00) + XY(u, v);
    GridTile* g = p.GridtileAt();
    if (g->GetAnyPlant(0) != nullptr || p.AltAt() <= SLONG(seaLevel) + 512) continue;
    if (species == FOREST_MINERALS) {
      g->MakeAllRock();
      g->minerals = UBYTE(20 + rnd(90));
      continue;
    }
    UBYTE kind = species;
    if (kind == FOREST_BY_TERRAIN) kind = plantForTerrain[loc.TerrainAt() & 7];
    // Species beyond the twelve plants come only from damaged level data: no plant, as for
    // terrain that grows none.
    if (kind < FOREST_BY_TERRAIN && planetHooks.createPlant) {
      Plant* plant = planetHooks.createPlant(4, kind, p);
      if (plant != nullptr) plant->health = SWORD(plant->health + rnd(30));
    }
    ++trees;
  }
}

void Planet::MakeHerd(Stuff& s) {
  const UBYTE owner = s.HerdOwner(), species = s.Species();
  if (owner > WILD_PLAYER || species >= MAX_CSPECIES) {
    std::printf("level herd at (%d,%d) refused: species %d, owner %d\n", int(s.loc.x), int(s.loc.y), int(species),
                int(owner));
    return;
  }
  for (SLONG i = 0; i < s.b7; ++i) {
    const XY place = s.loc + hdxy[i % 8] * SLONG(i / 8 + 1);
    if (planetHooks.createCreature) planetHooks.createCreature(owner, species, place, s.b6, nullptr);
  }
}

void Planet::MakeBuilding(Stuff& s) {
  const UBYTE type = s.b5, stage = s.BuildingStage(), owner = s.BuildingOwner();
  if (!validBuilding(type, stage, owner, s.loc)) return;
  const UBYTE size = foundationSizes[type];
  s.loc = s.loc.FoundationSiteAt(size);
  TheBase& base = kal.players[owner].theBase;
  const SWORD alt = planetHooks.startFoundation ? planetHooks.startFoundation(base, type, s.loc)
                                                : startFoundation(type, s.loc);
  // A deviation far above any height difference levels the site in the one step run here.
  kal.topoMorpher.Flat(s.loc, UBYTE(size - 1), alt, 12800);
  kal.topoMorpher.Update();
  SlapBuildingDown(s.loc, type, stage, s.b7, owner);
}

void Planet::SlapBuildingDown(XY loc, UBYTE type, UBYTE stage, UBYTE buildScale, UBYTE pNum) {
  if (!validBuilding(type, stage, pNum, loc) || planetHooks.addNewBuilding == nullptr) return;
  Building* b = planetHooks.addNewBuilding(kal.players[pNum].theBase, type, loc);
  if (b == nullptr) return;
  const SLONG m = stageBuildPoints[type][stage];
  b->build = SWORD(m * buildScale / 100);
  b->mMs.delta = 0;
  b->power = type == BCID_POWERSTATION ? 2000 : 200;
  if (b->build < m / 3) {
    b->flags |= BF_BUSTED;
    (planetHooks.disableBuilding ? planetHooks.disableBuilding : disableBuilding)(b);
    b->sprIndex = 4;
    b->mMs.current = stage;
  } else {
    // Completed as a first stage, so that the base counts the type as built, ...
    (planetHooks.finishBuilding ? planetHooks.finishBuilding : finishBuilding)(b);
    b->build = SWORD(m * buildScale / 100);
    b->sprIndex = UBYTE(stage + 1);
    b->mMs.current = 0;
  }
  // ... and standing at the stage the level gives, so that its abilities agree with its build
  // points and its picture.
  b->stage = stage;
  b->buildToStage = stage;
}

// ---- landing sites, start test, briefing -------------------------------------------------------

void Planet::ShuffleLZs() {
  if (control.Flags.Has(GF_CONQUEST)) return;
  // A seed whose low bits are zero keeps them through every draw and can give one value for
  // ever; after this many draws the lowest site not yet taken is used instead, which no seed
  // that can reach every value ever comes near.
  constexpr SLONG MAX_DRAWS = 1024;
  const XY old[4] = {dropSites[0], dropSites[1], dropSites[2], dropSites[3]};
  BBOOL taken[4] = {0, 0, 0, 0};
  for (SLONG k = 0; k < 4; ++k) {
    SLONG a = rnd(4);
    for (SLONG n = 1; taken[a] && n < MAX_DRAWS; ++n) a = rnd(4);
    if (taken[a])
      for (a = 0; taken[a]; ++a) {
      }
    taken[a] = 1;
    dropSites[k] = old[a];
  }
  for (SLONG i = 0; i < MAX_DROPSITES; ++i)
    std::printf("site %d (%d,%d)\n", int(i), int(dropSites[i].x), int(dropSites[i].y));
  std::fflush(stdout);
}

BBOOL Planet::AllComputersStarted() const {
  if (!control.Flags.Has(GF_CONQUEST)) return 1;
  for (SLONG i = 1; i < control.NoPlayers && i < 4; ++i)
    if (computerRecords.started && !computerRecords.started(UBYTE(i))) return 0;
  return 1;
}

char* Planet::GetMissionBriefingString(char* str, UBYTE techLevel, ULONG size) {
  return GetMissionBriefingString(str, techLevel, size, control.Flags.Has(GF_CONQUEST));
}

char* Planet::GetMissionBriefingString(char* str, UBYTE techLevel, ULONG size, BBOOL campaign) {
  // The texts of the first tech levels tell of the campaign's first planets, one each: a custom
  // game played at those levels would be briefed on another planet's goal. It is briefed on its
  // own level's goal, as the later levels are.
  if (techLevel <= 4 && campaign) {
    copyText(str, size, text(451 + techLevel));
  } else if (victoryGoop > 0) {
    formatOneNumber(str, size, text(552) ? text(552) : "", victoryGoop);
  } else if (victoryEnemyBuildings != 0) {
    copyText(str, size, text(553));
  } else {
    formatOneNumber(str, size, text(551) ? text(551) : "", victoryEPoints);
  }
  return str;
}

// ---- the default planet ------------------------------------------------------------------------

namespace {

constexpr XY tileMiddle(SLONG tx, SLONG ty) { return XY(tx * 256 + 128, ty * 256 + 128); }

// A temperate world with a cold pole at the origin: seas, lowland, hills and a rocky cold belt.
constexpr Planet defaultPlanet() {
  Planet p{};
  const char name[] = "Soltarix";
  for (ULONG i = 0; i < sizeof name; ++i) p.name[i] = name[i];
  // Strong enough that the game's launches come down near where they start: a creature shot out
  // of a gene lab, a creature a mule kicks away and a building's debris rise some thousands a
  // turn and land within a few tiles after a dozen or two turns. (At 64 a gene lab's creature
  // flew for three hundred turns and landed forty tiles from its base.)
  p.gravity = 1024;
  p.solarEnergy = 100;
  p.meanTemp = 140;
  p.seaLevel = 2048;
  p.seed = 1;
  p.startAlt = 4096;
  p.scaler = 12288;
  p.etherealBadLimit = 100;
  p.etherealVisit = 6000;
  p.etherealBonusMono = 1000;
  p.victoryEPoints = 1000;
  const XY sites[MAX_DROPSITES] = {tileMiddle(32, 48), tileMiddle(96, 48), tileMiddle(64, 80), tileMiddle(32, 72),
                                   tileMiddle(64, 40), tileMiddle(80, 64), tileMiddle(48, 64), tileMiddle(16, 56)};
  for (SLONG i = 0; i < MAX_DROPSITES; ++i) p.dropSites[i] = sites[i];
  const Stuff items[] = {
      {tileMiddle(40, 40), STUFF_FOREST, FOREST_BY_TERRAIN, 0, 15},
      {tileMiddle(80, 60), STUFF_FOREST, FOREST_BY_TERRAIN, 0, 15},
      {tileMiddle(20, 90), STUFF_FOREST, FOREST_BY_TERRAIN, 0, 10},
      {tileMiddle(60, 100), STUFF_MINERALS, 0, 0, 0},
      {tileMiddle(100, 30), STUFF_MINERALS, 0, 0, 0},
      {tileMiddle(70, 50), STUFF_HERD, UBYTE((WILD_PLAYER << 5) | CRS_MULE), 50, 6},
  };
  for (ULONG i = 0; i < sizeof items / sizeof items[0]; ++i) p.stuff[i] = items[i];
  for (UBYTE& b : p.specsWantedInTeam) b = 1;
  p.specialistsAllowed = 255;
  for (UBYTE& b : p.specActionsAllowed) b = 1;
  return p;
}

}  // namespace

// Built at compile time, so that `kal`, constructed from it before main, never sees it empty.
constinit Planet planet = defaultPlanet();
