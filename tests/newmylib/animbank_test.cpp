// Anim banks: the in-place conversion, the checks that refuse bad files, the loader, animation
// stepping and the hit tests.
#include <gtest/gtest.h>

#include <functional>

#include "anb_fixture.h"
#include "kal/smemory.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"

namespace {

using tools::AnbDescription;

// Two sprites (3x2 in colour 7: 10 RLE bytes; a 4x1 ramp: 6 bytes), three elements in one frame
// and one animation. Tables at 34 (sprites), 46 (elements), 76 (frames), 90 (animations).
AnbDescription conversionBank() {
  AnbDescription d;
  d.sprites = {tools::SpriteImage{3, 2, std::vector<uint8_t>(6, 7)}, tools::SpriteImage{4, 1, {1, 2, 3, 4}}};
  d.elements = {{1, -3, 5, 0x85, 42}, {0, 4, -6, 0x80, 0}, {0, 0, 0, 0x05, 0}};
  tools::AnbFrame f;
  f.numElements = 3;
  f.width = 61;
  f.height = -7;
  f.fx = 0x1234;
  f.delay = 2;
  f.flags = 0xBEEF;
  d.frames = {f};
  d.animations = {{0, 0, 1}};
  return d;
}

// The 100 bytes are an 18-byte header, the sprite data at 18..33, then the tables at the offsets
// the conversion test checks: sprites at 34 (6 bytes each), elements at 46 (10 each), frames at 76
// (14) and animations at 90 (10).
TEST_F(AnbTest, ConversionTurnsOffsetsIntoAddressesAndHalvesPositions) {
  const std::vector<uint8_t> bytes = bytesOf(conversionBank());
  ASSERT_EQ(bytes.size(), 100u);
  auto* bank = reinterpret_cast<MyAnimBank*>(place(bytes));
  // b is the bank's linear machine address, so every converted pointer below is checked as b plus
  // a file offset.
  const ULONG b = pc::memLinear(bank);
  MySprite* anims = InitMyAnimBankChecked(bank, ULONG(bytes.size()), "t.anb");
  ASSERT_NE(anims, nullptr);
  // The checked conversion returns the address of the animation table.
  EXPECT_EQ(pc::memLinear(anims), b + 90);
  EXPECT_EQ(bank->numMSprites, 1);
  EXPECT_EQ(bank->sprites.addr, b + 34);
  EXPECT_EQ(bank->myElements.addr, b + 46);
  EXPECT_EQ(bank->myFrames.addr, b + 76);
  EXPECT_EQ(bank->mySprites.addr, b + 90);
  // Data offsets count from the first byte after the header.
  EXPECT_EQ(bank->sprites.get()[0].Data.addr, b + 18);
  EXPECT_EQ(bank->sprites.get()[1].Data.addr, b + 28);
  EXPECT_EQ(bank->sprites.get()[1].SWidth, 4);

  const MyElement* el = bank->myElements.get();
  // The element's sprite 1 becomes the address of the second 6-byte sprite entry: 34 + 6 = 40.
  EXPECT_EQ(el[0].toSprite.addr, b + 40);
  // Positions are halved rounding toward minus infinity: -3 becomes -2 and 5 becomes 2.
  EXPECT_EQ(el[0].x, -2);
  EXPECT_EQ(el[0].y, 2);
  // File flag bit 7 moves to bit 3 and the low bits stay: 0x85 gives 0x0D and 0x80 gives 0x08.
  EXPECT_EQ(el[0].flags, 0x0D);
  EXPECT_EQ(el[0].color, 42);
  EXPECT_EQ(el[1].toSprite.addr, b + 34);
  EXPECT_EQ(el[1].x, 2);
  EXPECT_EQ(el[1].y, -3);
  EXPECT_EQ(el[1].flags, 0x08);
  EXPECT_EQ(el[2].flags, 0x05);

  const MyFrame* f = bank->myFrames.get();
  EXPECT_EQ(f->firstElement.addr, b + 46);
  // The frame's size is halved the same way: 61 gives 30 and -7 gives -4.
  EXPECT_EQ(f->sWidth, 30);
  EXPECT_EQ(f->sHeight, -4);
  EXPECT_EQ(f->fx, 0x1234);
  EXPECT_EQ(f->delay, 2);
  EXPECT_EQ(f->numElements, 3);
  EXPECT_EQ(f->flags, 0xBEEF);
  // The animation covers one frame, so its first and last both point at the single frame record.
  EXPECT_EQ(anims->first.addr, b + 76);
  EXPECT_EQ(anims->last.addr, b + 76);
  EXPECT_EQ(anims->numFrames, 1);
  EXPECT_EQ(anims->flags, 1);

  // A converted bank is no longer a file: the checking form refuses a second conversion.
  const std::vector<uint8_t> converted(reinterpret_cast<UBYTE*>(bank), reinterpret_cast<UBYTE*>(bank) + 100);
  testing::internal::CaptureStderr();
  EXPECT_EQ(InitMyAnimBankChecked(bank, 100, "t.anb"), nullptr);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR: anim bank t.anb:"), std::string::npos);
  EXPECT_EQ(std::memcmp(converted.data(), bank, 100), 0);
}

// Runs the unchecked conversion, then converts each table a second time with its target table's
// linear address as base. If the records were converted again, values would change: x would go
// from -2 to -1 and the flags would be remapped twice.
TEST_F(AnbTest, TableConversionsLeaveConvertedRecordsAlone) {
  auto* bank = reinterpret_cast<MyAnimBank*>(place(bytesOf(conversionBank())));
  InitMyAnimBank(bank);
  MyElement* el = bank->myElements.get();
  MyFrame* fr = bank->myFrames.get();
  MySprite* an = bank->mySprites.get();
  InitMyElements(el, el + 3, SLONG(bank->sprites.addr));
  InitMyFrames(fr, fr + 1, SLONG(bank->myElements.addr));
  InitMySprites(an, an + 1, SLONG(bank->myFrames.addr));
  EXPECT_EQ(el[0].x, -2);
  EXPECT_EQ(el[0].flags, 0x0D);
  EXPECT_EQ(fr->sWidth, 30);
  EXPECT_EQ(an->first.addr, bank->myFrames.addr);
}

// Each case damages a sound bank (the conversion bank, 100 bytes) and names what the message
// must mention.
struct Damage {
  // Used in the failure messages to tell the cases apart.
  const char* name;
  // Passed as the file size, so it can be shorter than the bytes placed.
  ULONG size;
  std::function<void(std::vector<uint8_t>&)> patch;
  const char* expect;
};

// Writes x as four little-endian bytes starting at offset at.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

TEST_F(AnbTest, DamagedBanksAreRefusedUntouched) {
  // Each patch is written into one region: the header (0..17), sprite entries (34 and 40, width at
  // entry byte 4), elements (46 and 56), the frame (76, element count at byte 87) or the animation
  // (first at 90, last at 94, frame count at 98). Table references are byte offsets. For example,
  // 12 lies past the two 6-byte sprite entries, 3 and 5 are misaligned, and 14 lies past the one
  // 14-byte frame. Size 17 is short of the header, and size 95 cuts into the animation table at
  // 90..99.
  const std::vector<Damage> cases = {
      {"short", 17, [](auto&) {}, "header"},
      {"sprites inside header", 100, [](auto& v) { put32(v, 2, 10); }, "table offsets"},
      {"tables out of order", 100, [](auto& v) { put32(v, 6, 30); }, "table offsets"},
      {"animations past end", 100, [](auto& v) { v[0] = 2; }, "2 animations"},
      {"file cut short", 95, [](auto&) {}, "animations run past"},
      {"ragged sprite table", 100, [](auto& v) { put32(v, 6, 45); }, "sprite table"},
      {"data offset past end", 100, [](auto& v) { put32(v, 40, 5000); }, "sprite 1: data offset"},
      {"row wider than sprite", 100, [](auto& v) { v[38] = 2; }, "sprite 0: a row is wider"},
      // Rows read from the sprite table (whose bytes the conversion rewrites), whole or in part.
      {"rows in the tables", 100, [](auto& v) { put32(v, 40, 16); }, "sprite 1: data offset past the end"},
      {"row into the tables", 100, [](auto& v) { put32(v, 40, 15), v[45] = 2; }, "sprite 1: a row runs past"},
      {"element sprite past table", 100, [](auto& v) { put32(v, 46, 12); }, "element 0 refers"},
      {"element sprite misaligned", 100, [](auto& v) { put32(v, 56, 3); }, "element 1 refers"},
      {"frame elements past table", 100, [](auto& v) { v[87] = 4; }, "frame 0"},
      {"frame elements misaligned", 100, [](auto& v) { put32(v, 76, 5); }, "frame 0"},
      {"animation past frames", 100, [](auto& v) { put32(v, 94, 14); }, "animation 0"},
      {"animation reversed", 100, [](auto& v) { put32(v, 90, 14); }, "animation 0"},
      {"frame count disagrees", 100, [](auto& v) { v[98] = 2; }, "2 frames stated"},
  };
  const std::vector<uint8_t> sound = bytesOf(conversionBank());
  for (const Damage& c : cases) {
    std::vector<uint8_t> bytes = sound;
    c.patch(bytes);
    auto* bank = reinterpret_cast<MyAnimBank*>(place(bytes));
    CBYTE why[200];
    // The check only reads the bank: it returns the reason text (written into why), or null for a
    // sound bank.
    const CBYTE* bad = MyAnimBankCheck(bank, c.size, why, sizeof why);
    ASSERT_NE(bad, nullptr) << c.name;
    EXPECT_NE(std::string(bad).find(c.expect), std::string::npos) << c.name << ": " << bad;
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitMyAnimBankChecked(bank, c.size, "data/bad.anb"), nullptr) << c.name;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("ERROR: anim bank data/bad.anb: "), std::string::npos);
    // A refused bank is left byte for byte as it was placed, so no conversion has started.
    EXPECT_EQ(std::memcmp(bytes.data(), bank, bytes.size()), 0) << c.name;
  }
  // A sound bank passes even with no message buffer.
  EXPECT_EQ(MyAnimBankCheck(reinterpret_cast<MyAnimBank*>(place(sound)), 100, nullptr, 0), nullptr);
}

