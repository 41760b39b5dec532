// The plants: the species table, the pool, the one-plant-a-turn rotation with growth, crowding,
// seeding, old age and radiation, withering, felling and the save record.
#include "kal/sim/plant.h"

#include <cassert>
#include <cstdio>

#include "LIBRARY7/GENERAL/lqdisplay.h"

#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/display/mapdisplay.h"
#include "kal/kalassert.h"
#include "kal/sim/effect.h"
#include "kal/world/geometry.h"
#include "kal/world/gridtile.h"
#include "kal/world/planet.h"
#include "kal/world/thingrecord.h"

const PSpecies pSpecies[MAX_PSPECIES] = {
    {"Bulb", {-1, -4, -1, 3, 0, -2, -1, -1}, 4, 1, 3, 8, 8, 2, 1, 100},
    {"Root", {-1, -4, -1, 4, 1, -2, -1, -1}, 4, 2, 4, 12, 10, 4, 2, 150},
    {"Waxleaf", {-1, -4, -1, 5, 2, -1, -1, -1}, 5, 3, 5, 16, 12, 8, 3, 200},
    {"Bloom", {-1, -4, 2, -1, 1, 2, -3, -1}, 3, 1, 2, 7, 6, 2, 1, 75},
    {"Bralm", {-1, -4, 3, -1, 2, 3, -2, 0}, 4, 2, 3, 9, 8, 3, 2, 100},
    {"Palm", {-1, -4, 3, 0, 2, 4, -1, 1}, 4, 3, 4, 12, 10, 6, 2, 125},
    {"Snowdrop", {-1, -4, -3, -1, -2, -3, 2, -1}, 4, 1, 3, 8, 6, 2, 1, 100},
    {"Kelpie", {-1, -4, -2, 0, -1, -2, 3, 0}, 4, 2, 4, 12, 8, 4, 2, 150},
    {"Spikey", {-1, -4, -1, 1, 0, -1, 4, 1}, 4, 3, 5, 16, 10, 8, 3, 200},
    {"Fungus", {-1, -4, 1, 1, 1, 1, 1, 1}, 2, 1, 7, 3, 9, 1, 1, 80},
    {"Spiral", {-1, -4, 2, 2, 2, 2, 2, 2}, 3, 1, 8, 6, 12, 2, 2, 160},
    {"Cone", {-1, -4, 4, 4, 4, 4, 4, 4}, 3, 2, 9, 9, 15, 4, 3, 240},
};

PlantHooks plantHooks;

void HookPlanetGeneration() {
  planetHooks.createPlant = [](UBYTE plyr, UBYTE species, XY xy) { return Plant::Create(plyr, species, xy); };
  planetHooks.createCreature = [](UBYTE plyr, UBYTE species, XY xy, UBYTE quality, Creature* parent) {
    return Creature::Create(plyr, species, xy, quality, parent);
  };
  planetHooks.freeCreature = [](Creature* c) { c->Free(); };
}

namespace {

// The key (D) that shows the plants' developer labels while it is held.
constexpr UBYTE kPlantLabelKey = 0x20;
}  // namespace

void Plant::ToRecord(PlantRecord& r) const {
  WriteThingPart(r.thing);
  r.species = species;
  r.health = health;
  r.flags = flags;
  r.age = age;
  r.wood = wood;
}

void Plant::FromRecord(const PlantRecord& r) {
  ReadThingPart(r.thing);
  species = r.species;
  health = r.health;
  flags = r.flags;
  age = r.age;
  wood = r.wood;
  oldFrame = nullptr;
}

void Plant::Read(const UBYTE*& mem) { ReadThingRecord<Plant, PlantRecord>(*this, mem); }

void Plant::Write(UBYTE*& mem) { WriteThingRecord<Plant, PlantRecord>(*this, mem); }

BBOOL Plant::operator==(Plant* o) { return SameThingRecord<Plant, PlantRecord>(*this, o); }


void Plant::ChopDown() {
  flags = UBYTE((flags & ~(PF_HARVEST | PF_MARKED)) | PF_FALLEN | PF_DEAD);
  tflags |= TF_VIEW1;
  sprIndex = UBYTE(sprIndex % 3 + 3);
  wood = UBYTE(health / 2 + Species().wood);
  health = 0;
  Effect::Create(EF_TIMBER, loc, baseAlt, zeroVector, 0, 0, 0, nullptr);
  Sound(S_TREEHIT);
}

