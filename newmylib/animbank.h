// Anim banks (".anb"): RLE sprites composed into elements, frames and animations, their in-place
// conversion with a checking loader, animation stepping, the plain frame drawer and the hit tests.
#pragma once
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "LIBRARY7/GENERAL/lqsprite.h"
#include "LIBRARY7/GENERAL/lqtypes.h"
#include "platform/memory.h"

struct MyElement;
struct MyFrame;
struct MySprite;

// The bank header, the first 18 bytes of the file. In the file the four references are byte
// offsets from the start of the file; InitMyAnimBank turns them into linear addresses.
struct __attribute__((packed)) MyAnimBank {
  UWORD numMSprites;
  pc::Ptr32<TqSprite> sprites;
  pc::Ptr32<MyElement> myElements;
  pc::Ptr32<MyFrame> myFrames;
  pc::Ptr32<MySprite> mySprites;
};
static_assert(sizeof(MyAnimBank) == 18);

// Element flag bits, OR-ed into DrawFlags while the element is drawn. A file keeps the
// swapped-operand bit in bit 7; the conversion moves it to bit 3.
enum : UBYTE {
  MYEL_MIRROR_X = 0x01,
  MYEL_MIRROR_Y = 0x02,
  MYEL_GHOST = 0x04,
  MYEL_GHOST_SWAP = 0x08,
  MYEL_FILE_GHOST_SWAP = 0x80,
};

// One sprite placed within a frame. x and y are stored at twice the drawing scale and halved by
// the conversion; toSprite is an offset into the sprite table in the file.
struct __attribute__((packed)) MyElement {
  pc::Ptr32<TqSprite> toSprite;
  SWORD x;
  SWORD y;
  UBYTE flags;
  UBYTE color;
};
static_assert(sizeof(MyElement) == 10);

// One picture of an animation: numElements consecutive elements, drawn first to last. sWidth and
// sHeight are stored at twice the drawing scale. A frame is shown for delay + 1 ticks.
struct __attribute__((packed)) MyFrame {
  pc::Ptr32<MyElement> firstElement;
  SWORD sWidth;
  SWORD sHeight;
  UWORD fx;
  UBYTE delay;
  UBYTE numElements;
  UWORD flags;
};
static_assert(sizeof(MyFrame) == 14);

enum : UBYTE { MYSPR_PINGPONG = 0x01 };

// One animation: the frames from first to last inclusive.
struct __attribute__((packed)) MySprite {
  pc::Ptr32<MyFrame> first;
  pc::Ptr32<MyFrame> last;
  UBYTE numFrames;
  UBYTE flags;
};
static_assert(sizeof(MySprite) == 10);

// The animation cursor each user of an animation keeps (things save it in their records); it
// names no bank and is stepped against a MySprite.
#pragma pack(push, 1)
struct MyMinSprite {
  UBYTE frameDelay;      // ticks still to show the current frame
  UBYTE current;         // frame index within the animation
  SBYTE delta;           // 1 forward, -1 backward
  SBYTE fullDelay;       // the animation advances on every (fullDelay + 1)-th tick
  SBYTE fullDelayCount;  // ticks left until the next advancing tick
};
#pragma pack(pop)
static_assert(sizeof(MyMinSprite) == 5);

// A self-contained animated sprite that holds its current frame as an address.
struct __attribute__((packed)) MySpriteObj {
  ULONG owner;  // not read by the drawers
  pc::Ptr32<MySprite> sprite;
  pc::Ptr32<MyFrame> current;
  SBYTE delta;
  SBYTE frameDelay;
  SBYTE fullDelay;
  SBYTE fullDelayCount;
};
static_assert(sizeof(MySpriteObj) == 16);

// Converts a freshly loaded bank in place (offsets to addresses, halved positions and sizes,
// element flag bit 7 to bit 3) and returns its animation table. The header is converted
// unconditionally, so a bank must be converted exactly once; use InitMyAnimBankChecked for a
// bank loaded from a file.
MySprite* InitMyAnimBank(MyAnimBank* bank);
// The three table conversions on their own: records from first up to end whose reference is
// still an offset (below base) get base added.
void InitMyElements(MyElement* first, MyElement* end, SLONG base);
void InitMyFrames(MyFrame* first, MyFrame* end, SLONG base);
void InitMySprites(MySprite* first, MySprite* end, SLONG base);

// Checks an unconverted bank of size bytes: header, table bounds and record sizes, every sprite's
// RLE rows, every element's sprite, every frame's elements and every animation's frames. nullptr
// when sound, else what is wrong (a static text or why, which receives at most whySize bytes).
const CBYTE* MyAnimBankCheck(const MyAnimBank* bank, ULONG size, CBYTE* why, ULONG whySize);
// The form used for banks from files: checks, then converts. A bad bank is left untouched and
// refused with "ERROR: anim bank <name>: ..." on standard error (nullptr).
MySprite* InitMyAnimBankChecked(MyAnimBank* bank, ULONG size, const CBYTE* name);
// Loads a whole (possibly RNC-packed) bank into a new block of machine memory and converts it.
// nullptr, with a message naming the file, when it cannot be read or is unsound. *size, when
// given, receives the bank's length. Free the result with LqMemoryFree.
MyAnimBank* LoadMyAnimBank(const CBYTE* name, ULONG* size = nullptr);

