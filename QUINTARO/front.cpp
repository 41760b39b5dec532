// The menu framework: controls in a window's list, processed against the pointer and the last key,
// and drawn as boxes with their texts and bars.
#include "QUINTARO/front.h"

#include <algorithm>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqtext.h"

Front front;

const CBYTE* const front_text_list[kFrontTexts] = {
    "DEFAULT", "NEW\nGAME", "LOAD\nGAME", "LOAD\n", "SAVE\nGAME", "SAVE\n", "MULTI\nPLAYER", "JOIN\nGAME",
    "QUIT TO\nSYSTEM", "QUIT TO SYSTEM", "RESUME\nGAME", "ABORT\nGAME", "START\nGAME", "SOUND\nOPTIONS",
    "OPTIONS", "CANCEL", "DISCONNECT", "OK", "OK", "FILE EMPTY", "PLAYER NAME", "TRIBE AND COLOR", "TRIBE1",
    "TRIBE2", "TRIBE3", "TRIBE4", "COLOR1", "COLOR2", "COLOR3", "COLOR4", "LEVEL", "SOUND FX", "MUSIC"};

namespace {

UBYTE colour(UBYTE r, UBYTE g, UBYTE b) {
  return _lqDisplay.Palette ? UBYTE(LqPaletteFindColour(_lqDisplay.Palette, r, g, b)) : 0;
}

bool inside(const FrontBox& b, SLONG x, SLONG y) {
  const SLONG ox = b.Owner ? b.Owner->X : 0, oy = b.Owner ? b.Owner->Y : 0;
  return x >= ox + b.X && x < ox + b.X + b.XSize && y >= oy + b.Y && y < oy + b.Y + b.YSize;
}

void controlColours(FrontBox& b) {
  b.Color = colour(32, 32, 0);
  b.OverColor = colour(48, 48, 0);
  b.SelectedColor = colour(63, 63, 0);
  b.LockedColor = colour(0, 63, 63);
}

}  // namespace

// ---- Boxes -------------------------------------------------------------------------------

SLONG FrontBox::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) {
  Color = colour(32, 32, 32);
  OverColor = colour(48, 48, 48);
  SelectedColor = colour(63, 63, 63);
  LockedColor = colour(63, 63, 0);
  Over = Selected = Locked = 0;
  X = x;
  Y = y;
  XSize = width;
  YSize = height;
  X2 = x + width;
  Y2 = y + height;
  if (window) window->Append(this);
  return 1;
}

SLONG FrontBox::Process() {
  Over = Clickable && inside(*this, _lqDisplay.MMouseX, _lqDisplay.MMouseY);
  if (Clickable && _lqDisplay.LeftButton && inside(*this, _lqDisplay.MouseX, _lqDisplay.MouseY)) Selected = 1;
  return 1;
}

UBYTE FrontBox::StateColour() const { return Locked ? LockedColor : Selected ? SelectedColor : Over ? OverColor : Color; }

void FrontBox::Acted() {
  Selected = 0;
  _lqDisplay.LeftButton = 0;
}

SLONG FrontBox::Draw() {
  const SLONG ox = Owner ? Owner->X : 0, oy = Owner ? Owner->Y : 0;
  LqScreenSetGraphicsWindow(ox + X, oy + Y, ULONG(std::max<SLONG>(XSize, 0)), ULONG(std::max<SLONG>(YSize, 0)));
  LqDrawBox(0, 0, ULONG(std::max<SLONG>(XSize, 0)), ULONG(std::max<SLONG>(YSize, 0)), Owner ? Owner->Color : 0);
  return 1;
}

SLONG FrontText::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) {
  FrontBox::Initialise(window, x, y, width, height);
  Type = FRONT_TOOL_TYPE_TEXT;
  controlColours(*this);
  Text = text;
  XCentre = YCentre = 1;
  FontNumber = 1;
  Brightness = 32;
  BrightnessAdd = 1;
  return 1;
}

