// The keyboard: scan codes from the keyboard controller through the interrupt 9 handler into the
// key table and latches, the polled BIOS keyboard, and the character tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LIBRARY7/screen/display_fixture.h"
#include "platform/bios/keyboard_bios.h"
#include "platform/devices/keyboard.h"
#include "platform/ports.h"

namespace display_test {
namespace {

class KeyboardTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    ASSERT_EQ(LqIKeyboardOpen(), 1);
  }
  // Poll points until every queued byte has reached the handler.
  static void deliver() {
    for (int i = 0; i < 64 && pc::keyboard::pending(); ++i) pc::poll();
    ASSERT_EQ(pc::keyboard::pending(), 0);
  }
  static void press(UBYTE code, bool extended = false) {
    pc::keyboard::pressKey(code, extended);
    deliver();
  }
  static void release(UBYTE code, bool extended = false) {
    pc::keyboard::releaseKey(code, extended);
    deliver();
  }
};

constexpr UBYTE kA = 0x1E, kB = 0x30, kC = 0x2E, kS = 0x1F, kLeftShift = 0x2A, kCtrl = 0x1D,
                kAlt = 0x38, kUp = 0x48;

TEST_F(KeyboardTest, ShiftedKeyCarriesTheShiftFlagUntilReleased) {
  press(kLeftShift);
  EXPECT_EQ(_lqKeyOn[42], 0x11);
  press(kA);
  EXPECT_EQ(_lqKeyOn[30], 0x11);
  EXPECT_EQ(_lqInkey, 30);
  EXPECT_EQ(_lqInkeyFlags, 0x10);
  EXPECT_EQ(_lqExtendedKeyPress, 0);
  release(kA);
  EXPECT_EQ(_lqKeyOn[30], 0);
  EXPECT_EQ(_lqInkey, 158);
  EXPECT_EQ(_lqInkeyFlags, 0x10);
  release(kLeftShift);
  EXPECT_EQ(_lqKeyOn[42], 0);
  EXPECT_EQ(_lqInkeyFlags, 0);
}

TEST_F(KeyboardTest, EachShiftKeyGivesItsFlag) {
  struct Case {
    UBYTE code;
    bool extended;
    UBYTE flag;
  };
  const Case cases[] = {
      {0x36, false, 0x10},  // right Shift
      {kCtrl, false, 0x20}, {kCtrl, true, 0x20},  // left and right Ctrl (157)
      {kAlt, false, 0x40},  {kAlt, true, 0x40},   // left and right Alt (184)
  };
  for (const Case& c : cases) {
    press(c.code, c.extended);
    press(kS);
    EXPECT_EQ(_lqKeyOn[31], 1 | c.flag) << int(c.code) << " " << c.extended;
    EXPECT_EQ(_lqInkeyFlags, c.flag);
    release(kS);
    release(c.code, c.extended);
    EXPECT_EQ(_lqInkeyFlags, 0);
  }
}

TEST_F(KeyboardTest, GreyKeysUseTheUpperHalfAndFakeShiftsChangeNoKey) {
  press(kUp, true);
  EXPECT_EQ(_lqKeyOn[200], 1);
  EXPECT_EQ(_lqKeyOn[72], 0);
  EXPECT_EQ(_lqExtendedKeyPress, 1);
  EXPECT_EQ(_lqInkey, 72);
  release(kUp, true);
  EXPECT_EQ(_lqKeyOn[200], 0);
  EXPECT_EQ(_lqInkey, 200);

  // The fake Shift that keyboards send around a grey key.
  pc::keyboard::pushScanCode(0xE0);
  pc::keyboard::pushScanCode(0x2A);
  deliver();
  EXPECT_EQ(_lqInkey, 0x80);
  EXPECT_EQ(_lqKeyOn[42], 0);
  EXPECT_EQ(_lqKeyOn[170], 0);
  EXPECT_EQ(_lqExtendedKeyPress, 1);
  EXPECT_EQ(_lqInkeyFlags, 0);
  pc::keyboard::pushScanCode(0xE0);
  deliver();
  EXPECT_EQ(_lqInkey, 0xE0);
  EXPECT_EQ(_lqExtendedKeyPress, 0);
}

TEST_F(KeyboardTest, LatchKeepsTheFirstMakeUntilCleared) {
  EXPECT_EQ(_lqIInkey, 0);
  press(kLeftShift);
  press(kA);
  press(kB);
  EXPECT_EQ(_lqIInkey, 42) << "the Shift make came first";
  EXPECT_EQ(_lqIInkeyFlags, 0x10);
  _lqIInkey = 0;
  release(kB);
  EXPECT_EQ(_lqIInkey, 0) << "a break never latches";
  press(kC);
  press(kB);
  EXPECT_EQ(_lqIInkey, 46);
  EXPECT_EQ(_lqIInkeyFlags, 0x10);
}

