// What each campaign level sets out to be won by: its computer rivals and its goop goal. The level
// writer puts them in the level files and the text table's briefings name them, from this one rule.
#pragma once

namespace tools {

// The computer rivals of campaign level n (1 to 24): the first planet is the player's alone, the
// next two have one rival, the rest of the first two systems two and the last two systems three.
constexpr int campaignRivals(int n) { return n <= 1 ? 0 : n <= 3 ? 1 : n <= 12 ? 2 : 3; }

// The goop a player's stores must hold to win campaign level n: none on the first planet (won by
// three solar panels), 2000 on the second and 500 more on each after it. A level without a goal
// of its own, and without Ethereal zones, would be decided on its first turn.
constexpr int campaignGoopGoal(int n) { return n >= 2 ? 2000 + 500 * (n - 2) : 0; }

}  // namespace tools
