// The check of a save stream before it may replace the running game: its exact length for the
// format it claims, the raw part's counts and enumerations, every thing record, every handle and
// every tile list. Nothing from a file or a peer reaches the game without passing it.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>
#include "kal/state/savegame.h"
#include "kal/world/stuffcheck.h"

namespace {

// The thing arrays in stream order, by thing type.
struct Section {
  ULONG offset;
  ULONG count;
  ULONG recordSize;
  const char* name;
};

Section SectionOf(UBYTE type) {
  using namespace SaveLayout;
  switch (type) {
    case TT_CREATURE: return {CREATURES, MAX_CREATURES, Creature::RECORD_SIZE, "creature"};
    case TT_PLANT: return {PLANTS, MAX_PLANTS, Plant::RECORD_SIZE, "plant"};
    case TT_PLS: return {TEAM, NO_PLAYERS * MAX_TEAM, PlSpec::RECORD_SIZE, "specialist"};
    case TT_BUILDING: return {BUILDINGS, NO_PLAYERS * MAX_BUILDINGS, Building::RECORD_SIZE, "building"};
    case TT_EFFECT: return {EFFECTS, MAX_EFFECTS, Effect::RECORD_SIZE, "effect"};
    case TT_EVENT: return {EVENTS, MAX_EVENTS, Event::RECORD_SIZE, "event"};
    case TT_DRONE: return {DRONES, MAX_DRONES, Drone::RECORD_SIZE, "drone"};
    case TT_ETHEREAL: return {ETHEREALS, MAX_ETHEREALS, Ethereal::RECORD_SIZE, "ethereal"};
    default: return {0, 0, 0, "thing"};
  }
}

// Flat number of a thing over all arrays, for the one-list-per-thing test.
ULONG FlatBase(UBYTE type) {
  ULONG base = 0;
  for (UBYTE t = TT_CREATURE; t < type; ++t) base += SectionOf(t).count;
  return base;
}
constexpr ULONG ALL_THINGS = MAX_CREATURES + MAX_PLANTS + NO_PLAYERS * MAX_TEAM + NO_PLAYERS * MAX_BUILDINGS +
                             MAX_EFFECTS + MAX_EVENTS + MAX_DRONES + MAX_ETHEREALS;

class Checker {
 public:
  Checker(const UBYTE* data, ULONG size, std::string& why) : data_(data), size_(size), why_(why) {}

  bool Run(bool requireComputers, SaveFormat& format, KalGameRaw& raw) {
    if (!Length(requireComputers, format)) return false;
    shift_ = format.Shift();
    ReadRaw(format, raw);
    return Players(raw) && Level(raw) && Counts(raw) && Things(raw) && Bases(raw) && Tiles(raw) && Window() &&
           Tail(format);
  }

 private:
  bool Fail(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    why_ = buf;
    return false;
  }

  // ---- length and format ----

  bool Length(bool requireComputers, SaveFormat& format) {
    using namespace SaveLayout;
    if (size_ < 4) return Fail("the file is %u bytes long, too short for a save", unsigned(size_));
    ULONG checksum;
    std::memcpy(&checksum, data_, 4);
    format.oldFormat = checksum != KALGAME_CHECKSUM;
    const ULONG shift = format.oldFormat ? OLD_SHIFT : 0;
    const ULONG without = COMPUTERS - shift, withRecords = CREATURE_RECORDS - shift, whole = END - shift;
    if (format.oldFormat && requireComputers)
      return Fail("the stream's format value is %u, not %u", unsigned(checksum), unsigned(KALGAME_CHECKSUM));
    format.hasComputers = 0;
    format.hasCreatureRecords = 0;
    if (size_ == whole) {
      format.hasComputers = 1;
      format.hasCreatureRecords = 1;
    } else if (size_ == withRecords && !requireComputers) {
      format.hasComputers = 1;  // written before the computer players' creature records were saved
    } else if (size_ != without || requireComputers) {
      if (requireComputers)
        return Fail("the file is %u bytes long; a save of the %s format has %u bytes", unsigned(size_),
                    format.oldFormat ? "older" : "current", unsigned(whole));
      return Fail("the file is %u bytes long; a save of the %s format has %u bytes (%u without its computer "
                  "players' creature records, %u without its computer players)",
                  unsigned(size_), format.oldFormat ? "older" : "current", unsigned(whole), unsigned(withRecords),
                  unsigned(without));
    }
    return true;
  }

