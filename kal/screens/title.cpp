// The title screen.
#include "kal/screens/title.h"
#include "kal/screens/levelselect.h"

#include <cstring>

#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/DOS/lqkeyboard.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/display/font.h"
#include "kal/screens/custom.h"
#include "kal/screens/editor.h"
#include "kal/screens/helpers.h"
#include "kal/screens/options.h"
#include "kal/sound/soundmanager.h"
#include "newmylib/gadgets.h"

namespace {

// Gadget table wired up in PlugIn and closed by an all-zero row; each row's sixth field is the
// TitleGadget id that CheckMyGadgetsOnly reports in Update.
MyGadget ifcTitle_gads[] = {
    {MYG_SPRITE | MYG_LEFT, 140, 85, 0, 0, TITLE_SINGLE_PLAYER, nullptr, {{0, 0}}, nullptr, {0}, 0, 0},
    {MYG_SPRITE | MYG_LEFT, 140, 156, 0, 0, TITLE_MULTI_PLAYER, nullptr, {{0, 0}}, nullptr, {0}, 0, 0},
    {MYG_SPRITE | MYG_LEFT, 140, 227, 0, 0, TITLE_OPTIONS, nullptr, {{0, 0}}, nullptr, {0}, 0, 0},
    {MYG_SPRITE | MYG_LEFT, 140, 298, 0, 0, TITLE_QUIT, nullptr, {{0, 0}}, nullptr, {0}, 0, 0},
    {0, 0, 0, 0, 0, 0, nullptr, {{0, 0}}, nullptr, {0}, 0, 0},
};

// Caption heights in gadget order, each 25 below its gadget's y (85+25=110, 156+25=181), so the
// rows share the gadgets' step of 71.
constexpr SLONG kCaptionY[4] = {110, 181, 252, 323};
// One byte per pixel of a 640 by 480 screen; PlugIn loads the background into b_screen with this
// size and Draw copies the same amount to WScreen.
constexpr ULONG kScreenBytes = 640 * 480;

void play(SampleID s) { snd.Sound(localPlayer, s); }

}  // namespace

IFCTitle ifcTitle;

// gad points at the static table itself, so PrepMyGadgets and FreeMyGadgets act on that array in
// place.
IFCTitle::IFCTitle() : IFCBase("title"), gad(ifcTitle_gads) {}

// Loads the pictures and palette from the data segment, then switches to the sounds segment for
// LoadSounds; PullOut releases what is loaded here.
void IFCTitle::PlugIn() {
  config.CDToSegment(CFI_DATA);
  IFCPaletteSetMode(IFCP_FADE, pal);
  bank.Load("data/iftitle.anb");
  LoadFrontFile("data/titlescr.pal", pal, sizeof pal);
  LoadRocket();
  LoadFrontFile("data/titlescr.dat", b_screen, kScreenBytes);
  SetupColorLookups();
  PrepMyGadgets(gad, bank.sprites, bank.spr);
  MyGadgets = gad;
  currentIFC = this;
  MyGDelay = 1;
  fullCopyToVRAM = 1;
  // kal.players is indexed only when localPlayer is below NO_PLAYERS.
  if (localPlayer < NO_PLAYERS) kal.players[localPlayer].SetPlayerPointer();
  helper.SetColors(colour_lookup[0], colour_lookup[1], colour_lookup[1], colour_lookup[0]);
  // The front end's sounds; the sound data lies where its segment was installed.
  config.CDToSegment(CFI_SOUNDS);
  LoadSounds(1);
  control.NoPlayers = 1;
}

void IFCTitle::PullOut() {
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  FreeMyGadgets(gad);
  MyGadgets = nullptr;
  // Clears currentIFC only while it still names this screen, leaving an interface that took over
  // untouched.
  if (currentIFC == this) currentIFC = nullptr;
  bank.Free();
  LqDataFree(&rocketFile);
  paletteSet = 0;
}

void IFCTitle::LoadRocket() {
  rocketFile = TqLoadFiles{"data/rocket.dat", reinterpret_cast<void**>(&rocketData), nullptr, 0, 0, 0};
  // Any result other than 1 stops the program as a missing file.
  if (LqDataLoad(&rocketFile) != 1) StopForMissingFile("data/rocket.dat");
}

void IFCTitle::Draw() {
  // The background copy is skipped when either buffer is null.
  if (b_screen && _lqDisplay.WScreen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
  DrawAllMyGadgets();
  font_info[2].ControlFlags |= 0x20;
  // The captions are text-table entries 257 to 260, top to bottom.
  for (SLONG i = 0; i < 4; ++i) DrawCentred(2, 312, kCaptionY[i], strings[257 + i] ? strings[257 + i] : "");
  fullCopyToVRAM = 1;
}

void IFCTitle::Update() {
  // The two key cases below set gadID like a click, but it is acted on only when MyGActivate has
  // MYGA_LEFT.
  gadID = CheckMyGadgetsOnly();
  switch (_lqInkey) {
    case 0x12: NewInterface(ifcEditor); break;
    case 0x2E: NewInterface(ifcCustom); break;
    case 0x3B: gadID = TITLE_SINGLE_PLAYER; break;
    case 0x3C: gadID = TITLE_MULTI_PLAYER; break;
    default: break;
  }
  if (MyGActivate & MYGA_LEFT) {
    switch (gadID) {
      case TITLE_SINGLE_PLAYER: {
        Player& p = kal.players[localPlayer];
        const auto idx = p.idx;
        // The whole player record is zeroed except idx, which is saved and restored before Init
        // rebuilds it.
        std::memset(static_cast<void*>(&p), 0, sizeof p);
        p.idx = idx;
        p.Init();
        play(S_BUTTON1);
        NewInterface(ifcLevel);
        break;
      }
      case TITLE_MULTI_PLAYER:
        play(S_BUTTON2);
        NewInterface(ifcCustom);
        break;
      case TITLE_QUIT:
        play(S_POPGUN);
        control.Flags.Set(GF_QUIT_GAME);
        break;
      case TITLE_OPTIONS:
        play(S_BUTTON3);
        NewInterface(ifcOptions);
        break;
      default: break;
    }
  }
  // Keys 1 to 7: a sound check.
  static constexpr SampleID kCheck[7] = {S_BUTTON1, S_BUTTON2, S_BUTTON3, S_BUTTON4, S_BUTTON5, S_BUTTON6, S_2001};
  // _lqInkey 2 to 8 indexes kCheck 0 to 6, so 8 plays S_2001.
  if (_lqInkey >= 2 && _lqInkey <= 8) play(kCheck[_lqInkey - 2]);
}
