// The input half of a frame (controller, recorder, computer players, the screen's order, hot
// keys) and its drawing half (screen, overlays, out-of-sync report, copy to video memory).
#include "kal/app/frame.h"

#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqiff.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/display/font.h"
#include "kal/app/game.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/app/netplay.h"
#include "kal/core/packet.h"
#include "kal/core/random.h"
#include "kal/core/recorder.h"
#include "kal/core/runend.h"
#include "kal/display/engine.h"
#include "kal/display/refresh.h"
#include "newmylib/gadgets.h"
#include "kal/smemory.h"
#include "platform/clock.h"
#include "platform/dos/files.h"
#include "platform/pc.h"
#include "render/trig.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "kal/display/drawhelp.h"
#include "kal/screens/ifcbase.h"
#include "kal/screens/planetside.h"
#include "kal/ceditor/compdev.h"
#include "kal/computer/computer.h"

XY oldMouseXY;

static bool shiftHeld() { return _lqKeyOn[KEY_LSHIFT] || _lqKeyOn[KEY_RSHIFT]; }
static bool altHeld() { return _lqKeyOn[KEY_LALT] || _lqKeyOn[KEY_RALT]; }

// Waits until the key is down (or up), presenting the unchanged picture at the frame rate so that
// the window stays alive and the keyboard handler runs. No timer ends it: only the host asking the
// program to quit (window closed, frame limit reached, a termination signal) does, or a host on
// which no key can come any more (headless, its scripted keys used up). True when the key came.
static bool waitForKey(UBYTE key, bool down) {
  while ((_lqKeyOn[key] != 0) != down && LqWindowsControl()) {
    if (!pc::keysCanArrive()) return false;
    pc::endFrame();
  }
  return (_lqKeyOn[key] != 0) == down;
}

// ---- Input ---------------------------------------------------------------------------------

// One button from its press latch and held state: a release and a new press between two frames
// report both.
static void mouseButton(UBYTE& latch, UBYTE held, ControllerBit pressed, ControllerBit released,
                        ControllerBit heldBit) {
  bool wasHeld = controller->Get(heldBit);
  if (latch) {
    latch = 0;
    controller->Set(released, wasHeld);
    controller->Set(pressed, true);
    controller->Set(heldBit, true);
  } else if (held) {
    controller->Set(released, false);
    controller->Set(pressed, false);
    controller->Set(heldBit, true);
  } else {
    controller->Set(pressed, false);
    controller->Set(released, wasHeld);
    controller->Set(heldBit, false);
  }
}

// One keypad button: pressed and released last one frame each.
static void keypadButton(UBYTE key, ControllerBit pressed) {
  ControllerBit released = ControllerBit(pressed + 1), heldBit = ControllerBit(pressed + 2);
  bool wasHeld = controller->Get(heldBit);
  if (_lqKeyOn[key]) {
    controller->Set(released, false);
    controller->Set(pressed, !wasHeld);
    controller->Set(heldBit, true);
  } else {
    controller->Set(pressed, false);
    controller->Set(released, wasHeld);
    controller->Set(heldBit, false);
  }
}

// The gadget check reads the frame's pointer and buttons as left (8) and right (16) masks.
static void MyGadgetsTakeInput(const ControllerInfo& c) {
  auto mask = [&](ControllerBit left, ControllerBit right) {
    return UBYTE((c.Get(left) ? UBYTE(MYGA_LEFT) : UBYTE(0)) | (c.Get(right) ? UBYTE(MYGA_RIGHT) : UBYTE(0)));
  };
  myGInput = MyGadgetInput{c.PointerX, c.PointerY, mask(CB_LEFT_PRESSED, CB_RIGHT_PRESSED),
                           mask(CB_LEFT_RELEASED, CB_RIGHT_RELEASED), mask(CB_LEFT_HELD, CB_RIGHT_HELD)};
}