SLONG FrontText::Draw() {
  FrontBox::Draw();
  if (Brightness += BrightnessAdd; Brightness > 52 || Brightness < 12) BrightnessAdd = SBYTE(-BrightnessAdd);
  if (!Text) return 1;
  const SLONG ox = Owner ? Owner->X : 0, oy = Owner ? Owner->Y : 0;
  LqTextSetWindow(ox + X + 3, oy + Y + 3, ULONG(std::max<SLONG>(XSize - 6, 0)), ULONG(std::max<SLONG>(YSize - 6, 0)));
  const UWORD saved = _lqDisplay.DrawFlags;
  _lqDisplay.DrawFlags = XCentre ? Lq_DRAW_TEXT_CENTRE : XLeft ? Lq_DRAW_TEXT_LEFT : Lq_DRAW_TEXT_RIGHT;
  _lqDisplay.DrawColour = StateColour();
  LqTextDraw(0, YCentre ? (YSize - 6 - LqTextStringHeight(Text)) / 2 : 0, Text);
  _lqDisplay.DrawFlags = saved;
  return 1;
}

SLONG FrontIcon::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) {
  FrontText::Initialise(window, x, y, width, height, text);
  Type = FRONT_TOOL_TYPE_ICON;
  Clickable = 1;
  FontNumber = 0;
  NewWindow = nullptr;
  return 1;
}

SLONG FrontIcon::Process() {
  FrontBox::Process();
  if (!Selected) return 1;
  Acted();
  FrontWindow* current = front.CurrentWindow;
  if (Cancel && current && current->CancelWindow) {
    current->CancelWindow->Initialise();
  } else if (NewWindow) {
    NewWindow->CancelWindow = current;
    NewWindow->Initialise();
  } else if (QuitToDos) {
    front.QuitToDos = 1;
  } else {
    front.Quit = 1;
  }
  return 1;
}

SLONG FrontLocalIcon::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) {
  FrontText::Initialise(window, x, y, width, height, text);
  Type = FRONT_TOOL_TYPE_LOCAL_ICON;
  Clickable = 1;
  return 1;
}

SLONG FrontLocalIcon::Process() {
  FrontBox::Process();
  if (Selected) {
    if (Number) *Number = NumberEqual;
    Acted();
  }
  return 1;
}

SLONG FrontToggle::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) {
  FrontBox::Initialise(window, x, y, width, height);
  Type = FRONT_TOOL_TYPE_TOGGLE;
  controlColours(*this);
  Clickable = 1;
  return 1;
}

SLONG FrontToggle::Process() {
  FrontBox::Process();
  if (Selected) {
    if (Number) *Number ^= 1;
    Acted();
  }
  return 1;
}

SLONG FrontSliderVariable::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) {
  FrontBox::Initialise(window, x, y, width, height);
  Type = FRONT_TOOL_TYPE_SLIDER_VARIABLE;
  controlColours(*this);
  Clickable = 1;
  return 1;
}

SLONG FrontSliderVariable::Process() {
  FrontBox::Process();
  if (!Selected) return 1;
  if (!_lqDisplay.MLeftButton) {
    Acted();
    return 1;
  }
  if (!Number) return 1;
  const SLONG ox = Owner ? Owner->X : 0;
  // A slider with no width has no position to take a value from: it keeps its value.
  if (XSize <= 0) return 1;
  const int64_t v = int64_t(Maximum - Minimum) * (_lqDisplay.MMouseX - ox - X) / XSize;
  *Number = SLONG(std::clamp<int64_t>(v, std::min(Minimum, Maximum), std::max(Minimum, Maximum)));
  return 1;
}

SLONG FrontSliderVariable::BarWidth() const {
  // No range: the bar is empty rather than divided by nothing.
  if (!Number || Maximum == Minimum || XSize < 2) return 0;
  const int64_t w = int64_t(XSize - 2) * (*Number - Minimum) / (Maximum - Minimum);
  return SLONG(std::clamp<int64_t>(w, 0, XSize - 2));
}

