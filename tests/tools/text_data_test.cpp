// The placeholder text table: every entry a screen or diagnostic reads holds real words, and every
// format holds exactly the slots its caller fills.
#include "tools/lib/text_data.h"
#include "tools/lib/startup_data.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "kal/core/control.h"
#include "kal/app/game.h"
#include "kal/state/kalgame.h"
#include "kal/sim/creature.h"
#include "kal/world/planet.h"

namespace {

// The conversions of a format in order ("d" or "s"); "%%" is a plain percent sign. Any other
// conversion, or a lone "%" at the end, gives "?" so that it can never match a caller.
std::string slotsOf(const std::string& f) {
  std::string slots;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    const char k = i + 1 < f.size() ? f[i + 1] : 0;
    if (k == '%') {
      ++i;
    } else if (k == 'd' || k == 's') {
      slots += k;
      ++i;
    } else {
      slots += '?';
    }
  }
  return slots;
}

// The entries the code formats, with the arguments its callers pass: the pads' captions and bar
// help, the group caption, the gene lab's description, the planet name line and the briefings of
// the later campaign levels, and the pad's action hints.
const std::map<int, std::string> kFormatted = {
    {180, "s"},   {188, "s"},  {192, "s"},  {197, "ss"},    {224, "sd"}, {225, "d"}, {227, "sddd"},
    {235, "s"},   {236, "s"},  {238, "ss"}, {242, "dd"},    {243, "dd"}, {246, "d"}, {247, "s"},
    {250, "dd"},  {283, "ddddd"}, {537, "s"}, {551, "d"}, {552, "d"},
};

// The ranges the screens, pads, help boxes, requesters, end screens, editors and diagnostics read.
struct Range {
  int first, last;
  const char* what;
};
constexpr Range kNamed[] = {
    {0, 127, "specialist name"},  {128, 131, "class"},          {136, 136, "ability label"},
    {138, 138, "strength label"}, {139, 152, "building"},       {153, 177, "species"},
    {178, 178, "pause"},          {179, 192, "action hint"},    {193, 256, "help text"},
    {257, 273, "front-end caption"}, {275, 282, "options label"}, {283, 284, "gene lab"},
    {285, 450, "event help"},     {451, 455, "briefing"},       {477, 500, "win message"},
    {507, 530, "lose message"},   {537, 542, "level name and statistics"}, {551, 554, "goal and win"},
};

// A numbered stand-in: a generic word followed by the entry's or an item's number.
bool isStandIn(const std::string& s) {
  static const std::regex standIn(
      R"(^\s*(text|event help|help|more help|briefing|entry|string|page|name|item|b|t)\s*[0-9]+\b.*)",
      std::regex::icase);
  static const std::regex anyNumbered(R"(.*\b(event|text|entry) [0-9]+\b.*)", std::regex::icase);
  return std::regex_match(s, standIn) || std::regex_match(s, anyNumbered);
}

TEST(TextTableTest, EveryEntryThePartsNameHoldsWords) {
  const std::vector<std::string> t = tools::textEntries();
  ASSERT_EQ(t.size(), size_t(MAX_STRINGS));
  for (const Range& r : kNamed)
    for (int k = r.first; k <= r.last; ++k) {
      const std::string& s = t[size_t(k)];
      SCOPED_TRACE(std::string(r.what) + " " + std::to_string(k) + ": \"" + s + "\"");
      int letters = 0;
      for (char c : s) letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
      EXPECT_GE(letters, 3);
      EXPECT_FALSE(isStandIn(s));
    }
}

TEST(TextTableTest, TheStandInCheckCatchesTheOldPlaceholders) {
  for (const char* s : {"Text 508", "Event help 34", "B11", "Help 200|More help 200", "Briefing 3: land",
                        "What event 12 is about, and what to do next."})
    EXPECT_TRUE(isStandIn(s)) << s;
  for (const char* s : {"Gene Lab", "Channel 3", "Health %d of %d", "Power Station III"})
    EXPECT_FALSE(isStandIn(s)) << s;
}

