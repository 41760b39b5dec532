// Gadget tables: registration, the input check, drawing and help; and the string helpers.
#include "newmylib/gadgets.h"

#include <cstring>

#include "kal/smemory.h"
#include "newmylib/animbank.h"
#include "newmylib/drawers.h"

MyGadget* MyGadgets = nullptr;
GadSetTracker gsTrack[MAX_GADGET_SETS];
MyGadget* activeG = nullptr;
UWORD activeState = 0;
SWORD baseX = 0, baseY = 0;
SWORD dragFirstX = -1, dragFirstY = 0;
ULONG helpDelay = 0;
MyGadget* drawHelpGad = nullptr;
ULONG MyGActivate = 0;
SWORD MyGX = 0, MyGY = 0;
SWORD MyGDrop = -1;
SWORD MyGDropX = 0, MyGDropY = 0;
MyGadget* DropGadget = nullptr;
MyGadget* OverGadget = nullptr;
UBYTE MyGDelay = 10;
SLONG MyGHelpDelay = 32;
UBYTE MyGHelpOn = 1;
char** MyGHelpText = nullptr;
void (*MyGadgetHelpDraw)(MyGadget*, const char*) = nullptr;
MyGadgetInput myGInput;

void MyGadgetsResetState() {
  MyGadgets = nullptr;
  for (GadSetTracker& t : gsTrack) t = GadSetTracker{};
  activeG = nullptr;
  activeState = 0;
  baseX = baseY = 0;
  dragFirstX = -1;
  dragFirstY = 0;
  helpDelay = 0;
  drawHelpGad = nullptr;
  MyGActivate = 0;
  MyGX = MyGY = 0;
  MyGDrop = -1;
  MyGDropX = MyGDropY = 0;
  DropGadget = OverGadget = nullptr;
  MyGDelay = 10;
  MyGHelpDelay = 32;
  MyGHelpOn = 1;
  myGInput = MyGadgetInput{};
}

namespace {

MyFrame* firstFrame(MySprite* s) { return s ? s->first.get() : nullptr; }
MyFrame* lastFrame(MySprite* s) { return s ? s->last.get() : nullptr; }

// An animated gadget's cursor back on the first frame of an animation.
void restart(MyGadget* g, MySprite* s) {
  if (!g->mSpr.mMs || !s) return;
  MyFrame* f = firstFrame(s);
  g->mSpr.mMs->current = 0;
  g->mSpr.mMs->delta = 1;
  g->mSpr.mMs->frameDelay = f ? f->delay : 0;
}

bool hasHelp(const MyGadget* g) { return g->helpText != nullptr; }

// The base position an entry sets.
void takeBase(const MyGadget* g) {
  if (g->userData) {
    const SWORD* xy = static_cast<const SWORD*>(g->userData);
    baseX = xy[0];
    baseY = xy[1];
  } else {
    baseX = g->x;
    baseY = g->y;
  }
}

// The entries of a registered table, up to its end marker, not following links.
MyGadget* tableEnd(MyGadget* list) {
  MyGadget* g = list;
  while (g->flags) ++g;
  return g;
}

// Turns the entries [list, upTo) back into offsets.
void unconvert(MyGadget* list, MyGadget* upTo, TqSprite* sprites, MySprite* mySprites, bool freeStates) {
  for (MyGadget* g = list; g < upTo; ++g) {
    if (g->flags & MYG_SPRITE) {
      const SLONG off = SLONG(reinterpret_cast<UBYTE*>(g->spr.off) - reinterpret_cast<UBYTE*>(sprites));
      const SLONG on = SLONG(reinterpret_cast<UBYTE*>(g->spr.on) - reinterpret_cast<UBYTE*>(sprites));
      g->spr.off = g->spr.on = nullptr;
      g->offset.off = off;
      g->offset.on = on;
    } else if (g->flags & MYG_FRAME) {
      const SLONG off = SLONG(reinterpret_cast<UBYTE*>(g->mSpr.off) - reinterpret_cast<UBYTE*>(mySprites));
      g->mSpr.off = nullptr;
      g->offset.off = off;
    } else if (g->flags & MYG_ANIM) {
      const SLONG off = SLONG(reinterpret_cast<UBYTE*>(g->mSpr.off) - reinterpret_cast<UBYTE*>(mySprites));
      const SLONG on = SLONG(reinterpret_cast<UBYTE*>(g->mSpr.on) - reinterpret_cast<UBYTE*>(mySprites));
      if (freeStates && g->mSpr.mMs) LqMemoryFree(g->mSpr.mMs);
      g->mSpr.off = g->mSpr.on = nullptr;
      g->mSpr.mMs = nullptr;
      g->offset.off = off;
      g->offset.on = on;
    }
  }
}

bool inList(const MyGadget* g, MyGadget* list, MyGadget* end) { return g && g >= list && g <= end; }

}  // namespace