void setup_controller() {
  if (runFlags.RecorderActive && recorder.IsPlayingBack()) recorder.Playback();

  UBYTE type = localPlayer < NO_PLAYERS ? kal.players[localPlayer].ControlType : 0;
  if (type == 2) {
    controller->PointerX = SWORD(_lqDisplay.MMouseX);
    controller->PointerY = SWORD(_lqDisplay.MMouseY);
    controller->PointerXClicked = SWORD(_lqDisplay.MouseX);
    controller->PointerYClicked = SWORD(_lqDisplay.MouseY);
    mouseButton(_lqDisplay.LeftButton, _lqDisplay.MLeftButton, CB_LEFT_PRESSED, CB_LEFT_RELEASED, CB_LEFT_HELD);
    mouseButton(_lqDisplay.RightButton, _lqDisplay.MRightButton, CB_RIGHT_PRESSED, CB_RIGHT_RELEASED,
                CB_RIGHT_HELD);
    mouseButton(_lqDisplay.MiddleButton, _lqDisplay.MMiddleButton, CB_MIDDLE_PRESSED, CB_MIDDLE_RELEASED,
                CB_MIDDLE_HELD);
  } else if (type == 1) {
    keypadButton(KEY_PAD8, CB_UP_PRESSED);
    keypadButton(KEY_PAD2, CB_DOWN_PRESSED);
    keypadButton(KEY_PAD4, CB_BLEFT_PRESSED);
    keypadButton(KEY_PAD6, CB_BRIGHT_PRESSED);
    keypadButton(KEY_PAD7, CB_ONE_PRESSED);
    keypadButton(KEY_PAD9, CB_TWO_PRESSED);
    keypadButton(KEY_PAD1, CB_THREE_PRESSED);
    keypadButton(KEY_PAD3, CB_FOUR_PRESSED);
  }
  _lqDisplay.LeftButton = 0;
  _lqDisplay.RightButton = 0;

  if (runFlags.RecorderActive && recorder.IsRecording()) recorder.Store();
  MyGadgetsTakeInput(*controller);
}

static void hotKeys() {
  switch (_lqInkey) {
    case KEY_P:
      if (shiftHeld()) {
        _lqInkey = 0;
        waitForKey(KEY_P, false);
      } else if (currentIFC && currentIFC->canPause) {
        // The pause itself travels as a packet, so every machine pauses on the same turn.
        IFCBase::SetPacket(PA_PAUSE);
        if (!runFlags.Paused) {
          snd.KillAllSounds();
          snd.Sound(localPlayer, config.InstalledFile("speech\\misc13.wav"), BSM_IMMEDIATE, 2, 0, 127, 100, 64);
        }
      }
      break;
    case KEY_Q:
      if (altHeld()) {
        std::printf("player #%d quit\n", int(localPlayer));
        std::fflush(stdout);
        packets[localPlayer].Action = shiftHeld() ? PA_QUIT_ALL : PA_QUIT;
      }
      break;
    case KEY_F1:
      MyGHelpOn = MyGHelpOn ? 0 : 1;
      break;
    case KEY_F4:
      if (ifcComputer.IsCurrent()) {
        if (ifcComputer.saveIFC) ifcComputer.NewInterface(*ifcComputer.saveIFC);
      } else if (currentIFC) {
        currentIFC->NewInterface(ifcComputer);
      }
      break;
    case KEY_PAD_MINUS:
      take_screenshot();
      break;
    default:
      break;
  }
}

void computer_players_update() {
  if (!control.Flags.Has(GF_GAME_START) || runFlags.Paused) return;
  for (SLONG i = 0; i < control.NoPlayers && i < NO_PLAYERS; ++i)
    if (kal.players[i].computer) computers[i].Update();
}

void control_game() {
  Packet& local = packets[localPlayer];
  local.Action = PA_NULL;
  local.X = local.Y = local.Z = local.A = local.B = 0;
  oldMouseXY = XY(controller->PointerX, controller->PointerY);
  setup_controller();
  if (runFlags.DebugKeyboard) LqKeyboard();

  computer_players_update();
  if (currentIFC) currentIFC->Update();
  netplay_update();  // scripted network play, when the host asks for it

  if (textEntry.IsActive())
    textEntry.EnterText();
  else
    hotKeys();
  _lqInkey = 0;
}

