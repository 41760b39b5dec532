// The menu framework: controls in a window's list, processed against the pointer and the last key,
// and drawn as boxes with their texts and bars.
#include "QUINTARO/front.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqdraw.h"
#include "LIBRARY7/GENERAL/lqtext.h"
#include "QUINTARO/qlibrary.h"
#include "kal/smemory.h"

// The program's one front end object. The load table below stores the addresses of its font and
// sprite fields, and every control reaches shared state through it: the current window, the chosen
// file slot, and the sound settings.
Front front;

// Fonts 0 and 2 and the sprites; font 1, a text's default, is not loaded.
TqLoadFiles front_load_files[] = {
    {"data/font0-0.dat", (void**)&front.Font[0].Data, nullptr, 0, 0, 0},
    {"data/font0-0.tab", (void**)&front.Font[0].Start, (void**)&front.Font[0].End, 0, 0, 0},
    {"data/font0-2.dat", (void**)&front.Font[2].Data, nullptr, 0, 0, 0},
    {"data/font0-2.tab", (void**)&front.Font[2].Start, (void**)&front.Font[2].End, 0, 0, 0},
    {"data/spr0-0.dat", (void**)&front.TqSprite_[0].Data, nullptr, 0, 0, 0},
    {"data/spr0-0.tab", (void**)&front.TqSprite_[0].Start, (void**)&front.TqSprite_[0].End, 0, 0, 0},
    {"!", nullptr, nullptr, 0, 0, 0},
};

// Indexed by FrontTextIndex: 33 entries, from DEFAULT at 0 to MUSIC at 32. A "\n" splits a label
// over two lines in the icon boxes. The windows below pass equal literals rather than indexing
// this table.
const CBYTE* const front_text_list[kFrontTexts] = {
    "DEFAULT", "NEW\nGAME", "LOAD\nGAME", "LOAD\n", "SAVE\nGAME", "SAVE\n", "MULTI\nPLAYER", "JOIN\nGAME",
    "QUIT TO\nSYSTEM", "QUIT TO SYSTEM", "RESUME\nGAME", "ABORT\nGAME", "START\nGAME", "SOUND\nOPTIONS",
    "OPTIONS", "CANCEL", "DISCONNECT", "OK", "OK", "FILE EMPTY", "PLAYER NAME", "TRIBE AND COLOR", "TRIBE1",
    "TRIBE2", "TRIBE3", "TRIBE4", "COLOR1", "COLOR2", "COLOR3", "COLOR4", "LEVEL", "SOUND FX", "MUSIC"};

namespace {

// The nearest colour of the palette set on the display (6-bit components).
UBYTE colour(UBYTE r, UBYTE g, UBYTE b) {
  // Reads the whole 256-entry RGB palette on each call. A control's colours are therefore matched
  // against the palette on the display when it is initialised, and a later palette change does not
  // re-pick them.
  UBYTE palette[768];
  LqPaletteGet(palette);
  return UBYTE(LqPaletteFindColour(palette, r, g, b));
}

bool inside(const FrontBox& b, SLONG x, SLONG y) {
  // A box's X and Y are relative to its owning window, so the window's corner is added first. The
  // test is half-open: a box at X 88 with XSize 104 in a window at 0 takes x from 88 to 191, but
  // not 192.
  const SLONG ox = b.Owner ? b.Owner->X : 0, oy = b.Owner ? b.Owner->Y : 0;
  return x >= ox + b.X && x < ox + b.X + b.XSize && y >= oy + b.Y && y < oy + b.Y + b.YSize;
}

// Sets DrawFlags for a scope and puts the caller's back at its end.
struct DrawFlagsScope {
  // The default member initialiser runs before the constructor body, so the caller's flags are
  // saved before they are overwritten. The destructor puts them back on every return path.
  UWORD saved = _lqDisplay.DrawFlags;
  explicit DrawFlagsScope(UWORD flags) { _lqDisplay.DrawFlags = flags; }
  ~DrawFlagsScope() { _lqDisplay.DrawFlags = saved; }
};

// Entry n of a loaded bank, or null when the bank is not loaded or has no such entry.
TqSprite* bankEntry(const SpritePointers& bank, SLONG n) {
  // End - Start counts the entries of a bank, so n must be below that count. A bank that was never
  // loaded, or was emptied by Remove, has null pointers and yields null.
  if (!bank.Start || !bank.End || n < 0 || n >= bank.End - bank.Start) return nullptr;
  return bank.Start + n;
}

// Makes font n of the front end the text font (none when it is not loaded).
void useFont(SLONG n) {
  // Font 1, a text's default, has null pointers because nothing loads it. It therefore reaches the
  // library the same way an out-of-range number does.
  if (n >= 0 && n < 10) LqTextSetFont(front.Font[n].Start, front.Font[n].End);
  else LqTextSetFont(nullptr, nullptr);
}

// Sizes inset by a margin can go negative. For example, XSize 4 less 6 gives -2, which becomes 0
// here instead of wrapping to a huge ULONG.
ULONG extent(SLONG v) { return ULONG(std::max<SLONG>(v, 0)); }

void controlColours(FrontBox& b) {
  // Dark, mid and full yellow for plain, pointed-at and selected states, and cyan for locked.
  // Components are 6-bit, so 63 is full intensity.
  b.Color = colour(32, 32, 0);
  b.OverColor = colour(48, 48, 0);
  b.SelectedColor = colour(63, 63, 0);
  b.LockedColor = colour(0, 63, 63);
}

}  // namespace