TEST(TextTableTest, FormatsHoldTheirCallersSlotsAndPlainTextsNone) {
  const std::vector<std::string> t = tools::textEntries();
  for (const Range& r : kNamed)
    for (int k = r.first; k <= r.last; ++k) {
      const auto f = kFormatted.find(k);
      const std::string want = f == kFormatted.end() ? "" : f->second;
      EXPECT_EQ(slotsOf(t[size_t(k)]), want) << k << ": \"" << t[size_t(k)] << "\"";
      // A text drawn as it stands shows every "%", so it has none.
      if (f == kFormatted.end()) {
        EXPECT_EQ(t[size_t(k)].find('%'), std::string::npos) << k;
      }
    }
  EXPECT_EQ(slotsOf("%d%% of %s"), "ds");
  EXPECT_EQ(slotsOf("%5d"), "?");
}

TEST(TextTableTest, NamesAreDistinctWithinEachList) {
  const std::vector<std::string> t = tools::textEntries();
  for (const Range& r : {Range{0, 31, ""}, Range{32, 63, ""}, Range{64, 95, ""}, Range{96, 127, ""},
                         Range{128, 131, ""}, Range{139, 152, ""}, Range{153, 177, ""}}) {
    std::map<std::string, int> seen;
    for (int k = r.first; k <= r.last; ++k) {
      EXPECT_LT(t[size_t(k)].size(), 20u) << k;  // crew names are kept in 20 characters
      EXPECT_TRUE(seen.emplace(t[size_t(k)], k).second) << k << " repeats " << t[size_t(k)];
    }
  }
}

// The lines a text takes when words are wrapped at `width` pixels in the installation's smallest
// font (glyph k is character k + 31, each as wide as its picture; the space is glyph 1).
int wrappedLines(const std::string& text, int width) {
  static const std::vector<tools::SpriteImage> glyphs = tools::fontImages(8);
  const auto wordWidth = [&](const std::string& w) {
    int n = 0;
    for (char c : w) n += c > 31 && c < 127 ? glyphs[size_t(c - 31)].width : 0;
    return n;
  };
  const int space = glyphs[1].width;
  int lines = 1, x = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      ++lines, x = 0, ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != '\n') ++j;
    const int w = wordWidth(text.substr(i, j - i));
    if (x > 0 && x + space + w > width) ++lines, x = 0;
    x += (x > 0 ? space : 0) + w;
    i = j < text.size() && text[j] == ' ' ? j + 1 : j;
  }
  return lines;
}

// The in-game requester shows a briefing in the description font, 16 pixels a line, in a window
// 159 pixels wide and 90 high under the planet's name: five lines. Each campaign briefing, and the
// goal formats filled with the largest figures the level editor allows, say it in those.
TEST(TextTableTest, BriefingsFitTheRequestersFiveLines) {
  const std::vector<std::string> t = tools::textEntries();
  for (int l = 451; l <= 455; ++l) EXPECT_LE(wrappedLines(t[size_t(l)], 159), 5) << l << ": " << t[size_t(l)];
  char filled[512];
  std::snprintf(filled, sizeof filled, t[551].c_str(), 63050);
  EXPECT_LE(wrappedLines(filled, 159), 5) << filled;
  std::snprintf(filled, sizeof filled, t[552].c_str(), 32000);
  EXPECT_LE(wrappedLines(filled, 159), 5) << filled;
  EXPECT_LE(wrappedLines(t[553], 159), 5) << t[553];
}

TEST(TextTableTest, EventHelpFitsTheHelpBox) {
  // The help box shows its text in a window 159 pixels wide and 90 high: ten lines of the font.
  const std::vector<std::string> t = tools::textEntries();
  for (int e = 0; e < 83; ++e) {
    EXPECT_LE(wrappedLines(t[size_t(285 + 2 * e)], 159), 1) << "title of event " << e + 1;
    EXPECT_LE(wrappedLines(t[size_t(286 + 2 * e)], 159), 10) << "text of event " << e + 1;
  }
  EXPECT_EQ(wrappedLines("a b", 1), 2);
}