// ---- Screenshots ---------------------------------------------------------------------------

ULONG get_highest_file_no(const CBYTE* file_name, UBYTE num_pos) {
  ULONG highest = 0;
  pc::dos::FindData find;
  if (num_pos < 9) return 0;
  size_t at = size_t(num_pos - 9);
  for (int r = pc::dos::findFirst(file_name, 0, &find); r == 0; r = pc::dos::findNext(&find)) {
    if (std::strlen(find.name) <= at) continue;
    // Only the digits count: a name with a sign or no number is number 0. Read as a signed number
    // and compared unsigned, "KAL-99" would count past every real number and the next name would
    // no longer be a DOS name.
    ULONG n = 0;
    for (const char* c = find.name + at; *c >= '0' && *c <= '9'; ++c) n = n * 10u + ULONG(*c - '0');
    if (n > highest) highest = n;
  }
  pc::dos::findClose(&find);
  return highest;
}

CBYTE* MakeScreenShotName(CBYTE* output_name) {
  std::sprintf(output_name, "scrshots\\%-5s", "KAL");
  UBYTE pos = 9;
  while (pos < 14 && output_name[pos] != ' ') ++pos;
  std::strcpy(output_name + pos, "*.LBM");
  ULONG n = get_highest_file_no(output_name, pos);
  std::sprintf(output_name + pos, "%03u.LBM", unsigned(n + 1));
  return output_name;
}

UBYTE take_screenshot() {
  if (!_lqDisplay.WScreen) return 0;
  static TqIffPalette pal;
  const UBYTE* source = currentIFC && currentIFC->palette ? currentIFC->palette : palette;
  std::memset(&pal, 0, sizeof pal);
  if (source)
    for (int i = 0; i < 768; ++i) pal.Palette[i] = UBYTE(source[i] << 2);
  TqIff iff{};
  iff.Width = UWORD(_lqDisplay.GraphicsScreenWidth);
  iff.Height = UWORD(_lqDisplay.GraphicsScreenHeight);
  iff.Palette = &pal;
  iff.XAspect = 4;
  iff.YAspect = 5;
  CBYTE name[32];
  return LqIffSave(MakeScreenShotName(name), _lqDisplay.WScreen, &iff) == 1 ? 1 : 0;
}

// ---- Drawing -------------------------------------------------------------------------------

void format_status_line(CBYTE* out, ULONG size) {
  const Player& p = kal.players[localPlayer < NO_PLAYERS ? localPlayer : 0];
  const SLONG baseX = Engine.BaseX, baseY = Engine.BaseY, rocketReady = p.theShip.RocketReadyInTMinus();
  std::snprintf(out, size, "%cTurn=%d  (%d,%d) (T:%d) (#s=%d)(#p=%d)(%d/%d)", runFlags.TesterAutosave ? '*' : '-',
                int(control.Turn), int(baseX), int(baseY), int(p.techLevel), int(snd.NumRequests()),
                int(control.NoPlayers), int(rocketReady), int(p.theShip.rocketCounter));
}

void format_out_of_sync(CBYTE* out, ULONG size) {
  std::snprintf(out, size, "*******OUT OF SYNC******* Turn=%d (%d of %d)\n%d,%d,%d\n%d,%d,%d\n%d,%d,%d\n%d,%d,%d",
                int(control.Turn), int(localPlayer), int(control.NoPlayers), int(packets[0].seed),
                int(packets[0].turn), int(packets[0].rndCount), int(packets[1].seed), int(packets[1].turn),
                int(packets[1].rndCount), int(packets[2].seed), int(packets[2].turn), int(packets[2].rndCount),
                int(packets[3].seed), int(packets[3].turn), int(packets[3].rndCount));
}

