// The level editor's placeholder data: its background "data/editor.dat" (panels and the label of
// every row) and its bank "data/ifeditor.anb" (arrow, flag, file and mode buttons, the specialist
// class pictures and the detail marks).
#pragma once
#include <string>

namespace tools {

// Writes both files into folder/data. False, with a message on standard error, on failure.
bool writeEditorData(const std::string& folder);

}  // namespace tools
