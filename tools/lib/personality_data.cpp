#include "tools/lib/personality_data.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>
#include "tools/lib/animbank_writer.h"
#include "tools/lib/canvas.h"
#include "tools/lib/colour_data.h"
#include "tools/lib/editor_data.h"
#include "tools/lib/file_writer.h"

namespace tools {

Personality defaultPersonality(int n) {
  Personality p{};
  static const char* const names[] = {"Builder", "Breeder", "Raider"};
  const int k = (n < 1 || n > kDefaultPersonalities) ? 0 : n - 1;
  std::strncpy(p.name, names[k], sizeof p.name - 1);
  p.pwrWanted = 20;
  p.idealNoBases = UBYTE(k == 0 ? 3 : 2);
  p.upgrade = 50;
  p.aggressive = UBYTE(k == 2 ? 80 : 40);
  p.defensive = 50;
  p.locationAwareness = 40;
  p.distanceFromEnemyBases = 20;
  p.distanceBetweenBases = 12;
  p.timeInBase = 2000;
  p.baseChangeThreshold = 200;
  p.minResolve = 30;
  p.criticalStrength = 20;
  p.maxProbeSteps = 8;
  p.buildStyle = UBYTE(k);
  p.favBuildingToAttack = 3;  // power stations
  p.delayBetweenAttacks = UBYTE(k == 2 ? 20 : 40);
  p.criticalNumTrees = 10;
  p.techLevel = 3;
  // What each breeds, by its character: the builder likes crabs (the builder creatures that
  // finish upgrades) and mules (the workers), the breeder every species alike, the raider dinos
  // and birds, the fighters. Each researches past its person's start (who knows only the mule) far
  // enough to breed crabs, the breeder furthest, and wants a share of builders.
  static const struct {
    SBYTE liking[5];  // by base species: dino, crab, frog, bird, mule
    SBYTE research;   // percent added to the person's research
    UBYTE ratios[3];  // wanted share of workers, builders and fighters, in percent
  } breeding[] = {
      {{20, 70, 30, 20, 60}, 25, {35, 35, 30}},
      {{60, 60, 60, 60, 60}, 40, {30, 25, 45}},
      {{70, 40, 30, 60, 30}, 15, {20, 15, 65}},
  };
  for (int s = 0; s < 5; ++s) p.preferredCreatures[s] = breeding[k].liking[s];
  p.minGoopForCreatures = 300;
  p.maxAgeForBaseScan = 2000;
  p.creaturePercentage = breeding[k].research;
  for (int j = 0; j < 3; ++j) p.creatureRatios[j] = breeding[k].ratios[j];
  p.creaturePerception = 8;
  p.newBaseScoreRange = 6;
  p.newBaseLookPoints = 8;
  p.wantedSpecTypes[0] = 2, p.wantedSpecTypes[1] = 1, p.wantedSpecTypes[2] = 1, p.wantedSpecTypes[3] = 1;
  p.creaturesPerGuardPoint = 6;
  p.delayBetweenCreatures = 200;
  p.maxCreatures = 40;
  p.goForScore = 50;
  p.delayBetweenBuildings = UBYTE(k == 0 ? 4 : 8);
  for (Trigger& t : p.triggers) t = Trigger();
  // War once player 0 has this many buildings, or once its creatures outnumber this.
  p.triggers[0].type = TRIGGER_BUILDINGS;
  p.triggers[0].speciesOrTurn = COMP_BUILDING_TYPES;
  p.triggers[0].amount = UWORD(k == 2 ? 3 : 8);
  p.triggers[1].type = TRIGGER_CREATURES;
  p.triggers[1].speciesOrTurn = COMP_ANY_SPECIES;
  p.triggers[1].amount = UWORD(k == 2 ? 5 : 15);
  return p;
}

bool writePersonalities(const std::string& folder) {
  for (int n = 1; n <= kDefaultPersonalities; ++n) {
    const Personality p = defaultPersonality(n);
    char name[32];
    std::snprintf(name, sizeof name, "/levels/plr%d.dat", n);
    if (!writeFile(folder + name, &p, sizeof p)) return false;
  }
  return true;
}

const std::vector<EditorRowName>& personalityEditorRowNames() {
  static const std::vector<EditorRowName> names = {
      {16, 32, "AGGRESSION"},     {16, 48, "MIN RESOLVE"},    {16, 64, "CRIT HEALTH"},  {16, 96, "IDEAL BASES"},
      {16, 112, "ENEMY DIST"},    {16, 128, "OWN BASE DIST"}, {16, 144, "AWARENESS"},   {16, 160, "POWER WANTED"},
      {16, 176, "UPGRADE"},       {16, 192, "TIME IN BASE"},  {16, 208, "PROBE STEPS"}, {16, 224, "DEFENCE"},
      {16, 240, "CREATURE GOOP"}, {16, 256, "BASE SCAN AGE"}, {16, 272, "MIN FOREST"},  {16, 320, "DINO"},
      {16, 336, "CRAB"},          {16, 352, "FROG"},          {16, 368, "BIRD"},        {16, 384, "MULE"},
      {16, 416, "PLAYER"},        {200, 32, "TECH LEVEL"},    {200, 48, "CREATURE PCT"}, {200, 64, "PERCEPTION"},
      // The favourite targets of the attacks, a building type and a specialist class, whose names
      // run from the row's value column: short enough to stand clear of the longest of them.
      {200, 176, "FAV BLDG"},     {200, 192, "FAV SPEC"}, {200, 208, "MAX CREATURES"}, {200, 240, "ARCHITECTS"},
      {200, 256, "FARMERS"},      {200, 272, "SCIENTISTS"},   {200, 288, "SHEPHERDS"},  {200, 320, "BASE POINTS"},
      {200, 336, "BASE RANGE"},   {200, 352, "PER GUARD"},    {200, 368, "BUILD DELAY"}, {200, 384, "BREED DELAY"},
      {200, 400, "ATTACK DELAY"}, {384, 16, "TRIGGER"},       {384, 32, "TYPE"},        {384, 48, "WHAT"},
      {384, 64, "AMOUNT"},        {384, 80, "ON PLAYER"},
  };
  return names;
}

namespace {

// The pictures of the editor's bank that its gadget table and drawing name.
constexpr int kTickImage = 4, kDownImage = 10, kUpImage = 20, kFlagImage = 40, kSaveImage = 50, kLoadImage = 60,
              kNameImage = 80, kButtonImage = 90;
// Load and save stand either side of the file number drawn from x 50: load from x 16 ends at 49.
constexpr int kFileButtonWidth = 32;

// An arrow button: a framed box with a solid triangle pointing up or down.
SpriteImage arrow(bool up, uint8_t fill, uint8_t mark) {
  SpriteImage s = framedBox(14, 14, fill, 1);
  for (int row = 0; row < 5; ++row) {
    const int y = up ? 4 + row : 9 - row;
    for (int x = 7 - row; x <= 6 + row; ++x) s.pixels[size_t(y * 14 + x)] = mark;
  }
  return s;
}

// A bank of `count` one-frame animations; animation n shows pictures[n] (a dot where none is
// given) with its top-left corner at the frame's origin.
AnbDescription buttonBank(int count, const std::vector<std::pair<int, SpriteImage>>& pictures) {
  AnbDescription d;
  d.sprites.assign(size_t(count), framedBox(2, 2, 1, 1));
  for (const auto& [n, pic] : pictures) d.sprites[size_t(n)] = pic;
  for (int n = 0; n < count; ++n) {
    const SpriteImage& pic = d.sprites[size_t(n)];
    d.elements.push_back(AnbElement{uint16_t(n), 0, 0, 0, 0});
    AnbFrame f;
    f.firstElement = uint16_t(n);
    f.numElements = 1;
    f.width = int16_t(2 * pic.width);
    f.height = int16_t(2 * pic.height);
    d.frames.push_back(f);
    d.animations.push_back(AnbAnimation{uint16_t(n), uint16_t(n), 0});
  }
  return d;
}

// The game palette's colour nearest to (r, g, b) (6-bit components; the first of equals), as the
// screens' colour lookup finds its red, green and blue.
uint8_t nearestGameColour(int r, int g, int b) {
  const Palette p = gamePalette();
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    const long dr = p[size_t(3 * i)] - r, dg = p[size_t(3 * i + 1)] - g, db = p[size_t(3 * i + 2)] - b;
    const long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) best = i, bestDistance = d;
  }
  return uint8_t(best);
}

