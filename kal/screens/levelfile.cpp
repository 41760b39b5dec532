/*
 * Reads and writes the level editor's files: each level's header, named by number and map type;
 * the level itself as a saved game image; computer personalities; raw map dumps; and a text table
 * of every header. Each failure records a reason that names the file in one shared string, which
 * LevelFileError returns. Saving a level generates the planet, reads up to three personalities,
 * writes the image only if it passes the load check, and only then writes the header. Loading
 * prefers the header and falls back to the full level file. Both save and load run under the
 * screen lock and release it on every path.
 */
#include "kal/screens/levelfile.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "LIBRARY7/DOS/lqfile.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/state/savegame.h"
#include "kal/world/stuffcheck.h"
#include "kal/computer/computer.h"
#include "kal/display/drawhelp.h"

// Stamped into each header by UpdateHeader, together with the build date and time.
const ULONG project_version = ULONG(gameVersion);

namespace {

// Holds the reason for the last failure until the next failure overwrites it, so a pointer from
// LevelFileError goes stale after any later failing call.
std::string lastError;

// Offset of the personality inside a computer player's record.
constexpr ULONG PERSONALITY_OFFSET = 1552;
// These tie the fixed offset used by ReadCompPlayer's raw copy to the real layout of Computer: if
// its members move or Personality changes size, the build stops instead of copying the personality
// over other fields.
static_assert(PERSONALITY_OFFSET + PERSONALITY_SIZE <= sizeof(Computer));
static_assert(sizeof(Personality) == PERSONALITY_SIZE && offsetof(Computer, personality) == PERSONALITY_OFFSET);

// Returns false so a caller can record the reason and return in one statement; in the UBYTE
// functions this converts to 0.
bool Fail(const std::string& why) {
  lastError = why;
  return false;
}

// Reads exactly size bytes of the file into out; a file that cannot be opened or delivers fewer
// bytes counts as failed. A longer file gives its first size bytes, as the record reads always did.
bool ReadWhole(const char* name, void* out, ULONG size) {
  const TqFileHandle h = LqFileOpen(name, Lq_FILE_MODE_READ_ONLY);
  if (h == -1) return Fail(std::string(name) + ": cannot be opened");
  const SLONG n = LqFileRead(h, out, size);
  LqFileClose(h);
  if (n < 0) return Fail(std::string(name) + ": cannot be read");
  if (ULONG(n) < size)
    return Fail(std::string(name) + ": the file is " + std::to_string(n) + " bytes long, not " + std::to_string(size));
  return true;
}

// Copies the bytes into a vector for WriteFileSafely and prefixes the reason it reports with the
// file name.
bool WriteWhole(const char* name, const void* data, ULONG size) {
  const auto* p = static_cast<const UBYTE*>(data);
  std::string why;
  if (WriteFileSafely(name, std::vector<UBYTE>(p, p + size), why)) return true;
  return Fail(std::string(name) + ": " + why);
}

// Copies up to the first zero byte, or the whole field if it has none, so out needs room for size
// + 1 bytes.
void Text(const UBYTE* field, size_t size, CBYTE* out) {
  const size_t n = strnlen(reinterpret_cast<const char*>(field), size);
  std::memcpy(out, field, n);
  out[n] = 0;
}

}  // namespace

// For example, custom level 5 gives LEVELS\hdrcu5.dat; any other map type uses 'o'. The number is
// not zero-padded.
void LevelHeaderName(UBYTE number, UBYTE type, CBYTE* out, ULONG size) {
  std::snprintf(out, size, "LEVELS\\hdrc%c%d.dat", type == MAPTYPE_CUSTOM ? 'u' : 'o', int(number));
}

void LevelFileName(UBYTE number, UBYTE type, CBYTE* out, ULONG size) {
  std::snprintf(out, size, type == MAPTYPE_CUSTOM ? "CUST%03d.DAT" : "CONQ%03d.DAT", int(number));
}

const char* LevelFileError() { return lastError.c_str(); }

// ---- the header ----------------------------------------------------------------------------------