  void ReadRaw(const SaveFormat& format, KalGameRaw& raw) {
    using namespace SaveLayout;
    UBYTE* to = reinterpret_cast<UBYTE*>(&raw);
    if (!format.oldFormat) {
      std::memcpy(to, data_, RAW_SIZE);
      return;
    }
    std::memcpy(to, data_, RAW_HEAD);
    Planet& p = raw.planet;
    for (UBYTE& b : p.specsWantedInTeam) b = 1;
    p.specialistsAllowed = 255;
    for (UBYTE& b : p.specActionsAllowed) b = 1;
    p.rescuedOnTurn = 0;
    p.victoryFlags = 0;
    std::memcpy(to + offsetof(KalGameRaw, topoMorpher), data_ + RAW_HEAD, RAW_TAIL);
  }

  // The map view's origin: scrolling keeps it in 0..127 and centring leaves at most 255; any other
  // value would index before or past the view's tables.
  bool Window() {
    XY win;
    std::memcpy(&win, data_ + SaveLayout::WINDOW - shift_, sizeof win);
    if (win.x < 0 || win.x > 255 || win.y < 0 || win.y > 255)
      return Fail("the map view's origin is (%d, %d), not within 0..255", int(win.x), int(win.y));
    return true;
  }

  // ---- the raw part ----

  bool Players(const KalGameRaw& raw) {
    for (SLONG i = 0; i < NO_PLAYERS; ++i) {
      const Player& p = raw.players[i];
      if (p.idx != i) return Fail("player %d has the number %d", int(i), int(p.idx));
      if (p.teamNum < 0 || p.teamNum > MAX_TEAM) return Fail("player %d has %d team members", int(i), int(p.teamNum));
      // What may be built, the briefing, its picture and the music go by it; the level select
      // keeps a person's to the campaign's planets itself.
      if (p.techLevel < MIN_TECH_LEVEL || p.techLevel > MAX_TECH_LEVEL)
        return Fail("player %d has tech level %d", int(i), int(p.techLevel));
      // The level select builds the flight from the solar system's row of the planet table.
      if (p.solarSystem > 3) return Fail("player %d has solar system %d", int(i), int(p.solarSystem));
      // Ending the game takes every team member off the planet by these names, so each must be a
      // live specialist of the player, named once, and no two of its specialists share a crew slot.
      for (SLONG k = 0; k < p.teamNum; ++k) {
        if (p.teamIDX[k] < i * MAX_TEAM || p.teamIDX[k] >= (i + 1) * MAX_TEAM)
          return Fail("team member %d of player %d names specialist %d", int(k), int(i), int(p.teamIDX[k]));
        if (!IsLive(TT_PLS, ULONG(p.teamIDX[k])))
          return Fail("team member %d of player %d names specialist %d, a free slot", int(k), int(i),
                      int(p.teamIDX[k]));
        for (SLONG m = 0; m < k; ++m)
          if (p.teamIDX[m] == p.teamIDX[k])
            return Fail("player %d names specialist %d twice in its team", int(i), int(p.teamIDX[k]));
      }
      for (SLONG a = i * MAX_TEAM; a < (i + 1) * MAX_TEAM; ++a)
        for (SLONG b = a + 1; b < (i + 1) * MAX_TEAM; ++b)
          if (IsLive(TT_PLS, ULONG(a)) && IsLive(TT_PLS, ULONG(b)) &&
              Get<PlSpecRecord>(TT_PLS, ULONG(a)).crewIDX == Get<PlSpecRecord>(TT_PLS, ULONG(b)).crewIDX)
            return Fail("specialists %d and %d share crew slot %d", int(a), int(b),
                        int(Get<PlSpecRecord>(TT_PLS, ULONG(a)).crewIDX));
      if (p.race >= MAX_RACES) return Fail("player %d has race %d", int(i), int(p.race));
      if (p.dead > 1) return Fail("player %d has the dead mark %d", int(i), int(p.dead));
      if (p.wonLevel > 1) return Fail("player %d has the won mark %d", int(i), int(p.wonLevel));
      if (p.theShip.numCrew > MAX_CREW) return Fail("player %d has %d crew", int(i), int(p.theShip.numCrew));
      for (SLONG k = 0; k < MAX_CREW; ++k) {
        const Specialist& s = p.theShip.crew[k];
        if (s.Valid() && (s.race >= MAX_RACES || s.specClass >= MAX_CLASSES))
          return Fail("crew member %d of player %d has race %d and class %d", int(k), int(i), int(s.race),
                      int(s.specClass));
        if (s.Valid() && std::memchr(s.name, 0, sizeof s.name) == nullptr)
          return Fail("crew member %d of player %d has a name without its end", int(k), int(i));
        if (s.Valid() && (s.ability < 0 || s.ability > 100))
          return Fail("crew member %d of player %d has ability %d", int(k), int(i), int(s.ability));
      }
      if (!Handle(p.theShip.rocket)) return Fail("the rocket of player %d is handle %s", int(i), bad_);
      const TheBase& b = p.theBase;
      if (b.numBuildings < 0 || b.numBuildings > MAX_BUILDINGS)
        return Fail("player %d has %d buildings", int(i), int(b.numBuildings));
      if (b.powerGraph.index >= 50) return Fail("player %d's power graph index is %d", int(i), int(b.powerGraph.index));
      const ResearchGrid& g = p.grid;
      if (g.creaturesDiscovered > MAX_CSPECIES)
        return Fail("player %d has discovered %d species", int(i), int(g.creaturesDiscovered));
      for (SLONG k = 0; k < g.creaturesDiscovered; ++k)
        if (g.discovered[k] >= MAX_CSPECIES)
          return Fail("species %d discovered by player %d is %d", int(k), int(i), int(g.discovered[k]));
      if (g.bestGenelabStage > 2) return Fail("player %d's best gene lab stage is %d", int(i), int(g.bestGenelabStage));
    }
    return true;
  }

