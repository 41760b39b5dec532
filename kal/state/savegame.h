// The save stream of the game state: its sections and their offsets, the chunked record streams
// of the thing arrays, and the check of a whole stream before it may replace the running game.
#pragma once
#include <string>
#include <vector>
#include "kal/core/control.h"
#include "kal/state/computerrecords.h"
#include "kal/state/kalgame.h"

// Offsets of the sections of a save in the current format; the older format's raw part is 14
// bytes shorter (its planet lacks its last fields) and every later section moves with it.
namespace SaveLayout {
constexpr ULONG RAW = 0;
constexpr ULONG RAW_SIZE = sizeof(KalGameRaw);
constexpr ULONG CREATURES = RAW + RAW_SIZE;
constexpr ULONG PLANTS = CREATURES + MAX_CREATURES * Creature::RECORD_SIZE;
constexpr ULONG TEAM = PLANTS + MAX_PLANTS * Plant::RECORD_SIZE;
constexpr ULONG BUILDINGS = TEAM + NO_PLAYERS * MAX_TEAM * PlSpec::RECORD_SIZE;
constexpr ULONG EFFECTS = BUILDINGS + NO_PLAYERS * MAX_BUILDINGS * Building::RECORD_SIZE;
constexpr ULONG EVENTS = EFFECTS + MAX_EFFECTS * Effect::RECORD_SIZE;
constexpr ULONG DRONES = EVENTS + MAX_EVENTS * Event::RECORD_SIZE;
constexpr ULONG ETHEREALS = DRONES + MAX_DRONES * Drone::RECORD_SIZE;
constexpr ULONG CONTROL = ETHEREALS + MAX_ETHEREALS * Ethereal::RECORD_SIZE;
constexpr ULONG WINDOW = CONTROL + sizeof(GameControl);
constexpr ULONG COMPUTERS = WINDOW + sizeof(XY);
// The computer players' per-creature records: their block's own length (a ULONG), then one record
// per creature slot. Saves written before the block end where it starts.
constexpr ULONG CREATURE_RECORDS = COMPUTERS + COMPUTER_RECORDS * COMPUTER_RECORD_SIZE;
constexpr ULONG CREATURE_RECORDS_SIZE = 4 + MAX_CREATURES * COMPUTER_CREATURE_RECORD_SIZE;
constexpr ULONG END = CREATURE_RECORDS + CREATURE_RECORDS_SIZE;

constexpr ULONG OLD_RAW_SIZE = RAW_SIZE - PLANET_NEW_TAIL;
constexpr ULONG OLD_SHIFT = PLANET_NEW_TAIL;
// Bytes of the raw part before the planet's new fields, and from the terrain morpher on.
constexpr ULONG RAW_HEAD = offsetof(KalGameRaw, planet) + offsetof(Planet, specsWantedInTeam);
constexpr ULONG RAW_TAIL = RAW_SIZE - offsetof(KalGameRaw, topoMorpher);
}  // namespace SaveLayout

static_assert(SaveLayout::RAW_SIZE == 275662);
static_assert(SaveLayout::PLANTS == 275662 + 34800);
static_assert(SaveLayout::TEAM - SaveLayout::PLANTS == 20992);
static_assert(SaveLayout::BUILDINGS - SaveLayout::TEAM == 2800);
static_assert(SaveLayout::EFFECTS - SaveLayout::BUILDINGS == 15104);
static_assert(SaveLayout::EVENTS - SaveLayout::EFFECTS == 14600);
static_assert(SaveLayout::DRONES - SaveLayout::EVENTS == 1312);
static_assert(SaveLayout::ETHEREALS - SaveLayout::DRONES == 2848);
static_assert(SaveLayout::CONTROL - SaveLayout::ETHEREALS == 752);
static_assert(SaveLayout::COMPUTERS == 368926);
static_assert(SaveLayout::CREATURE_RECORDS == 375830);
static_assert(SaveLayout::CREATURE_RECORDS_SIZE == 604 && SaveLayout::END == 376434);
static_assert(SaveLayout::RAW_HEAD == 7721 && SaveLayout::RAW_TAIL == 267927);
static_assert(4 + (SaveLayout::RAW_HEAD - 4) + SaveLayout::RAW_TAIL == SaveLayout::OLD_RAW_SIZE);

// Writes the image to a temporary file beside name and puts it in name's place only once it is
// whole and on the disk; on failure name is untouched and why says what went wrong.
bool WriteFileSafely(const char* name, const std::vector<UBYTE>& image, std::string& why);

// Removes the temporary files (*.$$$) that a write cut short left in the given folder (a DOS
// path ending in a backslash, or empty for the current folder); the number removed.
int RemoveUnfinishedWrites(const char* folder);

// The scratch buffer a chunk of records travels in.
constexpr ULONG SAVE_CHUNK_SIZE = 8192;

// Writes as many whole records as fit in bufSize bytes from *cursor on (not past end), advances
// the cursor, and returns the bytes used.
template <typename T>
ULONG WriteBuffer(T** cursor, T* end, UBYTE* buffer, ULONG bufSize) {
  UBYTE* p = buffer;
  for (ULONG n = bufSize / T::RECORD_SIZE; n > 0 && *cursor < end; --n, ++*cursor) (*cursor)->Write(p);
  return ULONG(p - buffer);
}

// Reads bytes / record size whole records from buffer into *cursor on (not past end).
template <typename T>
ULONG ReadBuffer(T** cursor, T* end, const UBYTE* buffer, ULONG bytes) {
  const UBYTE* p = buffer;
  for (ULONG n = bytes / T::RECORD_SIZE; n > 0 && *cursor < end; --n, ++*cursor) (*cursor)->Read(p);
  return ULONG(p - buffer);
}

// What a stream holds, worked out by CheckSaveStream.
struct SaveFormat {
  BBOOL oldFormat = 0;     // the older raw part without the planet's last 14 bytes
  BBOOL hasComputers = 0;  // the computer players' block is present
  BBOOL hasCreatureRecords = 0;  // and their per-creature records after it
  ULONG Shift() const { return oldFormat ? SaveLayout::OLD_SHIFT : 0; }
};

// Checks a whole stream of `size` bytes: its length for the format it claims, every count,
// handle, enumeration, index and tile list. On success fills `format` and `raw` (the raw part,
// with the older format's defaults filled in) and returns true; otherwise returns false with the
// reason in `why`. `requireComputers` is set for a stream from a peer, which always has them and
// their per-creature records.
bool CheckSaveStream(const UBYTE* data, ULONG size, bool requireComputers, SaveFormat& format, KalGameRaw& raw,
                     std::string& why);

// Files in the save format: the save slots "save\\save%d.sav" (0-7; slot 7 is the tester's
// autosave), the campaign levels "levels\\conq%03d.dat" and the custom levels
// "levels\\cust%03d.dat". Each writes a terminated name of at most size bytes.
constexpr UBYTE SAVE_SLOTS = 8;
void SaveSlotName(UBYTE slot, CBYTE* out, ULONG size);
void CampaignLevelName(UWORD level, CBYTE* out, ULONG size);
void CustomLevelName(UWORD level, CBYTE* out, ULONG size);

// Where the map view keeps its window position, saved with the game.
extern XY* viewWindow;