const PSpecies& Plant::Species() const { return pSpecies[species % MAX_PSPECIES]; }

void Plant::Resync() {
  StaticThing::Resync();
  const MyAnimBank* bank = species < MAX_PSPECIES ? reinterpret_cast<const MyAnimBank*>(plant_anb[species]) : nullptr;
  spr = bank ? bank->mySprites.get() : nullptr;
}

Plant* Plant::Create(UBYTE plyr, UBYTE species, XY xy) {
  // A species beyond the table (a farmer's order, level data) grows nothing.
  if (species >= MAX_PSPECIES || plyr > WILD_PLAYER) return nullptr;
  if (kal.numPlants >= MAX_PLANTS) return nullptr;
  Plant* p = nullptr;
  for (Plant& k : kal.plants)
    if (!k.Valid()) {
      p = &k;
      break;
    }
  if (p == nullptr) return nullptr;
  const XY at = xy.BaseTile() + XY(((xy.x & 255) >> 2) + 96, ((xy.y & 255) >> 2) + 96);
  p->Init(TT_PLANT, at, plyr, SWORD(p - kal.plants));
  p->species = species;
  p->health = 4;
  p->age = 0;
  p->flags = 0;
  p->wood = 0;
  p->tflags |= TF_VIEW1;
  p->loc.GridtileAt()->Add(p);
  p->sprIndex = 0;
  p->Resync();
  kal.numPlants = SWORD(kal.numPlants + 1);
  kal.planet.biomass = UWORD(kal.planet.biomass + 1);
  if (plyr < NO_PLAYERS) {
    kal.players[plyr].theBase.trees = UWORD(kal.players[plyr].theBase.trees + 1);
    kal.players[plyr].AddGood(2, p);
  }
  return p;
}

void Plant::Free() {
  kal.RemoveTargetReferencesTo(this);
  Invalidate();
  kal.numPlants = SWORD(kal.numPlants - 1);
}

void Plant::InitArray() {
  for (Plant& p : kal.plants) p.Invalidate();
}

void Plant::UpdateAll() {
  const SLONG count = kal.numPlants;
  SLONG seen = 0, made = 0;
  if (!MapDisplay::FilesThings()) {
    // Nothing is filed for drawing: the walk would only update the plant whose turn it is. It
    // reaches that plant whenever the plant is live, as the count never falls short of the live
    // plants (the game keeps it equal; a load refuses any other).
#ifndef NDEBUG
    SLONG live = 0;
    for (const Plant& p : kal.plants) live += p.Valid() ? 1 : 0;
    assert(live <= count && "the plant count does not fall short of the live plants");
#endif
    const SLONG i = kal.plantToUpdate;
    if (i >= 0 && i < MAX_PLANTS && kal.plants[i].Valid() && !kal.plants[i].IsNew()) made = kal.plants[i].Update();
  } else {
    for (SLONG i = 0; i < MAX_PLANTS && seen < count; ++i) {
      Plant& p = kal.plants[i];
      if (!p.Valid()) continue;
      ++seen;
      if (p.IsNew()) continue;
      if (i == kal.plantToUpdate) made += p.Update();
      if (p.Valid() && !(p.flags & PF_DRAGGED)) mapDisplay.PutThingInBucket(&p);
    }
  }
  // The seedlings grow from the next turn on, but are drawn from this one.
  if (made != 0)
    for (Plant& p : kal.plants)
      if (p.Valid() && p.IsNew()) {
        p.tflags = UWORD(p.tflags & ~TF_NEW);
        mapDisplay.PutThingInBucket(&p);
      }
  const SWORD before = kal.plantToUpdate;
  kal.plantToUpdate = SWORD(kal.plantToUpdate + 8);
  if (kal.plantToUpdate > MAX_PLANTS) kal.plantToUpdate = SWORD((before + 9) & 7);
}

