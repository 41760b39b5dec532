// Anim banks: the in-place conversion and its checks, the loader, animation stepping, the plain
// frame drawers and the hit tests.
#include "newmylib/animbank.h"

#include <cstdio>
#include <cstring>

#include "LIBRARY7/DOS/lqfile.h"
#include "kal/smemory.h"

namespace {

// Pixel data starts right after this 18-byte header and runs up to the sprite table, so the header
// size is both where the pixels begin and the lowest legal table offset.
constexpr ULONG kHeaderSize = sizeof(MyAnimBank);

// The bank's own address in this form is what InitMyAnimBank adds to each header offset.
ULONG linearOf(const void* p) { return pc::memLinear(p); }

}  // namespace

// Skipping a reference already at or above base keeps a second pass over the same records from
// shifting them again. The halving is an arithmetic shift and rounds toward minus infinity: -3
// becomes -2. Flags 0x81 become (0x81 & 0x77) | 0x08 = 0x09, which also drops any bit 3 the file
// had set.
void InitMyElements(MyElement* first, MyElement* end, SLONG base) {
  for (MyElement* e = first; e < end; ++e) {
    if (e->toSprite.addr >= ULONG(base)) continue;
    e->toSprite.addr += ULONG(base);
    e->x = SWORD(e->x >> 1);
    e->y = SWORD(e->y >> 1);
    if (e->flags & MYEL_FILE_GHOST_SWAP) e->flags = UBYTE((e->flags & 0x77) | MYEL_GHOST_SWAP);
  }
}

// firstElement is an offset into the element table; sWidth and sHeight are halved the same way as
// element positions.
void InitMyFrames(MyFrame* first, MyFrame* end, SLONG base) {
  for (MyFrame* f = first; f < end; ++f) {
    if (f->firstElement.addr >= ULONG(base)) continue;
    f->firstElement.addr += ULONG(base);
    f->sWidth = SWORD(f->sWidth >> 1);
    f->sHeight = SWORD(f->sHeight >> 1);
  }
}

// Only first decides whether the record is converted; last then gets base too, as the two are
// converted together.
void InitMySprites(MySprite* first, MySprite* end, SLONG base) {
  for (MySprite* s = first; s < end; ++s) {
    if (s->first.addr >= ULONG(base)) continue;
    s->first.addr += ULONG(base);
    s->last.addr += ULONG(base);
  }
}

// The header is made absolute first, because each table's bounds and each conversion base are read
// from it. Element references are offsets from the sprite table, frame references from the element
// table and animation references from the frame table. For example, with the frame table at
// 0x10800, an animation with first 0 and last 28 becomes 0x10800 to 0x1081C, which is three
// 14-byte frames.
MySprite* InitMyAnimBank(MyAnimBank* bank) {
  const ULONG b = linearOf(bank);
  bank->sprites.addr += b;
  bank->myElements.addr += b;
  bank->myFrames.addr += b;
  bank->mySprites.addr += b;
  // Tables are addressed byte-wise from the header so that an empty table needs no valid record.
  UBYTE* const at = pc::memBase();
  auto* sprites = reinterpret_cast<TqSprite*>(at + bank->sprites.addr);
  auto* elements = reinterpret_cast<MyElement*>(at + bank->myElements.addr);
  auto* frames = reinterpret_cast<MyFrame*>(at + bank->myFrames.addr);
  auto* anims = reinterpret_cast<MySprite*>(at + bank->mySprites.addr);
  // The sprite table ends where the element table begins, and sprite data offsets count from the
  // pixel area just after the header.
  LqSpriteSetup(sprites, reinterpret_cast<TqSprite*>(elements), reinterpret_cast<SBYTE*>(at + b + kHeaderSize));
  InitMyElements(elements, reinterpret_cast<MyElement*>(frames), SLONG(bank->sprites.addr));
  InitMyFrames(frames, reinterpret_cast<MyFrame*>(anims), SLONG(bank->myElements.addr));
  InitMySprites(anims, anims + bank->numMSprites, SLONG(bank->myFrames.addr));
  return anims;
}