// ---- Boxes -------------------------------------------------------------------------------

SLONG FrontBox::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) {
  // The default ramp is mid, light and white grey, with yellow when locked. Clickable and Type are
  // not touched here, so each control's own Initialise sets them after this call.
  Color = colour(32, 32, 32);
  OverColor = colour(48, 48, 48);
  SelectedColor = colour(63, 63, 63);
  LockedColor = colour(63, 63, 0);
  Over = Selected = Locked = 0;
  X = x;
  Y = y;
  XSize = width;
  YSize = height;
  // X2 and Y2 are exclusive ends: a box at 88 with width 104 ends at 192.
  X2 = x + width;
  Y2 = y + height;
  // Append also sets Owner. Without a window, Owner keeps whatever it held before.
  if (window) window->Append(this);
  return 1;
}

SLONG FrontBox::Process() {
  // Over follows the current pointer (MMouseX/MMouseY). The press test uses MouseX/MouseY with
  // LeftButton. Selected is only ever set here; it stays set across frames until the control calls
  // Acted, which is what lets sliders keep dragging.
  Over = Clickable && inside(*this, _lqDisplay.MMouseX, _lqDisplay.MMouseY);
  if (Clickable && _lqDisplay.LeftButton && inside(*this, _lqDisplay.MouseX, _lqDisplay.MouseY)) Selected = 1;
  return 1;
}

// Locked outranks Selected, which outranks Over.
UBYTE FrontBox::StateColour() const { return Locked ? LockedColor : Selected ? SelectedColor : Over ? OverColor : Color; }

void FrontBox::Acted() {
  Selected = 0;
  // Clearing LeftButton as well keeps the same press from selecting a box later in the list, or
  // the same box again on the next frame.
  _lqDisplay.LeftButton = 0;
}

SLONG FrontBox::ScreenX() const { return (Owner ? Owner->X : 0) + X; }
SLONG FrontBox::ScreenY() const { return (Owner ? Owner->Y : 0) + Y; }

SLONG FrontBox::SetGFXWindow() { return LqScreenSetGraphicsWindow(ScreenX(), ScreenY(), extent(XSize), extent(YSize)); }

SLONG FrontBox::SetTXTWindow() {
  // The text window is inset 3 pixels on each side. A 104 x 56 icon gets a 98 x 50 text window.
  return LqTextSetWindow(ScreenX() + 3, ScreenY() + 3, extent(XSize - 6), extent(YSize - 6));
}

SLONG FrontBox::Draw() {
  // The graphics window is set even when nothing is drawn, because every subclass draws in
  // box-relative coordinates after calling this.
  SetGFXWindow();
  // FrontWindow::Draw sets Lq_DRAW_GLASS before each box, so the panel fill below is ghosted over
  // the backdrop. A box drawn with other flags only sets its window.
  if (!(_lqDisplay.DrawFlags & Lq_DRAW_GLASS)) return 1;
  // A shaded panel in the window's colour with a white line one pixel inside its edge.
  LqDrawBox(0, 0, extent(XSize), extent(YSize), Owner ? Owner->Color : 0);
  // The outline flag is added for the inner white frame only; the scope restores the glass flags
  // when Draw returns.
  DrawFlagsScope outline(Lq_DRAW_OUTLINE | Lq_DRAW_GLASS);
  if (XSize > 2 && YSize > 2) LqDrawBox(1, 1, ULONG(XSize - 2), ULONG(YSize - 2), colour(63, 63, 63));
  return 1;
}

SLONG FrontText::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) {
  FrontBox::Initialise(window, x, y, width, height);
  Type = FRONT_TOOL_TYPE_TEXT;
  controlColours(*this);
  Text = text;
  XCentre = YCentre = 1;
  // Font 1 is not loaded by Setup, and Brightness 32 with a step of 1 starts the pulse in the
  // middle of its range.
  FontNumber = 1;
  Brightness = 32;
  BrightnessAdd = 1;
  return 1;
}

SLONG FrontText::TextTop() const {
  // The room is the box height less the 6 pixels of text-window inset, less the text's height. For
  // YSize 56 and a 20-pixel text, room is 30, so a centred text starts at 15. YCentre is tested
  // before YBottom; otherwise the text starts at the top.
  const SLONG room = YSize - 6 - LqTextStringHeight(Text);
  return YCentre ? room / 2 : YBottom ? room : 0;
}

SLONG FrontText::TextLeft(const CBYTE* line) const {
  const SLONG room = XSize - 6 - LqTextStringWidth(line);
  // XCentre is tested before XLeft, and anything else right-aligns. XRight itself is not
  // consulted.
  return XCentre ? room / 2 : XLeft ? 0 : room;
}

