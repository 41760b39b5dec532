// Interrupt 21h's non-file functions and the clock they read.
#include "platform/dos/dos_services.h"

#include "platform/clock.h"
#include "test_machine.h"

namespace {

using pctest::MachineTest;

pc::Regs dos(uint16_t ax, uint32_t edx = 0) {
  pc::Regs r;
  r.eax = ax;
  r.edx = edx;
  pc::int386(0x21, r);
  return r;
}

TEST_F(MachineTest, DateAndTimeComeFromTheHostsLocalTime) {
  struct Case {
    int64_t time;
    uint16_t year;
    uint8_t month, day, weekday, hour, minute, second;
  };
  const Case cases[] = {
      {1000000000, 2001, 9, 9, 0, 1, 46, 40},  // a Sunday
      {951782400, 2000, 2, 29, 2, 0, 0, 0},    // leap day, a Tuesday
      {833587200 + 86399, 1996, 6, 1, 6, 23, 59, 59},  // last second of a Saturday
      {0, 1980, 1, 1, 2, 0, 0, 0},  // before DOS dates begin: its first day
      {-5, 1980, 1, 1, 2, 0, 0, 0},
  };
  host->ticks = 1234;
  for (const Case& c : cases) {
    host->time = c.time;
    pc::Regs r = dos(0x2A00);
    EXPECT_EQ(r.cx(), c.year) << c.time;
    EXPECT_EQ(r.dh(), c.month) << c.time;
    EXPECT_EQ(r.dl(), c.day) << c.time;
    EXPECT_EQ(r.al(), c.weekday) << c.time;
    r = dos(0x2C00);
    EXPECT_EQ(r.ch(), c.hour) << c.time;
    EXPECT_EQ(r.cl(), c.minute) << c.time;
    EXPECT_EQ(r.dh(), c.second) << c.time;
    EXPECT_EQ(r.dl(), 34) << c.time;  // hundredths from the 100 Hz clock
  }
}

TEST_F(MachineTest, ClockReadsAreHostTicksAndPollPoints) {
  host->ticks = 500;
  int pumps = host->pumps;
  EXPECT_EQ(pc::clockTicks(), 500);
  EXPECT_EQ(host->pumps, pumps + 1);
  pc::waitTicks(25);
  EXPECT_EQ(host->ticks, 525);
  EXPECT_EQ(host->pumps, pumps + 2);
  pc::waitTicks(-3);  // nothing to wait for
  EXPECT_EQ(host->ticks, 525);
}

void isr1C() {}

TEST_F(MachineTest, VectorsSetAndGetThroughCodeAddresses) {
  uint32_t address = pc::isrAddress(isr1C);
  dos(0x251C, address);
  EXPECT_EQ(pc::getVector(0x1C), isr1C);
  pc::Regs r = dos(0x351C);
  EXPECT_EQ(r.ebx, address);
  EXPECT_EQ(r.edx, address);
  dos(0x251C, 0x0BADC0DE);  // not a handler: the vector stays
  EXPECT_EQ(pc::getVector(0x1C), isr1C);
  dos(0x251C, 0);
  EXPECT_EQ(pc::getVector(0x1C), nullptr);
  EXPECT_EQ(dos(0x351C).ebx, 0u);
}

TEST_F(MachineTest, DrivesCountFromZeroInRegisters) {
  EXPECT_EQ(dos(0x1900).al(), 2);  // C:
  pc::Regs r;
  r.eax = 0x0E00;
  r.edx = 0;  // A: is not mapped: C: stays current
  pc::int386(0x21, r);
  EXPECT_EQ(r.al(), 26);
  EXPECT_EQ(dos(0x1900).al(), 2);
}

void custom(pc::Regs& r) { r.setBx(0x7777); }

TEST_F(MachineTest, UnknownFunctionsFailUntilRegistered) {
  pc::Regs r = dos(0x9900);
  EXPECT_TRUE(r.carry);
  EXPECT_EQ(r.ax(), 1);
  pc::dos::registerFunction(0x99, custom);
  r = dos(0x9900);
  EXPECT_FALSE(r.carry);
  EXPECT_EQ(r.bx(), 0x7777);
  EXPECT_EQ(dos(0x3000).al(), 6);
}

}  // namespace
