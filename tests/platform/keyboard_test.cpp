// The keyboard controller with IRQ 1, and the keyboard BIOS (default interrupt 9 and 16h).
#include "platform/devices/keyboard.h"

#include <vector>

#include "platform/bios/keyboard_bios.h"
#include "platform/ports.h"
#include "test_machine.h"

namespace keyboard_test {
namespace {

using pctest::MachineTest;

std::vector<uint8_t> g_bytes;
bool g_ack = true;
void recordingIsr() {
  g_bytes.push_back(pc::inp(0x60));
  if (g_ack) pc::outp(0x20, 0x20);
}

class ControllerTest : public MachineTest {
 protected:
  void SetUp() override {
    MachineTest::SetUp();
    g_bytes.clear();
    g_ack = true;
    pc::setVector(9, recordingIsr);
  }
  void polls(int n) {
    for (int i = 0; i < n; ++i) pc::poll();
  }
};

TEST_F(ControllerTest, PressAndReleaseReachTheHandlerOneBytePerPoll) {
  pc::keyboard::pressKey(0x1E);
  pc::keyboard::releaseKey(0x1E);
  EXPECT_EQ(pc::keyboard::pending(), 2);
  pc::poll();
  EXPECT_EQ(g_bytes, std::vector<uint8_t>{0x1E});
  pc::poll();
  EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0x1E, 0x9E}));
  polls(3);
  EXPECT_EQ(g_bytes.size(), 2u);
  EXPECT_EQ(pc::keyboard::pending(), 0);
}

TEST_F(ControllerTest, WithoutEndOfInterruptTheNextByteWaits) {
  g_ack = false;
  pc::keyboard::pressKey(0x10);
  pc::keyboard::releaseKey(0x10);
  polls(4);
  EXPECT_EQ(g_bytes, std::vector<uint8_t>{0x10});
  // The controller has taken the next byte and interrupts, but IRQ 1 is still in service.
  EXPECT_EQ(pc::inp(0x64) & 1, 1);
  EXPECT_TRUE(pc::irqPending(1));
  pc::outp(0x20, 0x20);
  pc::poll();
  EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0x10, 0x90}));
  EXPECT_EQ(pc::inp(0x64) & 1, 0);
}

TEST_F(ControllerTest, ExtendedKeysComeWithTheirPrefix) {
  pc::keyboard::pressKey(0x48, true);
  pc::keyboard::releaseKey(0x48, true);
  pc::keyboard::pressKey(0xC8);  // a make code is sent without bit 7 whatever is passed
  polls(5);
  EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0xE0, 0x48, 0xE0, 0xC8, 0x48}));
}

TEST_F(ControllerTest, StatusAndAcknowledgePorts) {
  EXPECT_EQ(pc::inp(0x64) & 1, 0);
  pc::setVector(9, nullptr);  // no handler reads the byte
  pc::keyboard::pushScanCode(0x39);
  pc::poll();
  EXPECT_EQ(pc::inp(0x64) & 1, 1);
  EXPECT_EQ(pc::inp(0x60), 0x39);
  EXPECT_EQ(pc::inp(0x64) & 1, 0);
  pc::outp(0x61, 0x8C);
  EXPECT_EQ(pc::inp(0x61), 0x8C);
}

TEST_F(ControllerTest, QueueIsBoundedAndKeepsKeysWhole) {
  for (int i = 0; i < 255; ++i) pc::keyboard::pushScanCode(0x02);
  pc::keyboard::pressKey(0x48, true);  // two bytes, room for one: dropped whole
  EXPECT_EQ(pc::keyboard::pending(), 255);
  pc::keyboard::pressKey(0x03);
  pc::keyboard::pushScanCode(0x04);
  EXPECT_EQ(pc::keyboard::pending(), 256);
  polls(256);
  EXPECT_EQ(g_bytes.back(), 0x03);
}