MyGadget MyGadgetFromImage(ULONG flags, SWORD x, SWORD y, SWORD id, UBYTE image) {
  MyGadget g{};
  g.flags = flags;
  g.x = x;
  g.y = y;
  g.id = id;
  g.offset.off = g.offset.on = SLONG(image * sizeof(MySprite));
  return g;
}

ULONG PrepMyGadgets(MyGadget* list, TqSprite* sprites, MySprite* mySprites) {
  if (!list) return 0;
  GadSetTracker* slot = nullptr;
  for (GadSetTracker& t : gsTrack) {
    // A table converted twice would point nowhere: a registered table stays as it is.
    if (t.list == list) return 1;
    if (!slot && !t.list) slot = &t;
  }
  if (!slot) return 0;
  for (MyGadget* g = list; g->flags; ++g) {
    if (g->flags & MYG_SPRITE) {
      const SLONG off = g->offset.off, on = g->offset.on;
      g->spr.off = reinterpret_cast<TqSprite*>(reinterpret_cast<UBYTE*>(sprites) + off);
      g->spr.on = reinterpret_cast<TqSprite*>(reinterpret_cast<UBYTE*>(sprites) + on);
      g->w = g->spr.off->SWidth;
      g->h = g->spr.off->SHeight;
    } else if (g->flags & MYG_FRAME) {
      const SLONG off = g->offset.off;
      g->mSpr.off = reinterpret_cast<MySprite*>(reinterpret_cast<UBYTE*>(mySprites) + off);
      MyFrame* f = firstFrame(g->mSpr.off);
      g->w = f ? f->sWidth : 0;
      g->h = f ? f->sHeight : 0;
    } else if (g->flags & MYG_ANIM) {
      auto* mms = static_cast<MyMinSprite*>(LqMemoryAlloc(sizeof(MyMinSprite)));
      if (!mms) {
        // Nothing is left half converted: the entries done so far become offsets again, since a
        // table half of pointers could neither be registered again nor freed.
        unconvert(list, g, sprites, mySprites, true);
        return 0;
      }
      const SLONG off = g->offset.off, on = g->offset.on;
      g->mSpr.off = reinterpret_cast<MySprite*>(reinterpret_cast<UBYTE*>(mySprites) + off);
      g->mSpr.on = reinterpret_cast<MySprite*>(reinterpret_cast<UBYTE*>(mySprites) + on);
      g->mSpr.mMs = mms;
      MyFrame* f = firstFrame(g->mSpr.off);
      mms->current = 0;
      mms->delta = 1;
      mms->frameDelay = f ? f->delay : 0;
      g->w = g->h = 0;
    }
  }
  *slot = GadSetTracker{list, sprites, mySprites};
  return 1;
}

void FreeMyGadgets(MyGadget* list) {
  for (GadSetTracker& t : gsTrack) {
    if (!list || t.list != list) continue;
    MyGadget* end = tableEnd(list);
    // Nothing may go on working through entries whose images are offsets again.
    if (inList(activeG, list, end)) {
      activeG = nullptr;
      activeState = 0;
      dragFirstX = -1;
    }
    if (inList(OverGadget, list, end)) OverGadget = nullptr;
    if (inList(DropGadget, list, end)) DropGadget = nullptr;
    if (inList(drawHelpGad, list, end)) drawHelpGad = nullptr;
    unconvert(list, end, t.sprites, t.mySprites, true);
    t = GadSetTracker{};
    MyGadgets = nullptr;
    return;
  }
}

