// Placeholder computer personalities (the 142-byte records of "levels/plr%d.dat") and the files
// of the screens that edit and watch them.
#pragma once
#include <string>
#include <vector>
#include "kal/computer/computer.h"
#include "tools/lib/animbank_writer.h"

namespace tools {

constexpr int kDefaultPersonalities = 3;
// Personality n (1 to 3): a builder, a breeder and a raider, each with its attack triggers.
Personality defaultPersonality(int n);
// Writes "levels/plr1.dat" to "levels/plr3.dat" under the installation folder.
bool writePersonalities(const std::string& folder);
// The name of a row of the personality editor, written in dark letters into its background: the
// row's DOWN button stands at (x, y), 14 pixels square, and its UP button 128 pixels to the right;
// the name ends kRowNameEnd pixels right of x, just left of the UP button, kRowNameDrop down.
struct EditorRowName {
  int x, y;
  const char* name;
};
constexpr int kRowButton = 14, kRowUpButton = 128, kRowNameEnd = 125, kRowNameDrop = 5;
const std::vector<EditorRowName>& personalityEditorRowNames();

// The personality editor's bank "data/ifcedit.anb": the flag's tick, the arrows, the name field and
// the captioned LOAD, SAVE and BACK buttons (pictures 60, 50 and 90). Each button picture has its
// top-left corner at its frame's origin, so it covers the gadget's own rectangle.
AnbDescription personalityEditorBank();

// The height at which the editor places the markers of its two column gadgets.
inline constexpr int kColumnMarkerY = 150;
// The personality editor's background "data/ceditor.dat": its panels, the rows' names, the flag
// boxes, the names of the creature-ratio bar's shares, the tracks of the attack-size and scoring
// columns with the words of their ends, and the key of the aggression graph.
std::vector<uint8_t> personalityEditorBackground();
// Writes that bank, the editor's background "data/ceditor.dat" and the developer screen's bank
// "data/ifeditor.anb", which is the level editor's (editorBank, editor_data.h).
bool writeDeveloperScreens(const std::string& folder);

}  // namespace tools
