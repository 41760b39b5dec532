// The menu framework of a game front end: windows made of boxes, texts, buttons, choice buttons,
// toggles, sliders and text-input fields, processed against the pointer and keys and drawn over
// a backdrop. The credits program builds the front end object but never shows it.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

enum FrontToolType : UBYTE {
  FRONT_TOOL_TYPE_NULL, FRONT_TOOL_TYPE_SLIDER_VARIABLE, FRONT_TOOL_TYPE_TOGGLE, FRONT_TOOL_TYPE_TEXT,
  FRONT_TOOL_TYPE_TEXT_LIST, FRONT_TOOL_TYPE_ICON, FRONT_TOOL_TYPE_LOCAL_ICON, FRONT_TOOL_TYPE_INPUT_STRING,
  FRONT_TOOL_TYPE_INPUT_NUMBER, FRONT_TOOL_TYPE_SLIDER_BAR, FRONT_TOOL_TYPE_TITLE, FRONT_TOOL_TYPE_TEXT_WINDOW,
  FRONT_TOOL_TYPE_GRAPHICS_WINDOW
};
enum FrontTask : SLONG { FRONT_TASK_ACTIVE = 0, FRONT_TASK_QUIT_TO_DOS = 1, FRONT_TASK_BACK_TO_YOU = 2 };

struct FrontWindow;

struct FrontBox {
  FrontToolType Type = FRONT_TOOL_TYPE_NULL;
  SLONG X = 0, Y = 0, X2 = 0, Y2 = 0, XSize = 0, YSize = 0;
  UBYTE Color = 0, OverColor = 0, SelectedColor = 0, LockedColor = 0;
  UBYTE Over : 1 = 0, Selected : 1 = 0, Locked : 1 = 0, EndOfList : 1 = 0, SetupFlag : 1 = 0, Clickable : 1 = 0;
  UBYTE Key = 0;
  FrontBox* NextBox = nullptr;
  FrontWindow* Owner = nullptr;
  SLONG StartupCount = 0;
  virtual ~FrontBox() = default;
  virtual SLONG Setup() { return 1; }
  virtual SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height);
  virtual SLONG Process();
  virtual SLONG Draw();
  virtual SLONG Remove() { return 1; }
  // The colour for the box's state: locked, selected, over, plain.
  UBYTE StateColour() const;
  // Clears Selected and the left button: the control has acted on its click.
  void Acted();
};

struct FrontText : FrontBox {
  const CBYTE* Text = nullptr;
  UWORD SpriteNumber = 0;
  UBYTE XCentre : 1 = 1, XLeft : 1 = 0, XRight : 1 = 0, YCentre : 1 = 1, YTop : 1 = 0, YBottom : 1 = 0;
  UBYTE FontNumber = 1;
  SWORD EditPosition = 0;
  UBYTE Brightness = 32;
  SBYTE BrightnessAdd = 1;
  using FrontBox::Initialise;
  virtual SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text);
  SLONG Draw() override;
};

struct FrontIcon : FrontText {
  UBYTE InActive : 1 = 0, Cancel : 1 = 0, QuitToDos : 1 = 0;
  FrontWindow* NewWindow = nullptr;
  using FrontBox::Initialise;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) override;
  SLONG Process() override;
};

struct FrontLocalIcon : FrontText {
  SLONG NumberEqual = 0;
  SLONG* Number = nullptr;
  using FrontBox::Initialise;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) override;
  SLONG Process() override;
};

struct FrontToggle : FrontBox {
  SLONG* Number = nullptr;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) override;
  SLONG Process() override;
};

struct FrontSliderVariable : FrontBox {
  SLONG* Number = nullptr;
  SLONG Maximum = 0, Minimum = 0;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) override;
  SLONG Process() override;
  SLONG Draw() override;
  // Width in pixels of the filled part of the bar for the current value.
  SLONG BarWidth() const;
};

struct FrontInputString : FrontText {
  UBYTE BackupStringFlag : 1 = 0, Punctuation : 1 = 0, Upper : 1 = 0, Lower : 1 = 0, Numbers : 1 = 0;
  CBYTE InputString[256] = {};
  CBYTE BackupInputString[256] = {};
  SLONG MaximumNumberOfCharacters = 20;
  SWORD BackupEditPosition = 0;
  using FrontBox::Initialise;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) override;
  SLONG Process() override;
};

constexpr SLONG kFrontPool = 20;

struct FrontWindow {
  SLONG X = 0, Y = 0, XSize = 256, YSize = 256;
  UBYTE Color = 0;
  FrontBox* Box = nullptr;
  FrontBox* SelectedBox = nullptr;
  FrontWindow* CancelWindow = nullptr;
  const CBYTE* BackDropFileName = nullptr;
  FrontIcon Icon[kFrontPool];
  FrontText Text[kFrontPool];
  FrontLocalIcon LocalIcon[kFrontPool];
  FrontToggle Toggle[kFrontPool];
  FrontSliderVariable Slider[kFrontPool];
  FrontInputString Input[kFrontPool];
  virtual ~FrontWindow() = default;
  virtual SLONG Setup() { return 1; }
  // Makes this the current window with an empty list at (0, 0), 256 x 256, black.
  virtual SLONG Initialise();
  virtual SLONG Process();
  virtual SLONG Draw();
  virtual SLONG Remove() { return 1; }
  // Adds a box to the end of the list.
  void Append(FrontBox* box);
};

// Load and save: five file slots and the button that acts on the chosen one.
struct FrontLoadGame : FrontWindow {
  SLONG Initialise() override;
};
struct FrontSaveGame : FrontWindow {
  SLONG Initialise() override;
};
// The network window: player name, tribe and colour, the four sessions.
struct FrontNetwork : FrontWindow {
  SLONG Initialise() override;
};
struct FrontNetworkNew : FrontWindow {
  SLONG Initialise() override;
};
struct FrontMainMenu : FrontWindow {
  SLONG Initialise() override;
};
struct FrontSoundOptions : FrontWindow {
  SLONG Initialise() override;
};
struct FrontOptions : FrontWindow {
  SLONG Initialise() override;
};

struct FrontSession {
  CBYTE Name[48];
  CBYTE PlayerName[4][48];
};

struct Front {
  FrontMainMenu MainMenu;
  FrontLoadGame LoadGame;
  FrontSaveGame SaveGame;
  FrontWindow MultiPlayer, NetworkJoin, Modem, Serial, VisualOptions;
  FrontNetwork Network;
  FrontNetworkNew NetworkNew;
  FrontOptions Options;
  FrontSoundOptions SoundOptions;
  FrontWindow* CurrentWindow = nullptr;
  FrontWindow* LastWindow = nullptr;
  SLONG StartUpCount = 0, LeftButtonCount = 0;
  SLONG SoundActive = 1, SoundVolume = 100, MusicActive = 1, MusicVolume = 100;
  SLONG Race = 0, RaceColor = 0, FileIndex = 0, NetworkGame = 0;
  CBYTE PlayerName[48] = {};
  FrontSession Session[4] = {};
  UBYTE Quit : 1 = 0, QuitToDos : 1 = 0;
  SLONG Initialise();
  SLONG Process();
  SLONG Draw();
};
extern Front front;

// The front end's texts.
constexpr SLONG kFrontTexts = 33;
extern const CBYTE* const front_text_list[kFrontTexts];