  bool Level(const KalGameRaw& raw) {
    char item[96];
    if (!PlanetItemsValid(raw.planet, item, sizeof item)) return Fail("%s", item);
    const TopoMorpher& tm = raw.topoMorpher;
    if (tm.numTopos > MAX_TOPOS) return Fail("the terrain morpher has %d grids", int(tm.numTopos));
    SLONG running = 0;
    for (SLONG i = 0; i < MAX_TOPOS; ++i) {
      const TopoGrid& t = tm.topos[i];
      if (t.timer == -1) continue;
      if (t.timer < -1) return Fail("terrain grid %d has timer %d", int(i), int(t.timer));
      if (t.width < 2 || t.width > 9 || t.height < 2 || t.height > 9)
        return Fail("terrain grid %d is %d x %d corners", int(i), int(t.width), int(t.height));
      ++running;
    }
    // The morpher walks as many running grids as it counts; a count that disagrees with the slots
    // would stop the game on its own consistency check.
    if (running != tm.numTopos)
      return Fail("the terrain morpher counts %d grids but %d are running", int(tm.numTopos), int(running));
    // Judgement divides by the bad limit, and forgives a sixteenth of it for the cheapest
    // punishment: a level with visits needs a limit that forgives something.
    if ((raw.planet.etherealVisit > 0 || raw.etherealVisit > 0 || raw.numEthereals > 0) &&
        raw.planet.etherealBadLimit < MIN_ETHEREAL_BAD_LIMIT)
      return Fail("the level's Ethereal bad limit is %d", int(raw.planet.etherealBadLimit));
    const EtherealZoneHandler& ez = raw.ezHandler;
    if (ez.numZones > MAX_EZONES || ez.zonesDone > MAX_EZONES)
      return Fail("there are %d Ethereal zones, %d done", int(ez.numZones), int(ez.zonesDone));
    for (SLONG i = 0; i < MAX_EZONES; ++i) {
      const EtherealZone& z = ez.eZones[i];
      if (z.type != 0 && (z.type < STUFF_EZBIOMASS || z.type > STUFF_EZTEMPLE))
        return Fail("Ethereal zone %d has type %d", int(i), int(z.type));
      if (z.linkTo >= MAX_EZONES) return Fail("Ethereal zone %d links to zone %d", int(i), int(z.linkTo));
    }
    // The rotation stands at 512 for one turn of every cycle.
    if (raw.plantToUpdate < 0 || raw.plantToUpdate > MAX_PLANTS)
      return Fail("the next plant to update is %d", int(raw.plantToUpdate));
    return true;
  }

  // ---- thing records ----

  const UBYTE* Record(UBYTE type, ULONG i) const {
    const Section s = SectionOf(type);
    return data_ + s.offset - shift_ + i * s.recordSize;
  }

  ThingRecord ThingPart(UBYTE type, ULONG i) const {
    ThingRecord r;
    std::memcpy(static_cast<void*>(&r), Record(type, i), sizeof r);
    return r;
  }

  template <typename R>
  R Get(UBYTE type, ULONG i) const {
    R r;
    std::memcpy(static_cast<void*>(&r), Record(type, i), sizeof r);
    return r;
  }

  bool IsLive(UBYTE type, ULONG i) const { return ThingPart(type, i).ttype != TT_INVALID; }