SLONG FrontText::Draw() {
  FrontBox::Draw();
  // The text pulses between fade levels 12 and 52.
  Brightness = UBYTE(Brightness + BrightnessAdd);
  // The step is applied before the tests, so the value turns at 53 and at 11. Starting at 32, it
  // rises to 53, falls to 11, and rises again.
  if (Brightness > 52) BrightnessAdd = SBYTE(-std::abs(BrightnessAdd));
  if (Brightness < 12) BrightnessAdd = SBYTE(std::abs(BrightnessAdd));
  // A nonzero SpriteNumber replaces the text entirely, so sprite 0 cannot be shown this way. A
  // sprite missing from the bank leaves only the box.
  if (SpriteNumber) {
    if (TqSprite* s = bankEntry(front.TqSprite_[0], SpriteNumber)) {
      DrawFlagsScope plain(0);
      // Flags 0 draws the sprite solid rather than ghosted. Coordinates are relative to the box's
      // graphics window set by FrontBox::Draw.
      LqSpriteDraw((XSize - s->SWidth) / 2, (YSize - s->SHeight) / 2, s);
    }
    return 1;
  }
  if (!Text) return 1;
  SetTXTWindow();
  useFont(FontNumber);
  // The text's alignment flags replace the glass flag only for this text; the scope puts the glass
  // flag back before the next box is drawn.
  DrawFlagsScope align(XCentre ? Lq_DRAW_TEXT_CENTRE : XLeft ? Lq_DRAW_TEXT_LEFT : Lq_DRAW_TEXT_RIGHT);
  _lqDisplay.DrawColour = StateColour();
  // The text is drawn at x 0 because alignment comes from the flags. Brightness is clamped to the
  // last fade row, so a value past the table stays in range.
  LqTextDrawRemap(0, TextTop(), Text, _fade_table[std::min<SLONG>(Brightness, kFadeLevels - 1)]);
  return 1;
}

namespace {

// A text of the given kind with nothing chosen in it (a title, a text list).
template <class T>
SLONG initialiseChoosingText(T& t, FrontToolType type, FrontWindow* window, SLONG x, SLONG y, SLONG width,
                             SLONG height, const CBYTE* text) {
  // The qualified call is not virtual. An unqualified t.Initialise would call T's own override and
  // recurse without end.
  t.FrontText::Initialise(window, x, y, width, height, text);
  t.Type = type;
  // This is T's own SLONG Selected, the chosen entry, which hides the box's Selected bit. The bit
  // was already cleared by FrontBox::Initialise.
  t.Selected = 0;
  return 1;
}

}  // namespace

SLONG FrontTitle::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) {
  return initialiseChoosingText(*this, FRONT_TOOL_TYPE_TITLE, window, x, y, width, height, text);
}

SLONG FrontTextList::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) {
  return initialiseChoosingText(*this, FRONT_TOOL_TYPE_TEXT_LIST, window, x, y, width, height, text);
}

SLONG FrontIcon::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) {
  FrontText::Initialise(window, x, y, width, height, text);
  // Cancel and QuitToDos are not reset here, so a window sets them after each Initialise.
  // NewWindow is cleared, so each window open rebuilds its links.
  Type = FRONT_TOOL_TYPE_ICON;
  Clickable = 1;
  FontNumber = 0;
  NewWindow = nullptr;
  return 1;
}

SLONG FrontIcon::Process() {
  FrontBox::Process();
  if (!Selected) return 1;
  // Acted runs before any window switch, so the controls of the window opened next do not see this
  // press.
  Acted();
  FrontWindow* current = front.CurrentWindow;
  // Cancel only returns when the current window has a CancelWindow. Otherwise it falls through to
  // NewWindow, QuitToDos, and finally Quit. An icon with no link, such as "START GAME", ends the
  // front end's turn through Quit.
  if (Cancel && current && current->CancelWindow) {
    current->CancelWindow->Initialise();
  } else if (NewWindow) {
    // The window being left becomes the new one's way back. For example, LoadGame opened from
    // Options cancels back to Options.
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
    // Icons that share one variable act as radio buttons. Clicking one of the five file slots
    // writes its NumberEqual, 0 to 4, into front.FileIndex.
    if (Number) *Number = NumberEqual;
    Acted();
  }
  return 1;
}

SLONG FrontLocalIcon::Draw() {
  FrontText::Draw();
  // Without a variable, an icon is never ghosted. Every icon whose NumberEqual differs from the
  // variable's value is drawn darkened.
  if (!Number || *Number == NumberEqual) return 1;
  SetGFXWindow();
  DrawFlagsScope ghost(Lq_DRAW_GLASS);
  LqDrawBox(0, 0, extent(XSize), extent(YSize), colour(0, 0, 0));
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
    // Only bit 0 flips, so 0 and 1 swap. A value of 2 becomes 3 and still draws as on.
    if (Number) *Number ^= 1;
    Acted();
  }
  return 1;
}