// One tick of the animation: returns the frame to show. Inline: every creature steps its
// animation on every turn.
inline MyFrame* UpdateMyMinSprite(MySprite* spr, MyMinSprite* mms) {
  const bool inRange = mms->current < spr->numFrames;
  SLONG pos = mms->current;

  // The frame table is looked up after the commonest early return, where a caller that only
  // steps the cursor does not need it.
  if (mms->fullDelayCount > mms->fullDelay) mms->fullDelayCount = mms->fullDelay;
  const SBYTE fullBefore = mms->fullDelayCount--;
  if (fullBefore > 0 && inRange) return spr->first.get() + pos;
  mms->fullDelayCount = mms->fullDelay;
  MyFrame* const first = spr->first.get();

  // A cursor past the animation (a shorter animation than the one it last ran) advances at once;
  // its frame is never read, as it lies outside the table.
  if (inRange && mms->frameDelay > first[pos].delay) mms->frameDelay = first[pos].delay;
  const UBYTE delayBefore = mms->frameDelay--;
  if (delayBefore != 0 && inRange) return first + pos;

  const SLONG count = SLONG(spr->last.addr - spr->first.addr) / SLONG(sizeof(MyFrame)) + 1;
  const bool pingPong = (spr->flags & MYSPR_PINGPONG) && count >= 2;
  pos += mms->delta;
  if (count < 2 && (pos < 0 || pos >= count)) {
    // One frame has nowhere to turn to: it is shown for good.
    pos = 0;
    mms->current = 0;
  } else if (pos >= count) {
    if (pingPong) {
      mms->delta = -1;
      mms->current = UBYTE(spr->numFrames - 2);
      pos = count - 2;
    } else {
      pos = 0;
      mms->current = 0;
    }
  } else if (pos < 0) {
    if (pingPong) {
      mms->delta = 1;
      mms->current = 1;
      pos = 1;
    } else {
      mms->current = UBYTE(spr->numFrames - 1);
      pos = count - 1;
    }
  } else {
    mms->current = UBYTE(mms->current + mms->delta);
  }
  mms->frameDelay = first[pos].delay;
  return first + pos;
}
// Length of one animation cycle in ticks.
SLONG MMSNumFrames(MySprite* spr, MyMinSprite* mms);
// Draws the frame's elements with the library's LqSpriteDraw; no refresh marking.
void DrawMyFrame(SWORD x, SWORD y, MyFrame* frame);
void DrawMyMinSprite(SLONG x, SLONG y, MySprite* spr, MyMinSprite* mms);
// Steps the object one tick (without the clamps of UpdateMyMinSprite) and returns its frame.
MyFrame* StepMySpriteObj(MySpriteObj* obj);
void DrawMySpriteObj(SLONG x, SLONG y, MySpriteObj* obj);

// Whether the sprite's pixel at (x, y) from its top-left corner is opaque: 1 or 0.
ULONG InSprite(TqSprite* spr, SWORD x, SWORD y);
// InSprite with the element's own mirror flags; 0 for an element without sprite.
UBYTE InMyElement(MyElement* el, SLONG x, SLONG y);
// Index of the topmost element with an opaque pixel under (px, py), or -1.
SLONG InMyFrame(MyFrame* frame, SWORD fx, SWORD fy, SWORD px, SWORD py);
// Index of the topmost element whose sprite rectangle holds (px, py), or -1.
SLONG InMyFrameBox(MyFrame* frame, SWORD fx, SWORD fy, SWORD px, SWORD py);

// The element loop shared by every frame drawer: DrawFlags saved, each element's flags OR-ed in,
// the whole frame mirrored about its origin when the caller's flags mirror, DrawFlags restored.
// scale (8.8, at most 256 here) scales each offset, rounding toward minus infinity; draw is
// called as draw(x, y, sprite) for every element that has a sprite.
template <class Draw>
void MyFrameElementLoop(SWORD x, SWORD y, const MyFrame* frame, SLONG scale, Draw draw);

template <class Draw>
void MyFrameElementLoop(SWORD x, SWORD y, const MyFrame* frame, SLONG scale, Draw draw) {
  MyElement* el = frame->firstElement.get();
  const UWORD saved = _lqDisplay.DrawFlags;
  const bool mirrorX = saved & Lq_DRAW_MIRROR_X;
  const bool mirrorY = saved & Lq_DRAW_MIRROR_Y;
  const UWORD base = (mirrorX || mirrorY) ? UWORD(saved & ~3u) : saved;
  for (SLONG i = 0; el && i < frame->numElements; ++i) {
    const MyElement& e = el[i];
    TqSprite* spr = e.toSprite.get();
    if (!spr) continue;
    UWORD flags = UWORD(base | e.flags);
    SLONG ox = (SLONG(e.x) * scale) >> 8;
    SLONG oy = (SLONG(e.y) * scale) >> 8;
    if (mirrorX) {
      ox = -ox - ((SLONG(spr->SWidth) * scale) >> 8);
      flags ^= Lq_DRAW_MIRROR_X;
    }
    if (mirrorY) {
      oy = -oy - ((SLONG(spr->SHeight) * scale) >> 8);
      flags ^= Lq_DRAW_MIRROR_Y;
    }
    _lqDisplay.DrawFlags = flags;
    draw(SWORD(x + ox), SWORD(y + oy), spr);
  }
  _lqDisplay.DrawFlags = saved;
}