SWORD IsInMyG(MyGadget* g, SWORD x, SWORD y) {
  const SWORD ox = SWORD(baseX + g->x), oy = SWORD(baseY + g->y);
  if (g->flags & MYG_ANIM) {
    MySprite* s = g->mSpr.off;
    MyFrame* f = firstFrame(s);
    if (!f) return 0;
    // The cursor steps whichever animation was drawn last: run on a longer pressed animation it
    // can stand past the end of the normal one, whose frame there would be some other
    // animation's or lie past the bank. The normal animation's first frame, where its next step
    // takes the cursor, is tested instead.
    const UBYTE current = g->mSpr.mMs ? g->mSpr.mMs->current : 0;
    if (current < s->numFrames) f += current;
    return InMyFrame(f, ox, oy, x, y) != -1 ? 1 : 0;
  }
  if (g->flags & MYG_FRAME) {
    MyFrame* f = firstFrame(g->mSpr.off);
    return f && InMyFrame(f, ox, oy, x, y) != -1 ? 1 : 0;
  }
  if (x < ox || x >= ox + g->w || y < oy || y >= oy + g->h) return 0;
  if (g->flags & MYG_SPRITE) return InSprite(g->spr.off, SWORD(x - ox), SWORD(y - oy)) ? 1 : 0;
  return 1;
}

void DrawMyGadget(MyGadget* g, ULONG pressed) {
  if (g->flags & MYG_NODRAW) return;
  const SWORD ox = SWORD(baseX + g->x), oy = SWORD(baseY + g->y);
  const bool hr = g->flags & MYG_HR;
  if (g->flags & MYG_SPRITE) {
    TqSprite* s = pressed ? g->spr.on : g->spr.off;
    if (hr)
      DrawMySpriteHR(ox, oy, s);
    else
      DrawMySprite(ox, oy, s);
  } else if (g->flags & MYG_FRAME) {
    MyFrame* f = pressed ? lastFrame(g->mSpr.off) : firstFrame(g->mSpr.off);
    if (!f) return;
    if (hr)
      DrawMyFrameHR(ox, oy, f);
    else
      DrawMyFrame(ox, oy, f);
  } else if (g->flags & MYG_ANIM) {
    MySprite* s = pressed ? g->mSpr.on : g->mSpr.off;
    if (hr)
      DrawMyMinSpriteHR(ox, oy, s, g->mSpr.mMs);
    else
      DrawMyMinSprite(ox, oy, s, g->mSpr.mMs);
  }
}

namespace {

// Walks a list as the drawing does: base entries set the base, links continue at their list.
template <class F>
void walkForDrawing(MyGadget* g, F visit) {
  while (g && g->flags) {
    if ((g->flags & MYG_LINK) && !(g->flags & MYG_DISABLED)) {
      if (g->userData) {
        g = static_cast<MyGadget*>(g->userData);
        continue;
      }
      ++g;
      continue;
    }
    if (g->flags & MYG_BASE) takeBase(g);
    if (!visit(g)) return;
    ++g;
  }
}

}  // namespace

void DrawAllMyGadgets() {
  if (!MyGadgets) return;
  // The walk starts from base 0, as the input check's does: left where the check or the last
  // drawing stopped, the entries before a list's first base entry would be drawn away from where
  // they are hit.
  baseX = baseY = 0;
  walkForDrawing(MyGadgets, [](MyGadget* g) {
    if (!(g->flags & (MYG_DISABLED | MYG_NODRAW)) && (g->flags & MYG_IMAGE)) DrawMyGadget(g, g->drawFlags & 1);
    if (g->drawFlags & 2) {
      g->drawFlags &= UBYTE(~2);
      if (g->function) g->function(g);
    }
    return true;
  });
  if (drawHelpGad && (MyGHelpOn || (drawHelpGad->flags & MYG_HELP_ALWAYS))) {
    MyGadget* g = drawHelpGad;
    if (g->flags & MYG_HELP_FN) {
      if (g->helpFn) g->helpFn(g);
    } else if (MyGadgetHelpDraw) {
      const char* text = (g->flags & MYG_HELP_TEXT) ? g->helpText
                                                    : (MyGHelpText ? MyGHelpText[g->helpIndex] : nullptr);
      if (text) MyGadgetHelpDraw(g, text);
    }
  }
}

SWORD CheckMyGadgets() {
  const SWORD result = CheckMyGadgetsOnly();
  if (!MyGadgets) return result;
  // The older check does the drawing part itself: the pressed gadgets and the pending call-backs,
  // without the help text.
  baseX = baseY = 0;
  walkForDrawing(MyGadgets, [](MyGadget* g) {
    if ((g->drawFlags & 1) && !(g->flags & (MYG_DISABLED | MYG_NODRAW)) && (g->flags & MYG_IMAGE)) DrawMyGadget(g, 1);
    if (g->drawFlags & 2) {
      g->drawFlags &= UBYTE(~2);
      if (g->function) g->function(g);
    }
    return true;
  });
  return result;
}

void ResetGadgetHelpTimer() { drawHelpGad = nullptr; }

