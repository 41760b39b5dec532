// Power-on of the virtual PC's core, in dependency order: tables first, then the devices and
// the services that register themselves in them.
#include "platform/machine.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/mouse.h"
#include "platform/bios/video_bios.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/pic.h"
#include "platform/devices/sbmixer.h"
#include "platform/devices/uart.h"
#include "platform/devices/vga.h"
#include "platform/dos/dos_services.h"
#include "platform/dos/dpmi.h"
#include "platform/drivers/ipx.h"
#include "platform/drivers/mscdex.h"
#include "platform/interrupts.h"
#include "platform/ports.h"

namespace pc {

void machineReset(uint32_t memorySize) {
  memoryInit(memorySize);
  interruptsReset();
  portsReset();
  pic::reset();
  vga::reset();
  keyboard::reset();
  bios::keyboardBiosReset();
  bios::videoBiosReset();
  mouse::reset();
  dpmi::reset();
  dos::servicesReset();
  // The CD-ROM extensions take interrupt 2Fh first; the IPX driver chains to them for the rest.
  cd::reset();
  ipx::reset();
  uart::reset();
  sbmixer::reset();
}

}  // namespace pc