SLONG FrontToggle::Draw() {
  FrontBox::Draw();
  // Any nonzero value picks sprite 2; zero or no variable picks sprite 1.
  if (TqSprite* s = bankEntry(front.TqSprite_[0], Number && *Number ? 2 : 1)) {
    DrawFlagsScope plain(0);
    LqSpriteDrawOneColour((XSize - s->SWidth) / 2, (YSize - s->SHeight) / 2, s, StateColour());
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
  // The drag continues only while the button is held. On release, the slider lets go, even when it
  // has no variable.
  if (!_lqDisplay.MLeftButton) {
    Acted();
    return 1;
  }
  if (!Number) return 1;
  const SLONG ox = Owner ? Owner->X : 0;
  // A slider with no width has no position to take a value from: it keeps its value.
  if (XSize <= 0) return 1;
  // The offset is taken from the box's left edge. With the sound sliders' 0 to 127 over 256
  // pixels, a pointer 64 pixels in gives 127*64/256 = 31. A pointer left of the box gives a
  // negative value, which the clamp raises to the lower bound.
  const int64_t v = int64_t(Maximum - Minimum) * (_lqDisplay.MMouseX - ox - X) / XSize;
  *Number = SLONG(std::clamp<int64_t>(v, std::min(Minimum, Maximum), std::max(Minimum, Maximum)));
  return 1;
}

SLONG FrontSliderVariable::BarWidth() const {
  // No range: the bar is empty rather than divided by nothing.
  if (!Number || Maximum == Minimum || XSize < 2) return 0;
  // The bar fills the XSize-2 pixels inside the frame. With 256 pixels and 100 of 0 to 127, the
  // width is 254*100/127 = 200. The clamp keeps out-of-range values inside the frame.
  const int64_t w = int64_t(XSize - 2) * (*Number - Minimum) / (Maximum - Minimum);
  return SLONG(std::clamp<int64_t>(w, 0, XSize - 2));
}

SLONG FrontSliderVariable::Draw() {
  FrontBox::Draw();
  const SLONG w = BarWidth();
  DrawFlagsScope plain(0);
  // Flags 0 draws the bar solid over the ghosted panel, starting one pixel inside the frame.
  if (w > 0) LqDrawBox(1, 1, ULONG(w), extent(YSize - 2), StateColour());
  return 1;
}

// ---- Slider bar --------------------------------------------------------------------------

SLONG FrontSliderBar::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) {
  FrontBox::Initialise(window, x, y, width, height);
  Type = FRONT_TOOL_TYPE_SLIDER_BAR;
  controlColours(*this);
  Clickable = 1;
  // Number, Minimum and Maximum are not reset; the owner sets them.
  Left = Right = Up = Down = 0;
  return 1;
}

SLONG FrontSliderBar::EndSize() const {
  const SLONG across = Horizontal() ? YSize : XSize, along = Horizontal() ? XSize : YSize;
  // An end button is as long as the bar is thick, but at most a third of the bar's length. A 256 x
  // 16 bar gets 16; a 30 x 16 bar gets 10.
  return std::clamp<SLONG>(across, 0, std::max<SLONG>(along / 3, 0));
}

SLONG FrontSliderBar::TrackLength() const {
  // The track is the length less both end buttons: 224 for a 256 x 16 bar.
  return std::max<SLONG>((Horizontal() ? XSize : YSize) - 2 * EndSize(), 0);
}

SLONG FrontSliderBar::ThumbAt() const {
  // The thumb is as long as an end button, so it can start anywhere in the track less that length.
  // On a 256 x 16 bar the room is 208, and 50 of 0 to 100 places the thumb at 208*50/100 = 104.
  const SLONG room = TrackLength() - EndSize();
  if (room <= 0 || Maximum <= Minimum) return 0;
  const int64_t at = int64_t(room) * (std::clamp(Number, Minimum, Maximum) - Minimum) / (int64_t(Maximum) - Minimum);
  return SLONG(at);
}

SLONG FrontSliderBar::Process() {
  FrontBox::Process();
  // The step flags last only for the frame in which an end button was clicked.
  Left = Right = Up = Down = 0;
  if (!Selected) return 1;
  const bool across = Horizontal();
  const SLONG end = EndSize(), along = across ? XSize : YSize;
  // The current pointer position is used, measured along the bar from the box's screen corner.
  const SLONG p = across ? _lqDisplay.MMouseX - ScreenX() : _lqDisplay.MMouseY - ScreenY();
  const SLONG lo = std::min(Minimum, Maximum), hi = std::max(Minimum, Maximum);
  if (p < end || p >= along - end) {
    // A step button: one step for each click.
    const bool back = p < end;
    // Acted clears the press, so one click gives exactly one step. At either bound, the clamp
    // leaves Number unchanged.
    Number = std::clamp<SLONG>(Number + (back ? -1 : 1), lo, hi);
    if (across) {
      if (back) Left = 1;
      else Right = 1;
    } else if (back) {
      Up = 1;
    } else {
      Down = 1;
    }
    Acted();
    return 1;
  }
  if (!_lqDisplay.MLeftButton) {
    Acted();
    return 1;
  }
  // The thumb's middle follows the pointer along the track.
  const SLONG room = TrackLength() - end;
  if (room <= 0) return 1;
  // The thumb's half length is subtracted so that its middle lands under the pointer. On a 256 x
  // 16 bar over 0 to 100, p = 120 gives 100*(120-24)/208 = 46, which puts the thumb at 16+95 with
  // its middle at 119.
  const int64_t v = int64_t(Minimum) + (int64_t(Maximum) - Minimum) * (p - end - end / 2) / room;
  Number = SLONG(std::clamp<int64_t>(v, lo, hi));
  return 1;
}