void out_of_sync_report() {
  CBYTE text[320];
  format_out_of_sync(text, sizeof text);
  std::puts(text);
  std::fflush(stdout);
  // A copy of the status font, so that the font's own pens stay as they are.
  FontInfo alarm = font_info[0];
  alarm.PenColour = colour_lookup[7];
  alarm.OutlineColour = colour_lookup[0];
  const bool drawable = _lqDisplay.WScreen && alarm.SpaceSprite;
  if (drawable) DrawFont(&alarm, 0, 200, text);
  if (drawable) DrawFont(&alarm, 0, 290, "RND (bottom is most current)");
  for (UBYTE row = 0; row < RND_RING_SIZE; ++row) {
    UBYTE slot = UBYTE((debugIndex + row) & (RND_RING_SIZE - 1));
    std::snprintf(text, sizeof text, "line=%d file=%s turn=%d", int(debugLine[slot]),
                  debugFile[slot] ? debugFile[slot] : "", int(debugTurn[slot]));
    // Printed as it is drawn, without a line break of its own.
    std::fputs(text, stdout);
    std::fflush(stdout);
    if (drawable) DrawFont(&alarm, 0, 300 + 8 * row, text);
  }
  screenLock.NestUnlock();
  BlastScreens();
  screenLock.NestLock();
}

// The status line and the memory overlay are written in font 0 in its plain pens, whatever
// colours a screen left in it.
static void plainStatusPens() {
  font_info[0].PenColour = colour_lookup[1];
  font_info[0].OutlineColour = colour_lookup[0];
}

static void memoryOverlay() {
  plainStatusPens();
  CBYTE text[160];
  format_banner(text, sizeof text);
  draw_text(0, 0, 12, text);
  SLONG x = 2, y = 116;
  ULONG total = 0;
  for (mem_arena* a = &memory_arenas[0]; a && a->Size; a = a->Child) {
    if (a->Used) {
      std::snprintf(text, sizeof text, "%d", int(a->Size));
      draw_text(0, x, y, text);
      total += a->Size;
      y += 8;
      if (y >= 400) {
        y = 116;
        x += 100;
      }
    }
  }
  std::snprintf(text, sizeof text, "Total=%d", int(total));
  draw_text(0, x, y, text);
  SetRefreshZones(0, 0, 320, 300, 3);
}

// Blinks between two pen and outline pairs from turn to turn. The notice is always drawn in those
// pens: the title leaves font 2 clipping to the text window, and a font with that bit draws its
// glyphs' own pixel codes (1 and 2, nearly black on the map), so the text goes through a copy of
// the font without it, and the title's font stays as the title set it.
static void centredText(SLONG font, SLONG y, const CBYTE* text) {
  FontInfo& f = font_info[font];
  const bool odd = control.Turn & 1;
  f.PenColour = colour_lookup[odd ? 1 : 2];
  f.OutlineColour = colour_lookup[odd ? 0 : 5];
  FontInfo pens = f;
  pens.ControlFlags &= ~ULONG(FONT_CLIP);
  SLONG w = f.SpaceSprite ? FontStringWidth(&f, text) : 0;
  if (_lqDisplay.WScreen) DrawFont(&pens, _lqDisplay.GraphicsScreenWidth / 2 - w / 2, y, text);
  SetRefreshZones(_lqDisplay.GraphicsScreenWidth / 2 - w / 2, y, w, 32, 3);
}

bool won_text_shown() {
  return KalGame::WonHere() && ifcPls.IsCurrent();
}