TEST_F(AnbTest, LoaderReadsConvertsAndRefusesFiles) {
  // The memory setup must come before the loader, which allocates; the bank it returns is released
  // with LqMemoryFree.
  ASSERT_EQ(LqMemorySetup(), 1);
  put("data/good.anb", bytesOf(conversionBank()));
  ULONG size = 0;
  MyAnimBank* bank = LoadMyAnimBank("data/good.anb", &size);
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(size, 100u);
  EXPECT_EQ(bank->myElements.get()[0].flags, 0x0D);
  EXPECT_EQ(bank->sprites.get()[0].Data.addr, pc::memLinear(bank) + 18);
  LqMemoryFree(bank);

  std::vector<uint8_t> bad = bytesOf(conversionBank());
  // The frame's element count becomes 9, but only 3 elements exist.
  bad[87] = 9;
  put("data/bad.anb", bad);
  // One capture collects the messages from both refused loads, the damaged file and the missing
  // one.
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadMyAnimBank("data/bad.anb"), nullptr);
  EXPECT_EQ(LoadMyAnimBank("data/missing.anb"), nullptr);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("ERROR: anim bank data/bad.anb: frame 0"), std::string::npos) << err;
  EXPECT_NE(err.find("ERROR: anim bank data/missing.anb: cannot be read"), std::string::npos) << err;
}

