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

// The planet-side overlay set "data/plgbl.anb": 64 animations of labelled status icons, with
// the ones the pads draw over the map as shapes: a green 4 x 4 dot (3, reaches and turfs), a white
// arrow 10 wide and 8 high pointing down (4, over the selected thing), a yellow 4 x 4 dot (5,
// power), the target flag (10) and an 8 x 8 ring with one frame per player in the player's
// colour 192 + 16 x player + 8 (9). Each picture stands with its bottom centre on the origin.
enum : int { PLGBL_SPR_ZONEDOT = 3, PLGBL_SPR_TGTARROW = 4, PLGBL_SPR_POWERDOT = 5, PLGBL_SPR_TGT = 9 };
struct AnbDescription;
AnbDescription planetsideOverlayBank();

// Writes the screens' files into the installation folder. False, with a message, on failure.
bool writeScreensData(const std::string& folder);

}  // namespace tools
