// The checkout's own folder, given by the build.
#include "source_dir.h"

namespace testsupport {
const char* const sourceDir = SOLTARIX_SOURCE_DIR;
}