TEST_F(ControllerTest, FullQueueDropsRepeatsButNeverAReleaseOwed) {
  // Grey Up held while the program is busy: typematic repeats fill the queue (E0 48 a time).
  for (int i = 0; i < 200; ++i) pc::keyboard::pressKey(0x48, true);
  EXPECT_EQ(pc::keyboard::pending(), 256);
  pc::keyboard::pressKey(0x1E);               // A: no room, dropped
  pc::keyboard::releaseKey(0x48, true);       // owed to the Up presses: goes in all the same
  pc::keyboard::releaseKey(0x1E);             // its press never went in: nothing owed
  pc::keyboard::releaseKey(0x48, true);       // already released
  EXPECT_EQ(pc::keyboard::pending(), 258);
  polls(300);
  ASSERT_EQ(g_bytes.size(), 258u);
  EXPECT_EQ(g_bytes[255], 0x48);
  EXPECT_EQ(g_bytes[256], 0xE0);
  EXPECT_EQ(g_bytes[257], 0xC8);
  // Drained, the queue takes presses again.
  pc::keyboard::pressKey(0x1E);
  polls(1);
  EXPECT_EQ(g_bytes.back(), 0x1E);
}

// With the BIOS's own interrupt 9 handler in place.
class KeyboardBiosTest : public MachineTest {
 protected:
  void type(uint8_t code, bool extended = false) {
    pc::keyboard::pressKey(code, extended);
    pc::keyboard::releaseKey(code, extended);
    drain();
  }
  void drain() {
    while (pc::keyboard::pending()) pc::poll();
  }
  static pc::Regs call(uint16_t ax) {
    pc::Regs r;
    r.eax = ax;
    pc::int386(0x16, r);
    return r;
  }
};

TEST_F(KeyboardBiosTest, KeysGetScanCodeAndUsAscii) {
  struct Case {
    std::vector<uint8_t> down;  // modifiers held, in order
    uint8_t code;
    uint16_t key;
  };
  const Case cases[] = {
      {{}, 0x1E, 0x1E61},      // a
      {{0x2A}, 0x1E, 0x1E41},  // left Shift: A
      {{0x36}, 0x02, 0x0221},  // right Shift: !
      {{0x1D}, 0x2E, 0x2E03},  // Ctrl-C
      {{0x38}, 0x1E, 0x1E00},  // Alt-A
      {{}, 0x1C, 0x1C0D},      // Enter
      {{}, 0x01, 0x011B},      // Esc
      {{}, 0x39, 0x3920},      // space
      {{}, 0x3B, 0x3B00},      // F1
      {{}, 0x35, 0x352F},      // /
      {{0x2A}, 0x28, 0x2822},  // "
  };
  for (const Case& c : cases) {
    for (uint8_t m : c.down) pc::keyboard::pressKey(m);
    type(c.code);
    for (uint8_t m : c.down) pc::keyboard::releaseKey(m);
    drain();
    pc::Regs r = call(0x1000);
    EXPECT_EQ(r.ax(), c.key) << std::hex << int(c.code);
    EXPECT_EQ(pc::bios::shiftFlags(), 0);
  }
}

TEST_F(KeyboardBiosTest, PeekLeavesTheKeyAndSetsZeroWhenNone) {
  pc::Regs r = call(0x1100);
  EXPECT_TRUE(r.zero);
  type(0x10);
  r = call(0x1100);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(r.ax(), 0x1071);
  r = call(0x0100);
  EXPECT_FALSE(r.zero);
  EXPECT_EQ(call(0x1000).ax(), 0x1071);
  EXPECT_TRUE(call(0x1100).zero);
}