  // A handle is either no thing or names a slot inside its array.
  bool Handle(const ThingIDX& h) {
    if (h.ttype > TT_PROBE) {
      std::snprintf(bad_, sizeof bad_, "of type %d", int(h.ttype));
      return false;
    }
    if (h.ttype == TT_INVALID || h.ttype == TT_PROBE) return true;
    if (h.idx < 0 || ULONG(h.idx) >= SectionOf(h.ttype).count) {
      std::snprintf(bad_, sizeof bad_, "%s %d", SectionOf(h.ttype).name, int(h.idx));
      return false;
    }
    return true;
  }

  bool Counts(const KalGameRaw& raw) {
    struct {
      UBYTE type;
      SLONG count;
      const char* field;
    } counts[] = {{TT_CREATURE, raw.numCreatures, "numCreatures"}, {TT_PLANT, raw.numPlants, "numPlants"},
                  {TT_EFFECT, raw.numEffects, "numEffects"},       {TT_EVENT, raw.numEvents, "numEvents"},
                  {TT_DRONE, raw.numDrones, "numDrones"},          {TT_ETHEREAL, raw.numEthereals, "numEthereals"}};
    for (const auto& c : counts) {
      const Section s = SectionOf(c.type);
      SLONG live = 0;
      for (ULONG i = 0; i < s.count; ++i) live += IsLive(c.type, i);
      if (c.count != live) return Fail("%s is %d but %d %s records are in use", c.field, int(c.count), int(live), s.name);
    }
    for (SLONG p = 0; p < NO_PLAYERS; ++p) {
      SLONG live = 0;
      for (SLONG i = 0; i < MAX_BUILDINGS; ++i) live += IsLive(TT_BUILDING, ULONG(p * MAX_BUILDINGS + i));
      if (raw.players[p].theBase.numBuildings != live)
        return Fail("player %d counts %d buildings but %d are in use", int(p), int(raw.players[p].theBase.numBuildings),
                    int(live));
    }
    return true;
  }

  // Each base counts its standing completed buildings by type; upgrades and destruction trust it.
  bool Bases(const KalGameRaw& raw) {
    for (SLONG p = 0; p < NO_PLAYERS; ++p) {
      const TheBase& base = raw.players[p].theBase;
      SLONG built[MAX_BUILDINGTYPES] = {};
      for (SLONG i = 0; i < MAX_BUILDINGS; ++i) {
        if (!IsLive(TT_BUILDING, ULONG(p * MAX_BUILDINGS + i))) continue;
        const auto r = Get<BuildingRecord>(TT_BUILDING, ULONG(p * MAX_BUILDINGS + i));
        if (r.type < MAX_BUILDINGTYPES && ((r.flags & BF_BUILT) || r.buildToStage > r.stage)) ++built[r.type];
      }
      for (SLONG k = 0; k < MAX_BUILDINGTYPES; ++k)
        if (base.builtStuff[k] != built[k])
          return Fail("player %d counts %d completed buildings of type %d but %d stand", int(p),
                      int(base.builtStuff[k]), int(k), int(built[k]));
    }
    return true;
  }

  // The Thing part of a live record: its type, own index, owner and handles.
  bool ThingPartOK(UBYTE type, ULONG i, const ThingRecord& t) {
    const char* name = SectionOf(type).name;
    if (t.ttype != TT_INVALID && t.ttype != type)
      return Fail("%s %u has thing type %d", name, unsigned(i), int(t.ttype));
    if (t.ttype == TT_INVALID) return true;
    if (t.idx != SWORD(i)) return Fail("%s %u calls itself number %d", name, unsigned(i), int(t.idx));
    // An effect's owner byte may carry a pod's payload, a flicker slot or a dead specialist's
    // packed identity: its own check reads it.
    if (t.player > WILD_PLAYER && type != TT_EFFECT) return Fail("%s %u has owner %d", name, unsigned(i), int(t.player));
    if (!Handle(t.next)) return Fail("%s %u has a next handle to %s", name, unsigned(i), bad_);
    if (t.prev.Valid() && !Handle(t.prev)) return Fail("%s %u has a previous handle to %s", name, unsigned(i), bad_);
    return true;
  }

  bool Field(bool ok, UBYTE type, ULONG i, const char* field, SLONG value) {
    return ok ? true : Fail("%s %u has %s %d", SectionOf(type).name, unsigned(i), field, int(value));
  }

