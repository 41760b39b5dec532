// Interrupt 21h: dispatch by AH, and the non-file functions: 0Eh/19h drives, 25h/35h vectors,
// 2Ah date, 2Ch time, 30h version.
#include "platform/dos/dos_services.h"

#include "platform/clock.h"
#include "platform/dos/files.h"

namespace pc::dos {
namespace {

constexpr uint16_t kCodeSelector = 0x0008;
constexpr uint8_t kLastDrive = 26;  // LASTDRIVE=Z
constexpr uint16_t kInvalidFunction = 0x0001;

ServiceFn g_functions[256] = {};

void selectDrive(Regs& r) {
  setCurrentDrive(r.dl() + 1);  // an unmapped drive leaves the current one, as DOS does
  r.setAl(kLastDrive);
}

void currentDriveFn(Regs& r) { r.setAl(uint8_t(currentDrive() - 1)); }

void setVectorFn(Regs& r) {
  IsrFn fn = isrFunction(r.edx);
  if (r.edx == 0 || fn) setVector(r.al(), fn);
}

// DOS answers in ES:EBX; the address is also left in EDX, where function 25h takes it.
void getVectorFn(Regs& r) {
  uint32_t address = isrAddress(getVector(r.al()));
  r.es = kCodeSelector;
  r.ebx = address;
  r.edx = address;
}

void getDate(Regs& r) {
  DosDate d;
  dosGetDate(d);
  r.setCx(d.year);
  r.setAl(d.dayOfWeek);
  r.setDx(uint16_t(d.month << 8 | d.day));
}

void getTime(Regs& r) {
  DosTime t;
  dosGetTime(t);
  r.setCx(uint16_t(t.hour << 8 | t.minute));
  r.setDx(uint16_t(t.second << 8 | t.hsecond));
}

void version(Regs& r) {
  r.setAx(0x1606);  // DOS 6.22: AL major, AH minor
  r.setBx(0);
  r.setCx(0);
}

void service21(Regs& r) {
  if (ServiceFn fn = g_functions[r.ah()]) {
    fn(r);
  } else {
    r.carry = true;
    r.setAx(kInvalidFunction);
  }
}

}  // namespace

void registerFunction(uint8_t ah, ServiceFn fn) { g_functions[ah] = fn; }

void servicesReset() {
  for (auto& f : g_functions) f = nullptr;
  registerFunction(0x0E, selectDrive);
  registerFunction(0x19, currentDriveFn);
  registerFunction(0x25, setVectorFn);
  registerFunction(0x2A, getDate);
  registerFunction(0x2C, getTime);
  registerFunction(0x30, version);
  registerFunction(0x35, getVectorFn);
  registerService(0x21, service21);
}

}  // namespace pc::dos
