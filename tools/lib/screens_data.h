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
struct AnbDescription;
// The pointer icons as the bank "data/picons.anb": frame n shows icon n centred on its origin.
AnbDescription pointerIconBank();
// The launcher pad's sprites "data/lpanel.anb" (each drawn with its top left corner at the point
// given): the launch button held down (1, 30 x 30), the status light (2, 8 x 8, lamp colour 156
// inside a one-pixel rim of 3), the rocket (4, 4 x 12: red 140 nose three rows high over a white
// 31 shaft), the planet (5, a green 120 disc of radius 4 about (4, 4) in 9 x 9), and the corner
// brackets of the crew window (6, 91 x 73) and the team window (7, 91 x 53), two pixels of 24.
std::vector<SpriteImage> launcherPanelSprites();
// The gene lab pad's sprites "data/genepanl.anb": the list's arrows, 8 x 30 (2 left, 3 right in
// 24; 4 left, 5 right held down in 31), the make button held down (6, 40 x 30), the status light
// (7, as the launcher's) and the corner brackets of the main window (8, 91 x 73) and the list
// (9, 91 x 54).
std::vector<SpriteImage> genePanelSprites();

// The planet-side overlay set "data/plgbl.anb": 64 animations of labelled status icons, with
// the ones the pads draw over the map as shapes: a green 4 x 4 dot (3, reaches and turfs), a white
// arrow 10 wide and 8 high pointing down (4, over the selected thing), a yellow 4 x 4 dot (5,
// power), the target flag (10) and an 8 x 8 ring with one frame per player in the player's
// colour 192 + 16 x player + 8 (9). The drone's rows (25-27) and the zone star (35) hold the
// frames the game steps through. Each picture stands with its bottom centre on the origin.
enum : int { PLGBL_SPR_ZONEDOT = 3, PLGBL_SPR_TGTARROW = 4, PLGBL_SPR_POWERDOT = 5, PLGBL_SPR_TGT = 9 };
struct AnbDescription;
AnbDescription planetsideOverlayBank();
// Writes that set, with its waving target flag, as "data/plgbl.anb" of the installation folder.
bool writePlanetsideBank(const std::string& folder);

// Writes the screens' files into the installation folder. False, with a message, on failure.
bool writeScreensData(const std::string& folder);

}  // namespace tools