  bool Handles(UBYTE type, ULONG i, std::initializer_list<std::pair<const char*, ThingIDX>> hs) {
    for (const auto& h : hs)
      if (!Handle(h.second)) return Fail("%s %u has %s naming %s", SectionOf(type).name, unsigned(i), h.first, bad_);
    return true;
  }

  // Handles that must name a live thing of their own type (or nothing).
  bool LiveHandles(UBYTE type, ULONG i, std::initializer_list<std::pair<const char*, ThingIDX>> hs) {
    for (const auto& h : hs) {
      if (!h.second.Valid() || h.second.ttype == TT_PROBE) continue;
      if (!IsLive(h.second.ttype, ULONG(h.second.idx)))
        return Fail("%s %u has %s naming %s %d, a free slot", SectionOf(type).name, unsigned(i), h.first,
                    SectionOf(h.second.ttype).name, int(h.second.idx));
    }
    return true;
  }

  // What a creature hunts, fights, mates with or is ordered at: no event or probe, and an order is
  // never about an effect. The target may be an effect: a creature keeps whatever hurt it last,
  // and explosions, fires and flames hurt; everything that reads the target (the hunt, the fight,
  // eating, the dive, the spit, the revenge after a stun, the jobs) takes an effect for no quarry.
  bool QuarryHandle(UBYTE type, ULONG i, const char* field, const ThingIDX& h, bool mayBeEffect) {
    const bool ok = (mayBeEffect || h.ttype != TT_EFFECT) && h.ttype != TT_EVENT && h.ttype != TT_PROBE;
    return ok ? true : Fail("%s %u has %s of thing type %d", SectionOf(type).name, unsigned(i), field, int(h.ttype));
  }

  bool Smart(UBYTE type, ULONG i, const SmartRecord& s) {
    return Handles(type, i, {{"tgtBuilding", s.tgtBuilding}, {"moveTgt", s.moveTgt}});
  }

  bool Things(const KalGameRaw& raw) {
    for (UBYTE type = TT_CREATURE; type <= TT_ETHEREAL; ++type) {
      const Section s = SectionOf(type);
      for (ULONG i = 0; i < s.count; ++i) {
        const ThingRecord t = ThingPart(type, i);
        if (!ThingPartOK(type, i, t)) return false;
        if (t.ttype == TT_INVALID) continue;
        if (!Fields(raw, type, i, t)) return false;
      }
    }
    return true;
  }

  // A specialist's crew record and job record must fit its class: the job routines index tables
  // by the submode and the building type. The gun is not looked at: its byte is shared with the
  // other jobs' fields (a shepherd told to shoot after herding keeps his zone's there until the
  // shooting begins and sets the gun up; a scientist healing a specialist never sets it), and the
  // shot takes a byte past the guns for the first gun.
  bool SpecialistJob(const KalGameRaw& raw, UBYTE type, ULONG i, const PlSpecRecord& r) {
    const Specialist& c = raw.players[i / MAX_TEAM].theShip.crew[r.crewIDX];
    if (c.race >= MAX_RACES || c.specClass >= MAX_CLASSES)
      return Fail("specialist %u's crew record has race %d and class %d", unsigned(i), int(c.race), int(c.specClass));
    const SBYTE sub = r.ifc.submode;
    static const UBYTE legal[MAX_CLASSES] = {0x13, 0x07, 0x03, 0x07};  // bit n: submode n
    if (sub != -1 && sub != 14 && (sub < 0 || sub > 7 || !(legal[c.specClass] & (1 << sub))))
      return Fail("specialist %u has job submode %d", unsigned(i), int(sub));
    if (sub == 14 || sub == -1) return true;
    // -1 is a repair; 14 is "nothing under way", which a computer player's architect keeps
    // between constructions.
    if (c.specClass == CLASS_ARCHITECT && r.ifc.builder.object != -1 && r.ifc.builder.object > MAX_BUILDINGTYPES)
      return Fail("specialist %u builds type %d", unsigned(i), int(r.ifc.builder.object));
    if (c.specClass == CLASS_ARCHITECT && (r.ifc.builder.object < -1))
      return Fail("specialist %u builds type %d", unsigned(i), int(r.ifc.builder.object));
    if (c.specClass == CLASS_SHEPHERD && sub == 0 && r.ifc.shepherd.mode > 2)
      return Fail("specialist %u herds in mode %d", unsigned(i), int(r.ifc.shepherd.mode));
    if (c.specClass == CLASS_FARMER && r.ifc.farmer.species >= 12)
      return Fail("specialist %u plants species %d", unsigned(i), int(r.ifc.farmer.species));
    return true;
  }

