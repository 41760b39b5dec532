// Fills the stack below the caller with one byte value. A call made right after it finds that
// value in whatever its frame leaves unset, so a record built twice, after two different fills,
// differs exactly where it takes bytes it never set.
#pragma once

namespace testsupport {

void FillStack(unsigned char value);

}  // namespace testsupport