SLONG FrontSliderBar::Draw() {
  FrontBox::Draw();
  DrawFlagsScope plain(0);
  // The thumb is cut to the track so that a short bar does not draw it past the end buttons.
  const SLONG end = EndSize(), thumb = std::min(end, TrackLength());
  if (end <= 0) return 1;
  // The colours follow the step flags set by the last Process, so a clicked end button shows in
  // the selected colour for that frame.
  const UBYTE back = (Left || Up) ? SelectedColor : Color, forth = (Right || Down) ? SelectedColor : Color;
  if (Horizontal()) {
    LqDrawBox(0, 0, ULONG(end), extent(YSize), back);
    LqDrawBox(XSize - end, 0, ULONG(end), extent(YSize), forth);
    if (thumb > 0) LqDrawBox(end + ThumbAt(), 0, ULONG(thumb), extent(YSize), StateColour());
  } else {
    LqDrawBox(0, 0, extent(XSize), ULONG(end), back);
    LqDrawBox(0, YSize - end, extent(XSize), ULONG(end), forth);
    if (thumb > 0) LqDrawBox(0, end + ThumbAt(), extent(XSize), ULONG(thumb), StateColour());
  }
  return 1;
}

// ---- Panes -------------------------------------------------------------------------------

SLONG FrontTextWindow::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height,
                                  const CBYTE* text) {
  FrontBox::Initialise(window, x, y, width, height);
  Type = FRONT_TOOL_TYPE_TEXT_WINDOW;
  // This Color is the pane's own text colour, which hides FrontBox::Color. The box's state colours
  // stay at the grey ramp.
  Color = colour(63, 63, 63);
  Text = text;
  FontNumber = 1;
  XOffset = YOffset = 0;
  XCentre = XRight = YCentre = YBottom = 0;
  XLeft = YTop = 1;
  return 1;
}

SLONG FrontTextWindow::Draw() {
  FrontBox::Draw();
  if (!Text) return 1;
  // The pane's text window is inset 5 pixels, against a control's 3.
  LqTextSetWindow(ScreenX() + 5, ScreenY() + 5, extent(XSize - 10), extent(YSize - 10));
  useFont(FontNumber);
  const UWORD align = XCentre ? Lq_DRAW_TEXT_CENTRE : XRight ? Lq_DRAW_TEXT_RIGHT : Lq_DRAW_TEXT_LEFT;
  DrawFlagsScope flags(align | Lq_DRAW_ONE_COLOUR);
  _lqDisplay.DrawColour = Color;
  const SLONG room = YSize - 10 - LqTextStringHeight(Text);
  // Without YCentre or YBottom, the text starts 4 pixels down. XOffset and YOffset then shift it
  // within the text window.
  const SLONG top = YCentre ? room / 2 : YBottom ? room : 4;
  QLqTextDraw(XOffset, top + YOffset, Text);
  return 1;
}

SLONG FrontGraphicsWindow::Draw() {
  FrontBox::Draw();
  if (!BitMap) return 1;
  // The graphics window is the box: what lies past it is cut.
  const SLONG w = std::min<SLONG>(XSize, FrontBox::XSize), h = std::min<SLONG>(YSize, FrontBox::YSize);
  for (SLONG y = 0; y < h; ++y)
    for (SLONG x = 0; x < w; ++x) LqDrawPixel(x, y, BitMap[size_t(y) * XSize + size_t(x)]);
  return 1;
}

SLONG FrontInputString::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height,
                                   const CBYTE* text) {
  // Without a text, the field edits its own InputString. A text that is passed in is edited in
  // place, so it must be writable and have room for MaximumNumberOfCharacters plus the terminator;
  // front.PlayerName's 48 bytes hold the 20 set here.
  FrontText::Initialise(window, x, y, width, height, text ? text : InputString);
  Type = FRONT_TOOL_TYPE_INPUT_STRING;
  Clickable = 1;
  MaximumNumberOfCharacters = 20;
  return 1;
}

SLONG FrontInputNumber::Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height,
                                   const CBYTE* text) {
  FrontInputString::Initialise(window, x, y, width, height, text);
  Type = FRONT_TOOL_TYPE_INPUT_NUMBER;
  return 1;
}