SLONG FrontSliderVariable::Draw() {
  FrontBox::Draw();
  const SLONG w = BarWidth();
  if (w > 0) LqDrawBox(1, 1, ULONG(w), ULONG(std::max<SLONG>(YSize - 2, 0)), StateColour());
  return 1;
}

SLONG FrontInputString::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height,
                                   const CBYTE* text) {
  FrontText::Initialise(window, x, y, width, height, text ? text : InputString);
  Type = FRONT_TOOL_TYPE_INPUT_STRING;
  Clickable = 1;
  MaximumNumberOfCharacters = 20;
  return 1;
}

SLONG FrontInputString::Process() {
  FrontBox::Process();
  if (!Selected) return 1;
  CBYTE* s = const_cast<CBYTE*>(Text ? Text : InputString);
  const SLONG cap = std::min<SLONG>(MaximumNumberOfCharacters, 255);
  if (!BackupStringFlag) {
    std::memcpy(BackupInputString, s, std::min<size_t>(std::strlen(s) + 1, sizeof BackupInputString));
    BackupInputString[sizeof BackupInputString - 1] = 0;
    BackupEditPosition = EditPosition = SWORD(std::strlen(s));
    BackupStringFlag = 1;
  }
  const SLONG len = SLONG(std::strlen(s));
  EditPosition = SWORD(std::clamp<SLONG>(EditPosition, 0, len));
  const UBYTE k = _lqInkey;
  auto endEditing = [&] {
    BackupStringFlag = 0;
    Acted();
  };
  switch (k) {
    case 0: return 1;
    case 1:
      std::strcpy(s, BackupInputString);
      EditPosition = BackupEditPosition;
      endEditing();
      break;
    case 28: endEditing(); break;
    case 14:
      if (EditPosition > 0) std::memmove(s + EditPosition - 1, s + EditPosition, size_t(len - EditPosition + 1)), --EditPosition;
      break;
    case 211:
      if (EditPosition < len) std::memmove(s + EditPosition, s + EditPosition + 1, size_t(len - EditPosition));
      break;
    case 203: EditPosition = SWORD(std::max(EditPosition - 1, 0)); break;
    case 205: EditPosition = SWORD(std::min<SLONG>(EditPosition + 1, len)); break;
    case 15:
    case 200:
    case 208: break;
    default:
      if (k < 128 && len < cap) {
        const CBYTE c = CBYTE((_lqKeyOn[42] || _lqKeyOn[54]) ? _lqInkeyToAsciiShift[k] : _lqInkeyToAscii[k]);
        if (c) {
          std::memmove(s + EditPosition + 1, s + EditPosition, size_t(len - EditPosition + 1));
          s[EditPosition++] = c;
        }
      }
  }
  _lqInkey = 0;
  return 1;
}

// ---- Windows -----------------------------------------------------------------------------

void FrontWindow::Append(FrontBox* box) {
  box->Owner = this;
  box->NextBox = nullptr;
  box->EndOfList = 1;
  if (!Box) {
    Box = box;
    return;
  }
  FrontBox* last = Box;
  while (!last->EndOfList && last->NextBox) last = last->NextBox;
  last->EndOfList = 0;
  last->NextBox = box;
}

SLONG FrontWindow::Initialise() {
  front.LastWindow = front.CurrentWindow;
  front.CurrentWindow = this;
  front.StartUpCount = 32;
  Box = nullptr;
  SelectedBox = nullptr;
  X = Y = 0;
  XSize = YSize = 256;
  Color = 0;
  return 1;
}

SLONG FrontWindow::Process() {
  for (FrontBox* b = Box; b; b = b->EndOfList ? nullptr : b->NextBox) b->Process();
  return 1;
}

SLONG FrontWindow::Draw() {
  LqScreenSetGraphicsWindow(X, Y, ULONG(XSize), ULONG(YSize));
  LqTextSetWindow(X + 3, Y + 3, ULONG(std::max<SLONG>(XSize - 6, 0)), ULONG(std::max<SLONG>(YSize - 6, 0)));
  _lqDisplay.DrawFlags = Lq_DRAW_GLASS;
  for (FrontBox* b = Box; b; b = b->EndOfList ? nullptr : b->NextBox) b->Draw();
  _lqDisplay.DrawFlags = 0;
  return 1;
}