  bool Fields(const KalGameRaw& raw, UBYTE type, ULONG i, const ThingRecord& t) {
    switch (type) {
      case TT_CREATURE: {
        const auto r = Get<CreatureRecord>(type, i);
        // A wild creature in orbit would come down at an owner's drop site it does not have;
        // zero ceilings would divide the growth and the drawing.
        return Smart(type, i, r.smart) && Field(r.state < MAX_CRSTATES, type, i, "state", r.state) &&
               Field(r.mode < MAX_CRMS, type, i, "mode", r.mode) && Field(r.cua < MAX_CRU, type, i, "order", r.cua) &&
               Field(r.species < MAX_CSPECIES, type, i, "species", r.species) &&
               Field(!(r.state == CR_ORBIT && t.player >= NO_PLAYERS), type, i, "state in orbit with owner", t.player) &&
               Field(r.maxEnergy != 0, type, i, "maxEnergy", r.maxEnergy) &&
               Field(!(r.flags & CRF_DRAGGING) || r.utility.Valid(), type, i, "a load to drag in flags", r.flags) &&
               Field(r.maxHealth != 0, type, i, "maxHealth", r.maxHealth) &&
               Handles(type, i, {{"target", r.target}, {"plTarget", r.plTarget}, {"utility", r.utility}}) &&
               LiveHandles(type, i, {{"target", r.target}, {"plTarget", r.plTarget}, {"utility", r.utility}}) &&
               QuarryHandle(type, i, "target", r.target, true) && QuarryHandle(type, i, "plTarget", r.plTarget, false) &&
               // The load dragged is a body, a specialist, or the effect that carries a tree or a
               // wood disk; otherwise the job's thing may also be a plant or a building to work at.
               Field((r.flags & CRF_DRAGGING)
                         ? r.utility.ttype == TT_CREATURE || r.utility.ttype == TT_PLS || r.utility.ttype == TT_EFFECT
                         : r.utility.ttype == TT_INVALID || r.utility.ttype == TT_CREATURE ||
                               r.utility.ttype == TT_PLANT || r.utility.ttype == TT_PLS ||
                               r.utility.ttype == TT_BUILDING || r.utility.ttype == TT_EFFECT,
                     type, i, "utility of thing type", r.utility.ttype);
      }
      case TT_PLANT: {
        const auto r = Get<PlantRecord>(type, i);
        return Field(r.species < MAX_PSPECIES, type, i, "species", r.species) &&
               Field(t.sprIndex < PLANT_SPRITES, type, i, "growth stage", t.sprIndex);
      }
      case TT_PLS: {
        const auto r = Get<PlSpecRecord>(type, i);
        return Field(t.player == i / MAX_TEAM, type, i, "owner", t.player) && Smart(type, i, r.smart) &&
               Field(r.mode >= 1 && r.mode < MAX_PLSMODES, type, i, "mode", r.mode) &&
               Field(r.saveMode >= 0 && r.saveMode < MAX_PLSMODES, type, i, "saved mode", r.saveMode) &&
               Field(r.moveMode >= 0 && r.moveMode <= 6, type, i, "move kind", r.moveMode) &&
               Field(r.crewIDX >= 0 && r.crewIDX < MAX_CREW, type, i, "crew slot", r.crewIDX) &&
               Field(r.error <= 8, type, i, "error", r.error) && Field(r.mode != 6, type, i, "mode", r.mode) &&
               Field(r.thing.sprIndex < PLS_SPRITES, type, i, "sprite", r.thing.sprIndex) &&
               // The tool animation's stepper walks one frame at a time on a non-negative delay.
               Field(r.auxMMs.delta >= -1 && r.auxMMs.delta <= 1, type, i, "tool animation step", r.auxMMs.delta) &&
               Field(r.auxMMs.fullDelay >= 0 && r.auxMMs.fullDelayCount >= 0, type, i, "tool animation delay",
                     r.auxMMs.fullDelay) &&
               SpecialistJob(raw, type, i, r) &&
               Handles(type, i, {{"damagedBy", r.damagedBy}, {"thingTgt", r.ifc.thingTgt}});
      }
      case TT_BUILDING: {
        const auto r = Get<BuildingRecord>(type, i);
        return Field(t.player == i / MAX_BUILDINGS, type, i, "owner", t.player) &&
               Field(r.type < MAX_BUILDINGTYPES, type, i, "type", r.type) && Field(r.stage <= 2, type, i, "stage", r.stage) &&
               // The row drawn: the framework, a built stage or the wreck of the type's bank.
               Field(t.sprIndex <= B_SPR_BUSTED, type, i, "sprite row", t.sprIndex) &&
               Field(r.buildToStage <= 2 && r.buildToStage >= r.stage, type, i, "stage under construction",
                     r.buildToStage) &&
               Field(r.creatureMade >= -1 && (r.creatureMade < MAX_CREATURES || r.creatureMade == GENELAB_FAILED), type, i,
                     "creature made", r.creatureMade) &&
               Field(r.type != BCID_GENELAB || r.reload < MAX_CSPECIES, type, i, "species to make", r.reload) &&
               Handles(type, i, {{"thingTgt", r.thingTgt}});
      }
      case TT_EFFECT: {
        const auto r = Get<EffectRecord>(type, i);
        if (!Field(r.type < MAX_EFFECT_TYPES, type, i, "type", r.type)) return false;
        SLONG maxOwner = WILD_PLAYER;
        if (r.type == EF_POD) maxOwner = 9;
        if (r.type == EF_SHIELDFLICKER) maxOwner = MAX_FLICKERS - 1;
        const bool packed = r.type == EF_DEADSPECIALIST && t.player >= 64;
        if (packed ? ((t.player >> 3) & 7) >= MAX_CLASSES : t.player > maxOwner)
          return Fail("effect %u has owner %d", unsigned(i), int(t.player));
        return Field(r.type != EF_ZONEMARKER || (r.pixCount >= 0 && r.pixCount < raw.ezHandler.numZones &&
                                                 raw.ezHandler.eZones[r.pixCount].type != 0),
                     type, i, "zone", r.pixCount) &&
               Field(r.type != EF_SHIELDHITARC || (r.state >= -1 && r.state <= 7), type, i, "arc step", r.state) &&
               Field(r.type != EF_SHIELDFLICKER || (r.state >= 0 && r.state < MAX_FLICKERS), type, i, "flicker slot",
                     r.state) &&
               Handles(type, i, {{"thing", r.thing2}});
      }
      case TT_EVENT: {
        const auto r = Get<EventRecord>(type, i);
        const bool arc = r.type == EV_SHIELDARCUP || r.type == EV_SHIELDARCDOWN;
        return Field(r.type < MAX_EVENT_TYPES, type, i, "type", r.type) &&
               Field(!arc || (r.eff.idx >= 0 && r.eff.idx < MAX_FLICKERS), type, i, "shield ring", r.eff.idx) &&
               Field(!arc || (t.tgt.x >= 0 && t.tgt.x <= 256), type, i, "shield ring slice", t.tgt.x) &&
               Handles(type, i, {{"eff", r.eff}, {"building", r.building}});
      }
      case TT_DRONE: {
        const auto r = Get<DroneRecord>(type, i);
        // While it flies out or chops, a drone's target is a plant or a creature; dragging home, a
        // creature or the effect that carries the tree.
        const bool out = r.mode == DRM_ACQUIRE || r.mode == DRM_ACTIVE;
        const UBYTE tt = r.target.ttype;
        const bool targetOK = tt == TT_INVALID || tt == TT_PLANT || tt == TT_CREATURE || (!out && tt == TT_EFFECT);
        return Smart(type, i, r.smart) && Field(r.type < MAX_DRONE_TYPES, type, i, "type", r.type) &&
               Field(r.mode < MAX_DRONE_MODES, type, i, "mode", r.mode) &&
               Field(targetOK, type, i, "target of thing type", tt) &&
               Handles(type, i, {{"originBuilding", r.originBuilding}, {"target", r.target}});
      }
      case TT_ETHEREAL: {
        const auto r = Get<EtherealRecord>(type, i);
        // A probe shows one of its eight facings, the saucer its one row.
        return Smart(type, i, r.smart) && Field(r.type < MAX_ETHEREAL_TYPES, type, i, "type", r.type) &&
               Field(t.sprIndex < (r.type == ET_SAUCER ? 1 : ETHEREAL_SAUCER_ROW), type, i, "facing", t.sprIndex) &&
               Field(r.mode < MAX_ETHEREAL_MODES, type, i, "mode", r.mode) &&
               Field(r.punishment < MAX_ETHEREAL_PUNISHMENTS, type, i, "punishment", r.punishment) &&
               Handles(type, i, {{"target", r.target}});
      }
      default:
        (void)raw;
        return true;
    }
  }