namespace {

SWORD checkHeld(SWORD px, SWORD py) {
  const MyGadgetInput& in = myGInput;
  MyGadget* g = activeG;
  SWORD result = -1;
  drawHelpGad = nullptr;
  const UBYTE released = UBYTE(in.released & g->pressed);
  if (activeState > 1) {
    --activeState;
    g->drawFlags = activeState > 1 ? 1 : 0;
    if (g->flags & MYG_HOVER) {
      result = g->id;
      OverGadget = g;
      MyGActivate = MYGA_HOVER;
    } else {
      MyGActivate = 0;
    }
    if (activeState == 1) {
      MyGActivate |= g->pressed;
      result = g->id;
      g->pressed = 0;
      activeG = nullptr;
    }
  } else if (released) {
    MyGActivate = released;
    const SWORD inside = IsInMyG(g, px, py);
    if (g->flags & MYG_TRACK) {
      if (inside) {
        result = g->id;
      } else if (g->flags & MYG_TRACK_OUTSIDE) {
        result = g->id;
        MyGActivate |= MYGA_RELEASED_OUTSIDE;
      }
    } else if (g->flags & MYG_DRAG) {
      result = g->id;
      DropGadget = nullptr;
      if (dragFirstX == -1) {
        const SWORD keepX = baseX, keepY = baseY;
        baseX = baseY = 0;
        walkForDrawing(MyGadgets, [&](MyGadget* t) {
          if (t->flags & MYG_DISABLED) return true;
          if (!IsInMyG(t, px, py)) return true;
          DropGadget = t;
          MyGDrop = t->id;
          MyGDropX = SWORD(px - (baseX + t->x));
          MyGDropY = SWORD(py - (baseY + t->y));
          return false;
        });
        baseX = keepX;
        baseY = keepY;
      }
      dragFirstX = -1;
    } else if (inside) {
      // A plain button still held when its countdown has nothing left to count (a press delay of
      // 1, as the front-end screens set, or a pressed animation of one frame) acts when let go
      // over it: the countdown alone would never report it and the button would be dead.
      result = g->id;
    }
    g->pressed = 0;
    activeG = nullptr;
    g->drawFlags = 0;
    if (g->flags & MYG_ANIM) restart(g, g->mSpr.on);
  } else if (g->flags & MYG_TRACK) {
    const SWORD inside = IsInMyG(g, px, py);
    MyGActivate = ((in.held & MYGA_LEFT) ? ULONG(MYGA_LEFT_HELD) : 0u) |
                  ((in.held & MYGA_RIGHT) ? ULONG(MYGA_RIGHT_HELD) : 0u);
    if (g->flags & MYG_TRACK_ALL) {
      MyGActivate |= MYGA_CONTINUOUS;
      result = g->id;
      if (!inside) MyGActivate |= MYGA_LEFT_OUT;
    } else if (inside != SWORD(activeState)) {
      result = g->id;
      if (!inside) MyGActivate = MYGA_LEFT_OUT;
    }
    if (inside != SWORD(activeState)) {
      activeState = UWORD(inside);
      if (g->flags & MYG_ANIM) restart(g, inside ? g->mSpr.on : g->mSpr.off);
    }
    if (inside) {
      if (g->flags & MYG_TRACK_INSIDE) {
        OverGadget = g;
        MyGActivate |= MYGA_HELD_INSIDE;
        result = g->id;
      }
      if (g->flags & MYG_HOVER) {
        OverGadget = g;
        MyGActivate |= MYGA_HOVER;
        result = g->id;
      }
    }
    g->drawFlags = UBYTE(inside);
  } else if ((g->flags & MYG_DRAG) && dragFirstX != -1) {
    if (px != dragFirstX || py != dragFirstY) {
      MyGActivate = 0;
      dragFirstX = -1;
      MyGDrop = -2;
      result = g->id;
    }
  }
  if (result != -1 && g->function) g->drawFlags |= 2;
  return result;
}

}  // namespace

