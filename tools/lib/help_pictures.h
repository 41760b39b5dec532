// The information box's help pictures: "data/req/req.dat", one 88 x 88 scene per event-help type
// (record t - 1 for type t) showing what the event is about, and "data/req/preq.dat", one per
// campaign level for its briefing (the planet, its number and the sign of its goal).
#pragma once
#include <cstdint>
#include <vector>

namespace tools {

// 83 pictures of 88 x 88 palette indices of the game palette, back to back.
std::vector<uint8_t> eventHelpPictures();
// 24 pictures of 88 x 88, back to back.
std::vector<uint8_t> briefingPictures();

}  // namespace tools