// Every check only reads the bank, so a refused bank stays exactly as it was loaded. Records are
// copied out with memcpy because the packed tables need not be aligned.
const CBYTE* MyAnimBankCheck(const MyAnimBank* bank, ULONG size, CBYTE* why, ULONG whySize) {
  auto fail = [&](const char* fmt, auto... args) -> const CBYTE* {
    if (!why || whySize == 0) return "bad anim bank";
    std::snprintf(why, whySize, fmt, args...);
    return why;
  };
  // The header is not read until the bank is known to lie in machine memory and to be at least 18
  // bytes long.
  if (!bank || !pc::memContains(bank)) return "bank not in machine memory";
  if (size < kHeaderSize) return fail("%u bytes is shorter than the 18-byte header", unsigned(size));
  if (!pc::memValid(linearOf(bank), size)) return "bank runs past machine memory";
  const UBYTE* file = reinterpret_cast<const UBYTE*>(bank);
  const ULONG s = bank->sprites.addr, e = bank->myElements.addr, f = bank->myFrames.addr, a = bank->mySprites.addr;
  if (s < kHeaderSize || s > e || e > f || f > a || a > size)
    return fail("table offsets %u, %u, %u, %u are out of order or outside the %u-byte file", unsigned(s),
                unsigned(e), unsigned(f), unsigned(a), unsigned(size));
  if ((e - s) % sizeof(TqSprite)) return fail("sprite table of %u bytes is not whole records", unsigned(e - s));
  if ((f - e) % sizeof(MyElement)) return fail("element table of %u bytes is not whole records", unsigned(f - e));
  if ((a - f) % sizeof(MyFrame)) return fail("frame table of %u bytes is not whole records", unsigned(a - f));
  // The sum is taken in 64 bits so that a large numMSprites cannot wrap past the size test.
  if (uint64_t(a) + uint64_t(bank->numMSprites) * sizeof(MySprite) > size)
    return fail("%u animations run past the end of the file", unsigned(bank->numMSprites));
  const ULONG numSprites = (e - s) / sizeof(TqSprite);
  const ULONG numElements = (f - e) / sizeof(MyElement);
  const ULONG numFrames = (a - f) / sizeof(MyFrame);

  // Rows must lie in the pixel data, which ends where the tables begin: the conversion rewrites
  // the tables, so a row reaching into them would later run over addresses.
  const SBYTE* pixels = reinterpret_cast<const SBYTE*>(file + kHeaderSize);
  for (ULONG i = 0; i < numSprites; ++i) {
    TqSprite sp;
    std::memcpy(&sp, file + s + i * sizeof sp, sizeof sp);
    if (const CBYTE* bad = LqSpriteCheckRows(pixels, s - kHeaderSize, sp.Data.addr, sp.SWidth, sp.SHeight))
      return fail("sprite %u: %s", unsigned(i), bad);
  }
  for (ULONG i = 0; i < numElements; ++i) {
    MyElement el;
    std::memcpy(&el, file + e + i * sizeof el, sizeof el);
    const ULONG off = el.toSprite.addr;
    // The offset must fall on a whole sprite record that exists in the table.
    if (off % sizeof(TqSprite) || off / sizeof(TqSprite) >= numSprites)
      return fail("element %u refers to sprite offset %u of a %u-sprite table", unsigned(i), unsigned(off),
                  unsigned(numSprites));
  }
  for (ULONG i = 0; i < numFrames; ++i) {
    MyFrame fr;
    std::memcpy(&fr, file + f + i * sizeof fr, sizeof fr);
    const ULONG off = fr.firstElement.addr;
    // For example, offset 20 with 3 elements covers indices 2 to 4, which needs a table of at
    // least 5 elements.
    if (off % sizeof(MyElement) || off / sizeof(MyElement) + fr.numElements > numElements)
      return fail("frame %u: elements at offset %u (%u of them) lie outside the %u-element table", unsigned(i),
                  unsigned(off), unsigned(fr.numElements), unsigned(numElements));
  }
  for (ULONG i = 0; i < bank->numMSprites; ++i) {
    MySprite an;
    std::memcpy(&an, file + a + i * sizeof an, sizeof an);
    const ULONG first = an.first.addr, last = an.last.addr;
    // first 0 and last 28 cover frames 0 to 2, so the table must hold at least three frames and
    // the animation must state exactly 3.
    if (first % sizeof(MyFrame) || last % sizeof(MyFrame) || first > last || last / sizeof(MyFrame) >= numFrames)
      return fail("animation %u: frames at offsets %u to %u lie outside the %u-frame table", unsigned(i),
                  unsigned(first), unsigned(last), unsigned(numFrames));
    // The stepping indexes frames by numFrames and walks them by address; the two must agree.
    if (an.numFrames != (last - first) / sizeof(MyFrame) + 1)
      return fail("animation %u: %u frames stated, %u between its first and last", unsigned(i),
                  unsigned(an.numFrames), unsigned((last - first) / sizeof(MyFrame) + 1));
  }
  return nullptr;
}