// A person's keys (as the window host types them) against a program that reads the last key once a
// frame: whenever in a frame a key goes down and up again, its make code is what the next frame
// reads through all of its poll points, and its break code what the frame after reads.
TEST_F(KeyboardTest, AKeyPressedAndReleasedBetweenTwoReadsIsReadDownForOneFrame) {
  struct Case {
    const char* when;
    bool releasedInTheSameFrame;
  };
  constexpr UBYTE kSpace = 0x39;
  for (const Case c : {Case{"released in the frame it went down", true}, Case{"released in the next frame", false}}) {
    SCOPED_TRACE(c.when);
    _lqInkey = 0;
    pc::keyboard::typeKey(kSpace, false, true);
    for (int i = 0; i < 5; ++i) pc::poll();
    if (c.releasedInTheSameFrame) pc::keyboard::typeKey(kSpace, false, false);
    EXPECT_EQ(_lqInkey, 0) << "nothing reaches the program before its frame ends";
    pc::keyboard::frameEnded();
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(_lqInkey, kSpace) << "poll point " << i;
      if (i == 2 && !c.releasedInTheSameFrame) pc::keyboard::typeKey(kSpace, false, false);
      pc::poll();
    }
    pc::keyboard::frameEnded();
    EXPECT_EQ(_lqInkey, kSpace + 0x80);
    EXPECT_EQ(_lqKeyOn[kSpace], 0);
  }
}

TEST_F(KeyboardTest, OpenClearsTheTableAndCloseRestoresTheVectorFoundFirst) {
  press(kA);
  EXPECT_EQ(pc::getVector(9), KInt);
  LqIKeyboardOpen();
  EXPECT_EQ(_lqKeyOn[30], 0);
  LqIKeyboardClose();
  EXPECT_EQ(pc::getVector(9), pc::bios::keyboardIsr);
  // Keys now reach the BIOS, not the table.
  press(kB);
  EXPECT_EQ(_lqKeyOn[48], 0);
  EXPECT_EQ(pc::bios::keysBuffered(), 1);
  // Closed on a fresh start, with no vector kept: the BIOS's handler stays.
  LqKeyboardResetState();
  EXPECT_EQ(LqIKeyboardClose(), 1);
  EXPECT_EQ(pc::getVector(9), pc::bios::keyboardIsr);
}

TEST_F(KeyboardTest, BiosPollReadsTheWaitingKeyAndTheShiftState) {
  LqIKeyboardClose();
  EXPECT_EQ(LqKeyboardOpen(), 1);
  press(kLeftShift);
  press(kC);
  EXPECT_EQ(LqKeyboard(), 'c') << "the unshifted table, whatever the shift state";
  EXPECT_EQ(_lqInkey, 46);
  EXPECT_EQ(_lqShift, 1);
  EXPECT_EQ(LqDosKeyboard(), 1);
  EXPECT_EQ(_lqInkey, 0) << "no key waiting";
  press(kCtrl);
  press(kAlt);
  LqDosKeyboard();
  EXPECT_EQ(_lqShift, 1 | 2 | 4);
  EXPECT_EQ(LqKeyboardClose(), 1);
}

// Ports 60h, 61h and 20h as the handler sees them: one byte waiting, port 61h reading 34h, and
// every access noted in order.
std::vector<std::string>& portLog() {
  static std::vector<std::string> log;
  return log;
}
UBYTE g_nextByte = 0;
uint8_t loggedRead(uint16_t port) {
  portLog().push_back("in " + std::to_string(port));
  return port == 0x60 ? g_nextByte : port == 0x61 ? 0x34 : 0;
}
void loggedWrite(uint16_t port, uint8_t v) {
  portLog().push_back("out " + std::to_string(port) + " " + std::to_string(v));
}

TEST_F(KeyboardTest, HandlerReadsTheByteAcknowledgesItAndEndsTheInterrupt) {
  for (uint16_t port : {0x20, 0x60, 0x61}) pc::registerPort(port, loggedRead, loggedWrite);
  portLog().clear();
  g_nextByte = 0x1E;
  KInt();
  // 60h read; 61h read, written with bit 7 set (34h | 80h = B4h = 180), then as read; EOI.
  const std::vector<std::string> expect = {"in 96", "in 97", "out 97 180", "out 97 52", "out 32 32"};
  EXPECT_EQ(portLog(), expect);
  EXPECT_EQ(_lqKeyOn[30], 1);
  EXPECT_EQ(_lqIInkey, 30);

  // The same sequence for a prefix and for a fake Shift.
  for (UBYTE b : {UBYTE(0xE0), UBYTE(0xAA)}) {
    portLog().clear();
    g_nextByte = b;
    KInt();
    EXPECT_EQ(portLog(), expect) << int(b);
  }
  EXPECT_EQ(_lqInkey, 0x80);
  EXPECT_EQ(_lqKeyOn[42], 0);
}

TEST(KeyboardTables, CharactersOfTheMakeCodes) {
  struct Row {
    UBYTE code, plain, shifted;
  };
  const Row rows[] = {
      {0x02, '1', '!'}, {0x03, '2', '"'}, {0x04, '3', 0x9C}, {0x0B, '0', ')'}, {0x0E, 8, 8},
      {0x0F, 9, 9},     {0x10, 'q', 'Q'}, {0x1C, 0, 0},      {0x1E, 'a', 'A'}, {0x28, '\'', '@'},
      {0x29, '`', '~'}, {0x2B, '#', '~'}, {0x32, 'm', 'M'},  {0x35, '/', '?'}, {0x39, ' ', ' '},
      {0x3B, 0, 0},     {0x4A, '-', '-'}, {0x56, '\\', '|'}, {0x60, '/', '/'}, {0x66, '*', '*'},
      {0x71, '.', '.'}, {0x7F, 0, 0},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(_lqInkeyToAscii[r.code], r.plain) << int(r.code);
    EXPECT_EQ(_lqInkeyToAsciiShift[r.code], r.shifted) << int(r.code);
  }
}

}  // namespace
}  // namespace display_test
