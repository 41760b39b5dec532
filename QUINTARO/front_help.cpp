// The front end's help box: the texts for every building, specialist and creature, and the window
// that shows one of them beside its picture until the player clicks.
#include <algorithm>

#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "QUINTARO/front.h"

const CBYTE* const front_help_text_list[kFrontHelpTexts] = {
    "NULL",
    "EXTRACTOR\n\nDraws minerals from the ground beneath it.",
    "FIRST STAGE DISTRIBUTOR\n\nCarries power to the buildings around it.",
    "SECOND STAGE DISTRIBUTOR\n\nCarries power further and to more buildings.",
    "THIRD STAGE DISTRIBUTOR\n\nCarries power across the widest reach.",
    "PHOTON PROCESSOR\n\nTurns sunlight into power.",
    "SPECTRAL SPONGE\n\nSoaks up light of every colour for power.",
    "EM TRAP\n\nCatches stray energy from the air and stores it.",
    "LANDING PAD\n\nEnables crew transfers to and from orbit via rocketship.",
    "ROTATOR\n\nTurns the wind into power.",
    "WIND PROCESSOR\n\nGathers more power from stronger winds.",
    "ATMOSPHERIC GENERATOR\n\nChanges the air of the planet around it.",
    "PULPER\n\nBreaks down plants into goop.",
    "PULVERISER\n\nBreaks down plants and rocks into goop.",
    "MASS PULVERISER\n\nBreaks down large amounts of matter into goop.",
    "RECYCLING PLANT\n\nTurns waste back into useful goop.",
    "RECYCLOTRON\n\nRecycles waste quickly and in large amounts.",
    "GOOP FACTORY\n\nMakes goop from raw minerals.",
    "TECH FACILITY\n\nResearches new buildings and upgrades.",
    "FUSION BATTERY\n\nStores power for when it is needed.",
    "FUSION GENERATOR\n\nMakes large amounts of power.",
    "SHIELD GENERATOR\n\nProtects nearby buildings from attack.",
    "SANCTUARY GENERATOR\n\nKeeps creatures nearby safe from harm.",
    "DENIAL DOME\n\nKeeps enemies out of the area it covers.",
    "ETHEREAL DETECTOR\n\nWarns of Ethereals nearby.",
    "ETHEREAL SCOPE\n\nShows where Ethereals are on the planet.",
    "ETHEREAL OBSERVATORY\n\nWatches over Ethereals across the whole planet.",
    "STUNNER TURRET\n\nStuns creatures that come too close.",
    "ZAP TURRET\n\nFires bolts at enemies in range.",
    "BLASTER TURRET\n\nThe strongest defence against attack.",
    "GOOP VAT\n\nStores goop until used.",
    "GENE POD\n\nKeeps the genes of creatures for later use.",
    "GENE MACHINE\n\nMixes genes to make new creatures.",
    "GENE LAB\n\nBreeds new creatures from stored genes.",
    "ARCHITECT\n\nBuilds and repairs buildings.",
    "SHEPHERD\n\nLooks after creatures and leads them.",
    "SCIENTIST\n\nStudies creatures and plants and takes their genes.",
    "FARMER\n\nGrows plants and tends the land.",
    "CRAB\n\nA hardy creature of the shore.",
    "MULE\n\nA strong creature that carries heavy loads.",
    "FROG\n\nA small creature of wet lands.",
    "DINO\n\nA large creature that can defend itself.",
    "BIRD\n\nA creature of the skies that travels far.",
};

namespace {

// Waits, handling the host's events, until done() holds or the host asks the program to end. A
// run without a window has nobody to press the button and does not wait.
template <class Done>
void waitUntil(Done done) {
  if (!ProgramCanWaitForKeys()) return;
  while (!done() && LqWindowsControl()) LqTimerClock();  // a poll point: the mouse is read
}

}  // namespace

SLONG FrontHelp::SetObject(SLONG index) {
  // An index past the table shows its nearest end rather than reading beyond it.
  TextNumber = std::clamp<SLONG>(index, 0, kFrontHelpTexts - 1);
  return Initialise();
}

SLONG FrontHelp::Initialise() {
  waitUntil([] { return !_lqDisplay.MLeftButton; });
  FrontWindow::Initialise();
  X = 206;
  Y = 168;
  XSize = 364;
  YSize = 144;
  FrontTextWindow& pane = TextWindow[0];
  pane.Initialise(this, 0, 0, 260, 144, front_help_text_list[TextNumber]);
  pane.FontNumber = 2;
  pane.YTop = 0;
  pane.YCentre = 1;
  Boxe[0].Initialise(this, 260, 0, 104, 144);
  FrontText& picture = Text[0];
  picture.Initialise(this, 264, 4, 96, 136, nullptr);
  picture.SpriteNumber = UWORD(TextNumber + 14);
  return 1;
}

SLONG FrontHelp::Process() {
  if (_lqDisplay.LeftButton) {
    _lqDisplay.LeftButton = 0;
    front.Quit = 1;
  }
  return 1;
}

SLONG FrontHelp::Draw() {
  FrontWindow::Draw();
  LqScreenSwap();
  waitUntil([] { return _lqDisplay.LeftButton != 0; });
  return 1;
}