// Editing while the field is selected. The first pass keeps a copy of the text and of the edit
// position for Esc; the keys then edit at the edit position: Return ends editing, Backspace and
// Delete remove the character before or at it, cursor left and right move it, Tab and cursor up
// and down do nothing, and any other key press inserts its character.
SLONG FrontInputString::Process() {
  FrontBox::Process();
  if (!Selected) return 1;
  // The text is edited in place, hence the cast away from const.
  CBYTE* s = const_cast<CBYTE*>(Text ? Text : InputString);
  // The text is at most 255 characters and its terminator, as the copy kept for Esc holds.
  const SLONG cap = std::min<SLONG>(MaximumNumberOfCharacters, 255);
  if (!BackupStringFlag) {
    // The copy is cut to 256 bytes and always terminated. The flag keeps later frames of the same
    // edit from overwriting it.
    std::memcpy(BackupInputString, s, std::min<size_t>(std::strlen(s) + 1, sizeof BackupInputString));
    BackupInputString[sizeof BackupInputString - 1] = 0;
    BackupEditPosition = EditPosition;
    BackupStringFlag = 1;
  }
  const SLONG len = SLONG(std::strlen(s));
  // An edit position past the text's end (the text was changed under it) would insert beyond the
  // terminator: the position is kept within the text.
  EditPosition = SWORD(std::clamp<SLONG>(EditPosition, 0, len));
  const UBYTE k = _lqInkey;
  auto endEditing = [&] {
    BackupStringFlag = 0;
    Acted();
  };
  switch (k) {
    // No key this frame leaves everything as it is.
    case 0: return 1;
    case 1:
      // Restores the text and edit position kept when editing began, then ends editing.
      std::strcpy(s, BackupInputString);
      EditPosition = BackupEditPosition;
      endEditing();
      break;
    case 28: endEditing(); break;
    case 14:
      // The terminator moves too. With "ABC" and the edit position at 2, this gives "AC" with the
      // position at 1.
      if (EditPosition > 0) std::memmove(s + EditPosition - 1, s + EditPosition, size_t(len - EditPosition + 1)), --EditPosition;
      break;
    case 211:
      // With "ABC" and the edit position at 1, this moves "C" and the terminator down, giving
      // "AC".
      if (EditPosition < len) std::memmove(s + EditPosition, s + EditPosition + 1, size_t(len - EditPosition));
      break;
    case 203: EditPosition = SWORD(std::max(EditPosition - 1, 0)); break;
    case 205: EditPosition = SWORD(std::min<SLONG>(EditPosition + 1, len)); break;
    case 15:
    case 200:
    case 208: break;
    default:
      // Codes of 128 and above insert nothing, and a text already cap characters long takes no
      // more.
      if (k < 128 && len < cap) {
        // Either of the two key-state entries selects the shifted table.
        const CBYTE c = CBYTE((_lqKeyOn[42] || _lqKeyOn[54]) ? _lqInkeyToAsciiShift[k] : _lqInkeyToAscii[k]);
        // A key with no character (a function key, a shift key) inserts nothing: its 0 put into
        // the text would end the text there and cut off what follows.
        if (c) {
          // This opens a gap at the edit position, terminator included. Inserting 'B' into "AC" at
          // position 1 gives "ABC" with the position at 2.
          std::memmove(s + EditPosition + 1, s + EditPosition, size_t(len - EditPosition + 1));
          s[EditPosition++] = c;
        }
      }
  }
  // The key is used up, so no later control or frame handles it again.
  _lqInkey = 0;
  return 1;
}

SLONG FrontInputString::Draw() {
  FrontText::Draw();
  const CBYTE* s = Text ? Text : InputString;
  // The bar is drawn only while editing a text that is shown, and only when there is a character
  // before the edit position.
  if (!Selected || SpriteNumber || EditPosition <= 0 || EditPosition > SWORD(std::strlen(s))) return 1;
  // The text window is set: the bar goes under the character before the edit position.
  CBYTE before[256];
  const size_t n = std::min<size_t>(size_t(EditPosition), sizeof before - 1);
  std::memcpy(before, s, n);
  before[n] = 0;
  // The width of the first EditPosition characters, less that of one character fewer, is the width
  // of the character before the edit position. For "ABC" at position 2, the bar spans "B".
  const SLONG right = LqTextStringWidth(before);
  before[n - 1] = 0;
  const SLONG left = LqTextStringWidth(before);
  // The height of entry 1 of the current font puts the bar just below the line.
  const TqSprite* space = _lqFontPtr ? _lqFontPtr + 1 : nullptr;
  if (!space || right <= left) return 1;
  // The graphics window is made equal to the text window, so the text's left and top offsets apply
  // to the bar too.
  LqScreenSetGraphicsWindow(_lqTextClipWindow.x, _lqTextClipWindow.y, _lqTextClipWindow.width,
                            _lqTextClipWindow.height);
  DrawFlagsScope plain(0);
  LqDrawBox(TextLeft(s) + left, TextTop() + space->SHeight, ULONG(right - left), 2, StateColour());
  return 1;
}

// ---- Windows -----------------------------------------------------------------------------

void FrontWindow::Append(FrontBox* box) {
  box->Owner = this;
  box->NextBox = nullptr;
  // EndOfList marks the tail, so walks stop there instead of following a NextBox left over from an
  // earlier build.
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
  // The window being left is kept in front.LastWindow. FrontIcon::Process records its own
  // CancelWindow separately.
  front.LastWindow = front.CurrentWindow;
  front.CurrentWindow = this;
  front.StartUpCount = 32;
  // Only the list is emptied; the pooled controls keep their fields. Each subclass then
  // re-initialises its controls, and they append themselves again.
  Box = nullptr;
  SelectedBox = nullptr;
  X = Y = 0;
  // Subclasses call this first and then set their own size. Colour 0 is what FrontBox::Draw fills
  // the panels with.
  XSize = YSize = 256;
  Color = 0;
  return 1;
}