TEST_F(KeyboardBiosTest, GreyKeysInTheNewAndOldForms) {
  struct Case {
    uint8_t code;
    uint16_t extendedForm, oldForm;
  };
  const Case cases[] = {
      {0x48, 0x48E0, 0x4800},  // grey Up
      {0x1C, 0xE00D, 0x1C0D},  // keypad Enter
      {0x35, 0xE02F, 0x352F},  // keypad /
  };
  for (const Case& c : cases) {
    type(c.code, true);
    type(c.code, true);
    EXPECT_EQ(call(0x1000).ax(), c.extendedForm) << std::hex << int(c.code);
    EXPECT_EQ(call(0x0000).ax(), c.oldForm) << std::hex << int(c.code);
  }
  // The fake Shift a keyboard sends around grey keys changes nothing.
  pc::keyboard::pushScanCode(0xE0);
  pc::keyboard::pushScanCode(0x2A);
  drain();
  EXPECT_EQ(pc::bios::shiftFlags(), 0);
  EXPECT_EQ(pc::bios::keysBuffered(), 0);
}

TEST_F(KeyboardBiosTest, ShiftStateOfEachModifier) {
  struct Case {
    uint8_t code;
    bool extended;
    uint8_t al, ah;
  };
  const Case cases[] = {
      {0x36, false, 0x01, 0x00},  // right Shift
      {0x2A, false, 0x02, 0x00},  // left Shift
      {0x1D, false, 0x04, 0x01},  // left Ctrl
      {0x38, false, 0x08, 0x02},  // left Alt
      {0x1D, true, 0x04, 0x04},   // right Ctrl
      {0x38, true, 0x08, 0x08},   // right Alt
  };
  for (const Case& c : cases) {
    pc::keyboard::pressKey(c.code, c.extended);
    drain();
    pc::Regs r = call(0x1200);
    EXPECT_EQ(r.al(), c.al) << std::hex << int(c.code) << c.extended;
    EXPECT_EQ(r.ah(), c.ah) << std::hex << int(c.code) << c.extended;
    EXPECT_EQ(call(0x0200).al(), c.al);
    pc::keyboard::releaseKey(c.code, c.extended);
    drain();
    EXPECT_EQ(call(0x1200).ax() & 0x0F0F, 0);
  }
  EXPECT_EQ(pc::bios::keysBuffered(), 0);  // modifiers are no keys
}

TEST_F(KeyboardBiosTest, LockKeysToggleAndAreNoKeys) {
  struct Case {
    uint8_t lock;                 // lock key typed first (0: none)
    std::vector<uint8_t> down;    // modifiers held
    uint8_t code;
    uint16_t key;
    uint8_t flags;                // function 02h with the modifiers released
  };
  const Case cases[] = {
      {0x3A, {}, 0x1E, 0x1E41, 0x40},      // Caps Lock on: A
      {0, {0x2A}, 0x1E, 0x1E61, 0x40},     // with Shift: a
      {0, {}, 0x02, 0x0231, 0x40},         // digits keep their case: 1
      {0x3A, {}, 0x1E, 0x1E61, 0x00},      // Caps Lock off again: a
      {0x45, {}, 0x47, 0x4737, 0x20},      // Num Lock on: keypad 7 is a digit
      {0, {0x2A}, 0x47, 0x4700, 0x20},     // Shift reverses it: Home
      {0, {}, 0x53, 0x532E, 0x20},         // keypad .
      {0x45, {}, 0x47, 0x4700, 0x00},      // Num Lock off: Home
      {0x46, {}, 0x10, 0x1071, 0x10},      // Scroll Lock changes no character
      {0x46, {}, 0x10, 0x1071, 0x00},
  };
  for (const Case& c : cases) {
    if (c.lock) type(c.lock);
    EXPECT_EQ(pc::bios::keysBuffered(), 0) << std::hex << int(c.lock);
    for (uint8_t m : c.down) pc::keyboard::pressKey(m);
    type(c.code);
    for (uint8_t m : c.down) pc::keyboard::releaseKey(m);
    drain();
    EXPECT_EQ(call(0x1000).ax(), c.key) << std::hex << int(c.code);
    EXPECT_EQ(call(0x0200).al(), c.flags) << std::hex << int(c.code);
  }
}

