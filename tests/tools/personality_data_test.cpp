// The personality editor's background: every row has its own name, each name fits between the
// row's two buttons in the letters it is written in, and lands where the row's buttons leave room.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "tools/lib/canvas.h"
#include "tools/lib/personality_data.h"
#include "tools/lib/startup_data.h"
#include "tools/lib/text_data.h"

namespace {

using tools::EditorRowName;

TEST(PersonalityEditorNames, EachRowHasItsOwnNameThatFitsBetweenItsButtons) {
  const std::vector<EditorRowName>& names = tools::personalityEditorRowNames();
  std::set<std::string> seen;
  std::set<std::pair<int, int>> rows;
  for (const EditorRowName& n : names) {
    const std::string name = n.name;
    EXPECT_TRUE(seen.insert(name).second) << "two rows are named " << name;
    EXPECT_TRUE(rows.insert({n.x, n.y}).second) << name << " names a row already named";
    // Every letter has a glyph in the 3 x 5 letters the names are written in.
    for (char ch : name) {
      if (ch == ' ') continue;
      tools::Canvas cell(4, 5, 0);
      const char one[2] = {ch, 0};
      cell.Text(0, 0, one, 1);
      bool inked = false;
      for (uint8_t px : cell.px) inked = inked || px != 0;
      EXPECT_TRUE(inked) << "no glyph for '" << ch << "' in " << name;
    }
    // Right-aligned just left of the UP button, and clear of the DOWN button on the left.
    const int left = n.x + tools::kRowNameEnd - tools::Canvas::TextWidth(n.name);
    EXPECT_GE(left, n.x + tools::kRowButton) << name << " runs under the DOWN button";
    EXPECT_LT(n.x + tools::kRowNameEnd, n.x + tools::kRowUpButton) << name;
  }
}

// The favourite rows show a name rather than a number: a building type's (text entries 139 to
// 152) or a specialist class's (128 to 131), or "NO FAVOURITE", written in font 1 from x 234. Their
// row names stand right of the widest of those with a pixel between, so that a value never runs
// into its row's name.
TEST(PersonalityEditorNames, TheFavouriteRowsNamesClearTheirWidestValue) {
  const std::vector<tools::SpriteImage> font1 = tools::fontImages(10);
  // Glyph k is character k + 31; each glyph advances its width less one (the outline columns of
  // neighbours overlap), and the last one shows its right outline column too.
  auto width = [&](const std::string& text) {
    int w = 1;
    for (char ch : text) w += font1[size_t(ch - 31)].width - 1;
    return w;
  };
  const std::vector<std::string> texts = tools::textEntries();
  const struct {
    int y, first, count;
  } rows[] = {{176, 139, 14}, {192, 128, 4}};
  for (const auto& r : rows) {
    int widest = width("NO FAVOURITE");
    for (int e = r.first; e < r.first + r.count; ++e) widest = std::max(widest, width(texts[size_t(e)]));
    const EditorRowName* row = nullptr;
    for (const EditorRowName& n : tools::personalityEditorRowNames())
      if (n.x == 200 && n.y == r.y) row = &n;
    ASSERT_NE(row, nullptr) << "no name for the row at y " << r.y;
    const int left = 200 + tools::kRowNameEnd - tools::Canvas::TextWidth(row->name);
    EXPECT_GT(left, 234 + widest) << row->name << " under a value " << widest << " pixels wide";
  }
}

// The two favourite rows of the middle column, read back from the written background: each 3 x 5
// name ends at x 200 + 125 = 325, so "FAV BLDG" and "FAV SPEC" (8 letters, 4 x 8 - 1 = 31 pixels)
// start at x 294, 5 rows below the row's top (y 181 and 197). Their first letter F is a full top row over a left stroke, in colour 3 on the
// panel's 24.
TEST(PersonalityEditorNames, TheFavouriteRowsAreNamedInTheWrittenBackground) {
  testsupport::TempFolder root;
  ASSERT_TRUE(root.valid());
  ASSERT_TRUE(tools::writeDeveloperScreens(root.str()));
  std::ifstream in(root.path() / "data" / "ceditor.dat", std::ios::binary);
  const std::vector<uint8_t> screen{std::istreambuf_iterator<char>(in), {}};
  ASSERT_EQ(screen.size(), size_t(640 * 480));
  auto at = [&](int x, int y) { return int(screen[size_t(y * 640 + x)]); };
  const struct {
    int left, top;
  } rows[] = {{294, 181}, {294, 197}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.top);
    EXPECT_EQ(at(r.left - 1, r.top), 24);
    for (int dx = 0; dx < 3; ++dx) EXPECT_EQ(at(r.left + dx, r.top), 3);
    EXPECT_EQ(at(r.left, r.top + 1), 3);
    EXPECT_EQ(at(r.left + 1, r.top + 1), 24);
  }
  // The rows differ: the letters across the names' span are not the same.
  bool differ = false;
  for (int y = 0; y < 5; ++y)
    for (int x = 294; x < 325; ++x) differ = differ || at(x, 181 + y) != at(x, 197 + y);
  EXPECT_TRUE(differ);
}

}  // namespace