  // Every tile list ends, names live things of the right type, links back correctly, and holds a
  // thing at most once in the whole map.
  bool Tiles(const KalGameRaw& raw) {
    std::vector<UBYTE> linked(ALL_THINGS, 0);
    for (SLONG index = 0; index < MAP_POINTS; ++index) {
      const GridTile& g = raw.grid[index >> 7][index & MAP_MASK];
      const SLONG tx = index & MAP_MASK, ty = index >> 7;
      ThingIDX h = g.things;
      ThingIDX before;
      before.idx = SWORD(index);
      before.ttype = TT_INVALID;
      while (h.Valid()) {
        if (!Handle(h) || h.ttype == TT_PROBE)
          return Fail("the thing list of tile (%d, %d) names %s", int(tx), int(ty), h.ttype == TT_PROBE ? "a probe" : bad_);
        const ThingRecord t = ThingPart(h.ttype, ULONG(h.idx));
        const char* name = SectionOf(h.ttype).name;
        if (t.ttype != h.ttype)
          return Fail("the thing list of tile (%d, %d) names %s %d, a free slot", int(tx), int(ty), name, int(h.idx));
        UBYTE& seen = linked[FlatBase(h.ttype) + ULONG(h.idx)];
        if (seen) return Fail("%s %d is in more than one tile list (again at tile (%d, %d))", name, int(h.idx), int(tx), int(ty));
        seen = 1;
        if (t.prev.ttype != before.ttype || t.prev.idx != before.idx)
          return Fail("%s %d on tile (%d, %d) does not link back to the thing before it", name, int(h.idx), int(tx), int(ty));
        // Things leave a list through the tile they stand on: one listed elsewhere could never.
        if (((t.loc.x >> 8) & MAP_MASK) != tx || ((t.loc.y >> 8) & MAP_MASK) != ty)
          return Fail("%s %d is in the list of tile (%d, %d) but stands at (%d, %d)", name, int(h.idx), int(tx), int(ty),
                      int(t.loc.x), int(t.loc.y));
        before = h;
        h = t.next;
      }
    }
    return true;
  }

