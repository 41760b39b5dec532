// The options screen.
#include "kal/screens/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqpalette.h"
#include "NETWORK2/DOS/lqnetwork.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "SOUNDLIB/sound.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/state/kalgame.h"
#include "kal/screens/genplanet.h"
#include "kal/screens/helpers.h"
#include "kal/screens/planetside.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"
#include "kal/sound/soundmanager.h"
#include "kal/world/planet.h"
#include "newmylib/gadgets.h"

namespace {

#define AREA(flags, x, y, w, h, id, help) {flags, x, y, w, h, id, nullptr, {{0, 0}}, nullptr, {help}, 0, 0}
#define BUTTON(x, y, id, sprite, help) \
  {MYG_SPRITE | MYG_LEFT, x, y, 0, 0, id, nullptr, {{SLONG(sprite * sizeof(TqSprite)), SLONG(sprite * sizeof(TqSprite))}}, nullptr, {help}, 0, 0}

constexpr ULONG kSlider = MYG_LEFT | MYG_TRACK | MYG_TRACK_ALL;
constexpr SWORD kSlotX = 232, kSlotY = 197, kSlotW = 156, kSlotH = 96;

MyGadget ifcOptions_gads[] = {
    AREA(kSlider, 169, 129, 116, 15, OPTIONS_MUSIC_SLIDER, 251),
    AREA(kSlider, 338, 129, 116, 15, OPTIONS_SFX_SLIDER, 252),
    AREA(MYG_LEFT, 169, 102, 117, 20, OPTIONS_MUSIC_TOGGLE, 253),
    AREA(MYG_LEFT, 338, 102, 117, 20, OPTIONS_SFX_TOGGLE, 254),
    BUTTON(145, 209, OPTIONS_LOAD, OPTSPR_LS, 213),
    BUTTON(444, 209, OPTIONS_SAVE, OPTSPR_LS, 214),
    AREA(MYG_LEFT | MYG_IMMEDIATE, kSlotX, kSlotY, kSlotW, kSlotH, OPTIONS_SLOTS, 212),
    BUTTON(243, 329, OPTIONS_QUIT_TO_DOS, OPTSPR_RS, 255),
    BUTTON(350, 329, OPTIONS_ABANDON, OPTSPR_RS, 256),
    BUTTON(288, 391, OPTIONS_RESUME, OPTSPR_EXIT, 215),
    {0, 0, 0, 0, 0, 0, nullptr, {{0, 0}}, nullptr, {0}, 0, 0},
};
constexpr SLONG kAbandon = 8;  // its entry in the table

constexpr ULONG kScreenBytes = 640 * 480;

// The labels, by their text-table entries.
struct Label { SLONG x, y, entry; };
constexpr Label kLabels[] = {{226, 107, 275}, {395, 107, 276}, {160, 249, 277}, {460, 249, 278},
                             {253, 361, 279}, {361, 361, 280}, {311, 178, 282}};

// The game's translucency table, kept while the options screen has its own in place.
UBYTE keptGhostTable[256][256];

void play(SampleID s) { snd.Sound(localPlayer, s); }

}  // namespace

IFCOptions ifcOptions;

SLONG OptionsSliderVolume(SLONG pointerX, SLONG left) {
  return std::clamp((pointerX - left) * 127 / 116, SLONG(0), SLONG(127));
}

CBYTE* SaveSlotFile(SLONG slot) {
  char name[32];
  std::snprintf(name, sizeof name, "save\\save%d.sav", int(slot));
  return config.InstalledFile(name);
}

IFCOptions::IFCOptions() : IFCBase("options", 1), gad(ifcOptions_gads) { mMs.delta = 1; }

void IFCOptions::FindWhichSlotsAreUsed() {
  for (SLONG slot = 0; slot < 8; ++slot) {
    std::memset(slotNames[slot], 0, sizeof slotNames[slot]);
    slotUsed[slot] = kal.ReadName(SaveSlotFile(slot), slotNames[slot]);
  }
}

void IFCOptions::PlugIn() {
  if (!snd.IsCDPlaying()) config.CDToSegment(CFI_DATA);
  previousIFC = pullOut ? pullOut : currentIFC;
  if (previousIFC == &ifcTitle)
    gad[kAbandon].flags |= MYG_DISABLED;
  else
    gad[kAbandon].flags &= ~ULONG(MYG_DISABLED);
  currentIFC = this;
  IFCPaletteSetMode(IFCP_FADE, pal);
  fullCopyToVRAM = 1;
  bank.Load("data/filescr.anb");
  LoadFrontFile("data/filescr.pal", pal, sizeof pal);
  LoadFrontFile("data/filescr.dat", b_screen, kScreenBytes);
  std::memcpy(keptGhostTable, _ghost_table, sizeof keptGhostTable);
  LoadFrontFile("data/filescr.gla", _ghost_table, sizeof _ghost_table);
  SetupColorLookups();
  PrepMyGadgets(gad, bank.sprites, bank.spr);
  MyGadgets = gad;
  MyGDelay = 1;
  saveTextEntrySlot = -1;
  failure = "";
  FindWhichSlotsAreUsed();
  font_info[1].PenColour = colour_lookup[1];
  font_info[1].OutlineColour = colour_lookup[0];
  savePausedState = runFlags.Paused;
  // The world stands while the screen is up, unless another machine plays: the pause is then
  // shared and only the pause packets change it. A custom game in a session of this machine alone
  // is a game on one machine, where no one can join after the start.
  if (!PlayedWithOthers()) runFlags.Paused = 1;
}

