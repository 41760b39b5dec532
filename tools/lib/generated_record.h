// The record of what the generator wrote into an installation ("makedata.sum" at its top): for
// each file it writes, the size and checksum of the bytes it left there, or that the file is the
// player's. A later generator brings a file up to date only while it still holds the bytes the
// record gives for it; every other file stays as the player left it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace tools {

// The record's name in the installation folder.
inline constexpr const char kRecordName[] = "makedata.sum";

// A file as the record knows it. `player`: a file of a name the generator writes that the player
// made or changed, kept as it is (its size and sum are then unused).
struct RecordedFile {
  uint64_t sum = 0;
  uint64_t size = 0;
  bool player = false;
  bool operator==(const RecordedFile&) const = default;
};

struct GeneratedRecord {
  // Who wrote it: the same generator writes the same bytes again.
  std::string generator;
  // By path relative to the installation folder, parts separated by '/'.
  std::map<std::string, RecordedFile> files;
};

enum class RecordState { kAbsent, kRead, kDamaged };

// Reads the record at path. kDamaged, with why naming the line and what is wrong with it, for a
// record that is not whole and sound: the caller then trusts none of it.
RecordState readRecord(const std::filesystem::path& path, GeneratedRecord& record, std::string& why);
// The record's text, as readRecord reads it back.
std::string recordText(const GeneratedRecord& record);
// Writes the record whole through a file of its own renamed into place, unless the file there says
// the same already. False, with a message.
bool writeRecord(const std::filesystem::path& path, const GeneratedRecord& record);

// The checksum of bytes (64-bit FNV-1a), and of a whole file; false when it cannot be read.
uint64_t checksum(const void* data, size_t size, uint64_t sum = 0xcbf29ce484222325ull);
bool fileChecksum(const std::filesystem::path& path, RecordedFile& out);

// A name a record may hold: relative, parts separated by '/', none empty, "." or "..", no
// backslash or control character.
bool recordablePath(const std::string& path);

}  // namespace tools
