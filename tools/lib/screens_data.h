// The placeholder data of the player interface's screens: the help pictures of the information
// box ("data/req/req.dat", one per event-help type, and "data/req/preq.dat", one per tech level 0 to 23
// for the mission briefing) and the terrain blocks with grid lines ("data/block32o.dat").
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

constexpr int kReqPictureSide = 88;

// count pictures of 88 x 88 palette indices, each a bordered panel with its own colour and as
// many bars as its number (plus one), so that a person can tell the pictures apart.
std::vector<uint8_t> requesterPictures(int count, uint8_t baseColour);

struct SpriteImage;

// The side panel's picture "data/mainpanl.dat" (128 x 480 palette indices), its sprites
// "data/mainpanl.anb" and the pointer's action icons "data/picons.anb".
std::vector<uint8_t> mainPanelPicture();
std::vector<SpriteImage> mainPanelSprites();
std::vector<SpriteImage> pointerIconSprites();

// Writes the screens' files into the installation folder. False, with a message, on failure.
bool writeScreensData(const std::string& folder);

}  // namespace tools
