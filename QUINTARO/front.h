// The menu framework of a game front end: windows made of boxes, texts, buttons, choice buttons,
// toggles, sliders and text-input fields, processed against the pointer and keys and drawn over
// a backdrop. The credits program builds the front end object but never shows it.
//
// Constructing a control, a window or the front end sets nothing but the objects themselves: every
// field starts at zero (as the program's one static front end does), and a control gets its
// colours, alignment, font and limits from its Initialise, the front end its sound volume from
// Setup.
#pragma once
#include "LIBRARY7/GENERAL/lqdata.h"
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "QUINTARO/game.h"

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
  // The graphics window over the box; the text window over the box less 3 pixels each side.
  virtual SLONG SetGFXWindow();
  virtual SLONG SetTXTWindow();
  // The box's top-left corner on the screen (its window's position plus its own).
  SLONG ScreenX() const;
  SLONG ScreenY() const;
  // The colour for the box's state: locked, selected, over, plain.
  UBYTE StateColour() const;
  // Clears Selected and the left button: the control has acted on its click.
  void Acted();
};

struct FrontText : FrontBox {
  const CBYTE* Text = nullptr;
  UWORD SpriteNumber = 0;
  UBYTE XCentre : 1 = 0, XLeft : 1 = 0, XRight : 1 = 0, YCentre : 1 = 0, YTop : 1 = 0, YBottom : 1 = 0;
  UBYTE FontNumber = 0;
  SWORD EditPosition = 0;
  UBYTE Brightness = 0;
  SBYTE BrightnessAdd = 0;
  using FrontBox::Initialise;
  virtual SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text);
  // The box, then the sprite SpriteNumber of the front end's sprites centred, or the text in the
  // state colour, pulsing through the fade table.
  SLONG Draw() override;
  // Where the text's first line starts in the text window, and that line's height.
  SLONG TextLeft(const CBYTE* line) const;
  SLONG TextTop() const;
};

// A caption: a text of its own kind (each window holds one as its Title).
struct FrontTitle : FrontText {
  SLONG Selected = 0;
  using FrontBox::Initialise;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) override;
};

// A text that stands for a list; Selected is the entry chosen in it.
struct FrontTextList : FrontText {
  SLONG Selected = 0;
  using FrontBox::Initialise;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) override;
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
  ::FrontText* FrontText = nullptr;  // a text that goes with the choice; none is set by the windows here
  using FrontBox::Initialise;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) override;
  SLONG Process() override;
  // The text, then a ghosted black box over it while its variable holds another choice.
  SLONG Draw() override;
};

struct FrontToggle : FrontBox {
  SLONG* Number = nullptr;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) override;
  SLONG Process() override;
  // The box, then sprite 1 (off) or 2 (on) of the front end's sprites in the state colour, centred.
  SLONG Draw() override;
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
  SLONG MaximumNumberOfCharacters = 0;
  SWORD BackupEditPosition = 0;
  using FrontBox::Initialise;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) override;
  // Edits the text at the edit position while the field is selected; see the key list in front.cpp.
  SLONG Process() override;
  // The text, and while it is edited a bar 2 pixels high under the character before the edit
  // position.
  SLONG Draw() override;
};

// An input field of its own kind for a number; it edits as an input string does.
struct FrontInputNumber : FrontInputString {
  using FrontBox::Initialise;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text) override;
};

// A scroll bar: Number runs from Minimum to Maximum along the bar, horizontal when the box is
// wider than high, else vertical (Minimum at the left or top). The square at each end is a step
// button: a click there moves Number one step and sets Left, Right, Up or Down for the frame; a
// click or drag on the track between takes the value from the pointer.
struct FrontSliderBar : FrontBox {
  SLONG Number = 0, Maximum = 0, Minimum = 0;
  UBYTE Left : 1 = 0, Right : 1 = 0, Up : 1 = 0, Down : 1 = 0;
  SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height) override;
  SLONG Process() override;
  // The box, the two end buttons (the pressed one in the selected colour) and the thumb.
  SLONG Draw() override;
  bool Horizontal() const { return XSize >= YSize; }
  // The side of an end button, the track's start and length along the bar, and where the thumb
  // (as long as an end button) starts on the track for the current value.
  SLONG EndSize() const;
  SLONG TrackLength() const;
  SLONG ThumbAt() const;
};

// A text pane: its text in its own colour and font, 4 pixels from the top of a text window 5
// pixels in from the box's edges (or centred in it vertically with YCentre).
struct FrontTextWindow : FrontBox {
  UBYTE Color = 0;  // the text's colour
  const CBYTE* Text = nullptr;
  UBYTE FontNumber = 0;
  SLONG XOffset = 0, YOffset = 0;
  UBYTE XCentre : 1 = 0, XLeft : 1 = 0, XRight : 1 = 0, YCentre : 1 = 0, YTop : 1 = 0, YBottom : 1 = 0;
  using FrontBox::Initialise;
  virtual SLONG Initialise(FrontWindow* window, SLONG x, SLONG y, SLONG width, SLONG height, const CBYTE* text);
  SLONG Draw() override;
};