void IFCOptions::PullOut() {
  FreeMyGadgets(gad);
  MyGadgets = nullptr;
  bank.Free();
  if (plugIn != &ifcPls) {
    if (!config.IsCurrentDriveCDROM()) config.SetToCDROM();
  } else if (!control.Flags.Has(GF_MUSIC_ON)) {
    snd.StopCD();
  }
  std::memcpy(_ghost_table, keptGhostTable, sizeof keptGhostTable);
  LqPaletteFade(nullptr, 16, Lq_PALETTE_FADE_CLOSED);
  paletteSet = 0;
  if (currentIFC == this) currentIFC = nullptr;
  config.SetToInstallDrive();
  config.sound.Write("sound.ini");
  // Played with others, the pause is shared and only the pause packets change it.
  if (!PlayedWithOthers()) runFlags.Paused = savePausedState;
}

void IFCOptions::Draw() {
  if (b_screen && _lqDisplay.WScreen) std::memcpy(_lqDisplay.WScreen, b_screen, kScreenBytes);
  // Font 5 draws its glyphs in their own colours through the text window, whichever screen set
  // its pen last.
  font_info[5].ControlFlags |= FONT_CLIP;
  // The slot names are written inside the list, clear of the picker at either side.
  SetTxtWindow(kSlotX + 8, kSlotY, kSlotW - 16, kSlotH);
  MySprite* picker = Animation(OPTSPR_PICKER);
  for (SLONG i = 0; i < 8; ++i) {
    if (slotUsed[i]) draw_text(5, 0, 12 * i, slotNames[i]);
    if (i != selectedSlot) continue;
    if (picker) DrawPicker(picker, kSlotY + 12 * i + 6);
    if (i == saveTextEntrySlot && (control.Turn % 8) < 4 && font_info[5].SpaceSprite) {
      // The text cursor right after the typed name, clipped to the list like the name.
      const SLONG gx = _lqDisplay.GraphicsWindowX, gy = _lqDisplay.GraphicsWindowY;
      const SLONG gw = _lqDisplay.GraphicsWindowWidth, gh = _lqDisplay.GraphicsWindowHeight;
      SetGraphicsWindowToTextWindow();
      LqDrawBox(FontStringWidth(&font_info[5], slotNames[i]), 12 * i, font_info[5].SpaceSprite->SWidth, 12, 107);
      LqScreenSetGraphicsWindow(gx, gy, ULONG(gw), ULONG(gh));
      SetRefreshZones(kSlotX, kSlotY, kSlotW, kSlotH, 3);
    }
  }
  if (picker) UpdateMyMinSprite2(picker, &mMs);
  SetTxtWindow(0, 0, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenHeight);
  if (!control.Flags.Has(GF_MUSIC_ON)) DrawOffMark(164, 98);
  if (!GetSoundActive()) DrawOffMark(332, 98);
  for (const Label& l : kLabels)
    if (l.entry != kLabels[5].entry || !(gad[kAbandon].flags & MYG_DISABLED))
      DrawCentred(5, l.x, l.y, strings[l.entry] ? strings[l.entry] : "");
  if (bank.sprites) {
    DrawRangeHSprite(169, 129, 116, 15, GetCDVolume(), 127, &bank.sprites[OPTSPR_EXIT], nullptr);
    DrawRangeHSprite(338, 129, 116, 15, GetCurrentSoundMasterVolume(), 127, &bank.sprites[OPTSPR_EXIT], nullptr);
    SetRefreshZones(169, 129, 116, 15, 3);
    SetRefreshZones(338, 129, 116, 15, 3);
  }
  LqScreenSetGraphicsWindow(0, 0, 640, 480);
  if (*failure) DrawCentred(5, 311, 300, failure);
  helper.SetColors(96, 80, 77, 70);
  DrawAllMyGadgets();
  fullCopyToVRAM = 1;
}

void IFCOptions::DrawPicker(MySprite* picker, SLONG y) {
  // The picker's frame as the cursor names it, and its mirror image at the list's right edge:
  // both copies show the same step, which the screen takes once a frame.
  MyFrame* first = picker->first.get();
  if (!first || picker->numFrames == 0) return;
  MyFrame* frame = first + (mMs.current < picker->numFrames ? mMs.current : 0);
  DrawMyFrame(SWORD(kSlotX + 2), SWORD(y), frame);
  const UWORD flags = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = UWORD(flags | Lq_DRAW_MIRROR_X);
  DrawMyFrame(SWORD(kSlotX + kSlotW - 2), SWORD(y), frame);
  _lqDisplay.DrawFlags = flags;
}