UBYTE LevelHeader::FromImage(const UBYTE* data, ULONG size, char* why, size_t whySize) {
  // The image is copied into a local header and its planet items are checked before the
  // assignment, so a refused image leaves *this unchanged.
  char fault[96] = "";
  if (size < LEVEL_HEADER_SIZE) {
    std::snprintf(fault, sizeof fault, "the header is %u bytes long, not %u", unsigned(size), unsigned(LEVEL_HEADER_SIZE));
  } else {
    LevelHeader h;
    std::memcpy(static_cast<void*>(&h), data, LEVEL_HEADER_SIZE);
    if (PlanetItemsValid(h.planet, fault, sizeof fault)) {
      *this = h;
      return 1;
    }
  }
  if (why && whySize) std::snprintf(why, whySize, "%s", fault);
  return 0;
}

// Whichever step fails, lastError ends up naming the file: ReadWhole sets it on a read failure,
// and Fail sets it here on a check failure.
UBYTE LevelHeader::LoadHeader(UBYTE number, UBYTE type) {
  CBYTE name[32];
  LevelHeaderName(number, type, name, sizeof name);
  UBYTE image[LEVEL_HEADER_SIZE];
  if (!ReadWhole(name, image, sizeof image)) return 0;
  char why[96];
  if (!FromImage(image, sizeof image, why, sizeof why)) return Fail(std::string(name) + ": " + why);
  return 1;
}

// Writes the header's bytes exactly as they are laid out in memory, with no check; only loading
// validates.
UBYTE LevelHeader::SaveHeader(UBYTE number, UBYTE type) {
  CBYTE name[32];
  LevelHeaderName(number, type, name, sizeof name);
  return WriteWhole(name, this, LEVEL_HEADER_SIZE) ? 1 : 0;
}

void LevelHeader::Name(CBYTE out[19]) const {
  Text(reinterpret_cast<const UBYTE*>(planet.name), sizeof planet.name, out);
}
void LevelHeader::Date(CBYTE out[13]) const { Text(date, sizeof date, out); }
void LevelHeader::Time(CBYTE out[13]) const { Text(time, sizeof time, out); }

// ---- the editor's operations -------------------------------------------------------------------

void LevelStore::Status(const char* word) {
  lastStatus = word;
  if (showStatus) showStatus(word);
}

// Fills the header from the editor's computer players, the whole current planet and the build
// stamp. UpdateLevel is its reverse, but only for the validity bits, the personality numbers and
// the planet.
void LevelStore::UpdateHeader(LevelHeader* h) const {
  h->valid = compValid;
  std::memcpy(h->compPlayers, compPlayers, sizeof compPlayers);
  h->planet = kal.planet;
  std::memcpy(h->date, project_date, sizeof h->date);
  std::memcpy(h->time, project_time, sizeof h->time);
  h->version = project_version;
}

void LevelStore::UpdateLevel(const LevelHeader* h) {
  compValid = h->valid;
  std::memcpy(compPlayers, h->compPlayers, sizeof compPlayers);
  kal.planet = h->planet;
}

// Player n owns bit n & 7; for example, player 2 owns 0x04, the bit SetComputerPlayers tests.
// Players 4 and up read no file and lose their bit. On success the personality goes into
// computers[player] at the checked offset.
void LevelStore::ReadCompPlayer(UBYTE player, UBYTE number) {
  CBYTE name[32];
  std::snprintf(name, sizeof name, "levels\\plr%d.dat", int(number));
  Personality personality;
  const UBYTE bit = UBYTE(1u << (player & 7));
  char why[96];
  bool sound = player < 4 && ReadWhole(name, &personality, sizeof personality);
  // The file is outside input: a value the personality editor never keeps is refused, naming it,
  // and the level is saved without that computer player.
  if (sound && !PersonalityIsSound(personality, why, sizeof why)) {
    sound = Fail(std::string(name) + ": " + why);
    std::printf("%s\n", lastError.c_str());
  }
  if (sound) {
    std::memcpy(reinterpret_cast<UBYTE*>(&computers[player]) + PERSONALITY_OFFSET, &personality, sizeof personality);
    compValid = UBYTE(compValid | bit);
  } else {
    compValid = UBYTE(compValid & ~bit);
  }
}

// NoPlayers becomes one past the highest valid computer slot. For example, compValid 0x04 makes
// player 2 a computer and gives 3 players, which also counts player 1, who stays human.
void LevelStore::SetComputerPlayers() {
  control.NoPlayers = 1;
  for (UBYTE n = 1; n <= 3; ++n) {
    if (compValid & (1u << n)) {
      kal.players[n].computer = 1;
      control.NoPlayers = UBYTE(n + 1);
    } else {
      kal.players[n].computer = 0;
    }
  }
}