// Frames shown on successive ticks.
std::vector<int> run(MyAnimBank* bank, MyMinSprite& mms, int ticks) {
  // Each tick calls the updater once and records the returned frame's index from the animation's
  // first frame. The updater moves before returning, so a cursor starting on frame 0 shows 1
  // first.
  std::vector<int> shown;
  MySprite* spr = bank->mySprites.get();
  for (int t = 0; t < ticks; ++t) shown.push_back(int(UpdateMyMinSprite(spr, &mms) - spr->first.get()));
  return shown;
}

TEST_F(AnbTest, StepsLoopingAndPingPongAnimations) {
  MyAnimBank* loop = loadBank(strip({0, 0, 0}, 0));
  MyMinSprite mms{0, 0, 1, 0, 0};
  // With zero delays a looping animation wraps from its last frame straight back to frame 0.
  EXPECT_EQ(run(loop, mms, 5), (std::vector<int>{1, 2, 0, 1, 2}));
  EXPECT_EQ(mms.current, 2);

  MyMinSprite slow{0, 0, 1, 1, 0};
  // A fourth field of 1 shows every frame for two ticks.
  EXPECT_EQ(run(loop, slow, 6), (std::vector<int>{1, 1, 2, 2, 0, 0}));

  MyAnimBank* delays = loadBank(strip({1, 0, 2}, 0));
  MyMinSprite d{0, 0, 1, 0, 0};
  // A frame with delay n is shown n + 1 ticks: frame 2 (delay 2) three times, frame 0 (delay 1)
  // twice.
  EXPECT_EQ(run(delays, d, 7), (std::vector<int>{1, 2, 2, 2, 0, 0, 1}));
  MyMinSprite back{0, 0, -1, 0, 0};
  // Stepping back from frame 0 wraps to the last frame.
  EXPECT_EQ(run(delays, back, 4), (std::vector<int>{2, 2, 2, 1}));
  EXPECT_EQ(back.current, 1);

  MyAnimBank* ping = loadBank(strip({0, 0, 0, 0}, MYSPR_PINGPONG));
  MyMinSprite p{0, 0, 1, 0, 0};
  // Ping-pong turns at either end without repeating the end frame, and the direction flips back to
  // 1 after reaching frame 0.
  EXPECT_EQ(run(ping, p, 8), (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2}));
  EXPECT_EQ(p.delta, 1);
  EXPECT_EQ(p.current, 2);
}

