// The placeholder-data generator: writes a small installation in the game's own formats so that
// the game starts and runs without any original data. Usage: makedata <folder>. Over an
// installation that is already there it writes the files that are missing and brings up to date
// those it wrote before that the player never changed, by its record "makedata.sum"; every file
// the player made or changed stays as it is.
#include <cstdio>
#include "tools/lib/installation.h"

int main(int argc, char** argv) {
  // An option is never a folder: "makedata --help" wrote a whole installation into a folder of
  // that name.
  if (argc != 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: makedata <folder>\n");
    return 2;
  }
  return tools::writePlaceholderInstallation(argv[1]) ? 0 : 1;
}
