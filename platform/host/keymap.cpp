// The USB HID usage to set-1 scan-code table of the 102-key PC keyboard.
#include "platform/host/keymap.h"

namespace pc {
namespace {

struct Row {
  uint8_t usage;
  uint8_t code;
  bool extended;
};

constexpr Row kRows[] = {
    {4, 0x1E, false},   {5, 0x30, false},   {6, 0x2E, false},   {7, 0x20, false},   // A B C D
    {8, 0x12, false},   {9, 0x21, false},   {10, 0x22, false},  {11, 0x23, false},  // E F G H
    {12, 0x17, false},  {13, 0x24, false},  {14, 0x25, false},  {15, 0x26, false},  // I J K L
    {16, 0x32, false},  {17, 0x31, false},  {18, 0x18, false},  {19, 0x19, false},  // M N O P
    {20, 0x10, false},  {21, 0x13, false},  {22, 0x1F, false},  {23, 0x14, false},  // Q R S T
    {24, 0x16, false},  {25, 0x2F, false},  {26, 0x11, false},  {27, 0x2D, false},  // U V W X
    {28, 0x15, false},  {29, 0x2C, false},                                          // Y Z
    {30, 0x02, false},  {31, 0x03, false},  {32, 0x04, false},  {33, 0x05, false},  // 1 2 3 4
    {34, 0x06, false},  {35, 0x07, false},  {36, 0x08, false},  {37, 0x09, false},  // 5 6 7 8
    {38, 0x0A, false},  {39, 0x0B, false},                                          // 9 0
    {40, 0x1C, false},  {41, 0x01, false},  {42, 0x0E, false},  {43, 0x0F, false},  // Enter Esc BkSp Tab
    {44, 0x39, false},  {45, 0x0C, false},  {46, 0x0D, false},                      // Space - =
    {47, 0x1A, false},  {48, 0x1B, false},  {49, 0x2B, false},  {50, 0x2B, false},  // [ ] \ (non-US #)
    {51, 0x27, false},  {52, 0x28, false},  {53, 0x29, false},                      // ; ' `
    {54, 0x33, false},  {55, 0x34, false},  {56, 0x35, false},  {57, 0x3A, false},  // , . / CapsLock
    {58, 0x3B, false},  {59, 0x3C, false},  {60, 0x3D, false},  {61, 0x3E, false},  // F1-F4
    {62, 0x3F, false},  {63, 0x40, false},  {64, 0x41, false},  {65, 0x42, false},  // F5-F8
    {66, 0x43, false},  {67, 0x44, false},  {68, 0x57, false},  {69, 0x58, false},  // F9-F12
    {70, 0x37, true},   {71, 0x46, false},                                          // PrtSc ScrollLock
    {73, 0x52, true},   {74, 0x47, true},   {75, 0x49, true},                       // Ins Home PgUp
    {76, 0x53, true},   {77, 0x4F, true},   {78, 0x51, true},                       // Del End PgDn
    {79, 0x4D, true},   {80, 0x4B, true},   {81, 0x50, true},   {82, 0x48, true},   // Right Left Down Up
    {83, 0x45, false},  {84, 0x35, true},   {85, 0x37, false},                      // NumLock KP/ KP*
    {86, 0x4A, false},  {87, 0x4E, false},  {88, 0x1C, true},                       // KP- KP+ KPEnter
    {89, 0x4F, false},  {90, 0x50, false},  {91, 0x51, false},  {92, 0x4B, false},  // KP1-KP4
    {93, 0x4C, false},  {94, 0x4D, false},  {95, 0x47, false},  {96, 0x48, false},  // KP5-KP8
    {97, 0x49, false},  {98, 0x52, false},  {99, 0x53, false},                      // KP9 KP0 KP.
    {100, 0x56, false}, {101, 0x5D, true},                                          // non-US \ Menu
    {224, 0x1D, false}, {225, 0x2A, false}, {226, 0x38, false}, {227, 0x5B, true},  // LCtrl LShift LAlt LWin
    {228, 0x1D, true},  {229, 0x36, false}, {230, 0x38, true},  {231, 0x5C, true},  // RCtrl RShift RAlt RWin
};

}  // namespace

bool set1FromUsbUsage(int usage, Set1Key& out) {
  for (const Row& r : kRows) {
    if (r.usage == usage) {
      out = Set1Key{r.code, r.extended};
      return true;
    }
  }
  return false;
}

}  // namespace pc