void LevelStore::SetLevelName() { LevelFileName(levelNumber, mapType, levelName, sizeof levelName); }

// If NestLock does not return 1, nothing is done and 0 is returned. The turn is reset to 0, and
// compPlayers[n - 1] picks the personality file for player n.
UBYTE LevelStore::SaveLevel() {
  if (screenLock.NestLock() != 1) return 0;
  kal.planet.levelNumber = levelNumber;
  control.Turn = 0;
  Status("Generating");
  // The planet is generated now, as by the generate button: herds and minerals may be placed on
  // it after the save.
  generated = 1;
  kal.planet.Generate();
  if (redrawMap) redrawMap();
  if (drawScreen) drawScreen();
  for (UBYTE n = 1; n <= 3; ++n) ReadCompPlayer(n, compPlayers[n - 1]);
  SetComputerPlayers();
  Status("Saving");
  const std::string file = std::string("LEVELS\\") + levelName;
  // The level is written only when the game will load it: a level that the load check refuses
  // could never be played, and the file it would replace may still hold a level that can.
  std::vector<UBYTE> image;
  kal.WriteImage(image);
  SaveFormat format;
  // Allocated on the heap because it serves only as the decoding target for the load check; its
  // contents are discarded.
  const auto scratch = std::make_unique<KalGameRaw>();
  std::string why;
  UBYTE ok = 0;
  if (!CheckSaveStream(image.data(), ULONG(image.size()), false, format, *scratch, why))
    lastError = file + ": the level would not load: " + why;
  else if (!WriteFileSafely(file.c_str(), image, why))
    lastError = file + ": " + why;
  else
    ok = 1;
  if (ok) {
    Status("Saving header");
    UpdateHeader(&header);
    ok = header.SaveHeader(levelNumber, mapType);
  }
  if (redrawMap) redrawMap();
  if (drawScreen) drawScreen();
  // A failed write leaves the files as they were and says so, with the reason on the console.
  if (!ok) {
    Status("Could not save");
    std::printf("Could not save %s\n", lastError.c_str());
  }
  screenLock.NestUnlock();
  return ok;
}

// When the header loads, the planet is generated from the header's planet data and the level file
// is not read; the level file is tried only when there is no usable header.
UBYTE LevelStore::LoadLevel() {
  if (screenLock.NestLock() != 1) return 0;
  Status("Loading");
  const std::string file = std::string("LEVELS\\") + levelName;
  UBYTE ok = 1;
  if (header.LoadHeader(levelNumber, mapType)) {
    UpdateLevel(&header);
    if (drawScreen) drawScreen();
    Status("Generating");
    generated = 1;
    kal.planet.Generate();
    if (redrawMap) redrawMap();
    control.Flags.Clear(GF_GAME_START);
  } else if (kal.Read(file.c_str(), 0, -1, nullptr)) {
    if (drawScreen) drawScreen();
    Status("Loading");
    generated = 1;
    if (redrawMap) redrawMap();
    control.Flags.Clear(GF_GAME_START);
  } else {
    if (drawScreen) drawScreen();
    Status("Could not load");
    ok = 0;
  }
  if (redrawMap) redrawMap();
  screenLock.NestUnlock();
  return ok;
}

// Re-saves every level that has a loadable header, of both map types and numbers 0 to
// MAX_LEVEL_NUMBER. Empty stuff slots have their fields cleared, and a zone whose link does not
// lead to another zone gets the unlinked value 0xFF. SaveLevel then sets the computer bits again
// from the personality files.
void LevelStore::UpdateAllLevels() {
  for (UBYTE type = 0; type <= 1; ++type) {
    mapType = type;
    for (SLONG n = 0; n <= MAX_LEVEL_NUMBER; ++n) {
      levelNumber = UBYTE(n);
      compValid = 0;
      if (!header.LoadHeader(levelNumber, mapType)) continue;
      UpdateLevel(&header);
      SetComputerPlayers();
      for (Stuff& s : kal.planet.stuff) {
        if (s.type == STUFF_NOTHING) {
          s.b5 = UBYTE(s.b5 & ~0x1F);
          s.b6 = 0xFF;
          s.b7 = 0;
        } else if (s.IsEZone()) {
          const SBYTE to = EzLinkTo(s);
          if (to < 0 || to >= MAX_STUFF || !kal.planet.stuff[to].IsEZone()) s.b6 = 0xFF;
        }
      }
      SetLevelName();
      SaveLevel();
    }
  }
}

