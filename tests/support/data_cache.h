// The placeholder data the fixtures write, made once in a test run and copied from then on: the
// test programs of one CTest run share a cache folder, so that each tree is generated only once.
#pragma once
#include <functional>
#include <string>

namespace testsupport {

// The environment setting that names the cache folder. CTest gives it to every test and empties
// the folder when a run starts; without it (a test program run by hand) nothing is cached.
inline constexpr const char* kDataCacheSetting = "SOLTARIX_TEST_CACHE";

// Puts into folder what writer(folder) writes there: the first caller of a run writes the tree
// under key into the cache (while the others that want the same key wait for it), and every
// caller copies the cached tree over folder, replacing the files the writer would replace. key
// stands for the writer and its arguments; the writer must write the same bytes into any folder
// and must not read what is already there. False when the writer fails (it is then called on
// folder itself, so that its message names that folder) or the copy cannot be made.
bool writeOnce(const std::string& key, const std::function<bool(const std::string&)>& writer,
               const std::string& folder);

}  // namespace testsupport