  // ---- control, window and computers ----

  bool Tail(const SaveFormat& format) {
    GameControl c;
    std::memcpy(static_cast<void*>(&c), data_ + SaveLayout::CONTROL - shift_, sizeof c);
    if (c.NoPlayers < 1 || c.NoPlayers > NO_PLAYERS) return Fail("the game has %d players", int(c.NoPlayers));
    if (c.PlayerNo >= NO_PLAYERS) return Fail("the saving machine was player %d", int(c.PlayerNo));
    // The count of players ready is a counter of landings (a network game counts every one), not
    // a number of players: any value loads.
    if (!format.hasComputers) return true;
    for (SLONG i = 0; i < SLONG(COMPUTER_RECORDS); ++i) {
      const UBYTE* rec = data_ + SaveLayout::COMPUTERS - shift_ + ULONG(i) * COMPUTER_RECORD_SIZE;
      ULONG own;
      std::memcpy(&own, rec, 4);
      if (own != COMPUTER_RECORD_SIZE)
        return Fail("computer player %d's record says it is %u bytes, not %u", int(i), unsigned(own),
                    unsigned(COMPUTER_RECORD_SIZE));
      char why[96];
      if (computerRecords.recordIsSound && !computerRecords.recordIsSound(UBYTE(i), rec, why, sizeof why))
        return Fail("computer player %d's record %s", int(i), why);
    }
    return !format.hasCreatureRecords || CreatureRecords();
  }

  bool CreatureRecords() {
    const UBYTE* block = data_ + SaveLayout::CREATURE_RECORDS - shift_;
    ULONG own;
    std::memcpy(&own, block, 4);
    if (own != SaveLayout::CREATURE_RECORDS_SIZE)
      return Fail("the computer players' creature records say they are %u bytes, not %u", unsigned(own),
                  unsigned(SaveLayout::CREATURE_RECORDS_SIZE));
    if (!computerRecords.creatureRecordIsSound) return true;
    for (SLONG n = 0; n < MAX_CREATURES; ++n) {
      char why[96];
      if (!computerRecords.creatureRecordIsSound(block + 4 + ULONG(n) * COMPUTER_CREATURE_RECORD_SIZE, why, sizeof why))
        return Fail("the computer players' record of creature %d %s", int(n), why);
    }
    return true;
  }

  const UBYTE* data_;
  ULONG size_;
  ULONG shift_ = 0;
  std::string& why_;
  char bad_[64] = {};
};

}  // namespace

bool CheckSaveStream(const UBYTE* data, ULONG size, bool requireComputers, SaveFormat& format, KalGameRaw& raw,
                     std::string& why) {
  Checker c(data, size, why);
  return c.Run(requireComputers, format, raw);
}
