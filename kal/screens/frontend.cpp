// Loading the front-end screens' files and drawing their captions.
#include "kal/screens/frontend.h"

#include <cstdio>
#include <cstdlib>

#include "LIBRARY7/DOS/lqfile.h"
#include "kal/smemory.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/display/font.h"
#include "newmylib/animbank.h"

// Reports the file on stderr and ends the program with code 1.
void StopForMissingFile(const CBYTE* name) {
  std::fprintf(stderr, "ERROR: cannot load %s.\n", name);
  std::exit(1);
}

// Any bank already held is freed first, so loading again drops it. spr and sprites point into anb
// and are valid only until Free.
void FrontBank::Load(const CBYTE* name) {
  Free();
  anb = LoadMyAnimBank(name);
  if (!anb) StopForMissingFile(name);
  spr = anb->mySprites.get();
  sprites = anb->sprites.get();
}

void FrontBank::Free() {
  if (anb) LqMemoryFree(anb);
  anb = nullptr;
  spr = nullptr;
  sprites = nullptr;
}

void LoadFrontFile(const CBYTE* name, void* buffer, ULONG size) {
  // A null buffer or a read of any length other than size stops the program.
  if (!buffer || LqFileLoadAt(name, buffer, size) != SLONG(size)) StopForMissingFile(name);
}

void DrawCentred(SLONG font, SLONG x, SLONG y, const CBYTE* text) {
  if (!font_info[font].SpaceSprite) return;  // no font loaded: nothing to draw with
  // Starts half the text's pixel width left of x: a width of 41 starts 20 pixels left.
  draw_text(font, x - FontStringWidth(&font_info[font], text) / 2, y, text);
}