// Rewrites each loadable header after translating its planet; a failed save is passed over.
void LevelStore::TranslateAllHeaders() {
  for (UBYTE type = 0; type <= 1; ++type)
    for (SLONG n = 0; n <= MAX_LEVEL_NUMBER; ++n) {
      LevelHeader h;
      if (!h.LoadHeader(UBYTE(n), type)) continue;
      h.TranslatePlanet();
      h.SaveHeader(UBYTE(n), type);
    }
}

// Headers are read raw, without FromImage's item check, so a header that would be refused at load
// time still gets a row. Type 0 is labelled Conquest and 1 Custom, and rows end in CR LF.
UBYTE LevelStore::PrintHeadersToFile() {
  static const char* const kName = "LEVELS\\levels.txt";
  std::string text =
      "Level        Class Orbit Gravity Solar Temp SeaLevel Payment  Seed   Alt Scaler   Bad Visit  Bonus  Goop Build "
      "EPnts Cmp1 Cmp2 Cmp3\r\n";
  for (UBYTE type = 0; type <= 1; ++type)
    for (SLONG n = 0; n <= MAX_LEVEL_NUMBER; ++n) {
      CBYTE name[32];
      LevelHeaderName(UBYTE(n), type, name, sizeof name);
      LevelHeader h;
      if (!ReadWhole(name, &h, LEVEL_HEADER_SIZE)) continue;
      const Planet& p = h.planet;
      char line[256];
      std::snprintf(line, sizeof line,
                    "%-9s%3d %5d %5d %7d %5d %4d %8d %7d %5d %5d %6d %5d %5d %6d %5d %5d %5d %4d %4d %4d \r\n",
                    type == 0 ? "Conquest" : "Custom", int(n), int(p.planetClass), int(p.orbit), int(p.gravity),
                    int(p.solarEnergy), int(p.meanTemp), int(p.seaLevel), int(p.payment), int(p.seed),
                    int(p.startAlt), int(p.scaler), int(p.initialBad), int(p.etherealVisit),
                    int(p.etherealBonusMono), int(p.victoryGoop), int(p.victoryEnemyBuildings),
                    int(p.victoryEPoints), int(h.compPlayers[0]), int(h.compPlayers[1]), int(h.compPlayers[2]));
      text += line;
    }
  if (!WriteWhole(kName, text.data(), ULONG(text.size()))) {
    std::printf("Could not open %s for writing\n", kName);
    std::fflush(stdout);
    return 0;
  }
  return 1;
}

// Dumps the whole grid byte for byte; the static_assert keeps the dump size equal to the grid
// size.
UBYTE LevelStore::SaveMap() {
  CBYTE name[32];
  std::snprintf(name, sizeof name, mapType == MAPTYPE_CUSTOM ? "LEVELS\\CUST%03d.MAP" : "LEVELS\\CONQ%03d.MAP",
                int(levelNumber));
  static_assert(sizeof(kal.grid) == MAP_DUMP_SIZE);
  return WriteWhole(name, kal.grid, MAP_DUMP_SIZE) ? 1 : 0;
}

UBYTE LevelStore::LoadMap() {
  CBYTE name[32];
  std::snprintf(name, sizeof name, mapType == MAPTYPE_CUSTOM ? "LEVELS\\CUST%03d.MAP" : "LEVELS\\CONQ%03d.MAP",
                int(levelNumber));
  // The dump is read into a buffer first so a short or unreadable file leaves the grid as it was.
  std::vector<UBYTE> image(MAP_DUMP_SIZE);
  // A short dump leaves the map as it was.
  if (!ReadWhole(name, image.data(), MAP_DUMP_SIZE)) return 0;
  std::memcpy(static_cast<void*>(kal.grid), image.data(), MAP_DUMP_SIZE);
  // Every tile's thing list is invalidated after the copy, so no tile keeps the lists stored in
  // the dump; MakeStuff then rebuilds the planet's stuff from the new grid.
  for (auto& row : kal.grid)
    for (GridTile& g : row) g.things.Invalidate();
  kal.planet.MakeStuff();
  return 1;
}