SWORD CheckMyGadgetsOnly() {
  if (!MyGadgets) return -1;
  const MyGadgetInput& in = myGInput;
  const SWORD px = in.x, py = in.y;
  MyGDrop = -1;
  baseX = baseY = 0;
  MyGX = px;
  MyGY = py;
  if (activeG) return checkHeld(px, py);

  SWORD result = -1;
  bool pointerTaken = false;  // hover and help go to the first entry under the pointer only
  MyGadget* g = MyGadgets;
  while (g && g->flags && result == -1) {
    if (g->flags & (MYG_DISABLED | MYG_LINK)) {
      g->drawFlags = 0;
      if (drawHelpGad == g) drawHelpGad = nullptr;
      if ((g->flags & MYG_LINK) && !(g->flags & MYG_DISABLED) && g->userData) {
        g = static_cast<MyGadget*>(g->userData);
        continue;
      }
      ++g;
      continue;
    }
    if (g->flags & MYG_BASE) takeBase(g);
    const SWORD inside = IsInMyG(g, px, py);
    const UBYTE press = UBYTE(g->flags & (MYG_LEFT | MYG_RIGHT) & in.pressed);
    if (press && inside) {
      g->drawFlags = 1;
      g->pressed = press;
      if (g->flags & (MYG_TRACK | MYG_DRAG)) {
        activeG = g;
        activeState = 1;
        if (g->flags & MYG_DRAG) {
          MyGActivate = press;
          if (g->flags & MYG_IMMEDIATE) {
            MyGActivate |= MYGA_IMMEDIATE;
            dragFirstX = -1;
            MyGDrop = -2;
            result = g->id;
          } else {
            dragFirstX = px;
            dragFirstY = py;
            result = -2;
          }
        } else {
          result = g->id;
          MyGActivate = (g->flags & MYG_IMMEDIATE) ? ULONG(press | MYGA_IMMEDIATE) : 0;
        }
        if (g->flags & MYG_ANIM) restart(g, g->mSpr.on);
      } else if (!(g->flags & MYG_IMAGE) || (g->flags & MYG_IMMEDIATE)) {
        MyGActivate = press;
        result = g->id;
      } else {
        activeG = g;
        if (g->flags & MYG_ANIM) {
          activeState = g->mSpr.on ? g->mSpr.on->numFrames : 1;
          restart(g, g->mSpr.on);
        } else {
          activeState = MyGDelay;
        }
        result = -2;
        if (g->flags & MYG_HOVER) {
          result = g->id;
          OverGadget = g;
          MyGActivate = MYGA_HOVER;
        }
      }
    } else if (inside && !pointerTaken) {
      pointerTaken = true;
      if (hasHelp(g)) {
        if (!(g->drawFlags & 4)) {
          helpDelay = ULONG(MyGHelpDelay);
          g->drawFlags |= 4;
        } else if (--helpDelay == 0) {
          drawHelpGad = g;
          g->drawFlags &= UBYTE(~4);
        }
      }
      if (g->flags & MYG_HOVER) {
        result = g->id;
        OverGadget = g;
        MyGActivate = MYGA_HOVER;
      }
    } else {
      g->drawFlags = 0;
      if (drawHelpGad == g) drawHelpGad = nullptr;
    }
    if (result >= 0 && g->function && MyGActivate != MYGA_HOVER) g->drawFlags |= 2;
    if (result != -1) break;
    ++g;
  }
  return result;
}

// ---- string helpers --------------------------------------------------------------------------

char* strins(char* buffer, const char* s) {
  const size_t n = std::strlen(s);
  std::memmove(buffer + n, buffer, std::strlen(buffer) + 1);
  std::memcpy(buffer, s, n);
  return buffer;
}

void strdel(char* buffer, SWORD n) {
  // A count below 0 or past the end is held within the string: no byte beyond its terminator moves.
  const size_t len = std::strlen(buffer);
  const size_t k = n < 0 ? 0 : (size_t(n) > len ? len : size_t(n));
  std::memmove(buffer, buffer + k, len - k + 1);
}

char* strfchr(char* s, char ch) {
  for (; *s; ++s)
    if (*s == ch) return s;
  return nullptr;
}

int stcgfe(char* out, const char* name) {
  const char* dot = std::strrchr(name, '.');
  if (!dot) {
    out[0] = 0;
    return 0;
  }
  std::strcpy(out, dot + 1);
  return int(std::strlen(out));
}

void strmfe(char* out, const char* name, const char* ext) {
  if (out != name) std::strcpy(out, name);
  char* dot = std::strrchr(out, '.');
  char* slash = std::strrchr(out, '\\');
  if (dot && (!slash || dot > slash)) {
    std::strcpy(dot + 1, ext);
  } else {
    std::strcat(out, ".");
    std::strcat(out, ext);
  }
}

void strmfn(char* out, const char* path, const char* name) {
  if (out != path) std::strcpy(out, path);
  char* slash = std::strrchr(out, '\\');
  std::strcpy(slash ? slash + 1 : out, name);
}