// A column gadget's track, from x0 to x0 + 160 at the height where the editor draws its marker:
// a dark groove with a tick at every quarter, and above it the words of its two ends and its name.
void columnTrack(Canvas& c, int x0, int headingY, const char* low, const char* name, const char* high) {
  c.Box(x0, kColumnMarkerY - 1, 161, 3, 16);
  for (int q = 0; q <= 4; ++q) c.Box(x0 + 40 * q, kColumnMarkerY - 4, 1, 9, 1);
  c.Text(x0, headingY, low, 3);
  c.Text(x0 + 80 - Canvas::TextWidth(name) / 2, headingY, name, 3);
  c.Text(x0 + 160 - Canvas::TextWidth(high) + 1, headingY, high, 3);
}

}  // namespace

std::vector<uint8_t> personalityEditorBackground() {
  std::vector<uint8_t> b(640 * 480, 16);
  auto panel = [&](int x0, int y0, int w, int h, uint8_t fill) {
    for (int y = y0; y < y0 + h && y < 480; ++y)
      for (int x = x0; x < x0 + w && x < 640; ++x)
        b[size_t(y * 640 + x)] = (x == x0 || y == y0 || x == x0 + w - 1 || y == y0 + h - 1) ? 1 : fill;
  };
  panel(8, 8, 176, 456, 24);    // the left column
  panel(192, 8, 176, 456, 24);  // the middle column
  panel(376, 8, 176, 96, 24);   // the trigger
  panel(376, 124, 176, 40, 24);  // the score column
  panel(412, 296, 120, 110, 18);  // the aggression graph
  panel(412, 410, 120, 44, 24);   // its key
  Canvas c(640, 480, 0);
  c.px = b;
  // The eight flags, which the editor does not draw: their boxes, numbered, where a set flag's tick
  // is drawn over them.
  c.Text(228 - Canvas::TextWidth("FLAGS"), 21, "FLAGS", 3);
  for (int i = 0; i < 8; ++i) {
    c.Box(232 + 16 * i, 16, 14, 14, 16);
    c.Frame(232 + 16 * i, 16, 14, 14, 1);
    const char digit[2] = {char('1' + i), 0};
    c.Text(232 + 16 * i + 5, 21, digit, 3);
  }
  for (const EditorRowName& n : personalityEditorRowNames())
    c.Text(n.x + kRowNameEnd - Canvas::TextWidth(n.name), n.y + kRowNameDrop, n.name, 3);
  // The creature-ratio bar's three shares, named over the numbers the editor writes under it.
  const char* const jobs[3] = {"WORK", "BUILD", "FIGHT"};
  for (int j = 0; j < 3; ++j) c.Text(205 + 50 * j, 89, jobs[j], 3);
  // The two columns whose marker the editor places along them: the size of the attacks (few
  // creatures each time at the left, many at the right) and how much scoring points counts.
  columnTrack(c, 200, 136, "SMALL", "ATTACKS", "BIG");
  columnTrack(c, 384, 130, "LOW", "SCORING", "HIGH");
  // The aggression graph's key: each curve's colour, what its target kind is and the marker the
  // editor puts on it at the player's aggression (the power dot, the OK and the P).
  const struct {
    uint8_t colour;
    const char* words;
  } curves[3] = {{nearestGameColour(63, 0, 0), "CREATURES DOT"},
                 {nearestGameColour(0, 63, 0), "SPECIALISTS OK"},
                 {nearestGameColour(0, 0, 63), "BUILDINGS P"}};
  for (int k = 0; k < 3; ++k) {
    c.Box(418, 416 + 12 * k, 12, 3, curves[k].colour);
    c.Text(436, 415 + 12 * k, curves[k].words, 3);
  }
  return c.px;
}

