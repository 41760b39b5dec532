// The checkout's own folder, for the few tests that read its files (the sources, the leak
// suppressions). It stands in one small file of the test support, so that the tests that use it
// compile the same in any clone and a compiler cache shares them.
#pragma once

namespace testsupport {
extern const char* const sourceDir;
}