UBYTE Plant::Update() {
  if (IsNew() || (flags & PF_DRAGGED)) return 0;
  const PSpecies& sp = Species();
  GridTile* g = Tile();
  UBYTE made = 0;
  const UBYTE oldSpr = sprIndex;
  if (health > 0) {
    const UBYTE before = age;
    age = UBYTE(age + 1);
    if (before < sp.lifeSpan && g->minerals != 0) {
      SLONG neighbours = 0;
      for (SLONG dy = -1; dy <= 1; ++dy)
        for (SLONG dx = -1; dx <= 1; ++dx) {
          const XY n = loc + XY(dx * 256, dy * 256);
          if (n.x < 0 || n.y < 0 || (n.x >> 8) >= MAP_TILES || (n.y >> 8) >= MAP_TILES) continue;
          neighbours += SLONG(n.GridtileAt()->CountAllPlants(0));
        }
      if (neighbours > sp.maxNeighbours) {
        health = 0;
      } else {
        const SLONG h = health + sp.terrain[loc.TerrainAt() & 7];
        health = SWORD(h > 32 ? 32 : h);
      }
      // A crowded plant seeds on its seeding update all the same, as it dies: its seed lands on a
      // tile free of plants.
      const SLONG limit = player < NO_PLAYERS ? MAX_PLANTS : WILD_PLANT_LIMIT;
      if (sp.seedTime != 0 && age % sp.seedTime == 0 && kal.numPlants < limit) {
        XY at = loc;
        for (SLONG i = 0; i < sp.range; ++i) at += hdxy[rnd(9)];
        GridTile* sg = at.GridtileAt();
        const BBOOL onMap = at.x >= 0 && at.y >= 0 && (at.x >> 8) < MAP_TILES && (at.y >> 8) < MAP_TILES;
        if (onMap && sp.terrain[at.TerrainAt() & 7] >= 0 && sg->GetAnyPlant(0) == nullptr && !sg->IsFoundation()) {
          const SLONG dy = rnd(255) - 128;
          const SLONG dx = rnd(255) - 128;
          const XY spot = at.BaseTile() + XY((at.x + dx) & 255, (at.y + dy) & 255);
          if (spot.AltAt() > kal.planet.seaLevel + 512) {
            if (Plant* s = Create(player, species, spot)) {
              s->tflags |= TF_NEW;
              ++made;
            }
          }
        }
      }
    } else {
      health = SWORD(health - 4);
    }
    const SLONG stage = health > 15 ? 2 : health / 8;
    if (stage > sprIndex) sprIndex = UBYTE(stage);
  }
  health = SWORD(health - g->radiation);
  if (health <= 0) Die();
  if (Valid() && (sprIndex != oldSpr || (flags & PF_HARVEST))) tflags |= TF_VIEW1;
  return made;
}

BBOOL Plant::Damage(SWORD points, Thing*) {
  if (IsDead()) return 1;
  health = SWORD(health - points);
  if (!IsDead()) return 0;
  Die();
  return 1;
}

void Plant::Die() {
  if (!(flags & (PF_DEAD | PF_FALLEN))) {
    sprIndex = UBYTE(sprIndex + 6);
    wood = Species().wood;
    health = 0;
    flags |= PF_DEAD;
  }
  if (wood >= 4) {
    wood = UBYTE(wood - 4);
    return;
  }
  GridTile* g = Tile();
  g->Remove(this);
  // Only the picture: the simulation is the same with or without a display.
  if (plantHooks.eraseImage) plantHooks.eraseImage(*this);
  if (player < NO_PLAYERS) kal.players[player].theBase.trees = UWORD(kal.players[player].theBase.trees - 1);
  kal.planet.biomass = UWORD(kal.planet.biomass - 1);
  if (g->minerals < 64) g->minerals = UBYTE(g->minerals + 2);
  Free();
}

void Plant::Draw(SWORD x, SWORD y) {
  const UWORD saved = _lqDisplay.DrawFlags;
  // With the buildings shown as glass the plants are see-through too.
  if (mapDisplay.IsGlassBuildings()) _lqDisplay.DrawFlags |= Lq_DRAW_GLASS;
  // A plant in a farmer's harvest area shakes: one pixel to the right on every fourth turn.
  if ((flags & PF_HARVEST) && (control.Turn & 3) == 0) x = SWORD(x + 1);
  Thing::Draw(x, y);
  _lqDisplay.DrawFlags = saved;
  if (runFlags.ScreenShots) return;
  if (IsDead() && (flags & PF_MARKED)) draw_text(0, x, y, "*");
  // The developer's label (D held): being eaten, the slot and the health.
  if (IsOverlayKeyHeld(kPlantLabelKey)) {
    CBYTE label[24];
    std::snprintf(label, sizeof label, "%c%d,%d", (flags & PF_BEING_EATEN) ? '*' : '.', int(idx), int(health));
    draw_text(0, x, y, label);
  }
}
