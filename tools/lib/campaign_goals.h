// What each level the generator writes sets out to be won by: the campaign's computer rivals and
// goop goals, and the custom levels' goop goals. The level writer puts them in the level files and
// the text table's briefings name them, from this one rule.
#pragma once

namespace tools {

// The computer rivals of campaign level n (1 to 24): the first planet is the player's alone, the
// next two have one rival, the rest of the first two systems two and the last two systems three.
constexpr int campaignRivals(int n) { return n <= 1 ? 0 : n <= 3 ? 1 : n <= 12 ? 2 : 3; }

// The goop a player's stores must hold to win campaign level n: none on the first planet (won by
// three solar panels), 2000 on the second and 500 more on each after it. A level without a goal
// of its own, and without Ethereal zones, would be decided on its first turn.
constexpr int campaignGoopGoal(int n) { return n >= 2 ? 2000 + 500 * (n - 2) : 0; }

// The goop a player's stores must hold to win custom level n (0, the level editor's, to 20): 1500
// and 100 more on each level, 3500 on the last. A custom level has no solar panels to win it and,
// without Ethereal zones, nothing else to end it when no rival shares it: the goal is what wins it
// alone, at every tech level. It is in reach from the lowest, where mines are the only stores (600
// each; six hold the largest goal), and the goop the player lands with does not count towards it,
// so that it is never reached on the first turn.
constexpr int customGoopGoal(int n) { return 1500 + 100 * n; }

}  // namespace tools