static void copyToVideo() {
  if (_mouseDebug) {
    // The emulated low-resolution screen has no pointer of its own: it is drawn into the work
    // screen, and its cells are marked so that the restore passes take it out again.
    oldMouseXY = XY(SWORD(_lqDisplay.MMouseX), SWORD(_lqDisplay.MMouseY));
    if (_lqDisplay.MouseSprite) LqSpriteDraw(_lqDisplay.MMouseX, _lqDisplay.MMouseY, _lqDisplay.MouseSprite);
    SetRefreshZones(_lqDisplay.MMouseX, _lqDisplay.MMouseY, kRefreshCellSize, kRefreshCellSize, setRefreshTo);
    SwapScreensKal();
    LqMouseUpdatePosition();
  } else if (fullUpdate) {
    // The screens set and clear the flag; the refresh passes read it too.
    screenLock.NestUnlock();
    LqScreenSwap();
    screenLock.NestLock();
  } else {
    // Only the marked cells go to video memory, unless the screen asks for a whole copy.
    LqMousePlace();
    screenLock.NestUnlock();
    if (IFCBase::fullCopyToVRAM)
      BlastScreens();
    else
      RefreshToVRAM();
    screenLock.NestLock();
    LqMouseRemove();
  }
}

void draw_game() {
  if (screenLock.NestLock() != 1) return;
  IFCBase* screen = currentIFC;
  if (screen) {
    setup_vecs(_lqDisplay.WScreen, nullptr, _lqDisplay.GraphicsScreenWidth, _lqDisplay.GraphicsScreenWidth,
               _lqDisplay.GraphicsScreenHeight);
    // A screen whose palette is still to be set starts from black video memory.
    if (screen->paletteSetMode != IFCP_NOAUTOSET && !screen->paletteSet && !_mouseDebug) ZeroVRAM();
    screen->Draw();
    if (!textEntry.IsActive() && _lqKeyOn[KEY_V]) memoryOverlay();
    if (!runFlags.ScreenShots) {
      CBYTE text[120];
      format_status_line(text, sizeof text);
      plainStatusPens();
      draw_text(0, 0, 0, text);
      draw_text(0, 0, 8, control.Flags.Has(GF_CONQUEST) ? "CONQUEST" : "CUSTOM");
      SetRefreshZones(0, 0, 200, 8, 3);
    }
    // The notices come after the screen's own drawing, over whatever it put there: an open
    // requester in the middle of the map lies under them.
    if (runFlags.Paused && ifcPls.IsCurrent()) centredText(2, kMapNoticeY, strings[178] ? strings[178] : "");
    if (won_text_shown()) centredText(1, kMapNoticeY, strings[554] ? strings[554] : "");
    // A screen that asks for its palette at once gets it here, not only from its own code: the
    // lose screen's picture needs its own colours, whatever palette its video left behind.
    if (screen->paletteSetMode == IFCP_INSTANT && !screen->paletteSet && screen->palette) {
      screen->paletteSet = 1;
      LqPaletteSet(screen->palette);
    }
  }
  bool gameRuns = control.Flags.Has(GF_GAME_START);
  if (gameRuns && runFlags.OutOfSync && runFlags.Network) out_of_sync_report();
  copyToVideo();
  if (screen && screen->paletteSetMode == IFCP_FADE && !screen->paletteSet && screen->palette) {
    screen->paletteSet = 1;
    LqPaletteFade(screen->palette, 16, Lq_PALETTE_FADE_CLOSED);
  }
  if (runFlags.OutOfSync && !runFlags.AlreadyOutOfSync && gameRuns) {
    // Every machine finds the same differing packets on the same turn, so every one stops here.
    // Without a keyboard nobody can acknowledge the report: the run ends, naming the turn.
    if (!waitForKey(KEY_ENTER, true) && !pc::keysCanArrive()) {
      CBYTE why[64];
      std::snprintf(why, sizeof why, "NETWORK GAME ENDED: OUT OF SYNC AT TURN %d", int(control.Turn));
      runFlags.AlreadyOutOfSync = 1;
      control.Flags.Clear(GF_GAME_START);
      end_run(RUN_END_OUT_OF_SYNC, why);
      screenLock.NestUnlock();
      return;
    }
    // The game stays lost for the rest of the run, whatever the screens do next.
    note_run_failure(RUN_END_OUT_OF_SYNC, nullptr);
    runFlags.AlreadyOutOfSync = 1;
    control.Flags.Clear(GF_GAME_START);
    std::printf("Restarting game loop");
    std::fflush(stdout);
  }
  screenLock.NestUnlock();
}
