// The record of what the generator wrote: its text form, reading it as outside input, and the
// files' checksums.
#include "tools/lib/generated_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/lib/own_file.h"

namespace tools {

namespace {

// The exact first line of every record; readRecord rejects any other first line, so changing this
// text makes every existing record damaged.
constexpr const char kFirstLine[] = "SOLTARIX makedata record 1";
// A record larger than this is not one the generator wrote (it lists a few hundred files).
constexpr uintmax_t kLargestRecord = 4u << 20;

// Accepts exactly 16 lowercase hex digits, the form recordText prints with %016llx, so uppercase
// is rejected; 16 digits fill the 64 bits exactly and cannot overflow.
bool hexSum(const std::string& s, uint64_t& out) {
  if (s.size() != 16) return false;
  out = 0;
  for (char c : s) {
    const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (v < 0) return false;
    out = out << 4 | uint64_t(v);
  }
  return true;
}

// At most 15 digits keeps the value below 10^15, so the sum cannot overflow; empty input is
// rejected and leading zeros pass ("042" gives 42).
bool decimal(const std::string& s, uint64_t& out) {
  if (s.empty() || s.size() > 15) return false;
  out = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + uint64_t(c - '0');
  }
  return true;
}

// The next word of line from pos, up to a space; pos moves past the space.
std::string word(const std::string& line, size_t& pos) {
  // With no further space, find gives npos, the min turns it into the line's end, and the rest of
  // the line is the word; for "file abc" at 0 it returns "file" and leaves pos at 5.
  const size_t end = std::min(line.find(' ', pos), line.size());
  std::string w = line.substr(pos, end - pos);
  pos = end < line.size() ? end + 1 : end;
  return w;
}

}  // namespace

// The running sum is passed back in, so hashing a file in chunks gives the same value as hashing
// it in one call; with size 0 the sum comes back unchanged.
uint64_t checksum(const void* data, size_t size, uint64_t sum) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) sum = (sum ^ p[i]) * 0x100000001b3ull;
  return sum;
}

// Reads in 64 KiB chunks, chaining the sum from the default start value; out is only set when no
// read error occurred, and it always marks the file as the generator's.
bool fileChecksum(const std::filesystem::path& path, RecordedFile& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint64_t sum = checksum(nullptr, 0), size = 0;
  std::vector<unsigned char> buffer(1 << 16);
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0) {
    sum = checksum(buffer.data(), n, sum);
    size += n;
  }
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok) out = RecordedFile{sum, size, false};
  return ok;
}

// Control characters are refused so a name can never break a record line, for example by holding a
// newline; spaces are allowed because the name is the rest of its line. "data/a.dat" passes,
// "a//b" and "a/../b" do not.
bool recordablePath(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f || c == '\\') return false;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

// The map keeps paths sorted, so the same record always gives the same text; writeRecord relies on
// this to leave an unchanged record alone.
std::string recordText(const GeneratedRecord& record) {
  std::string text = std::string(kFirstLine) + "\n";
  text += "generator " + record.generator + "\n";
  char line[64];
  for (const auto& [path, file] : record.files) {
    if (file.player) {
      text += "player " + path + "\n";
    } else {
      std::snprintf(line, sizeof line, "file %016llx %llu ", static_cast<unsigned long long>(file.sum),
                    static_cast<unsigned long long>(file.size));
      text += line + path + "\n";
    }
  }
  text += "end " + std::to_string(record.files.size()) + "\n";
  return text;
}