SLONG FrontMainMenu::Initialise() {
  FrontWindow::Initialise();
  XSize = 640;
  YSize = 480;
  const CBYTE* const names[4] = {"NEW\nGAME", "LOAD\nGAME", "MULTI\nPLAYER", "QUIT TO\nSYSTEM"};
  for (SLONG i = 0; i < 4; ++i) Icon[i].Initialise(this, 88 + 120 * i, 360, 104, 56, names[i]);
  Icon[1].NewWindow = &front.LoadGame;
  Icon[2].NewWindow = &front.Network;
  Icon[3].QuitToDos = 1;
  Icon[4].Initialise(this, 328, 300, 104, 56, "OPTIONS");
  Icon[4].NewWindow = &front.Options;
  return 1;
}

namespace {

// The five file slots of the load and save windows, and their two buttons.
void fileWindow(FrontWindow& w, const CBYTE* action) {
  w.XSize = 640;
  w.YSize = 480;
  w.Icon[0].Initialise(&w, 88, 360, 104, 56, "CANCEL");
  w.Icon[0].Cancel = 1;
  w.Icon[1].Initialise(&w, 448, 360, 104, 56, action);
  w.Icon[1].Cancel = 1;
  for (SLONG k = 0; k < 5; ++k) {
    w.LocalIcon[k].Initialise(&w, 88, 96 + 40 * k, 256, 32, "FILE EMPTY");
    w.LocalIcon[k].Number = &front.FileIndex;
    w.LocalIcon[k].NumberEqual = k;
  }
}

}  // namespace

SLONG FrontLoadGame::Initialise() {
  FrontWindow::Initialise();
  fileWindow(*this, "LOAD\nGAME");
  Text[0].Initialise(this, 312, 304, 256, 32, "");
  return 1;
}

SLONG FrontSaveGame::Initialise() {
  FrontWindow::Initialise();
  fileWindow(*this, "SAVE\nGAME");
  Input[0].Initialise(this, 312, 304, 256, 32, nullptr);
  return 1;
}

SLONG FrontNetwork::Initialise() {
  FrontWindow::Initialise();
  XSize = 640;
  YSize = 480;
  Icon[0].Initialise(this, 88, 360, 104, 56, "CANCEL");
  Icon[0].Cancel = 1;
  Icon[1].Initialise(this, 328, 360, 104, 56, "JOIN\nGAME");
  Icon[1].NewWindow = &front.NetworkJoin;
  Icon[2].Initialise(this, 448, 360, 104, 56, "NEW\nGAME");
  Icon[2].NewWindow = &front.NetworkNew;
  Text[0].Initialise(this, 88, 72, 224, 24, "PLAYER NAME");
  Input[0].Initialise(this, 88, 96, 224, 32, front.PlayerName);
  Input[0].MaximumNumberOfCharacters = 47;
  Text[1].Initialise(this, 384, 72, 224, 24, "TRIBE AND COLOR");
  static const CBYTE* const tribes[4] = {"TRIBE1", "TRIBE2", "TRIBE3", "TRIBE4"};
  static const CBYTE* const colours[4] = {"COLOR1", "COLOR2", "COLOR3", "COLOR4"};
  const SLONG xs[4] = {328, 384, 440, 496};
  for (SLONG k = 0; k < 4; ++k) {
    LocalIcon[k].Initialise(this, xs[k], 96, 56, 32, tribes[k]);
    LocalIcon[k].Number = &front.Race;
    LocalIcon[k].NumberEqual = k;
    LocalIcon[4 + k].Initialise(this, xs[k], 136, 56, 32, colours[k]);
    LocalIcon[4 + k].Number = &front.RaceColor;
    LocalIcon[4 + k].NumberEqual = k;
  }
  const SLONG sx[4] = {88, 88, 328, 328}, sy[4] = {176, 288, 176, 288};
  for (SLONG k = 0; k < 4; ++k) {
    LocalIcon[8 + k].Initialise(this, sx[k], sy[k], 224, 32, front.Session[k].Name);
    LocalIcon[8 + k].Number = &front.NetworkGame;
    LocalIcon[8 + k].NumberEqual = 1;
    for (SLONG p = 0; p < 4; ++p)
      Text[2 + 4 * k + p].Initialise(this, sx[k] + (p & 1) * 112, sy[k] + 36 + (p / 2) * 16, 104, 16,
                                     front.Session[k].PlayerName[p]);
  }
  return 1;
}