namespace {

// A button with its caption in the 3 x 5 letters at twice their size, dark on a light fill, so
// that it reads at the size of the button.
SpriteImage captionedButton(int w, const char* caption, uint8_t fill) {
  Canvas c(w, 14, fill);
  c.Text((w - Canvas::TextWidth(caption, 2)) / 2, 2, caption, 1, 2);
  return c.Image();
}

}  // namespace

AnbDescription personalityEditorBank() {
  // The tick of a flag that is set: a check mark on a light box, drawn over the flag's box.
  Canvas tick(14, 14, 0);
  tick.px = framedBox(14, 14, 28, 1).pixels;
  tick.Line(3, 7, 5, 10, 1, 2);
  tick.Line(5, 10, 10, 3, 1, 2);
  // The name field: its caption left of where the name is written (from x 50, 34 pixels in).
  Canvas name(126, 14, 0);
  name.px = framedBox(126, 14, 18, 1).pixels;
  name.Text(4, 5, "NAME", 3);
  return buttonBank(91, {{kTickImage, tick.Image()},
                         {kDownImage, arrow(false, 20, 2)},
                         {kUpImage, arrow(true, 20, 3)},
                         {kFlagImage, framedBox(14, 14, 16, 1)},
                         {kSaveImage, captionedButton(kFileButtonWidth, "SAVE", 36)},
                         {kLoadImage, captionedButton(kFileButtonWidth, "LOAD", 40)},
                         {kNameImage, name.Image()},
                         {kButtonImage, captionedButton(112, "BACK", 44)}});
}

bool writeDeveloperScreens(const std::string& folder) {
  std::filesystem::path data;
  if (!makeDataFolder(folder, data)) return false;
  const auto file = [&](const char* name) { return (data / name).string(); };
  // The developer screen's bank "data/ifeditor.anb" is the level editor's, the same file.
  const std::vector<uint8_t> background = personalityEditorBackground();
  return writeAnimBank(file("ifcedit.anb"), personalityEditorBank()) && writeAnimBank(file("ifeditor.anb"), editorBank()) &&
         writeFile(file("ceditor.dat"), background.data(), background.size());
}

}  // namespace tools