MySprite* InitMyAnimBankChecked(MyAnimBank* bank, ULONG size, const CBYTE* name) {
  CBYTE why[200];
  if (const CBYTE* bad = MyAnimBankCheck(bank, size, why, sizeof why)) {
    std::fprintf(stderr, "ERROR: anim bank %s: %s\n", name ? name : "?", bad);
    return nullptr;
  }
  return InitMyAnimBank(bank);
}

// The loaded length, not the packed file length, is what the check and *size receive. On every
// failure the buffer is freed before nullptr is returned.
MyAnimBank* LoadMyAnimBank(const CBYTE* name, ULONG* size) {
  const SLONG length = LqFileLengthRnc(name);
  if (length <= 0) {
    std::fprintf(stderr, "ERROR: anim bank %s: cannot be read\n", name);
    return nullptr;
  }
  // A packed file unpacks in place and needs a little room beyond its unpacked length.
  const ULONG capacity = ULONG(length) + 512;
  void* buffer = LqMemoryAlloc(capacity);
  if (!buffer) {
    std::fprintf(stderr, "ERROR: anim bank %s: no memory for %u bytes\n", name, unsigned(capacity));
    return nullptr;
  }
  const SLONG loaded = LqFileLoadAt(name, buffer, capacity);
  if (loaded < 0) {
    std::fprintf(stderr, "ERROR: anim bank %s: cannot be read\n", name);
    LqMemoryFree(buffer);
    return nullptr;
  }
  auto* bank = static_cast<MyAnimBank*>(buffer);
  if (!InitMyAnimBankChecked(bank, ULONG(loaded), name)) {
    LqMemoryFree(buffer);
    return nullptr;
  }
  if (size) *size = ULONG(loaded);
  return bank;
}

// Each frame counts delay + 1 ticks. Ping-pong shows the end frame once per cycle, hence 2 * ticks
// - 1, and mms contributes only fullDelay. For delays 0, 1 and 2 the sum is 6, ping-pong makes it
// 11, and fullDelay 1 makes it 22.
SLONG MMSNumFrames(MySprite* spr, MyMinSprite* mms) {
  const MyFrame* first = spr->first.get();
  const SLONG count = SLONG(spr->last.addr - spr->first.addr) / SLONG(sizeof(MyFrame)) + 1;
  SLONG ticks = 0;
  for (SLONG i = 0; i < count; ++i) ticks += first[i].delay + 1;
  if (spr->flags & MYSPR_PINGPONG) ticks = 2 * ticks - 1;
  return ticks * (mms->fullDelay + 1);
}

void DrawMyFrame(SWORD x, SWORD y, MyFrame* frame) {
  // Scale 256 is 1.0 in 8.8, so element offsets are used unscaled.
  MyFrameElementLoop(x, y, frame, 256, [](SWORD ex, SWORD ey, TqSprite* s) { LqSpriteDraw(ex, ey, s); });
}

void DrawMyMinSprite(SLONG x, SLONG y, MySprite* spr, MyMinSprite* mms) {
  DrawMyFrame(SWORD(x), SWORD(y), UpdateMyMinSprite(spr, mms));
}