SLONG FrontNetworkNew::Initialise() {
  FrontWindow::Initialise();
  XSize = 640;
  YSize = 480;
  Icon[0].Initialise(this, 88, 360, 104, 56, "CANCEL");
  Icon[0].Cancel = 1;
  Icon[1].Initialise(this, 448, 360, 104, 56, "START\nGAME");
  for (SLONG k = 0; k < 4; ++k) Text[k].Initialise(this, 328, 96 + 40 * k, 224, 32, "PLAYER NAME");
  for (SLONG k = 0; k < 5; ++k) Text[4 + k].Initialise(this, 328, 256 + 16 * k, 208, 16, "LEVEL");
  return 1;
}

SLONG FrontOptions::Initialise() {
  FrontWindow::Initialise();
  XSize = 640;
  YSize = 480;
  Icon[0].Initialise(this, 88, 360, 104, 56, "RESUME\nGAME");
  Icon[1].Initialise(this, 448, 360, 104, 56, "SOUND\nOPTIONS");
  Icon[1].NewWindow = &front.SoundOptions;
  Icon[2].Initialise(this, 88, 308, 224, 32, "QUIT TO SYSTEM");
  Icon[2].QuitToDos = 1;
  Icon[3].Initialise(this, 208, 360, 104, 56, "LOAD\nGAME");
  Icon[3].NewWindow = &front.LoadGame;
  Icon[4].Initialise(this, 328, 360, 104, 56, "SAVE\nGAME");
  Icon[4].NewWindow = &front.SaveGame;
  return 1;
}

SLONG FrontSoundOptions::Initialise() {
  FrontWindow::Initialise();
  XSize = 640;
  YSize = 480;
  Icon[0].Initialise(this, 448, 360, 104, 56, "OK");
  Icon[0].Cancel = 1;
  Text[0].Initialise(this, 360, 200, 232, 32, "SOUND FX");
  Toggle[0].Initialise(this, 328, 200, 32, 32);
  Toggle[0].Number = &front.SoundActive;
  Slider[0].Initialise(this, 328, 240, 256, 16);
  Slider[0].Number = &front.SoundVolume;
  Slider[0].Minimum = 0;
  Slider[0].Maximum = 127;
  Text[1].Initialise(this, 360, 280, 232, 32, "MUSIC");
  Toggle[1].Initialise(this, 328, 280, 32, 32);
  Toggle[1].Number = &front.MusicActive;
  Slider[1].Initialise(this, 328, 320, 256, 16);
  Slider[1].Number = &front.MusicVolume;
  Slider[1].Minimum = 0;
  Slider[1].Maximum = 127;
  return 1;
}

// ---- Front -------------------------------------------------------------------------------

SLONG Front::Initialise() {
  Quit = QuitToDos = 0;
  if (!CurrentWindow) CurrentWindow = &MainMenu;
  return CurrentWindow->Initialise();
}

SLONG Front::Process() {
  if (CurrentWindow) CurrentWindow->Process();
  // A held button without a new press is let go after three frames.
  if (_lqDisplay.LeftButton && !_lqDisplay.MLeftButton && ++LeftButtonCount > 3) _lqDisplay.LeftButton = 0, LeftButtonCount = 0;
  if (Quit) return FRONT_TASK_BACK_TO_YOU;
  if (QuitToDos) return FRONT_TASK_QUIT_TO_DOS;
  return FRONT_TASK_ACTIVE;
}

SLONG Front::Draw() { return CurrentWindow ? CurrentWindow->Draw() : 1; }