RecordState readRecord(const std::filesystem::path& path, GeneratedRecord& record, std::string& why) {
  record = GeneratedRecord{};
  std::error_code ec;
  // symlink_status does not follow a link, so a link named like the record counts as damaged, not
  // as the file it points to.
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return RecordState::kAbsent;
  if (status.type() != std::filesystem::file_type::regular) {
    why = "it is not a plain file";
    return RecordState::kDamaged;
  }
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // Checking the size first bounds how much is read into memory below.
  if (ec || size > kLargestRecord) {
    why = ec ? "it cannot be read (" + ec.message() + ")" : "it is larger than any record the generator writes";
    return RecordState::kDamaged;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = std::string("it cannot be read (") + std::strerror(errno) + ")";
    return RecordState::kDamaged;
  }
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  // Every damaged exit clears the record, so the caller never gets a partly filled one.
  const auto damaged = [&](size_t lineNo, const std::string& what) {
    why = "line " + std::to_string(lineNo) + ": " + what;
    record = GeneratedRecord{};
    return RecordState::kDamaged;
  };
  size_t pos = 0, lineNo = 0;
  bool ended = false;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    // Text after the last newline means the file was cut short.
    if (nl == std::string::npos) return damaged(lineNo + 1, "the record is cut short (its last line has no end)");
    const std::string line = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++lineNo;
    if (ended) return damaged(lineNo, "a line after the end line");
    if (line.find('\0') != std::string::npos || line.find('\r') != std::string::npos)
      return damaged(lineNo, "a character no record holds");
    if (lineNo == 1) {
      if (line != kFirstLine) return damaged(lineNo, std::string("not \"") + kFirstLine + "\"");
      continue;
    }
    size_t at = 0;
    const std::string kind = word(line, at);
    if (lineNo == 2) {
      // Needs a nonempty word after "generator" and no further space.
      if (kind != "generator" || at >= line.size() || line.find(' ', at) != std::string::npos)
        return damaged(lineNo, "not \"generator\" and one word naming it");
      record.generator = line.substr(at);
      continue;
    }
    if (kind == "end") {
      uint64_t count = 0;
      // "end 3" passes only if exactly three file or player lines came before it.
      if (!decimal(line.substr(at), count) || count != record.files.size())
        return damaged(lineNo, "the end line does not give the number of files listed (" +
                                   std::to_string(record.files.size()) + ")");
      ended = true;
      continue;
    }
    RecordedFile file;
    if (kind == "file") {
      if (!hexSum(word(line, at), file.sum)) return damaged(lineNo, "the checksum is not 16 hexadecimal digits");
      if (!decimal(word(line, at), file.size)) return damaged(lineNo, "the size is not a whole number");
    } else if (kind == "player") {
      file.player = true;
    } else {
      return damaged(lineNo, "\"" + kind.substr(0, 20) + "\" is neither \"file\", \"player\" nor \"end\"");
    }
    // Everything after the kind and, for file lines, the sum and size is the name.
    const std::string name = at < line.size() ? line.substr(at) : std::string();
    if (!recordablePath(name)) return damaged(lineNo, "the file name is not a name inside the installation");
    if (!record.files.emplace(name, file).second) return damaged(lineNo, name + " is listed twice");
  }
  if (lineNo < 2) return damaged(lineNo + 1, "the record is cut short");
  if (!ended) return damaged(lineNo + 1, "the record is cut short (no end line)");
  return RecordState::kRead;
}

bool writeRecord(const std::filesystem::path& path, const GeneratedRecord& record) {
  const std::string text = recordText(record);
  // A record that says the same already is left as it is: a run that changes nothing writes nothing.
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream was;
    if (in && (was << in.rdbuf()) && was.str() == text) return true;
  }
  // Written under a name of its own beside the record and renamed over it: whatever the player
  // keeps under any other name stays as it is.
  std::filesystem::path temp;
  const int fd = createOwnFile(path.parent_path(), "." + path.filename().string() + ".new-", 0666, temp);
  // The rename runs only after the whole text was written and closed, so the record is replaced
  // whole or not at all.
  bool ok = fd >= 0 && writeAndClose(fd, text.data(), text.size()) && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    std::fprintf(stderr, "makedata: %s: %s\n", path.c_str(), std::strerror(errno));
    // Removes the temporary file when a name was made for it, so a failed run leaves no stray file
    // beside the record.
    if (!temp.empty()) std::remove(temp.c_str());
  }
  return ok;
}

}  // namespace tools