TEST_F(KeyboardBiosTest, PauseIsNoKeyAndLeavesTheShiftState) {
  for (uint8_t b : {0xE1, 0x1D}) pc::keyboard::pushScanCode(b);
  drain();
  EXPECT_EQ(pc::bios::shiftFlags(), 0);  // its 1Dh is no Ctrl
  for (uint8_t b : {0x45, 0xE1, 0x9D, 0xC5}) pc::keyboard::pushScanCode(b);
  drain();
  EXPECT_EQ(pc::bios::shiftFlags(), 0);  // nor is its 45h Num Lock
  EXPECT_EQ(pc::bios::keysBuffered(), 0);
  type(0x1E);  // the keys after it are read as ever
  EXPECT_EQ(call(0x1000).ax(), 0x1E61);
}

TEST_F(KeyboardBiosTest, BufferHoldsSixteenKeys) {
  for (int i = 0; i < 17; ++i) type(uint8_t(0x02 + (i % 10)));
  EXPECT_EQ(pc::bios::keysBuffered(), 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(call(0x1000).ah(), 0x02 + (i % 10)) << i;
  EXPECT_EQ(pc::bios::keysBuffered(), 0);
}

TEST_F(KeyboardBiosTest, ReadWaitsForAKeyButNotForever) {
  int64_t before = host->ticks;
  pc::Regs r = call(0x1000);
  EXPECT_EQ(r.ax(), 0);
  EXPECT_GT(host->ticks, before);  // it waited in virtual time, then gave up

  int pumps = 0;
  host->onPump = [&] {
    if (++pumps == 5) pc::keyboard::pressKey(0x1C);
  };
  r = call(0x1000);
  EXPECT_EQ(r.ax(), 0x1C0D);
}

}  // namespace

namespace {

// Keys typed on a person's keyboard reach the controller paced by the program's frames: one press
// a frame, a held key's repeats never pile up behind the others, the release of a press always
// follows it, and a program that ends no frames still gets the next key after a second.
class TypedKeysTest : public ControllerTest {};

TEST_F(TypedKeysTest, OnePressAFrameRepeatsCollapseReleasesFollow) {
  pc::keyboard::typeKey(0x1E, false, true);   // A down
  pc::keyboard::typeKey(0x1E, false, true);   // typematic repeat while A waits: dropped
  pc::keyboard::typeKey(0x48, true, true);    // grey Up down
  pc::keyboard::typeKey(0x1E, false, false);  // A up
  pc::keyboard::typeKey(0x30, false, false);  // B up, never pressed: nothing
  pc::keyboard::typeKey(0x48, true, false);   // Up up
  EXPECT_EQ(pc::keyboard::typedPending(), 6);  // 1E, E0 48, 9E, E0 C8
  polls(3);
  EXPECT_TRUE(g_bytes.empty()) << "nothing before the frame ends";
  const std::vector<std::vector<uint8_t>> perFrame = {{0x1E}, {0xE0, 0x48}, {0x9E, 0xE0, 0xC8}, {}};
  for (size_t f = 0; f < perFrame.size(); ++f) {
    g_bytes.clear();
    pc::keyboard::frameEnded();
    EXPECT_EQ(g_bytes, perFrame[f]) << "frame " << f + 1;
  }
}

TEST_F(TypedKeysTest, WithoutFramesTheNextPressFollowsAfterASecond) {
  pc::keyboard::typeScanCode(0x01);  // Esc, as a video's loop waits for it
  pc::keyboard::typeScanCode(0x81);
  host->ticks = 99;
  polls(3);
  EXPECT_TRUE(g_bytes.empty());
  host->ticks = 100;
  polls(3);
  EXPECT_EQ(g_bytes, std::vector<uint8_t>{0x01});
  host->ticks = 200;
  polls(3);
  EXPECT_EQ(g_bytes, (std::vector<uint8_t>{0x01, 0x81}));
}

}  // namespace
}  // namespace keyboard_test