// A picture pane: a bitmap of XSize x YSize bytes shown at the box's top-left corner, cut to the
// box.
struct FrontGraphicsWindow : FrontBox {
  UBYTE* BitMap = nullptr;
  UWORD XSize = 0, YSize = 0;  // the bitmap's size
  SLONG Draw() override;
};

constexpr SLONG kFrontPool = 20;

struct FrontWindow {
  SLONG X = 0, Y = 0, XSize = 0, YSize = 0;
  UBYTE Color = 0;
  FrontBox* Box = nullptr;
  FrontBox* SelectedBox = nullptr;
  FrontWindow* CancelWindow = nullptr;
  const CBYTE* BackDropFileName = nullptr;
  FrontTitle Title;
  FrontBox Boxe[kFrontPool];
  FrontIcon Icon[kFrontPool];
  FrontText Text[kFrontPool];
  FrontTextWindow TextWindow[kFrontPool];
  FrontLocalIcon LocalIcon[kFrontPool];
  FrontToggle Toggle[kFrontPool];
  FrontSliderVariable Slider[kFrontPool];
  FrontGraphicsWindow GraphicsWindow[kFrontPool];
  FrontInputString Input[kFrontPool];
  virtual ~FrontWindow() = default;
  virtual SLONG Setup() { return 1; }
  // Makes this the current window with an empty list at (0, 0), 256 x 256, black.
  virtual SLONG Initialise();
  virtual SLONG Process();
  virtual SLONG Draw();
  virtual SLONG Remove() { return 1; }
  // The graphics window over the window's rectangle, the text window 3 pixels inside it.
  virtual SLONG SetWindow();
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

// The help box for one building, specialist or creature: its text beside its picture (sprite
// TextNumber + 14 of the front end's sprites). Drawing shows the screen and waits for a click,
// which ends the front end's turn (Quit); a run without a window does not wait.
struct FrontHelp : FrontWindow {
  SLONG TextNumber = 0;
  // Stores the help text's index and initialises the window.
  virtual SLONG SetObject(SLONG index);
  // Waits until the mouse button is let go, then builds the box.
  SLONG Initialise() override;
  SLONG Process() override;
  SLONG Draw() override;
};

struct FrontSession {
  CBYTE Name[48];
  CBYTE PlayerName[4][48];
};

constexpr ULONG kFrontBackdropBytes = 640 * 480;

struct Front {
  FrontMainMenu MainMenu;
  FrontHelp Help;
  FrontLoadGame LoadGame;
  FrontSaveGame SaveGame;
  FrontWindow MultiPlayer;
  FrontNetwork Network;
  FrontNetworkNew NetworkNew;
  FrontWindow NetworkJoin, Modem, Serial;
  FrontOptions Options;
  FrontWindow VisualOptions;
  FrontSoundOptions SoundOptions;
  SpritePointers Font[10];
  SpritePointers TqSprite_[1];
  const CBYTE* DefaultText = nullptr;
  UBYTE* BScreen = nullptr;  // the 640 x 480 backdrop
  UBYTE* Palette = nullptr;  // 768 bytes
  FrontWindow* CurrentWindow = nullptr;
  FrontWindow* NewSelectedWindow = nullptr;
  FrontWindow* LastWindow = nullptr;
  SLONG StartUpCount = 0, LeftButtonCount = 0, RightButtonCount = 0;
  SLONG SoundActive = 0, SoundVolume = 0, MusicActive = 0, MusicVolume = 0;
  SLONG Brightness = 0, LevelNumber = 0, Race = 0, RaceColor = 0, GoopAmount = 0, VictoryType = 0;
  SLONG EtherealStrictness = 0, FileIndex = 0;
  UBYTE FileSaveSlotVacant[5] = {};
  CBYTE PlayerName[48] = {};
  SLONG NetworkGame = 0;
  FrontSession Session[4] = {};
  UBYTE Quit : 1 = 0, QuitToDos : 1 = 0, AbortGame : 1 = 0;
  // Loads the fonts, sprites, backdrop and palette, sets the palette and makes (or loads) the
  // ghost table at 70% and the fade table; the main menu becomes current. 1, or -1 with a
  // message naming the file that does not load (what was loaded stays for Remove).
  SLONG Setup();
  SLONG Initialise();
  SLONG Process();
  // The backdrop into the work screen, then the current window.
  SLONG Draw();
  // Frees the loaded files, the backdrop and the palette.
  SLONG Remove();
  // Blurs bitmap (640 x 480) sideways into the work screen, darkened: columns 16 to 623 of every
  // row get the 32 pixels from 8 to the left blended down pairwise through the ghost table, then
  // taken through row 20 of the fade table. The last columns of a row read on into the next row;
  // those of the last row, which has none after it, repeat its last pixel.
  SLONG MotionBlurBitmap(const UBYTE* bitmap);
};
extern Front front;
extern TqLoadFiles front_load_files[];

// The front end's texts, by FrontTextIndex.
enum FrontTextIndex : SLONG {
  FRONT_TEXT_DEFAULT, FRONT_TEXT_NEW_GAME, FRONT_TEXT_LOAD_GAME, FRONT_TEXT_LOAD, FRONT_TEXT_SAVE_GAME,
  FRONT_TEXT_SAVE, FRONT_TEXT_MULTIPLAYER, FRONT_TEXT_JOIN_GAME, FRONT_TEXT_QUIT_TO_SYSTEM,
  FRONT_TEXT_QUIT_TO_SYSTEM2, FRONT_TEXT_RESUME_GAME, FRONT_TEXT_ABORT_GAME, FRONT_TEXT_START_GAME,
  FRONT_TEXT_SOUND_OPTIONS, FRONT_TEXT_OPTIONS, FRONT_TEXT_CANCEL, FRONT_TEXT_DISCONNECT, FRONT_TEXT_OK,
  FRONT_TEXT_HELP_OK, FRONT_TEXT_FILE_EMPTY, FRONT_TEXT_PLAYER_NAME, FRONT_TEXT_TRIBE_AND_COLOR, FRONT_TEXT_TRIBE1,
  FRONT_TEXT_TRIBE2, FRONT_TEXT_TRIBE3, FRONT_TEXT_TRIBE4, FRONT_TEXT_COLOR1, FRONT_TEXT_COLOR2, FRONT_TEXT_COLOR3,
  FRONT_TEXT_COLOR4, FRONT_TEXT_LEVEL_NAME, FRONT_TEXT_SOUND_FX, FRONT_TEXT_MUSIC
};
constexpr SLONG kFrontTexts = FRONT_TEXT_MUSIC + 1;
extern const CBYTE* const front_text_list[kFrontTexts];
enum FrontHelpTextIndex : SLONG {
  FRONT_HELP_NULL, FRONT_HELP_EXTRACTOR, FRONT_HELP_FIRST_STAGE_DISTRIBUTOR, FRONT_HELP_SECOND_STAGE_DISTRIBUTOR,
  FRONT_HELP_THIRD_STAGE_DISTRIBUTOR, FRONT_HELP_PHOTON_PROCESSOR, FRONT_HELP_SPECTRAL_SPONGE, FRONT_HELP_EM_TRAP,
  FRONT_HELP_LANDING_PAD, FRONT_HELP_ROTATOR, FRONT_HELP_WIND_PROCESSOR, FRONT_HELP_ATMOSPHERIC_GENERATOR,
  FRONT_HELP_PULPER, FRONT_HELP_PULVERISER, FRONT_HELP_MASS_PULVERISER, FRONT_HELP_RECYCLING_PLANT,
  FRONT_HELP_RECYCLOTRON, FRONT_HELP_GOOP_FACTORY, FRONT_HELP_TECH_FACILITY, FRONT_HELP_FUSION_BATTERY,
  FRONT_HELP_FUSION_GENERATOR, FRONT_HELP_SHIELD_GENERATOR, FRONT_HELP_SANCTUARY_GENERATOR, FRONT_HELP_DENIAL_DOME,
  FRONT_HELP_ETHEREAL_DETECTOR, FRONT_HELP_ETHEREAL_SCOPE, FRONT_HELP_ETHEREAL_OBSERVATORY, FRONT_HELP_STUNNER_TURRET,
  FRONT_HELP_ZAP_TURRET, FRONT_HELP_BLASTER_TURRET, FRONT_HELP_GOOP_VAT, FRONT_HELP_GENE_POD, FRONT_HELP_GENE_MACHINE,
  FRONT_HELP_GENE_LAB, FRONT_HELP_ARCHITECT, FRONT_HELP_SHEPHERD, FRONT_HELP_SCIENTIST, FRONT_HELP_FARMER,
  FRONT_HELP_CRAB, FRONT_HELP_MULE, FRONT_HELP_FROG, FRONT_HELP_DINO, FRONT_HELP_BIRD
};
// The help texts, by FrontHelpTextIndex: the name in capitals, an empty line and a sentence or
// two.
constexpr SLONG kFrontHelpTexts = 43;
extern const CBYTE* const front_help_text_list[kFrontHelpTexts];

// Clears the last key; draws nothing. 1.
SLONG box_sharp(SLONG x, SLONG y, SLONG width, SLONG height);