TEST_F(AnbTest, CycleLengths) {
  MyMinSprite plain{0, 0, 1, 0, 0};
  // A 4-frame ping-pong cycle counts 2 * 4 - 1 = 7 frame visits.
  EXPECT_EQ(MMSNumFrames(loadBank(strip({0, 0, 0, 0}, MYSPR_PINGPONG))->mySprites.get(), &plain), 7);
  MyMinSprite slow{0, 0, 1, 2, 0};
  // The 7 visits take 2 + 2 + 5 * 1 = 9 ticks (frame 0, delay 1, is visited at both ends), times 3
  // for the fourth field of 2: 27.
  EXPECT_EQ(MMSNumFrames(loadBank(strip({1, 0, 0, 0}, MYSPR_PINGPONG))->mySprites.get(), &slow), 27);
  // Looping with delays 1, 0 and 2 takes 2 + 1 + 3 = 6 ticks, the period seen in the stepping
  // test.
  EXPECT_EQ(MMSNumFrames(loadBank(strip({1, 0, 2}, 0))->mySprites.get(), &plain), 6);
}

TEST_F(AnbTest, DelaysAreClampedAndStrayCursorsRestart) {
  MyAnimBank* bank = loadBank(strip({1, 0, 0}, 0));
  // A running frame delay longer than the frame's own is cut to it.
  MyMinSprite mms{200, 0, 1, 0, 0};
  EXPECT_EQ(run(bank, mms, 2), (std::vector<int>{0, 1}));
  // Lowering the speed divider cuts the running count.
  MyMinSprite slowed{0, 1, 1, 1, 100};
  EXPECT_EQ(run(bank, slowed, 3), (std::vector<int>{1, 2, 2}));
  // A cursor beyond the animation advances at once and starts it again.
  MyMinSprite stray{5, 7, 1, 3, 3};
  // The cursor at frame 7 lies beyond the 3-frame animation, so the first tick already shows frame
  // 0.
  EXPECT_EQ(run(bank, stray, 1), (std::vector<int>{0}));
  EXPECT_EQ(stray.current, 0);
  EXPECT_EQ(stray.frameDelay, 1);
  EXPECT_EQ(stray.fullDelayCount, 3);
  MyMinSprite strayBack{0, 9, -1, 0, 0};
  // The same restart happens stepping backwards from frame 9.
  EXPECT_EQ(run(bank, strayBack, 1), (std::vector<int>{0}));
}

