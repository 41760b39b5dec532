// What the front-end screens share: loading their banks, palettes and backgrounds, where a
// missing or unsound file stops the program with a message naming it, as a missing start-up file
// does; and the captions the screens draw.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

struct MyAnimBank;
struct TqSprite;
struct MySprite;

// A front-end screen's loaded bank with its tables.
struct FrontBank {
  MyAnimBank* anb = nullptr;
  MySprite* spr = nullptr;
  TqSprite* sprites = nullptr;
  void Load(const CBYTE* name);
  void Free();
};

// Loads exactly size bytes of name into buffer (a palette, a background); stops the program
// when the file is missing or of another size.
void LoadFrontFile(const CBYTE* name, void* buffer, ULONG size);

// Stops the program: "ERROR: cannot load <name>." and exit code 1.
[[noreturn]] void StopForMissingFile(const CBYTE* name);

// Draws text in font centred on x.
void DrawCentred(SLONG font, SLONG x, SLONG y, const CBYTE* text);