SLONG FrontWindow::Process() {
  // Boxes run in list order. One that acts clears LeftButton through Acted, so the boxes after it
  // do not act on the same press, even when it has just switched windows.
  for (FrontBox* b = Box; b; b = b->EndOfList ? nullptr : b->NextBox) b->Process();
  return 1;
}

SLONG FrontWindow::SetWindow() {
  LqScreenSetGraphicsWindow(X, Y, extent(XSize), extent(YSize));
  return LqTextSetWindow(X + 3, Y + 3, extent(XSize - 6), extent(YSize - 6));
}

SLONG FrontWindow::Draw() {
  SetWindow();
  // Glass is set once for all boxes. Each box's scopes restore it, and the flags are left at 0
  // afterwards rather than at the caller's value.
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
  // The icons are 104 wide at x 88, 208, 328 and 448, leaving 16-pixel gaps. "NEW GAME" gets no
  // link, so it ends the front end's turn with Quit.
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
  // Both buttons are Cancel icons: the action button also returns to the window that opened this
  // one, or sets Quit when there is none.
  w.Icon[0].Cancel = 1;
  w.Icon[1].Initialise(&w, 448, 360, 104, 56, action);
  w.Icon[1].Cancel = 1;
  for (SLONG k = 0; k < 5; ++k) {
    // The slots are 40 pixels apart from y 96 to 256, and act as radio buttons over
    // front.FileIndex.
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
  // A null text makes the field edit its own buffer.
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
  // The player name field edits front.PlayerName in place.
  Input[0].Initialise(this, 88, 96, 224, 32, front.PlayerName);
  Text[1].Initialise(this, 384, 72, 224, 24, "TRIBE AND COLOR");
  static const CBYTE* const tribes[4] = {"TRIBE1", "TRIBE2", "TRIBE3", "TRIBE4"};
  static const CBYTE* const colours[4] = {"COLOR1", "COLOR2", "COLOR3", "COLOR4"};
  const SLONG xs[4] = {328, 384, 440, 496};
  // The tribe and colour rows are radio buttons over front.Race and front.RaceColor, four touching
  // 56-pixel buttons at y 96 and y 136.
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
    // All four session buttons write 1 into front.NetworkGame, so clicking any one of them shows
    // all four as chosen.
    LocalIcon[8 + k].NumberEqual = 1;
    // Each session's four player names sit in a 2 x 2 grid 36 pixels under its button, using Text
    // 2 to 17. For session 0, player 3 is at (200, 228).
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
  // "START GAME" has no link, so it ends the front end's turn with Quit.
  Icon[1].Initialise(this, 448, 360, 104, 56, "START\nGAME");
  for (SLONG k = 0; k < 4; ++k) Text[k].Initialise(this, 328, 96 + 40 * k, 224, 32, "PLAYER NAME");
  for (SLONG k = 0; k < 5; ++k) Text[4 + k].Initialise(this, 328, 256 + 16 * k, 208, 16, "LEVEL");
  return 1;
}

SLONG FrontOptions::Initialise() {
  FrontWindow::Initialise();
  XSize = 640;
  YSize = 480;
  // "RESUME GAME" has no link and sets Quit. The Load and Save icons below open their windows with
  // Options as the way back.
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
  // "OK" returns to the window that opened this one.
  Icon[0].Cancel = 1;
  Text[0].Initialise(this, 360, 200, 232, 32, "SOUND FX");
  Toggle[0].Initialise(this, 328, 200, 32, 32);
  // Each toggle and slider writes straight into front's sound fields. The 0 to 127 range with
  // Setup's volume of 100 draws a 200-pixel bar.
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

SLONG box_sharp(SLONG, SLONG, SLONG, SLONG) {
  // The position and size are ignored.
  _lqInkey = 0;
  return 1;
}

namespace {

SLONG setupFailed(const CBYTE* what, const CBYTE* name) {
  std::printf("\nERROR: %s %s\n", what, name);
  // Flushed so that the message is out before the caller stops.
  std::fflush(stdout);
  return -1;
}

// Checks and relocates one loaded bank.
bool setupBank(SpritePointers& bank, const TqLoadFiles& dat) {
  if (!bank.Start || !bank.End || !bank.Data) return false;
  // The size is the loaded length of the bank's .dat entry. Any result from the check other than 1
  // counts as failure.
  bank.DataSize = dat.SLength;
  return LqSpriteSetupChecked(bank.Start, bank.End, bank.Data, bank.DataSize, dat.FName) == 1;
}

}  // namespace

SLONG Front::Setup() {
  MainMenu.Setup();
  // The main menu becomes current and builds its controls here. They pick their colours against
  // the palette on the display at this point, which is before the palette loaded below is set.
  MainMenu.Initialise();
  // The loop stops at the "!" entry, the first with a null Start. A file that fails to load
  // returns at once, and the files already loaded stay for Remove.
  for (TqLoadFiles* e = front_load_files; e->Start; ++e)
    if (LqDataLoad(e) != 1) return setupFailed("cannot load", e->FName);
  // Table entries 0, 2 and 4 are the .dat files, whose loaded length each bank needs.
  if (!setupBank(Font[0], front_load_files[0])) return setupFailed("bad pictures in", front_load_files[0].FName);
  if (!setupBank(Font[2], front_load_files[2])) return setupFailed("bad pictures in", front_load_files[2].FName);
  if (!setupBank(TqSprite_[0], front_load_files[4])) return setupFailed("bad pictures in", front_load_files[4].FName);
  SoundVolume = 100;
  CurrentWindow = &MainMenu;
  // The buffers are allocated only when missing, so a second Setup reuses them.
  if (!BScreen) BScreen = static_cast<UBYTE*>(LqMemoryAlloc(kFrontBackdropBytes));
  if (!Palette) Palette = static_cast<UBYTE*>(LqMemoryAlloc(768));
  if (!BScreen || !Palette) return setupFailed("cannot allocate", "the backdrop");
  if (!LoadWholeFile("data/back0-0.dat", BScreen, kFrontBackdropBytes)) return setupFailed("cannot load", "data/back0-0.dat");
  if (!LoadWholeFile("data/Palet0-0.dat", Palette, 768)) return setupFailed("cannot load", "data/Palet0-0.dat");
  LqPaletteSet(Palette);
  LqGhostTableGenerate(Palette, 70, "data/ghost0-0.dat");
  LqFadeTableGenerate(Palette, "data/fades0-0.dat");
  return 1;
}

SLONG Front::Remove() {
  // Resetting the pointer sets makes bankEntry and useFont treat the banks as not loaded. Nulling
  // the buffers lets a later Setup allocate them again.
  for (TqLoadFiles* e = front_load_files; e->Start; ++e) LqDataFree(e);
  for (SpritePointers& b : Font) b = SpritePointers{};
  TqSprite_[0] = SpritePointers{};
  if (BScreen) LqMemoryFree(BScreen);
  if (Palette) LqMemoryFree(Palette);
  BScreen = Palette = nullptr;
  return 1;
}

SLONG Front::MotionBlurBitmap(const UBYTE* bitmap) {
  UBYTE* const screen = _lqDisplay.WScreen;
  // The blur is written only to a 640-wide work screen at least 480 rows high, with a ghost table
  // present; otherwise nothing is drawn and 0 is returned.
  if (!bitmap || !screen || !_lqDisplay.GlassMap || _lqDisplay.GraphicsScreenWidth != 640 ||
      _lqDisplay.GraphicsScreenHeight < 480)
    return 0;
  const UBYTE* ghost = _lqDisplay.GlassMap;
  for (SLONG y = 0; y < 480; ++y) {
    const UBYTE* row = bitmap + size_t(y) * 640;
    // The last columns of a row read on into the next row. The last row has none after it: reading
    // on would run past the bitmap's end, so its last pixel repeats instead.
    const SLONG last = y < 479 ? 639 + 640 : 639;
    // The window runs from x-8 to x+23. Starting at column 16 keeps it from going below the row's
    // start. At x 623 it reaches index 646, which is 7 pixels into the next row. Columns outside
    // 16 to 623 are left as they were.
    for (SLONG x = 16; x < 624; ++x) {
      UBYTE c[32];
      for (SLONG i = 0; i < 32; ++i) c[i] = row[std::min<SLONG>(x - 8 + i, last)];
      // Pairs are blended in place, 32 to 16 to 8 to 4 to 2 to 1. Writing c[i] is harmless because
      // c[2i] and c[2i+1] are read first, and c[i] was already read at the previous level.
      for (SLONG n = 16; n >= 1; n /= 2)
        for (SLONG i = 0; i < n; ++i) c[i] = ghost[unsigned(c[2 * i]) * 256u + c[2 * i + 1]];
      screen[size_t(y) * 640 + size_t(x)] = _fade_table[20][c[0]];
    }
  }
  return 1;
}

SLONG Front::Initialise() {
  // Clearing both flags lets a new turn run. The current window is rebuilt rather than kept.
  Quit = QuitToDos = 0;
  if (!CurrentWindow) CurrentWindow = &MainMenu;
  return CurrentWindow->Initialise();
}

SLONG Front::Process() {
  if (CurrentWindow) CurrentWindow->Process();
  // A held button without a new press is let go after three frames.
  if (_lqDisplay.LeftButton && !_lqDisplay.MLeftButton && ++LeftButtonCount > 3) _lqDisplay.LeftButton = 0, LeftButtonCount = 0;
  // Quit is checked before QuitToDos, so if both are set, the front end returns to the caller.
  if (Quit) return FRONT_TASK_BACK_TO_YOU;
  if (QuitToDos) return FRONT_TASK_QUIT_TO_DOS;
  return FRONT_TASK_ACTIVE;
}

SLONG Front::Draw() {
  // Without a 640-wide screen or a backdrop, the window is drawn over whatever the screen already
  // holds.
  if (BScreen && _lqDisplay.WScreen && _lqDisplay.GraphicsScreenWidth == 640 && _lqDisplay.GraphicsScreenHeight >= 480)
    std::memcpy(_lqDisplay.WScreen, BScreen, kFrontBackdropBytes);
  return CurrentWindow ? CurrentWindow->Draw() : 1;
}