MyFrame* StepMySpriteObj(MySpriteObj* obj) {
  // With fullDelay 2 the count runs 2, 1, 0: two ticks return the current frame, and the third
  // reloads the count and goes on, so the animation moves on every third tick.
  if (obj->fullDelayCount-- > 0) return obj->current.get();
  obj->fullDelayCount = obj->fullDelay;
  if (obj->frameDelay-- > 0) return obj->current.get();
  const MySprite* spr = obj->sprite.get();
  // A single-frame animation is never treated as ping-pong, so it wraps onto its only frame.
  const bool pingPong = (spr->flags & MYSPR_PINGPONG) && spr->first.addr != spr->last.addr;
  ULONG at = obj->current.addr;
  // At the last frame while moving forward, a ping-pong animation turns back one frame, while a
  // looping one jumps to the first frame.
  if (at == spr->last.addr && obj->delta > 0) {
    if (pingPong) {
      obj->delta = -1;
      at -= sizeof(MyFrame);
    } else {
      at = spr->first.addr;
    }
  } else if (at == spr->first.addr && obj->delta < 0) {
    if (pingPong) {
      obj->delta = 1;
      at += sizeof(MyFrame);
    } else {
      at = spr->last.addr;
    }
  } else {
    at += ULONG(SLONG(obj->delta) * SLONG(sizeof(MyFrame)));
  }
  // A frame that has run off the animation (a delta other than 1 or -1) starts it again.
  if (at < spr->first.addr || at > spr->last.addr || (at - spr->first.addr) % sizeof(MyFrame))
    at = spr->first.addr;
  obj->current.addr = at;
  obj->frameDelay = SBYTE(obj->current->delay);
  return obj->current.get();
}

void DrawMySpriteObj(SLONG x, SLONG y, MySpriteObj* obj) { DrawMyFrame(SWORD(x), SWORD(y), StepMySpriteObj(obj)); }

// Each row is a run of signed counts ended by 0: a positive n is followed by n pixel bytes, and a
// negative n skips -n transparent pixels.
ULONG InSprite(TqSprite* spr, SWORD x, SWORD y) {
  if (x < 0 || y < 0 || x >= spr->SWidth || y >= spr->SHeight) return 0;
  const SBYTE* p = spr->Data.get();
  if (!p) return 0;
  // Rows above y are skipped by consuming their counts and pixel bytes.
  for (SLONG row = 0; row < y; ++row) {
    for (SBYTE n; (n = *p++) != 0;)
      if (n > 0) p += n;
  }
  SLONG col = 0;
  // For the row -3, 2, p, q, 0: x = 1 lies in the gap and gives 0, x = 4 lies in the opaque run at
  // 3 to 4 and gives 1, and x = 6 reaches the end marker and gives 0.
  for (SBYTE n; (n = *p++) != 0;) {
    if (n > 0) {
      if (x < col + n) return 1;
      col += n;
      p += n;
    } else {
      col -= n;
      if (x < col) return 0;
    }
  }
  return 0;
}

UBYTE InMyElement(MyElement* el, SLONG x, SLONG y) {
  TqSprite* spr = el->toSprite.get();
  if (!spr) return 0;
  // Mirroring flips the test point within the sprite, not the sprite data.
  if (el->flags & MYEL_MIRROR_X) x = spr->SWidth - x - 1;
  if (el->flags & MYEL_MIRROR_Y) y = spr->SHeight - y - 1;
  // The range test comes before the narrowing to SWORD, so a far-off point cannot wrap into range.
  if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return 0;
  return UBYTE(InSprite(spr, SWORD(x), SWORD(y)));
}

SLONG InMyFrame(MyFrame* frame, SWORD fx, SWORD fy, SWORD px, SWORD py) {
  MyElement* el = frame->firstElement.get();
  // Elements are tested from the last to the first, because the last is drawn on top. A frame
  // without elements returns -1.
  for (SLONG i = SLONG(frame->numElements) - 1; el && i >= 0; --i) {
    const SLONG dx = SLONG(px) - (SLONG(fx) + el[i].x);
    const SLONG dy = SLONG(py) - (SLONG(fy) + el[i].y);
    if (InMyElement(&el[i], dx, dy)) return i;
  }
  return -1;
}

// Only the rectangle counts, so transparent pixels hit as well. The mirror flags are ignored, as
// mirroring does not move the rectangle.
SLONG InMyFrameBox(MyFrame* frame, SWORD fx, SWORD fy, SWORD px, SWORD py) {
  MyElement* el = frame->firstElement.get();
  for (SLONG i = SLONG(frame->numElements) - 1; el && i >= 0; --i) {
    const TqSprite* spr = el[i].toSprite.get();
    if (!spr) continue;
    const SLONG left = SLONG(fx) + el[i].x, top = SLONG(fy) + el[i].y;
    if (left <= px && px < left + spr->SWidth && top <= py && py < top + spr->SHeight) return i;
  }
  return -1;
}