// The table as the game loads it: the species follow the gene table, the help texts break at
// their first "|", and the briefing of a later level is the goal format filled with its number.
class LoadedTextTable : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> bytes = tools::textTable();
    raw_.assign(bytes.begin(), bytes.end());
    std::memcpy(saved_, strings, sizeof saved_);
    ASSERT_EQ(setup_strings(raw_.data(), ULONG(raw_.size()), strings, MAX_STRINGS), MAX_STRINGS);
  }
  void TearDown() override { std::memcpy(strings, saved_, sizeof saved_); }
  std::vector<CBYTE> raw_;
  CBYTE* saved_[MAX_STRINGS];
};

TEST_F(LoadedTextTable, CreaturesAndBuildingsAreNamedFromTheirRanges) {
  Creature c{};
  c.species = 12;  // frog dominant, bird recessive
  EXPECT_STREQ(c.GetName(), "Froggobird");
  c.species = 17;  // frog over crab
  EXPECT_STREQ(c.GetName(), "Froggocrab");
  c.species = 4;
  EXPECT_STREQ(c.GetName(), "Mule");
  EXPECT_STREQ(strings[139 + 6], "Solar Panel");
  EXPECT_STREQ(strings[250], "Group: %d creatures\nand %d specialists");
}

TEST_F(LoadedTextTable, BriefingsNameWhatWinsTheLevel) {
  Planet p{};
  char out[512];
  // The first campaign level's own briefing names its goal: three solar panels.
  const GameFlags kept = control.Flags;
  control.Flags.Set(GF_CONQUEST);
  EXPECT_NE(std::strstr(p.GetMissionBriefingString(out, 0, sizeof out), "three solar panels"), nullptr);
  control.Flags = kept;
  p.victoryGoop = 750;
  EXPECT_STREQ(p.GetMissionBriefingString(out, 7, sizeof out),
               "Store 750 goop in your base to win this planet, or be the last base standing where rival colonies "
               "share it.");
  p.victoryGoop = 0;
  p.victoryEnemyBuildings = 1;
  EXPECT_NE(std::strstr(p.GetMissionBriefingString(out, 9, sizeof out), "Destroy every enemy building"), nullptr);
  p.victoryEnemyBuildings = 0;
  p.victoryEPoints = 1200;
  EXPECT_NE(std::strstr(p.GetMissionBriefingString(out, 9, sizeof out), "Aim for 1200 points"), nullptr);
}

// One name for each building, species, specialist and panel instrument in every text of the
// table: the names the building pad, the build menu, the help boxes and the briefings share, and
// for each the other names it must not go by.
struct Naming {
  const char* name;
  std::vector<const char*> others;
};
const Naming kNames[] = {
    {"Mine", {"Extractor", "drill"}},
    {"Power Station", {"Distributor", "power distributor"}},
    {"Solar Panel", {"Photon Processor", "Spectral Sponge", "EM Trap", "solar collector"}},
    {"Launcher", {"Landing Pad", "launch pad", "clone pad"}},
    {"Wind Generator", {"Rotator", "Wind Processor", "Atmospheric Generator", "wind turbine"}},
    {"Sawmill", {"Pulper", "Pulveriser", "Mass Pulveriser"}},
    {"Farm", {"Recycling Plant", "Recyclotron", "Goop Factory"}},
    {"Operations", {"Tech Facility", "operations centre"}},
    {"Fusion Plant", {"Fusion Battery", "Fusion Generator", "nuclear"}},
    {"Shield", {"Shield Generator", "Sanctuary Generator", "Denial Dome"}},
    {"Observatory", {"Ethereal Detector", "Ethereal Observatory"}},
    {"Turret", {"Stunner Turret", "Zap Turret", "Blaster Turret"}},
    {"Goop Vat", {"goop tank", "goop store building"}},
    {"Gene Lab", {"Gene Pod", "Gene Machine", "genelab", "gene pod"}},
    {"Architect", {"builder specialist", "engineer"}},
    {"Scientist", {"researcher", "doctor"}},
    {"Farmer", {"gardener"}},
    {"Shepherd", {"herder", "herdsman"}},
};

