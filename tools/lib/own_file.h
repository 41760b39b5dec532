// Files a run makes for its own use among the player's (a copy before it is renamed into place,
// the record while it is written): each under a name nobody holds, made exclusively and never
// through a link, so that whatever the player keeps under any name is left as it is.
#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

namespace tools {

// Makes a new, empty file in folder named prefix followed by random letters, with the permission
// bits mode (less the umask), and opens it for writing; its name goes to made. The open file, or
// -1 with errno set when none could be made.
int createOwnFile(const std::filesystem::path& folder, const std::string& prefix, unsigned mode,
                  std::filesystem::path& made);

// Writes size bytes to the open file fd and closes it. False, with errno set, when any of it fails
// (the file is closed all the same).
bool writeAndClose(int fd, const void* data, size_t size);

// Copies the file src into a file of the run's own beside dst (named after it, hidden), with src's
// permission bits. The copy's name, or an empty path with errno set.
std::filesystem::path copyBeside(const std::filesystem::path& src, const std::filesystem::path& dst);

}  // namespace tools
