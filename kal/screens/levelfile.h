// Level files: the small level header the front end reads for planet names and the editor reads
// back to regenerate a level, the full level file (a game state), the raw map dump, the levels
// text listing, and the editor's operations that write and read them.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "kal/world/planet.h"

constexpr UBYTE MAPTYPE_CONQUEST = 0;
constexpr UBYTE MAPTYPE_CUSTOM = 1;
constexpr SLONG MAX_LEVEL_NUMBER = 254;
constexpr ULONG LEVEL_HEADER_SIZE = 699;
constexpr ULONG PERSONALITY_SIZE = 142;
constexpr ULONG MAP_DUMP_SIZE = 262144;

// Build date, time and version of this program, as written into every header.
extern const UBYTE project_date[12];
extern const UBYTE project_time[12];
extern const ULONG project_version;

#pragma pack(push, 1)
struct LevelHeader {
  UBYTE compPlayers[3] = {};  // personality file numbers of computer players 1-3
  UBYTE valid = 0;            // bit n: computer player n is present
  UBYTE date[12] = {};
  UBYTE time[12] = {};
  ULONG version = 0;
  Planet planet = {};
  ULONG roomForMoreStuff[7] = {};

  // Reads header file `number` of `type` (1 custom, anything else campaign). 1 when the whole
  // record was read and its items lie within their ranges; otherwise 0 and the record unchanged.
  UBYTE LoadHeader(UBYTE number, UBYTE type);
  // Writes the record; the old file is replaced only once the whole new one is on the disk.
  UBYTE SaveHeader(UBYTE number, UBYTE type);
  // A conversion hook for older headers; today's format needs none.
  void TranslatePlanet() {}
  // Takes a header image of size bytes; 0 (record unchanged, why filled) when it is short or an
  // item lies outside its ranges.
  UBYTE FromImage(const UBYTE* data, ULONG size, char* why = nullptr, size_t whySize = 0);
  // The planet name, date and time as text, taken only up to their field ends.
  void Name(CBYTE out[19]) const;
  void Date(CBYTE out[13]) const;
  void Time(CBYTE out[13]) const;
};
#pragma pack(pop)
static_assert(sizeof(LevelHeader) == LEVEL_HEADER_SIZE);
static_assert(offsetof(LevelHeader, version) == 28);
static_assert(offsetof(LevelHeader, planet) == 32);
static_assert(offsetof(LevelHeader, roomForMoreStuff) == 671);

// "LEVELS\hdrc<u|o><number>.dat".
void LevelHeaderName(UBYTE number, UBYTE type, CBYTE* out, ULONG size);
// "CUST%03d.DAT" or "CONQ%03d.DAT", the level file's name inside the levels folder.
void LevelFileName(UBYTE number, UBYTE type, CBYTE* out, ULONG size);
// The reason the last header, map or personality read or write failed.
const char* LevelFileError();

// The level editor's level state and its file operations.
struct LevelStore {
  UBYTE levelNumber = 0;
  UBYTE mapType = MAPTYPE_CUSTOM;
  UBYTE compValid = 0;
  UBYTE compPlayers[3] = {};
  CBYTE levelName[16] = "CUST000.DAT";
  BBOOL generated = 0;
  LevelHeader header;
  // The editor's drawing: a status word, the flat map, the whole editor screen (null: nothing).
  void (*showStatus)(const char* word) = nullptr;
  void (*redrawMap)() = nullptr;
  void (*drawScreen)() = nullptr;
  // The last status shown.
  const char* lastStatus = "";

  void UpdateHeader(LevelHeader* h) const;
  void UpdateLevel(const LevelHeader* h);
  // Reads personality file "levels\plr<number>.dat" into computer player `player`; sets bit
  // `player` of compValid when the whole record was read, clears it otherwise.
  void ReadCompPlayer(UBYTE player, UBYTE number);
  // Generates the planet and writes the level file and the header; 1 when both were written. A
  // level the game's load check would refuse is not written (0, with the reason).
  UBYTE SaveLevel();
  // Regenerates the level from its header, or reads the level file when it has none.
  UBYTE LoadLevel();
  void UpdateAllLevels();
  void TranslateAllHeaders();
  UBYTE PrintHeadersToFile();
  UBYTE SaveMap();
  UBYTE LoadMap();

 private:
  void Status(const char* word);
  void SetComputerPlayers();
  void SetLevelName();
};
