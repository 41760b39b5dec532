// The screen framework: switching, the command path, text entry and the screen lock.
#include "kal/screens/ifcbase.h"

#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqpalette.h"
#include "LIBRARY7/DOS/lqscreen.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/screens/options.h"
#include "kal/screens/title.h"
#include "kal/screens/winlose.h"
#include "kal/display/assets.h"
#include "kal/core/packet.h"
#include "kal/display/font.h"
#include "kal/screens/planetside.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "kal/core/random.h"
#include "kal/state/kalgame.h"

IFCBase* IFCBase::plugIn = nullptr;
IFCBase* IFCBase::pullOut = nullptr;
Packet* IFCBase::packet = nullptr;
UBYTE IFCBase::fullCopyToVRAM = 0;
SWORD IFCBase::gadID = -1;
IFCBase* currentIFC = nullptr;

PlanetsideMapView planetsideMapView;
TextEntry textEntry;

void IFCBase::NewInterface(IFCBase& next) {
  pullOut = this;
  plugIn = &next;
}

BBOOL IFCBase::IsCurrent() const { return currentIFC == this ? 1 : 0; }

void IFCBase::SetupColorLookups() {
  // Black, white, red, green, blue, yellow, cyan and magenta, as 6-bit components.
  static const UBYTE colours[8][3] = {{0, 0, 0},  {63, 63, 63}, {63, 0, 0},  {0, 63, 0},
                                      {0, 0, 63}, {63, 63, 0},  {0, 63, 63}, {63, 0, 63}};
  // A screen given no palette yet keeps the indices 0 to 7 rather than searching through nothing.
  for (UBYTE i = 0; i < 8; ++i)
    colour_lookup[i] =
        palette ? UBYTE(LqPaletteFindColour(palette, colours[i][0], colours[i][1], colours[i][2])) : i;
}

void IFCBase::ClearMousePointer() {
  // Before the pointer set is loaded there is no first sprite to show.
  if (pointers_sprites) LqMouseChangeSprite(pointers_sprites);
}

void IFCBase::SetupPacket(Packet* p) { packet = p; }

void IFCBase::SetPacket(UBYTE action) {
  if (packet) packet->Action = action;
}
void IFCBase::SetPacket(UBYTE action, SWORD x) {
  if (packet) packet->SetPacket(action, x);
}
void IFCBase::SetPacket(UBYTE action, SWORD x, SWORD y) {
  if (packet) packet->SetPacket(action, x, y);
}
void IFCBase::SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z) {
  if (packet) packet->SetPacket(action, x, y, z);
}
void IFCBase::SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z, SWORD a) {
  if (packet) packet->SetPacket(action, x, y, z, a);
}
void IFCBase::SetPacket(UBYTE action, SWORD x, SWORD y, SWORD z, SWORD a, SWORD b) {
  if (packet) packet->SetPacket(action, x, y, z, a, b);
}

UBYTE IFCBase::PacketAction() { return packet ? packet->Action : UBYTE(PA_NULL); }

void IFCBase::SetPacketDataBlast(void* mem, ULONG size) {
  Packet::dataBlast = mem;
  Packet::dataBlastSize = size;
}

// ---- Text entry ----------------------------------------------------------------------------

void TextEntry::SetupText(CBYTE* Text, UBYTE MaxLen, UBYTE Ucase) {
  text = Text;
  ucase = Ucase;
  if (MaxLen > MAX_TEXT_LENGTH) {
    std::printf("WARNING! Request to enter text of more than MAX_TEXT_LENGTH(%d) length.\n", int(MAX_TEXT_LENGTH));
    std::fflush(stdout);
    MaxLen = MAX_TEXT_LENGTH;
  }
  maxlen = MaxLen;
  alNum = 0;
  // Only up to the caller's terminator: a shorter text is padded, never read past.
  std::memset(oldText, 0, sizeof oldText);
  if (Text) std::memcpy(oldText, Text, strnlen(Text, MaxLen));
  status = TXT_ENTERING;
}

namespace {
bool keepable(UBYTE c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}
}  // namespace

UBYTE TextEntry::EnterText() {
  if (status == TXT_RETURN || status == TXT_ESCAPE) {
    status = TXT_NOT_ACTIVE;
    return 1;
  }
  // Called with no entry started there is no buffer to type into: it counts as ended.
  if (status == TXT_NOT_ACTIVE || !text) return 1;
  // The caller's buffer holds maxlen characters and the terminator; nothing past it is read.
  const size_t len = strnlen(text, maxlen);
  if (_lqInkey == 0 || _lqInkey > 127) return 0;
  if (_lqKeyOn[14] && len > 0) {
    _lqKeyOn[14] = 0;
    text[len - 1] = 0;
    return 0;
  }
  if (_lqInkey == 28) {
    status = TXT_RETURN;
    return 1;
  }
  if (_lqInkey == 1) {
    status = TXT_ESCAPE;
    const size_t n = strnlen(oldText, maxlen);
    std::memcpy(text, oldText, n);
    text[n] = 0;
    return 1;
  }
  const UBYTE ch = _lqInkeyToAscii[_lqInkey];
  if (ch < 32 || ch > 126 || len >= maxlen) return 0;
  const bool shift = _lqKeyOn[42] || _lqKeyOn[54];
  const UBYTE shifted = _lqInkeyToAsciiShift[_lqInkey];
  UBYTE chosen;
  if (ucase)
    chosen = ((ch >= 'a' && ch <= 'z') || shift) ? shifted : ch;
  else
    chosen = shift ? shifted : ch;
  if (keepable(chosen)) {
    text[len] = CBYTE(chosen);
    text[len + 1] = 0;
  }
  _lqInkey = 0;
  return 0;
}

void start_game() {
  control.Turn = 0;
  IFCBase::SetPacket(PA_STARTGAME);
  if (!runFlags.RecorderActive) {
    TqTime t;
    LqTime(&t);
    localRndSeed = UWORD((t.HSecond + 1) * (t.Second + 1) + (t.Minute + 1));
  }
  for (SLONG i = 0; i < NO_PLAYERS; ++i) kal.players[i].Resync();
}
