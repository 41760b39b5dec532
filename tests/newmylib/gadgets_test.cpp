// Gadgets: registration, the frame-by-frame input check (buttons, areas, tracking, dragging,
// hover and help), drawing with call-backs, and the string helpers.
#include "newmylib/gadgets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LIBRARY7/screen/display_fixture.h"
#include "newmylib/animbank.h"
#include "tools/lib/animbank_writer.h"

namespace {

std::vector<std::string> helpShown;
int callbacks = 0;

class GadgetTest : public display_test::DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    LqScreenSetGraphicsWindow(0, 0, 640, 480);
    MyGadgetsResetState();
    helpShown.clear();
    callbacks = 0;
    MyGadgetHelpDraw = [](MyGadget*, const char* text) { helpShown.push_back(text); };
    // Two 8x8 sprites, colours 5 (normal) and 6 (pressed), in one table.
    sprites = static_cast<TqSprite*>(LqMemoryAlloc(2 * sizeof(TqSprite)));
    for (int s = 0; s < 2; ++s) {
      auto* data = static_cast<SBYTE*>(LqMemoryAlloc(8 * 10));
      for (int r = 0; r < 8; ++r) {
        data[r * 10] = 8;
        for (int i = 0; i < 8; ++i) data[r * 10 + 1 + i] = SBYTE(5 + s);
        data[r * 10 + 9] = 0;
      }
      sprites[s].Data = pc::Ptr32<SBYTE>::from(data);
      sprites[s].SWidth = 8;
      sprites[s].SHeight = 8;
    }
  }
  void TearDown() override {
    MyGadgetsResetState();
    MyGadgetHelpDraw = nullptr;
    DisplayTest::TearDown();
  }
  // One frame of input followed by the check.
  SWORD frame(SWORD x, SWORD y, UBYTE pressed = 0, UBYTE released = 0, UBYTE held = 0) {
    myGInput = MyGadgetInput{x, y, pressed, released, held};
    return CheckMyGadgetsOnly();
  }
  static MyGadget area(ULONG flags, SWORD x, SWORD y, SWORD w, SWORD h, SWORD id) {
    MyGadget g{};
    g.flags = flags;
    g.x = x;
    g.y = y;
    g.w = w;
    g.h = h;
    g.id = id;
    return g;
  }

  TqSprite* sprites = nullptr;
};

TEST_F(GadgetTest, AnImageButtonShowsPressedForEightFramesThenReports) {
  MyGadget list[2] = {area(MYG_LEFT | MYG_SPRITE, 10, 20, 0, 0, 7), {}};
  list[0].offset.off = 0;
  list[0].offset.on = sizeof(TqSprite);
  list[0].function = [](MyGadget*) { ++callbacks; };
  ASSERT_EQ(PrepMyGadgets(list, sprites, nullptr), 1u);
  EXPECT_EQ(list[0].spr.on, sprites + 1);
  EXPECT_EQ(list[0].w, 8);
  MyGadgets = list;
  EXPECT_EQ(frame(12, 22, MYGA_LEFT), -2);
  DrawAllMyGadgets();
  EXPECT_EQ(work[22 * 640 + 12], 6);  // drawn pressed in the frame of the press
  for (int f = 1; f <= 8; ++f) {
    EXPECT_EQ(frame(12, 22, 0, 0, MYGA_LEFT), -1) << f;
    EXPECT_EQ(list[0].drawFlags & 1, 1) << f;
  }
  EXPECT_EQ(frame(12, 22), 7);
  EXPECT_EQ(MyGActivate, ULONG(MYGA_LEFT));
  EXPECT_EQ(list[0].drawFlags & 1, 0);
  EXPECT_EQ(activeG, nullptr);
  EXPECT_EQ(callbacks, 0);
  DrawAllMyGadgets();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(work[22 * 640 + 12], 5);
  // The sprite's opaque pixels are the hit area.
  EXPECT_EQ(IsInMyG(&list[0], 17, 27), 1);
  EXPECT_EQ(IsInMyG(&list[0], 18, 27), 0);
}