void IFCOptions::DrawOffMark(SLONG x, SLONG y) {
  // The first frame of the off-mark animation.
  MySprite* mark = Animation(OPTSPR_SM);
  if (MyFrame* f = mark ? mark->first.get() : nullptr; f && mark->numFrames) DrawMyFrame(SWORD(x), SWORD(y), f);
}

MySprite* IFCOptions::Animation(UBYTE n) {
  // A bank of another installation may hold fewer animations: the missing ones draw nothing.
  return bank.spr && bank.anb && n < bank.anb->numMSprites ? &bank.spr[n] : nullptr;
}

void IFCOptions::Load() {
  StopMusic();
  StopAllSamples();
  if (!kal.Read(SaveSlotFile(selectedSlot), 0)) {
    // The running game was left as it was: stay here and say so.
    failure = "Load failed";
    return;
  }
  config.CDToSegment(CFI_SOUNDS);
  LoadSounds(0);
  // The save's control record holds the kind of game that was saved, campaign or custom, and the
  // game goes on as that kind: marking every loaded game a campaign judged a custom game by a
  // campaign planet's goal, briefed it on one and led it after its win to the next planet.
  NewInterface(ifcPls);
  screenLock.NestLock();
  GenerateBlockTable();
  screenLock.NestUnlock();
  ifcPls.ResetForNewGame();
}

void IFCOptions::Abandon() {
  if (control.Flags.Has(GF_GAME_START) && PlayedWithOthers()) {
    // The others play on: this player leaves the game as one wiped out does, through the
    // statistics, and this machine leaves the session.
    KalGame::LocalPlayerLost();
    return;
  }
  if (runFlags.Network) {
    // A session of this machine alone ends with its game.
    LqNetworkSessionStop(LqNetworkPlayerNumber());
    runFlags.Network = 0;
  }
  NewInterface(control.Flags.Has(GF_GAME_START) ? static_cast<IFCBase&>(ifcLoseLevel) : static_cast<IFCBase&>(ifcTitle));
}

void IFCOptions::FinishSave() {
  const SLONG slot = saveTextEntrySlot;
  saveTextEntrySlot = -1;
  if (slotNames[slot][0] == 0) std::snprintf(slotNames[slot], sizeof slotNames[slot], "Save %d", int(slot + 1));
  std::memset(kal.saveName, 0, sizeof kal.saveName);
  std::memcpy(kal.saveName, slotNames[slot], std::min(sizeof kal.saveName, std::strlen(slotNames[slot])));
  if (!kal.Write(SaveSlotFile(slot), 0)) {
    // Nothing was written: the slot shows what it held before.
    failure = "Save failed";
    slotUsed[slot] = usedBeforeEntry;
    std::memcpy(slotNames[slot], nameBeforeEntry, sizeof nameBeforeEntry);
  }
}

void IFCOptions::Update() {
  gadID = CheckMyGadgetsOnly();
  if (saveTextEntrySlot >= 0) {
    if (textEntry.PressedReturn()) {
      FinishSave();
    } else if (textEntry.PressedEscape()) {
      slotUsed[saveTextEntrySlot] = usedBeforeEntry;
      saveTextEntrySlot = -1;
    }
    return;
  }
  if (gadID >= 0) failure = "";
  switch (gadID) {
    case OPTIONS_MUSIC_SLIDER: SetCDVolume(UBYTE(OptionsSliderVolume(_lqDisplay.MMouseX, 169))); break;
    case OPTIONS_SFX_SLIDER: SetSoundMasterVolume(OptionsSliderVolume(_lqDisplay.MMouseX, 338)); break;
    case OPTIONS_MUSIC_TOGGLE:
      play(S_BUTTON1);
      control.Flags.Set(GF_MUSIC_ON, !control.Flags.Has(GF_MUSIC_ON));
      break;
    case OPTIONS_SFX_TOGGLE:
      play(S_BUTTON1);
      if (GetSoundActive())
        SwitchOffSound();
      else
        SwitchOnSound();
      break;
    case OPTIONS_LOAD:
      // Loading replaces the shared game, which one machine of a network game may not do.
      if (slotUsed[selectedSlot] && !runFlags.Network) Load();
      break;
    case OPTIONS_SAVE:
      if (control.Flags.Has(GF_GAME_START)) {
        usedBeforeEntry = slotUsed[selectedSlot];
        std::memcpy(nameBeforeEntry, slotNames[selectedSlot], sizeof nameBeforeEntry);
        slotUsed[selectedSlot] = 1;
        textEntry.SetupText(slotNames[selectedSlot], 15, 0);
        saveTextEntrySlot = selectedSlot;
      }
      break;
    case OPTIONS_SLOTS:
      play(S_BUTTON2);
      selectedSlot = SBYTE(std::clamp((MyGY - kSlotY) / 12, 0, 7));
      break;
    case OPTIONS_QUIT_TO_DOS:
      play(S_POPGUN);
      control.Flags.Set(GF_QUIT_GAME);
      break;
    case OPTIONS_ABANDON:
      play(S_BUTTON4);
      Abandon();
      break;
    case OPTIONS_RESUME:
      play(S_BUTTON4);
      if (previousIFC) NewInterface(*previousIFC);
      break;
    default: break;
  }
}
