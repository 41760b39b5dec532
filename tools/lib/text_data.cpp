// The placeholder installation's text table, entry by entry. Formats carry exactly the number
// and kind of slots their callers fill; texts drawn without formatting carry no "%". Entries 193
// to 256 are help texts: their first "|" becomes a line break when the table is loaded.
#include "tools/lib/text_data.h"

#include <cstdio>

#include "tools/lib/campaign_goals.h"
#include "tools/lib/specialist_data.h"

namespace tools {
namespace {

// Class names for text entries 128 to 131. textEntries writes name c to 128 + c, so the order of
// this array decides which class each entry names.
const char* const kClassNames[4] = {"Architect", "Farmer", "Scientist", "Shepherd"};
// Race names for text entries 132 to 135. textEntries writes them in array order, so name r lands
// at 132 + r.
const char* const kRaceNames[4] = {"Human", "Saurian", "Bohemian", "Schnozzoid"};

// By building type, the one name each goes by in every text: the type's order in the game's
// tables (gene lab, turret, sawmill, power station, farm, launcher, solar panel, observatory, wind
// generator, fusion plant, operations, mine, shield, goop vat).
const char* const kBuildingNames[14] = {"Gene Lab",    "Turret",      "Sawmill",    "Power Station", "Farm",
                                        "Launcher",    "Solar Panel", "Observatory", "Wind Generator",
                                        "Fusion Plant", "Operations",  "Mine",       "Shield",        "Goop Vat"};

// The species in the gene table's order: the five pure ones, the hybrids whose dominant gene comes
// first in the base order, then the others.
const char* const kSpeciesNames[25] = {
    "Dino",      "Crab",       "Frog",       "Bird",       "Mule",       "Dinocrab",   "Dinofrog",
    "Dinobird",  "Dinomule",   "Crabbofrog", "Crabbobird", "Crabbomule", "Froggobird", "Froggomule",
    "Birddomule", "Crabbosaur", "Froggosaur", "Froggocrab", "Birddosaur", "Birddocrab", "Birddofrog",
    "Muleosaur", "Muleocrab",  "Muleofrog",  "Muleobird"};

// What the pad's action hints say (179 + action); 180, 188 and 192 take the target's name.
const char* const kActionTexts[14] = {
    "Walk here",           "Work on this %s",      "Wreck this building",  "Upgrade this building",
    "Plant seeds here",    "Harvest these plants", "Chop down this tree",  "Put out the fire",
    "Heal this specialist", "Study the %s",        "Take a gene sample",   "Stun it with the stasis gun",
    "Pick it up",          "Carry the %s"};

// The help texts 193 to 256 by entry; a "|" starts the second line.
struct Entry {
  // The text-table slot this entry overwrites. textEntries uses it as an unchecked vector
  // subscript, so it must be below the size of the table copied from kTextStrings. If two entries
  // share an index, the later one in the array wins.
  int index;
  // The entry's text. In kHelpTexts the part before the first "|" is the box's first line. Any "%"
  // slots must match what the caller that formats this entry passes in.
  const char* text;
};
// Help texts in ascending index order from 193 to 256. Most are "title|explanation". 197 and 238
// take two strings, 224 takes a string and a number, and 227 takes a string and three numbers. In
// 225, "%%" prints a literal percent sign after the number.
constexpr Entry kHelpTexts[] = {
    {193, "Team circles|Each circle is one of your crew on the planet"},
    {194, "Map of the planet|Click to look at that place"},
    {195, "Herd orders|Tell the chosen creatures to eat, fight or breed"},
    {196, "Action palette|Pick what the chosen one does next"},
    {197, "Centre the view on %s the %s"},
    {198, "Build menu|Pick a building for your architect to put up"},
    {199, "Plant menu|Pick a plant for your farmer to sow"},
    {200, "Creature menu|Pick a species to breed in the gene lab"},
    {201, "Scroll up|Show the earlier entries of the list"},
    {202, "Scroll down|Show the later entries of the list"},
    {203, "Wreck|Pull the building down and get half its goop back"},
    {204, "Upgrade|Raise the building to its next stage"},
    {205, "Study|Learn about the creature to breed its kind"},
    {206, "Heal|Bring a hurt specialist back to strength"},
    {207, "Stun|Freeze a creature with the stasis gun"},
    {208, "Plant|Sow seeds where the ground is free"},
    {209, "Harvest|Gather ripe plants for seeds and goop"},
    {210, "Launch|Send the chosen crew up to the ship"},
    {211, "Make|Breed the chosen species in the gene lab"},
    {212, "Saved games|Click a slot to choose it"},
    {213, "Load|Load the game in the chosen slot"},
    {214, "Save|Save the game in the chosen slot"},
    {215, "Resume|Go back to the game"},
    {216, "Seeds"},
    {217, "Built"},
    {218, "Power"},
    {219, "Strength"},
    {220, "Wood"},
    {221, "Ability"},
    {222, "Goop stored"},
    {223, "Goop to start with"},
    {224, "%s: %d|It is spent first; a goop goal counts the goop in store"},
    {225, "Goop store %d%% full"},
    {226, "Power"},
    {227, "%s now %d|lowest %d, highest %d"},
    {228, "Ethereal scope|Shows where the Ethereals are"},
    {229, "Bad-o-meter|How the Ethereals judge you"},
    {230, "Goop-o-meter|How much goop your base holds"},
    {231, "Power graph|How much power your buildings have"},
    {232, "On/off switch|Set the chosen one to work or rest"},
    {233, "Viewer|A close look at the chosen one"},
    {234, "Crew|Click a specialist to take along"},
    {235, "The %s is off|Click the switch to start it"},
    {236, "The %s is working|Click the switch to stop it"},
    {237, "Team|Click a specialist to leave behind"},
    {238, "Choose %s the %s"},
    {239, "Rocket|Shows where the ship's rocket is"},
    {240, "Launch button|Sends the team down to the planet"},
    {241, "Species list|Click the arrows to see each species"},
    {242, "Health %d of %d"},
    {243, "Energy %d of %d"},
    {244, "Eat|Send the herd to find food"},
    {245, "Fight|Send the herd against your enemies"},
    {246, "Life left: %d"},
    {247, "This %s is dead"},
    {248, "Help is off|Click to see every help box again"},
    {249, "Help is on|Click to stop the help boxes"},
    {250, "Group: %d creatures|and %d specialists"},
    {251, "Music volume|Click along the bar to set it"},
    {252, "Effects volume|Click along the bar to set it"},
    {253, "Music|Click to switch the music on or off"},
    {254, "Effects|Click to switch the sound effects on or off"},
    {255, "Quit|Leave the game and return to the system"},
    {256, "Abandon|Give up this planet: the level is lost. In a network game you leave, the others play on"},
};

// The front end's captions: the title's buttons, the network screen's labels and its eight
// session channels, and the options screen's labels.
constexpr Entry kCaptions[] = {
    {257, "Single Player"}, {258, "Multi Player"}, {259, "Options"},    {260, "Quit"},
    {261, "Session"},       {262, "Level"},        {263, "Create"},     {264, "Join"},
    {265, "Leave"},         {266, "Channel 1"},    {267, "Channel 2"},  {268, "Channel 3"},
    {269, "Channel 4"},     {270, "Channel 5"},    {271, "Channel 6"},  {272, "Channel 7"},
    {273, "Channel 8"},     {275, "Music"},        {276, "Effects"},    {277, "Load"},
    {278, "Save"},          {279, "Quit"},         {280, "Abandon"},    {281, "Resume"},
    {282, "Saved games"},
};

// The event help, one title and one text per event type from 1: what has just happened and what
// the player can do about it.
struct EventHelpText {
  // The event's title. textEntries stores the title of event e + 1 (array element e) at entry 285
  // + 2e.
  const char* title;
  // The event's explanation, stored right after its title at entry 286 + 2e.
  const char* text;
};
// Element e belongs to event type e + 1. The 83 pairs fill entries 285 to 450: the last title goes
// to 285 + 164 = 449 and its text to 450. The briefings then start at 451, so changing this count
// shifts onto them.
constexpr EventHelpText kEventHelp[83] = {
    // Building stages, in the order of the event types. A stage is called by its building's name,
    // an upgrade by the name and the stage, as the building pad's caption counts them.
    {"Mine", "The mine digs the minerals within three tiles of it into goop and holds 600 of it. Put it on a "
             "deposit's violet crystals and in a power station's reach (a white site; yellow is out of reach): without power "
             "it stands idle under a P."},
    {"Power Station", "A power station collects power from your generators and sends it to the buildings in its "
                      "range. Build solar panels near it."},
    {"Power Station 2", "Your power station now reaches further and holds more power. More buildings can hang on "
                        "one station."},
    {"Power Station 3", "The last stage of the power station: the widest reach and the biggest store."},
    {"Solar Panel", "A solar panel makes power from sunlight. Put it within reach of a power station."},
    {"Solar Panel 2", "The upgraded solar panel soaks up more light and makes more power."},
    {"Solar Panel 3", "The best solar panel: it catches power from the whole sky."},
    {"Launcher", "The launcher brings new crew down from the ship and sends tired crew back up. Pick the team, "
                 "then press the launch button."},
    {"Wind Generator", "A wind generator turns the wind into power. Windy high ground suits it best."},
    {"Wind Generator 2", "The upgraded wind generator makes more power from the same wind."},
    {"Wind Generator 3", "The last wind generator draws power from the air itself."},
    {"Sawmill", "The sawmill cuts the plants next to it into wood. Farmers grow plants for it."},
    {"Sawmill 2", "The upgraded sawmill cuts faster and reaches plants further away."},
    {"Sawmill 3", "The best sawmill: the fastest cutting and the largest reach."},
    {"Farm", "The farm turns bones and dead plants into goop and holds 400 of it. Creatures that die feed it."},
    {"Farm 2", "The upgraded farm recycles faster, reaches further and holds 800 goop."},
    {"Farm 3", "The best farm: it even takes living plants to make goop, and holds 1200."},
    {"Operations", "The operations building lets you see every player's Ethereal points on the bad-o-meter."},
    {"Fusion Plant", "The fusion plant makes a lot of power. If it is wrecked it leaks radiation, so guard it."},
    {"Fusion Plant 2", "The upgraded fusion plant makes even more power. Keep enemies away from it."},
    {"Shield", "The shield throws back shots and creatures that try to cross it. It needs a lot of power."},
    {"Shield 2", "The upgraded shield covers more ground and takes more hits."},
    {"Shield 3", "The strongest shield. Too many hits overload it, so keep the power up."},
    {"Observatory", "The observatory warns you before the Ethereals visit. The Ethereals like to see it."},
    {"Observatory 2", "The upgraded observatory warns you earlier of a visit."},
    {"Observatory 3", "The best observatory: the earliest warning, and a temple zone scores it."},
    {"Turret", "The turret shoots at enemy creatures in its range. It turns slowly without power."},
    {"Turret 2", "The upgraded turret hits harder and turns faster."},
    {"Turret 3", "The best turret: the longest reach and the heaviest shots."},
    {"Goop Vat", "The goop vat stores 500 goop. Without power it slowly leaks, so keep it in a power station's "
                 "range."},
    {"Gene Lab", "The gene lab breeds creatures for goop. At first it makes only the five pure species."},
    {"Gene Lab 2", "The upgraded gene lab can breed the hybrids your scientists have studied."},
    {"Gene Lab 3", "The best gene lab breeds every species your scientists have studied."},
    // The specialist classes.
    {"Architect", "Architects build, upgrade and wreck buildings. Pick a building from the menu and click where it "
                  "should stand."},
    {"Farmer", "Farmers plant seeds, harvest plants and chop trees for the sawmill. Each plant likes its own ground."},
    {"Scientist", "Scientists study creatures to learn their genes and heal hurt crew. Studied species can be bred "
                  "in the gene lab."},
    {"Shepherd", "Shepherds lead creatures and freeze them with the stasis gun. Use them to herd and to guard."},
    // The base species.
    {"Dino", "Dinos are big and strong fighters but eat a lot. Breed them to guard your base."},
    {"Crab", "Crabs are slow but hard-shelled and long-lived. They make good builders."},
    {"Frog", "Frogs are quick to breed and notice everything, but they are weak."},
    {"Bird", "Birds fly fast and far and see a long way. They are poor fighters."},
    {"Mule", "Mules are hard workers that live long. They carry and build without fuss."},
    {"Hybrids", "A gene lab at its first stage breeds only the five pure species. Upgrade it to breed the "
                "hybrids your scientists have studied."},
    // The twelve plants.
    {"Bulb", "Bulbs grow on grassland. Farmers plant them; creatures eat them; the sawmill cuts them."},
    {"Root", "Roots grow in dry ground. They spread slowly but last a long time."},
    {"Waxleaf", "Waxleaf grows on snow. It is one of the few plants the cold lets live."},
    {"Bloom", "Blooms brighten the grassland and feed the plant eaters."},
    {"Bralm", "Bralms grow tall and give the sawmill plenty of wood."},
    {"Palm", "Palms like warm ground and give a lot of wood."},
    {"Snowdrop", "Snowdrops grow in the cold where little else will."},
    {"Kelpie", "Kelpies grow by the water's edge."},
    {"Spikey", "Spikeys keep grazers off with their thorns, but the sawmill takes them."},
    {"Fungus", "Fungus grows anywhere damp and spreads fast."},
    {"Spiral", "Spirals grow in rings and feed many creatures."},
    {"Cone", "Cones are slow to grow but give the most wood."},
    // The panel and the things met on the planet.
    {"Ethereal Scope", "The scope shows the Ethereals coming. Click its lower part to read the mission briefing "
                       "again."},
    {"Monolith", "The Ethereals left a monolith for your good deeds. Send a specialist or a creature to touch it."},
    {"Monolith Touched", "Your specialist touched the monolith and grew more able and stronger."},
    {"Monolith Touched", "Your creature touched the monolith: it is healed, full of energy and now special."},
    {"Group", "You have chosen a group. Give it an order from the pad, or drag a band to choose again."},
    {"Help", "The help button is on: every help box shows again when its event happens. Click it to switch help "
             "off."},
    {"Power", "A building marked P has no power and does no work. Power stations feed the buildings in their reach, "
              "and generators such as solar panels feed the stations. The graph shows your buildings' power."},
    {"Goop-o-meter", "The meter shows how much goop your base holds. Buildings and creatures cost goop."},
    {"Specialist Pad", "The bars show the specialist's ability and strength. Give orders from the palette."},
    {"Building Pad", "The bars show how far the building is built, its power and what it stores."},
    {"Creature Pad", "The bars show the creature's health, energy and the life it has left."},
    {"Herd: Eat", "Your herd goes looking for food. Hungry creatures fight and breed badly."},
    {"Herd: Fight", "Your herd attacks the nearest enemies. Keep them fed and healthy first."},
    {"Herd: Breed", "Your herd looks for mates. Young ones grow up to join the herd."},
    {"You Are Bad", "A rival scored in an Ethereal zone and you took bad points. Too many bad points bring "
                    "punishment: score in the zones yourself."},
    {"On/Off Switch", "The switch sets the chosen building, specialist or creature to work or to rest."},
    {"Upgrade", "Your sawmill is built. An architect can upgrade a building to its next stage for more goop."},
    {"Bad-o-meter", "The bar shows your bad points. When it fills, the Ethereals punish you."},
    {"Score-o-rama", "The bars show the Ethereal points. The most points win the planet's zones."},
    {"Select Team", "Choose the crew to land. Click a specialist to add them to the team, then press the launch "
                    "button."},
    // The Ethereal zones.
    {"Biomass Zone", "The Ethereals score every creature and plant in this zone. Fill it with life."},
    {"Mule Zone", "The Ethereals score the mules in this zone. Herd your mules into it."},
    {"Crab Zone", "The Ethereals score the crabs in this zone. Herd your crabs into it."},
    {"Dino Zone", "The Ethereals score the dinos in this zone. Herd your dinos into it."},
    {"Frog Zone", "The Ethereals score the frogs in this zone. Herd your frogs into it."},
    {"Bird Zone", "The Ethereals score the birds in this zone. Bring your birds into it."},
    {"Temple Zone", "The Ethereals score every working observatory in this zone. Build one here."},
    {"Hybrid!", "You have a new hybrid: a cross of two species. Study it to breed more in the gene lab."},
};

// The campaign's planets in the order of their levels.
const char* const kPlanets[24] = {"Arrakor", "Belthane", "Corvo",     "Dunmere", "Essik",   "Faralon",
                                  "Gethra",  "Hollin",   "Istavar",   "Jorrun",  "Kelvane", "Lutheria",
                                  "Morrow",  "Nesk",     "Ophira",    "Prell",   "Quillon", "Rhesa",
                                  "Sarkand", "Tolvar",   "Umbrel",    "Vashti",  "Wendril", "Xantho"};

// The briefings a campaign game shows at tech levels 0 to 4, one for the planet of each level:
// each names that planet's goal as its level file sets it. The later levels' briefing, and a
// custom game's at every tech level, is a format filled with the level's own goop goal. The
// in-game requester shows five lines of its 159-pixel window, so each says it in that.
std::string briefing(int level) {
  // Rival phrases indexed by campaignRivals(level) & 3. The mask keeps the index between 0 and 3
  // whatever count the campaign table returns.
  static const char* const kRivals[4] = {"no rival colony", "one rival colony", "two rival colonies",
                                         "three rival colonies"};
  // Planet names for the formatted briefing. Any level above 5 uses slot 5, so it is named as
  // Essik.
  static const char* const kPlanet[6] = {"", "Arrakor", "Belthane", "Corvo", "Dunmere", "Essik"};
  // Optional tips appended after the goal sentence. Each non-empty tip begins with its own space,
  // so an empty tip adds nothing to the text.
  static const char* const kHint[6] = {"", "", " Mines store 600.", " Build Goop Vats.", "", " Land a shepherd."};
  // The first level has a fixed building goal rather than a goop goal, so it gets a literal
  // sentence and no formatting.
  if (level <= 1)
    return "Win Arrakor: a mine on the violet crystals, a power station, three solar panels in its reach.";
  // 320 bytes is enough for the longest planet, rival phrase, goop number and hint. snprintf would
  // cut a longer text short rather than overrun the buffer.
  char buf[320];
  // For example, level 3 gives "Corvo, <rival phrase>: store <goal> goop or be the last base
  // standing. Build Goop Vats." The rival phrase and goal come from campaignRivals(3) and
  // campaignGoopGoal(3).
  std::snprintf(buf, sizeof buf, "%s, %s: store %d goop or be the last base standing.%s",
                kPlanet[level < 6 ? level : 5], kRivals[campaignRivals(level) & 3], campaignGoopGoal(level),
                kHint[level < 6 ? level : 5]);
  // The std::string is built from buf up to its terminating zero.
  return buf;
}

// level is the 1-based level just won. For levels 1 to 23, the message names that level's planet,
// kPlanets[level - 1], and the next one, kPlanets[level]. For example, level 2 gives "Belthane is
// yours ... Your next planet is Corvo".
std::string winMessage(int level) {
  // Same 320-byte buffer scheme as briefing. The longest planet names still fit well inside it.
  char buf[320];
  // Level 24 is Xantho, the last planet. There is no kPlanets[24] to name as the next one, so the
  // closing campaign text is used instead.
  if (level >= 24) {
    // This text has no slots; it goes through snprintf only so that both branches return from the
    // same buffer.
    std::snprintf(buf, sizeof buf,
                  "Xantho is yours, and with it the whole campaign. The Ethereals bow to the greatest colony in the "
                  "galaxy. Click to return.");
  } else {
    // Two %s slots, filled with the won planet and the following one in that order.
    std::snprintf(buf, sizeof buf,
                  "Well done! %s is yours. The Ethereals are watching your colony grow. Your next planet is %s: "
                  "click to choose it.",
                  kPlanets[level - 1], kPlanets[level]);
  }
  // The std::string is built from buf up to its terminating zero.
  return buf;
}

// techLevel is 0-based: tech level 0 names Arrakor, and textEntries passes 0 to 23 to cover all 24
// planets.
std::string loseMessage(int techLevel) {
  // Same fixed buffer as winMessage. Only the planet name varies in length.
  char buf[320];
  // The single %s takes the lost planet's name.
  std::snprintf(buf, sizeof buf,
                "Your colony on %s has failed. The crew are back on the ship and the planet is lost. Click to try "
                "again from the title screen.",
                kPlanets[techLevel]);
  // The std::string is built from buf up to its terminating zero.
  return buf;
}

}  // namespace

// Reads the same array that fills entries 153 to 177, so a display name always matches the text
// table. An index outside 0 to 24 gives an empty string instead of reading past the array.
std::string speciesDisplayName(int s) { return s >= 0 && s < 25 ? kSpeciesNames[s] : ""; }

// Builds the full table by copying kTextStrings and overwriting slots in a fixed order. A slot
// written later replaces an earlier value, and any slot never written keeps its kTextStrings text.
std::vector<std::string> textEntries() {
  // Every subscript below is unchecked. The copied table must have at least 555 entries, since 554
  // is the highest one written.
  std::vector<std::string> t(kTextStrings);
  // Entries 0 to 127 are the specialists' names, taken from specialistName for each k.
  for (int k = 0; k < 128; ++k) t[size_t(k)] = specialistName(k);
  // Entries 128 to 131: the four class names.
  for (int c = 0; c < 4; ++c) t[size_t(128 + c)] = kClassNames[c];
  // Entries 132 to 135: the four race names.
  for (int r = 0; r < 4; ++r) t[size_t(132 + r)] = kRaceNames[r];
  // Entries 136 to 138 are the three attribute labels.
  t[136] = "Ability";
  t[137] = "Energy";
  t[138] = "Strength";
  // Entries 139 to 152: building names in the order of the game's building types.
  for (int b = 0; b < 14; ++b) t[size_t(139 + b)] = kBuildingNames[b];
  // Entries 153 to 177: species names in gene-table order.
  for (int s = 0; s < 25; ++s) t[size_t(153 + s)] = kSpeciesNames[s];
  // Entry 178 is the pause caption.
  t[178] = "PAUSED";
  // Entries 179 to 192 are the action hints. 180, 188 and 192 each carry one %s for the target's
  // name.
  for (int a = 0; a < 14; ++a) t[size_t(179 + a)] = kActionTexts[a];
  // Help texts fill 193 to 256, each at its own listed index.
  for (const Entry& e : kHelpTexts) t[size_t(e.index)] = e.text;
  // Captions fill 257 to 282. Slot 274 is not in the list, so it keeps its text from kTextStrings.
  for (const Entry& e : kCaptions) t[size_t(e.index)] = e.text;
  // Four lines of the description font beside the creature's picture: the middle two end left of it.
  t[283] = "Cost %d goop\nStr %d\nDef %d\nSpeed %d Smarts %d";
  // Entry 284 is plain text with no slots.
  t[284] = "Making it now...";
  // Pairs each event's title and text at consecutive entries: 285 + 2e and 286 + 2e.
  for (int e = 0; e < 83; ++e) {
    t[size_t(285 + 2 * e)] = kEventHelp[e].title;
    t[size_t(286 + 2 * e)] = kEventHelp[e].text;
  }
  // Briefings go to 451 to 455 for levels 1 to 5, which are tech levels 0 to 4. The game reads
  // entry 451 plus the tech level.
  for (int l = 0; l < 5; ++l) t[size_t(451 + l)] = briefing(l + 1);
  // The win screen shows 476 + the level just won (the tech level after it has been raised).
  t[476] = "Well done! The planet is yours. Click to go on.";
  // Entries 477 to 500 hold one message per level won. Entry 476 keeps the generic text above for
  // the screen's base entry.
  for (int l = 1; l <= 24; ++l) t[size_t(476 + l)] = winMessage(l);
  // The lose screen shows 507 + the tech level of the level that was lost.
  for (int l = 0; l < 24; ++l) t[size_t(507 + l)] = loseMessage(l);
  // Entries 537 to 542 are the planet summary labels; 537's %s takes the planet name. Entries 543
  // to 550 are not written here.
  t[537] = "Planet %s";
  t[538] = "Biomass";
  t[539] = "Buildings";
  t[540] = "Creatures";
  t[541] = "Goop";
  t[542] = "Ethereal points";
  // Entry 551 has one %d, the Ethereal points to aim for.
  t[551] = "The Ethereals judge this planet. When every zone is scored, the most Ethereal points win. Aim for %d "
           "points and keep your bad points low.";
  // Entry 552 has one %d, the level's goop goal.
  t[552] = "Store %d goop in your base to win this planet, or be the last base standing where rival colonies "
           "share it.";
  // Entry 553 takes no slots.
  t[553] = "Rival colonies hold this planet. Destroy every enemy building: the last base standing wins.";
  // Entry 554 is the caption of the level-complete screen.
  t[554] = "LEVEL COMPLETE";
  // Returns the table with every overwrite applied.
  return t;
}

// Serialises the table as each entry's bytes followed by one zero byte, in index order, so entry n
// begins after exactly n terminators. An empty entry becomes a lone zero. The "\n" in entry 283 is
// stored as a raw byte.
std::vector<uint8_t> textTable() {
  std::vector<uint8_t> out;
  // textEntries builds the whole table afresh on each call.
  for (const std::string& s : textEntries()) {
    out.insert(out.end(), s.begin(), s.end());
    // The terminator that separates this entry from the next one.
    out.push_back(0);
  }
  // The result has one byte per character of every entry, plus one zero byte per entry.
  return out;
}

}  // namespace tools