// The older check draws the pressed button itself in the frame of the press and runs the
// call-back in the frame that reports it, with no DrawAllMyGadgets in between.
TEST_F(GadgetTest, TheOlderCheckDrawsPressedButtonsAndRunsCallBacksItself) {
  MyGadget list[2] = {area(MYG_LEFT | MYG_SPRITE, 10, 20, 0, 0, 7), {}};
  list[0].offset.off = 0;
  list[0].offset.on = sizeof(TqSprite);
  list[0].function = [](MyGadget*) { ++callbacks; };
  ASSERT_EQ(PrepMyGadgets(list, sprites, nullptr), 1u);
  MyGadgets = list;
  myGInput = MyGadgetInput{12, 22, MYGA_LEFT, 0, 0};
  EXPECT_EQ(CheckMyGadgets(), -2);
  EXPECT_EQ(work[22 * 640 + 12], 6);
  for (int f = 1; f <= 8; ++f) {
    myGInput = MyGadgetInput{12, 22, 0, 0, MYGA_LEFT};
    EXPECT_EQ(CheckMyGadgets(), -1) << f;
  }
  EXPECT_EQ(callbacks, 0);
  work[22 * 640 + 12] = 0;
  myGInput = MyGadgetInput{12, 22, 0, 0, 0};
  EXPECT_EQ(CheckMyGadgets(), 7);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(work[22 * 640 + 12], 0);  // released: not drawn again by the check
  EXPECT_TRUE(helpShown.empty());
  MyGadgets = nullptr;
  EXPECT_EQ(CheckMyGadgets(), -1);
}

TEST_F(GadgetTest, AreasReportAtOnceAndLetTheOtherButtonPassToLaterEntries) {
  MyGadget list[3] = {area(MYG_LEFT, 0, 0, 50, 50, 1), area(MYG_RIGHT, 10, 10, 50, 50, 2), {}};
  MyGadgets = list;
  EXPECT_EQ(frame(20, 20, MYGA_LEFT), 1);
  EXPECT_EQ(MyGActivate, ULONG(MYGA_LEFT));
  EXPECT_EQ(frame(20, 20, MYGA_RIGHT), 2);
  EXPECT_EQ(MyGActivate, ULONG(MYGA_RIGHT));
  EXPECT_EQ(frame(5, 5, MYGA_RIGHT), -1);
}

TEST_F(GadgetTest, BaseEntriesMoveTheEntriesAfterThemAndLinksContinueTheList) {
  SWORD base[2] = {100, 200};
  MyGadget tail[2] = {area(MYG_LEFT, 0, 0, 10, 10, 9), {}};
  MyGadget list[5] = {area(MYG_BASE, 0, 0, 0, 0, 0), area(MYG_LINK, 0, 0, 0, 0, 0), area(MYG_LEFT, 5, 5, 10, 10, 3),
                      area(MYG_LINK, 0, 0, 0, 0, 0), {}};
  list[0].userData = base;
  list[3].userData = tail;  // list[1] is a link without a list: passed over
  MyGadgets = list;
  EXPECT_EQ(frame(106, 206, MYGA_LEFT), 3);
  EXPECT_EQ(frame(6, 6, MYGA_LEFT), -1);
  EXPECT_EQ(frame(101, 201, MYGA_LEFT), 9);  // the base carries over into the linked list
}

struct TrackCase {
  const char* name;
  ULONG extra;
  SWORD releaseX;
  SWORD wantRelease;
  ULONG wantActivate;
};

class TrackingTest : public GadgetTest, public ::testing::WithParamInterface<TrackCase> {};

