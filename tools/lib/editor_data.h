// The level editor's placeholder data: its background "data/editor.dat" (panels and the label of
// every row) and its bank "data/ifeditor.anb" (minus and plus, flag, file and mode buttons, the
// specialist class pictures and the detail marks).
#pragma once
#include <string>

#include "tools/lib/animbank_writer.h"

namespace tools {

// The bank "data/ifeditor.anb", which the computer developer screen loads as well: captioned
// buttons (name, save, load, generate, planet view), the value rows' minus and plus, the flags, the
// specialist classes with their names, and the developer screen's arrows and flag box.
AnbDescription editorBank();

// Writes both files into folder/data. False, with a message on standard error, on failure.
bool writeEditorData(const std::string& folder);

}  // namespace tools