bool containsWord(const std::string& text, const std::string& word) {
  std::string a = text, b = word;
  for (char& c : a) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : b) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (size_t at = a.find(b); at != std::string::npos; at = a.find(b, at + 1)) {
    const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(a[at - 1]));
    const size_t end = at + b.size();
    const bool after = end >= a.size() || !std::isalpha(static_cast<unsigned char>(a[end]));
    if (before && after) return true;
  }
  return false;
}

TEST(TextTableTest, EveryThingGoesByOneNameInEveryText) {
  const std::vector<std::string> t = tools::textEntries();
  for (const Naming& n : kNames)
    for (size_t k = 0; k < t.size(); ++k)
      for (const char* other : n.others)
        EXPECT_FALSE(containsWord(t[k], other)) << k << " calls the " << n.name << " \"" << other << "\": " << t[k];
  // The building names (139 + type) are the table's names, and each building stage's help is
  // titled with its building's name, its upgrades with the stage as the building pad counts it.
  const char* const byType[14] = {"Gene Lab", "Turret",         "Sawmill",      "Power Station", "Farm",
                                  "Launcher", "Solar Panel",    "Observatory",  "Wind Generator", "Fusion Plant",
                                  "Operations", "Mine",         "Shield",       "Goop Vat"};
  for (int b = 0; b < 14; ++b) EXPECT_EQ(t[size_t(139 + b)], byType[b]) << b;
  // Event types 1 to 33: the building stages in the event table's order.
  const std::vector<std::string> stages = {
      "Mine",           "Power Station",    "Power Station 2", "Power Station 3", "Solar Panel",    "Solar Panel 2",
      "Solar Panel 3",  "Launcher",         "Wind Generator",  "Wind Generator 2", "Wind Generator 3", "Sawmill",
      "Sawmill 2",      "Sawmill 3",        "Farm",            "Farm 2",           "Farm 3",           "Operations",
      "Fusion Plant",   "Fusion Plant 2",   "Shield",          "Shield 2",         "Shield 3",         "Observatory",
      "Observatory 2",  "Observatory 3",    "Turret",          "Turret 2",         "Turret 3",         "Goop Vat",
      "Gene Lab",       "Gene Lab 2",       "Gene Lab 3"};
  for (size_t e = 0; e < stages.size(); ++e) EXPECT_EQ(t[285 + 2 * e], stages[e]) << "event " << e + 1;
  // The specialists' and the base species' help is titled with the names the pads show.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(t[size_t(285 + 2 * (33 + c))], t[size_t(128 + c)]) << "class " << c;
  for (int s = 0; s < 5; ++s) EXPECT_EQ(t[size_t(285 + 2 * (37 + s))], t[size_t(153 + s)]) << "species " << s;
  // The check finds a stray name whole, in any case, and not inside another word.
  EXPECT_TRUE(containsWord("Build a Gene Pod here", "gene pod"));
  EXPECT_FALSE(containsWord("Minerals", "mine"));
}

// The gene lab's figures (283) beside the creature in its 91 x 73 window: four lines of the
// description font from x 2, the middle two ending left of the picture (column 46), the others
// inside the window (column 91), with the widest values any species has.
TEST(TextTableTest, TheGeneLabsFiguresFitBesideTheCreature) {
  const std::string format = tools::textEntries()[283];
  char filled[128];
  // The species table's largest: cost 250, strength 50, defence 17, speed 1664 / 64, smarts 1536 / 256.
  std::snprintf(filled, sizeof filled, format.c_str(), 250, 50, 17, 1664 >> 6, 1536 >> 8);
  static const std::vector<tools::SpriteImage> glyphs = tools::fontImages(16);
  std::vector<int> widths;
  int w = 0;
  for (const char* c = filled;; ++c) {
    if (*c == 0 || *c == '\n') {
      widths.push_back(w);
      w = 0;
      if (*c == 0) break;
      continue;
    }
    w += *c > 31 && *c < 127 ? glyphs[size_t(*c - 31)].width : 0;
  }
  ASSERT_EQ(widths.size(), 4u) << filled;
  EXPECT_LE(2 + widths[0], 91) << filled;
  EXPECT_LE(2 + widths[1], 46) << filled;
  EXPECT_LE(2 + widths[2], 46) << filled;
  EXPECT_LE(2 + widths[3], 91) << filled;
}

}  // namespace