TEST_P(TrackingTest, ReportsThePressLeavingAndTheRelease) {
  const TrackCase& c = GetParam();
  MyGadget list[2] = {area(MYG_LEFT | MYG_TRACK | c.extra, 0, 0, 20, 20, 4), {}};
  MyGadgets = list;
  EXPECT_EQ(frame(5, 5, MYGA_LEFT), 4);
  EXPECT_EQ(MyGActivate, 0u);
  EXPECT_EQ(frame(6, 6, 0, 0, MYGA_LEFT), -1);
  EXPECT_EQ(frame(30, 6, 0, 0, MYGA_LEFT), 4);  // the pointer leaves
  EXPECT_EQ(MyGActivate, ULONG(MYGA_LEFT_OUT));
  EXPECT_EQ(list[0].drawFlags & 1, 0);
  EXPECT_EQ(frame(c.releaseX, 6, 0, MYGA_LEFT), c.wantRelease);
  if (c.wantRelease != -1) {
    EXPECT_EQ(MyGActivate, c.wantActivate);
  }
  EXPECT_EQ(activeG, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Tracking, TrackingTest,
                         ::testing::Values(TrackCase{"ReleasedOutside", 0, 30, -1, 0},
                                           TrackCase{"ReleasedOutsideReported", MYG_TRACK_OUTSIDE, 30, 4, 0x8008},
                                           TrackCase{"ReleasedBackInside", 0, 10, 4, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// While a tracking button is held: with 2000h it reports every frame (1 added while outside),
// with 4000h it reports while inside; both report the pointer leaving and coming back, and the
// held buttons are 2 for the left one and 4 for the right one.
TEST_F(GadgetTest, HeldTrackingButtonsReportEveryFrameOrWhileInside) {
  struct Step {
    SWORD x;
    UBYTE released;
    SWORD want;
    ULONG activate;
  };
  const struct {
    const char* name;
    ULONG extra;
    Step steps[4];  // held (6, 6), held outside, held back inside, let go inside
  } cases[] = {
      {"every frame", MYG_TRACK_ALL, {{6, 0, 4, 0x2002}, {30, 0, 4, 0x2003}, {10, 0, 4, 0x2002}, {10, 8, 4, 8}}},
      {"while inside", MYG_TRACK_INSIDE, {{6, 0, 4, 0x4002}, {30, 0, 4, 0x1}, {10, 0, 4, 0x4002}, {10, 8, 4, 8}}},
      {"hover", MYG_HOVER, {{6, 0, 4, 0x202}, {30, 0, 4, 0x1}, {10, 0, 4, 0x202}, {10, 8, 4, 8}}},
      {"plain", 0, {{6, 0, -1, 0x2}, {30, 0, 4, 0x1}, {10, 0, 4, 0x2}, {10, 8, 4, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MyGadget list[2] = {area(MYG_LEFT | MYG_RIGHT | MYG_TRACK | c.extra, 0, 0, 20, 20, 4), {}};
    MyGadgets = list;
    OverGadget = nullptr;
    EXPECT_EQ(frame(5, 5, MYGA_LEFT), 4);
    EXPECT_EQ(MyGActivate, 0u);
    for (const Step& s : c.steps) {
      EXPECT_EQ(frame(s.x, 6, 0, s.released, s.released ? UBYTE(0) : UBYTE(MYGA_LEFT)), s.want) << s.x;
      EXPECT_EQ(MyGActivate, s.activate) << s.x;
      EXPECT_EQ(list[0].drawFlags & 1, s.x < 20 && !s.released ? 1 : 0) << s.x;
    }
    EXPECT_EQ(activeG, nullptr);
    EXPECT_EQ(OverGadget, c.extra & (MYG_TRACK_INSIDE | MYG_HOVER) ? &list[0] : nullptr);
  }
  // Both buttons held: 2 | 4.
  MyGadget list[2] = {area(MYG_RIGHT | MYG_TRACK | MYG_TRACK_ALL, 0, 0, 20, 20, 4), {}};
  MyGadgets = list;
  EXPECT_EQ(frame(5, 5, MYGA_RIGHT), 4);
  EXPECT_EQ(frame(5, 5, 0, 0, MYGA_LEFT | MYGA_RIGHT), 4);
  EXPECT_EQ(MyGActivate, 0x2006u);
  EXPECT_EQ(frame(5, 5, 0, MYGA_LEFT, MYGA_RIGHT), 4);  // the left button was not the one pressed
  EXPECT_EQ(MyGActivate, 0x2004u);
  EXPECT_EQ(frame(5, 5, 0, MYGA_RIGHT), 4);
  EXPECT_EQ(MyGActivate, 0x10u);
}

TEST_F(GadgetTest, ADragStartsWhenThePointerMovesAndEndsOnTheGadgetUnderIt) {
  MyGadget list[4] = {area(MYG_LEFT | MYG_DRAG, 0, 0, 20, 20, 5), area(0x100 | MYG_LEFT, 100, 100, 20, 20, 6),
                      area(MYG_DISABLED, 200, 100, 20, 20, 8), {}};
  MyGadgets = list;
  EXPECT_EQ(frame(5, 5, MYGA_LEFT), -2);
  EXPECT_EQ(frame(5, 5, 0, 0, MYGA_LEFT), -1);  // not moved yet
  EXPECT_EQ(frame(9, 5, 0, 0, MYGA_LEFT), 5);
  EXPECT_EQ(MyGDrop, -2);
  EXPECT_EQ(frame(60, 60, 0, 0, MYGA_LEFT), -1);
  EXPECT_EQ(frame(107, 103, 0, MYGA_LEFT), 5);
  EXPECT_EQ(MyGDrop, 6);
  EXPECT_EQ(DropGadget, &list[1]);
  EXPECT_EQ(MyGDropX, 7);
  EXPECT_EQ(MyGDropY, 3);
  // Dropped on a disabled gadget: no target.
  frame(5, 5, MYGA_LEFT);
  frame(9, 9, 0, 0, MYGA_LEFT);
  EXPECT_EQ(frame(205, 105, 0, MYGA_LEFT), 5);
  EXPECT_EQ(MyGDrop, -1);
  EXPECT_EQ(DropGadget, nullptr);
}

TEST_F(GadgetTest, HelpShowsAfterThePointerRestsAndGoesWhenItLeaves) {
  MyGadget list[3] = {area(MYG_LEFT | MYG_HELP_TEXT, 0, 0, 20, 20, 1), area(MYG_LEFT, 0, 0, 20, 20, 2), {}};
  list[0].helpText = "Build";
  MyGadgets = list;
  for (int f = 1; f <= 32; ++f) {
    frame(5, 5);
    DrawAllMyGadgets();
    ASSERT_TRUE(helpShown.empty()) << f;
  }
  frame(5, 5);
  DrawAllMyGadgets();
  EXPECT_EQ(helpShown, std::vector<std::string>{"Build"});
  frame(5, 5);  // the timer starts again; the help stays
  DrawAllMyGadgets();
  EXPECT_EQ(helpShown.size(), 2u);
  frame(50, 50);
  DrawAllMyGadgets();
  EXPECT_EQ(helpShown.size(), 2u);
  // Switched off, only gadgets marked for it keep their help.
  MyGHelpOn = 0;
  MyGHelpDelay = 1;
  frame(5, 5);
  frame(5, 5);
  DrawAllMyGadgets();
  EXPECT_EQ(helpShown.size(), 2u);
}

// A screen switch while a gadget holds the input leaves nothing pointing into the freed table.
TEST_F(GadgetTest, FreeingATableWhileItsGadgetIsHeldEndsThePress) {
  MyGadget list[3] = {area(MYG_LEFT | MYG_DRAG, 0, 0, 20, 20, 5), area(MYG_LEFT | MYG_SPRITE, 40, 0, 0, 0, 6), {}};
  list[1].offset.on = sizeof(TqSprite);
  ASSERT_EQ(PrepMyGadgets(list, sprites, nullptr), 1u);
  MyGadgets = list;
  frame(5, 5, MYGA_LEFT);
  ASSERT_EQ(activeG, &list[0]);
  OverGadget = &list[1];
  DropGadget = &list[1];
  FreeMyGadgets(list);
  EXPECT_EQ(MyGadgets, nullptr);
  EXPECT_EQ(activeG, nullptr);
  EXPECT_EQ(OverGadget, nullptr);
  EXPECT_EQ(DropGadget, nullptr);
  EXPECT_EQ(dragFirstX, -1);
  EXPECT_EQ(list[1].offset.on, SLONG(sizeof(TqSprite)));
  // The next screen's table works from a clean state.
  MyGadget next[2] = {area(MYG_LEFT, 0, 0, 20, 20, 11), {}};
  MyGadgets = next;
  EXPECT_EQ(frame(5, 5, MYGA_LEFT), 11);
}

TEST_F(GadgetTest, ATableIsConvertedOnceAndAFailedRegistrationLeavesItAsStored) {
  MyGadget list[2] = {area(MYG_LEFT | MYG_SPRITE, 0, 0, 0, 0, 1), {}};
  list[0].offset.on = sizeof(TqSprite);
  ASSERT_EQ(PrepMyGadgets(list, sprites, nullptr), 1u);
  EXPECT_EQ(PrepMyGadgets(list, sprites, nullptr), 1u);
  EXPECT_EQ(list[0].spr.off, sprites);
  EXPECT_EQ(list[0].spr.on, sprites + 1);
  FreeMyGadgets(list);
  EXPECT_EQ(list[0].offset.off, 0);
  EXPECT_EQ(list[0].offset.on, SLONG(sizeof(TqSprite)));

  // With memory used up, the animation state of the second entry cannot be had.
  MyGadget anim[3] = {area(MYG_LEFT | MYG_SPRITE, 0, 0, 0, 0, 1), area(MYG_LEFT | MYG_ANIM, 0, 0, 0, 0, 2), {}};
  anim[0].offset.on = sizeof(TqSprite);
  anim[1].offset.on = 10;
  for (ULONG size : {16u << 20, 1u << 20, 64u << 10, 4096u, 64u, 4u})
    for (int n = 0; n < 4096 && LqMemoryAlloc(size); ++n) {
    }
  EXPECT_EQ(PrepMyGadgets(anim, sprites, nullptr), 0u);
  EXPECT_EQ(anim[0].offset.off, 0);
  EXPECT_EQ(anim[0].offset.on, SLONG(sizeof(TqSprite)));
  EXPECT_EQ(anim[1].offset.on, 10);
  for (const GadSetTracker& t : gsTrack) EXPECT_NE(t.list, anim);
}

TEST_F(GadgetTest, RegistrationsRunOutAfterThirtyTwoTables) {
  static MyGadget tables[33][2];
  for (auto& t : tables) t[0] = area(MYG_LEFT, 0, 0, 1, 1, 1);
  for (int i = 0; i < 32; ++i) ASSERT_EQ(PrepMyGadgets(tables[i], sprites, nullptr), 1u) << i;
  EXPECT_EQ(PrepMyGadgets(tables[32], sprites, nullptr), 0u);
  FreeMyGadgets(tables[3]);
  EXPECT_EQ(PrepMyGadgets(tables[32], sprites, nullptr), 1u);
}

// Animation 0: two 6x6 frames (colours 3, 4); animation 1: three 6x6 frames (5, 6, 7).
MySprite* loadAnims() {
  tools::AnbDescription d;
  for (uint8_t c = 3; c <= 7; ++c) {
    d.sprites.push_back(tools::SpriteImage{6, 6, std::vector<uint8_t>(36, c)});
    d.elements.push_back({uint16_t(c - 3), 0, 0, 0, 0});
    tools::AnbFrame f;
    f.firstElement = uint16_t(c - 3);
    f.numElements = 1;
    f.width = f.height = 12;
    d.frames.push_back(f);
  }
  d.animations = {{0, 1, 0}, {2, 4, 0}};
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(tools::buildAnimBank(d, bytes, &error)) << error;
  auto* bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
  std::memcpy(bank, bytes.data(), bytes.size());
  EXPECT_NE(InitMyAnimBankChecked(bank, ULONG(bytes.size()), "gadgets.anb"), nullptr);
  return bank->mySprites.get();
}

TEST_F(GadgetTest, FrameAndAnimatedButtonsTakeTheirSizeAndDelayFromTheirAnimations) {
  MySprite* anims = loadAnims();
  MyGadget list[3] = {area(MYG_LEFT | MYG_FRAME, 100, 100, 0, 0, 1), area(MYG_LEFT | MYG_ANIM, 200, 100, 0, 0, 2), {}};
  list[0].offset.off = 0;
  list[1].offset.off = 0;
  list[1].offset.on = sizeof(MySprite);
  ASSERT_EQ(PrepMyGadgets(list, sprites, anims), 1u);
  EXPECT_EQ(list[0].w, 6);
  EXPECT_EQ(list[0].h, 6);
  EXPECT_EQ(list[1].w, 0);
  ASSERT_NE(list[1].mSpr.mMs, nullptr);
  EXPECT_EQ(list[1].mSpr.on, anims + 1);
  MyGadgets = list;
  EXPECT_EQ(IsInMyG(&list[0], 105, 105), 1);
  EXPECT_EQ(IsInMyG(&list[0], 106, 105), 0);
  DrawAllMyGadgets();
  EXPECT_EQ(work[100 * 640 + 100], 3);  // the first frame, unpressed
  // A frame button is drawn pressed with its last frame and reports after MyGDelay frames.
  EXPECT_EQ(frame(101, 101, MYGA_LEFT), -2);
  DrawAllMyGadgets();
  EXPECT_EQ(work[100 * 640 + 100], 4);
  for (int n = 1; n < 9; ++n) EXPECT_EQ(frame(101, 101), -1);
  EXPECT_EQ(frame(101, 101), 1);
  // An animated button counts down the frames of its pressed animation.
  EXPECT_EQ(frame(201, 101, MYGA_LEFT), -2);
  EXPECT_EQ(activeState, 3);
  EXPECT_EQ(list[1].mSpr.mMs->current, 0);
  EXPECT_EQ(frame(201, 101), -1);
  EXPECT_EQ(frame(201, 101), 2);
  EXPECT_EQ(MyGActivate, ULONG(MYGA_LEFT));
  FreeMyGadgets(list);
  EXPECT_EQ(list[1].offset.on, SLONG(sizeof(MySprite)));
  EXPECT_EQ(list[1].mSpr.mMs, nullptr);
}

// A held tracking gadget whose pressed animation (three frames, its picture 20 pixels to the
// right) is longer than its normal one (two frames at its origin): after two drawn frames the
// cursor stands on frame 2, past the normal animation. The hit test takes the normal animation's
// first frame there, so a pointer that has not moved is still inside; frame 2 of the table would
// put the picture 20 pixels away and report the pointer leaving.
TEST_F(GadgetTest, AHeldAnimatedGadgetIsHitByItsNormalPictureWhileItsCursorRunsOnThePressedOne) {
  tools::AnbDescription d;
  d.sprites.push_back(tools::SpriteImage{6, 6, std::vector<uint8_t>(36, 3)});
  d.elements = {{0, 0, 0, 0, 0}, {0, 40, 0, 0, 0}};  // positions at twice the drawing scale
  for (uint16_t e : {0, 0, 1, 1, 1}) {
    tools::AnbFrame f;
    f.firstElement = e;
    f.numElements = 1;
    f.width = f.height = 12;
    d.frames.push_back(f);
  }
  d.animations = {{0, 1, 0}, {2, 4, 0}};
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(tools::buildAnimBank(d, bytes, &error)) << error;
  auto* bank = static_cast<MyAnimBank*>(LqMemoryAlloc(ULONG(bytes.size())));
  std::memcpy(bank, bytes.data(), bytes.size());
  MySprite* anims = InitMyAnimBankChecked(bank, ULONG(bytes.size()), "track.anb");
  ASSERT_NE(anims, nullptr);

  MyGadget list[2] = {area(MYG_LEFT | MYG_ANIM | MYG_TRACK, 100, 100, 0, 0, 3), {}};
  list[0].offset.off = 0;
  list[0].offset.on = sizeof(MySprite);
  ASSERT_EQ(PrepMyGadgets(list, sprites, anims), 1u);
  MyGadgets = list;
  EXPECT_EQ(frame(101, 101, MYGA_LEFT), 3);
  EXPECT_EQ(IsInMyG(&list[0], 121, 101), 0);
  for (int n = 1; n <= 2; ++n) {
    DrawAllMyGadgets();  // drawn pressed: the cursor steps the pressed animation
    EXPECT_EQ(list[0].mSpr.mMs->current, n);
    EXPECT_EQ(frame(101, 101, 0, 0, MYGA_LEFT), -1) << n;
    EXPECT_EQ(list[0].drawFlags & 1, 1) << n;
  }
  EXPECT_EQ(IsInMyG(&list[0], 101, 101), 1);
  EXPECT_EQ(IsInMyG(&list[0], 121, 101), 0);
  // Moved off, it reports leaving; let go outside, nothing.
  EXPECT_EQ(frame(90, 101, 0, 0, MYGA_LEFT), 3);
  EXPECT_EQ(MyGActivate, ULONG(MYGA_LEFT_OUT));
  EXPECT_EQ(frame(90, 101, 0, MYGA_LEFT), -1);
  FreeMyGadgets(list);
}

// With the front end's press delay of one frame a button acts when let go over it, and not when
// the pointer has left it before the release.
TEST_F(GadgetTest, OneFrameDelayButtonActsOnRelease) {
  MySprite* anims = loadAnims();
  MyGadget list[2] = {area(MYG_LEFT | MYG_FRAME, 100, 100, 0, 0, 7), {}};
  list[0].offset.off = 0;
  ASSERT_EQ(PrepMyGadgets(list, sprites, anims), 1u);
  MyGadgets = list;
  MyGDelay = 1;
  EXPECT_EQ(frame(101, 101, MYGA_LEFT), -2);
  EXPECT_EQ(frame(101, 101, 0, MYGA_LEFT), 7);
  EXPECT_EQ(MyGActivate & MYGA_LEFT, ULONG(MYGA_LEFT));
  EXPECT_EQ(frame(101, 101, MYGA_LEFT), -2);
  EXPECT_EQ(frame(300, 300, 0, MYGA_LEFT), -1);
  FreeMyGadgets(list);
}

TEST(GadgetStrings, FileNameAndEditingHelpers) {
  struct Ext {
    const char *name, *ext, *want;
  };
  for (const Ext& c : {Ext{"data\\font0", "tab", "data\\font0.tab"}, Ext{"a.b\\c", "tab", "a.b\\c.tab"},
                       Ext{"x.dat", "tab", "x.tab"}}) {
    char out[64];
    strmfe(out, c.name, c.ext);
    EXPECT_STREQ(out, c.want);
  }
  char ext[16];
  EXPECT_EQ(stcgfe(ext, "x.dat"), 3);
  EXPECT_STREQ(ext, "dat");
  EXPECT_EQ(stcgfe(ext, "noext"), 0);
  EXPECT_STREQ(ext, "");
  char path[64];
  strmfn(path, "levels\\conq001.dat", "hdr.dat");
  EXPECT_STREQ(path, "levels\\hdr.dat");
  strmfn(path, "plain", "other");
  EXPECT_STREQ(path, "other");
  char buf[32] = "world";
  EXPECT_EQ(strins(buf, "hello "), buf);
  EXPECT_STREQ(buf, "hello world");
  strdel(buf, 6);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(strfchr(buf, 'r'), buf + 2);
  EXPECT_EQ(strfchr(buf, 0), nullptr);
}

}  // namespace