TEST_F(AnbTest, SingleFramePingPongStaysOnItsFrame) {
  MyAnimBank* bank = loadBank(strip({0}, MYSPR_PINGPONG));
  for (SBYTE delta : {SBYTE(1), SBYTE(-1)}) {
    MyMinSprite mms{0, 0, delta, 0, 0};
    // With one frame there is no end to turn at, so both directions stay on frame 0.
    EXPECT_EQ(run(bank, mms, 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(mms.current, 0);
  }
}

// The object holds its frame as an address, not an index. No delays apply, so each call moves one
// frame: looping gives 1 2 0 1 2 and ping-pong gives 1 2 1 0 1.
TEST_F(AnbTest, SpriteObjectsStepByAddress) {
  for (UBYTE flags : {UBYTE(0), UBYTE(MYSPR_PINGPONG)}) {
    MyAnimBank* bank = loadBank(strip({0, 0, 0}, flags));
    MySprite* spr = bank->mySprites.get();
    MySpriteObj obj{};
    obj.sprite = pc::Ptr32<MySprite>::from(spr);
    obj.current = spr->first;
    obj.delta = 1;
    std::vector<int> shown;
    for (int t = 0; t < 5; ++t) shown.push_back(int(StepMySpriteObj(&obj) - spr->first.get()));
    EXPECT_EQ(shown, flags ? (std::vector<int>{1, 2, 1, 0, 1}) : (std::vector<int>{1, 2, 0, 1, 2}));
  }
}

class HitTest : public AnbTest {
 protected:
  // Places raw run bytes in machine memory and wraps them as a sprite of the given size.
  TqSprite sprite(const std::vector<SBYTE>& rows, UBYTE w, UBYTE h) {
    std::vector<uint8_t> bytes(rows.begin(), rows.end());
    TqSprite s{};
    s.Data.addr = pc::memLinear(place(bytes));
    s.SWidth = w;
    s.SHeight = h;
    return s;
  }
};

TEST_F(HitTest, InSpriteWalksRuns) {
  // Row runs: 2 pixels, 3 transparent, 1 pixel. Columns 0, 1 and 5 are opaque, and column 6 lies
  // past the last run.
  TqSprite s = sprite({2, 10, 11, -3, 1, 12, 0}, 7, 1);
  for (SWORD x : {0, 1, 5}) EXPECT_EQ(InSprite(&s, x, 0), 1u) << x;
  for (SWORD x : {2, 3, 4, 6, -1, 7}) EXPECT_EQ(InSprite(&s, x, 0), 0u) << x;
  EXPECT_EQ(InSprite(&s, 0, 1), 0u);
  // The second row is reached by walking the first: it is transparent at 0 and 1 and opaque at 2
  // and 3.
  TqSprite two = sprite({1, 5, 0, -2, 2, 7, 8, 0}, 4, 2);
  EXPECT_EQ(InSprite(&two, 0, 0), 1u);
  EXPECT_EQ(InSprite(&two, 1, 0), 0u);
  EXPECT_EQ(InSprite(&two, 0, 1), 0u);
  EXPECT_EQ(InSprite(&two, 2, 1), 1u);
  EXPECT_EQ(InSprite(&two, 3, 1), 1u);
}

TEST_F(HitTest, FramesAnswerTheTopmostElement) {
  AnbDescription d;
  tools::SpriteImage holed = solid(4, 4, 5);
  holed.pixels[1 * 4 + 1] = 0;
  d.sprites = {solid(4, 4, 3), holed};
  // Element positions are halved on conversion, so element 1 sits at (2, 2) relative to the frame.
  d.elements = {{0, 0, 0, 0, 0}, {1, 4, 4, 0, 0}, {1, 4, 4, MYEL_MIRROR_X, 0}};
  tools::AnbFrame plain;
  plain.firstElement = 0;
  plain.numElements = 2;
  tools::AnbFrame mirrored = plain;
  mirrored.firstElement = 1;  // elements 1 and 2: the mirrored copy on top
  d.frames = {plain, mirrored};
  d.animations = {{0, 1, 0}};
  MyAnimBank* bank = loadBank(d);
  MyFrame* f = frameOf(bank, 0);
  // Element 0 covers 10..13, element 1 covers 12..15 in both directions.
  EXPECT_EQ(InMyFrame(f, 10, 10, 12, 12), 1);
  EXPECT_EQ(InMyFrame(f, 10, 10, 10, 10), 0);
  EXPECT_EQ(InMyFrame(f, 10, 10, 13, 13), 0);  // through element 1's hole
  EXPECT_EQ(InMyFrame(f, 10, 10, 16, 12), -1);
  // The box test ignores transparency, so the hole at (13, 13) still counts as element 1.
  EXPECT_EQ(InMyFrameBox(f, 10, 10, 13, 13), 1);
  EXPECT_EQ(InMyFrameBox(f, 10, 10, 15, 15), 1);
  EXPECT_EQ(InMyFrameBox(f, 10, 10, 16, 15), -1);
  // The mirrored element has its hole at column 2.
  MyFrame* m = frameOf(bank, 1);
  // This frame starts at element 1, so the mirrored element 2 answers 1.
  EXPECT_EQ(InMyFrame(m, 10, 10, 13, 13), 1);
  EXPECT_EQ(InMyFrame(m, 10, 10, 14, 13), 0);  // element 1 below it answers
  // The element test takes coordinates local to the element: mirroring puts the hole at (2, 1).
  EXPECT_EQ(InMyElement(bank->myElements.get() + 2, 2, 1), 0);
  EXPECT_EQ(InMyElement(bank->myElements.get() + 2, 1, 1), 1);
  // A frame without elements hits nothing.
  MyFrame empty{};
  EXPECT_EQ(InMyFrame(&empty, 0, 0, 0, 0), -1);
  EXPECT_EQ(InMyFrameBox(&empty, 0, 0, 0, 0), -1);
}

}  // namespace
