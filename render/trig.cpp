// The triangle rasteriser: vertex ordering and rejection, the edge walk into the scan table with
// clipping to the window, the horizontal gradients, the 27 span renderers, and poly_line.
#include "render/trig.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "LIBRARY7/GENERAL/lqcolour.h"

UBYTE* _vec_screen = nullptr;
SLONG _vec_screen_width = 0;
SLONG _vec_window_width = 0;
SLONG _vec_window_height = 0;
UBYTE* _vec_map = nullptr;
UBYTE _vec_colour = 0;
UBYTE _vec_mode = 0;
UBYTE (*_vec_h_table)[256] = _ghost_table;

void setup_vecs(UBYTE* screen, UBYTE* map, SLONG screen_width, SLONG window_width, SLONG window_height) {
  if (screen) _vec_screen = screen;
  if (map) _vec_map = map;
  if (screen_width) _vec_screen_width = screen_width;
  if (window_width) _vec_window_width = window_width;
  if (window_height) _vec_window_height = window_height;
}

namespace {

// Which interpolants a mode walks.
enum : UBYTE { kWalkS = 1, kWalkUV = 2, kWalkUVS = kWalkS | kWalkUV };

constexpr UBYTE kModeWalk[kVecLastMode + 1] = {
    0,        kWalkS,   kWalkUV,  kWalkUV,  kWalkS,   kWalkUVS, kWalkUVS, kWalkUV,  kWalkUV,
    kWalkUV,  kWalkUV,  kWalkUV,  kWalkUV,  kWalkUV,  0,        0,        kWalkS,   kWalkS,
    kWalkUV,  kWalkUV,  kWalkUVS, kWalkUVS, kWalkUV,  kWalkUV,  kWalkUVS, kWalkUVS, kWalkUVS,
};

// One row of the triangle: its left and right ends and U, V, S at the left end, all 16.16.
struct PolyScan {
  SLONG L, R, U, V, S;
};
static_assert(sizeof(PolyScan) == 20);
PolyScan polyscans[kVecMaxRows];

// Wrapping fixed-point arithmetic (the stepping registers wrap rather than saturate).
inline SLONG wsub(SLONG a, SLONG b) { return SLONG(ULONG(a) - ULONG(b)); }
inline SLONG wadd(SLONG a, SLONG b) { return SLONG(ULONG(a) + ULONG(b)); }
inline SLONG wmadd(SLONG a, SLONG n, SLONG step) { return SLONG(ULONG(a) + ULONG(n) * ULONG(step)); }
inline SLONG fix(SLONG whole) { return SLONG(ULONG(whole) << 16); }

// Slope of the edge from top down to bottom: 16.16 pixels per row, truncated toward zero.
inline SLONG slope(const PolyPoint* top, const PolyPoint* bottom) {
  return fix(wsub(bottom->X, top->X)) / (bottom->Y - top->Y);
}

// (a * frac) >> 16 with a 64-bit product and an arithmetic shift.
inline SLONG scale(SLONG a, SLONG frac) { return SLONG((int64_t(a) * int64_t(frac)) >> 16); }

// One side of the triangle: an upper edge for rows 0 .. brk-1, then a lower edge that restarts
// from an exact vertex position.
struct Side {
  SLONG x0, s1, brk, xm, s2;
  SLONG at(SLONG i) const { return i < brk ? wmadd(x0, i, s1) : wmadd(xm, i - brk, s2); }
};

// One interpolant along the left side: it does not restart at the middle vertex but carries on
// from what the upper edge accumulated.
struct LeftValue {
  SLONG v0, g1, brk, g2;
  SLONG at(SLONG i) const { return i < brk ? wmadd(v0, i, g1) : wmadd(wmadd(v0, brk, g1), i - brk, g2); }
};

// Vertical gradient of a value along an edge of `rows` rows.
inline SLONG vgrad(SLONG upper, SLONG lower, SLONG rows) { return wsub(lower, upper) / rows; }

inline UBYTE F(SLONG level, UBYTE c) { return _fade_table[level >= kFadeLevels ? kFadeLevels - 1 : level][c]; }
inline UBYTE G(UBYTE h, UBYTE l) { return _ghost_table[h][l]; }

// Fills n pixels from d; u, v and s are the values at the first pixel, du, dv and ds their steps.
template <int M>
void render_span(UBYTE* d, SLONG n, ULONG u, ULONG v, ULONG s, ULONG du, ULONG dv, ULONG ds) {
  constexpr bool kCoarseShade = (M == 5 || M == 26);
  const UBYTE col = _vec_colour;
  const UBYTE* map = _vec_map;
  if constexpr (M == 0) {
    // One colour: the span is filled at once.
    std::memset(d, col, size_t(n > 0 ? n : 0));
    return;
  }
  if constexpr (kCoarseShade) {
    // The shade steps with only 8 fraction bits in these modes.
    s = ULONG(SLONG(s) >> 8);
    ds = ULONG(SLONG(ds) >> 8);
  }
  for (SLONG k = 0; k < n; ++k, ++d, u += du, v += dv, s += ds) {
    UBYTE t = 0;
    if constexpr (kModeWalk[M] & kWalkUV) t = map[((v >> 16) & 255) * 256 + ((u >> 16) & 255)];
    const SLONG sh = kCoarseShade ? SLONG((s >> 8) & 255) : SLONG((s >> 16) & 255);
    if constexpr (M == 0) *d = col;
    else if constexpr (M == 1) *d = UBYTE(sh);
    else if constexpr (M == 2) *d = t;
    else if constexpr (M == 3) { if (t) *d = t; }
    else if constexpr (M == 4) *d = F(sh, col);
    else if constexpr (M == 5) *d = F(sh, t);
    else if constexpr (M == 6) { if (t) *d = F(sh, t); }
    else if constexpr (M == 7 || M == 11) *d = col == kFadeNeutral ? t : F(col, t);
    else if constexpr (M == 8) { if (t) *d = F(col, t); }
    else if constexpr (M == 9) { if (t) *d = _vec_h_table[t][*d]; }
    else if constexpr (M == 10) { if (t) *d = F(col, *d); }
    else if constexpr (M == 12) *d = G(t, col);
    else if constexpr (M == 13) *d = G(col, t);
    else if constexpr (M == 14) *d = G(col, *d);
    else if constexpr (M == 15) *d = G(*d, col);
    else if constexpr (M == 16) *d = G(F(sh, col), *d);
    else if constexpr (M == 17) *d = G(*d, F(sh, col));
    else if constexpr (M == 18) *d = G(t, *d);
    else if constexpr (M == 19) *d = G(*d, t);
    else if constexpr (M == 20) *d = G(F(sh, t), *d);
    else if constexpr (M == 21) *d = G(*d, F(sh, t));
    else if constexpr (M == 22) { if (t) *d = G(t, *d); }
    else if constexpr (M == 23) { if (t) *d = G(*d, t); }
    else if constexpr (M == 24) { if (t) *d = G(F(sh, t), *d); }
    else if constexpr (M == 25) { if (t) *d = G(*d, F(sh, t)); }
    else if constexpr (M == 26) *d = t > 12 ? F(sh, t) : G(*d, F(sh, t));
  }
}

using SpanRenderer = void (*)(UBYTE*, SLONG, ULONG, ULONG, ULONG, ULONG, ULONG, ULONG);

template <int... M>
constexpr auto make_render_table(std::integer_sequence<int, M...>) {
  return std::array<SpanRenderer, sizeof...(M)>{&render_span<M>...};
}
constexpr auto render_table = make_render_table(std::make_integer_sequence<int, kVecLastMode + 1>{});

// The gradients of U, V and S along a row.
struct RowGradient {
  SLONG dU = 0, dV = 0, dS = 0;
};

// Walks the rows first .. first+count-1 of the triangle (counted from its top row) into the scan
// table, then renders them as spans of window rows top+first onward.
void fill_rows(SLONG top, SLONG first, SLONG count, const Side& left, const Side& right, const LeftValue& u,
               const LeftValue& v, const LeftValue& s, const RowGradient& g, SpanRenderer render) {
  for (SLONG k = 0; k < count; ++k) {
    const SLONG i = first + k;
    polyscans[k] = {left.at(i), right.at(i), u.at(i), v.at(i), s.at(i)};
  }
  UBYTE* row = _vec_screen + std::intptr_t(top + first) * _vec_screen_width;
  for (SLONG k = 0; k < count; ++k, row += _vec_screen_width) {
    const PolyScan& p = polyscans[k];
    SLONG lx = p.L >> 16;
    SLONG rx = p.R >> 16;
    SLONG pu = p.U, pv = p.V, ps = p.S;
    if (lx < 0) {
      if (rx <= 0) continue;
      pu = wmadd(pu, -lx, g.dU);
      pv = wmadd(pv, -lx, g.dV);
      ps = wmadd(ps, -lx, g.dS);
      lx = 0;
    }
    if (rx > _vec_window_width) rx = _vec_window_width;
    if (rx <= lx) continue;
    render(row + lx, rx - lx, ULONG(pu), ULONG(pv), ULONG(ps), ULONG(g.dU), ULONG(g.dV), ULONG(g.dS));
  }
}

}  // namespace

void trig(const PolyPoint* a, const PolyPoint* b, const PolyPoint* c) {
  const UBYTE mode = _vec_mode;
  if (mode > kVecLastMode || !_vec_screen) return;
  const UBYTE walk = kModeWalk[mode];
  if ((walk & kWalkUV) && !_vec_map) return;

  // Rotate (never reorder) so that a vertex with the least Y comes first.
  const PolyPoint* v0 = a;
  const PolyPoint* v1 = b;
  const PolyPoint* v2 = c;
  if (b->Y < v0->Y && b->Y <= c->Y) {
    v0 = b, v1 = c, v2 = a;
  } else if (c->Y < v0->Y && c->Y < b->Y) {
    v0 = c, v1 = a, v2 = b;
  }
  if (v0->Y == v1->Y && v1->Y == v2->Y) return;

  const bool useU = walk & kWalkUV;
  const bool useS = walk & kWalkS;
  const SLONG height = _vec_window_height < kVecMaxRows ? _vec_window_height : kVecMaxRows;

  SLONG top, rows;
  Side left{}, right{};
  LeftValue lu{}, lv{}, ls{};
  RowGradient g;
  // A value carried along one edge only.
  auto oneEdge = [](SLONG upper, SLONG lower, SLONG n) { return LeftValue{upper, vgrad(upper, lower, n), n, 0}; };

  if (v0->Y == v1->Y || v0->Y == v2->Y) {
    // Flat top: TL then TR in cyclic order, B below.
    const PolyPoint* tl = v0->Y == v1->Y ? v0 : v2;
    const PolyPoint* tr = v0->Y == v1->Y ? v1 : v0;
    const PolyPoint* bt = v0->Y == v1->Y ? v2 : v1;
    if (tr->X <= tl->X) return;
    top = tl->Y;
    rows = bt->Y - top;
    left = {fix(tl->X), slope(tl, bt), rows, 0, 0};
    right = {fix(tr->X), slope(tr, bt), rows, 0, 0};
    lu = oneEdge(tl->U, bt->U, rows);
    lv = oneEdge(tl->V, bt->V, rows);
    ls = oneEdge(tl->S, bt->S, rows);
    const SLONG w = tr->X - tl->X;
    g = {wsub(tr->U, tl->U) / w, wsub(tr->V, tl->V) / w, wsub(tr->S, tl->S) / w};
  } else {
    const PolyPoint* t = v0;
    const PolyPoint* p = v1;
    const PolyPoint* q = v2;
    top = t->Y;
    if (p->Y == q->Y) {
      // Flat bottom.
      if (p->X <= q->X) return;
      rows = p->Y - top;
      left = {fix(t->X), slope(t, q), rows, 0, 0};
      right = {fix(t->X), slope(t, p), rows, 0, 0};
      lu = oneEdge(t->U, q->U, rows);
      lv = oneEdge(t->V, q->V, rows);
      ls = oneEdge(t->S, q->S, rows);
      const SLONG w = p->X - q->X;
      g = {wsub(p->U, q->U) / w, wsub(p->V, q->V) / w, wsub(p->S, q->S) / w};
    } else {
      if (slope(t, p) <= slope(t, q)) return;
      const bool leftLong = p->Y < q->Y;
      const PolyPoint* m = leftLong ? p : q;
      const PolyPoint* bt = leftLong ? q : p;
      rows = bt->Y - top;
      const SLONG upper = m->Y - top;
      const SLONG lower = bt->Y - m->Y;
      if (leftLong) {
        left = {fix(t->X), slope(t, q), rows, 0, 0};
        right = {fix(t->X), slope(t, p), upper, fix(p->X), slope(p, q)};
        lu = oneEdge(t->U, q->U, rows);
        lv = oneEdge(t->V, q->V, rows);
        ls = oneEdge(t->S, q->S, rows);
      } else {
        right = {fix(t->X), slope(t, p), rows, 0, 0};
        left = {fix(t->X), slope(t, q), upper, fix(q->X), slope(q, p)};
        lu = {t->U, vgrad(t->U, q->U, upper), upper, vgrad(q->U, p->U, lower)};
        lv = {t->V, vgrad(t->V, q->V, upper), upper, vgrad(q->V, p->V, lower)};
        ls = {t->S, vgrad(t->S, q->S, upper), upper, vgrad(q->S, p->S, lower)};
      }
      if (walk) {
        // Width and value differences across the middle row.
        const SLONG frac = fix(upper) / rows;
        const SLONG w = leftLong ? wadd(wsub(p->X, t->X), scale(wsub(t->X, q->X), frac))
                                 : wadd(wsub(t->X, q->X), scale(wsub(p->X, t->X), frac));
        if (w < 0) return;
        if (w > 0) {
          auto across = [&](SLONG tv, SLONG pv, SLONG qv) {
            const SLONG diff = leftLong ? wadd(wsub(pv, tv), scale(wsub(tv, qv), frac))
                                        : wsub(wadd(scale(wsub(pv, tv), frac), tv), qv);
            return diff / wadd(w, 1);
          };
          g = {across(t->U, p->U, q->U), across(t->V, p->V, q->V), across(t->S, p->S, q->S)};
        }
      }
    }
  }
  if (!useU) g.dU = g.dV = 0;
  if (!useS) g.dS = 0;

  // Vertical clipping: the top row is drawn, the bottom row never.
  const SLONG bottom = top + rows;
  if (top >= height || bottom <= 0) return;
  const SLONG first = top < 0 ? -top : 0;
  const SLONG last = bottom > height ? height - top : rows;  // one past the last row drawn
  if (last <= first) return;
  fill_rows(top, first, last - first, left, right, lu, lv, ls, g, render_table[mode]);
}

namespace {
// Which window edges a point lies beyond: 1 above, 2 below, 4 left, 8 right.
SLONG outcode(SLONG x, SLONG y, SLONG w, SLONG h) {
  return (y < 0 ? 1 : 0) | (y >= h ? 2 : 0) | (x < 0 ? 4 : 0) | (x >= w ? 8 : 0);
}
inline void plot(SLONG x, SLONG y) {
  if (x >= 0 && x < _vec_window_width && y >= 0 && y < _vec_window_height)
    _vec_screen[std::intptr_t(y) * _vec_screen_width + x] = _vec_colour;
}
}  // namespace

void poly_line(const PolyPoint* a, const PolyPoint* b) {
  if (!_vec_screen) return;
  const SLONG w = _vec_window_width;
  const SLONG h = _vec_window_height;
  if (w <= 0 || h <= 0) return;
  SLONG x0 = SWORD(a->X), y0 = SWORD(a->Y), x1 = SWORD(b->X), y1 = SWORD(b->Y);
  // Move each end that lies outside along the line to the edge it is beyond.
  for (;;) {
    const SLONG c0 = outcode(x0, y0, w, h);
    const SLONG c1 = outcode(x1, y1, w, h);
    if (!(c0 | c1)) break;
    if (c0 & c1) return;
    const bool movesFirst = c0 != 0;
    SLONG& x = movesFirst ? x0 : x1;
    SLONG& y = movesFirst ? y0 : y1;
    const SLONG sx = movesFirst ? x1 : x0;
    const SLONG sy = movesFirst ? y1 : y0;
    const SLONG code = movesFirst ? c0 : c1;
    if (code & 3) {
      const SLONG edge = (code & 1) ? 0 : h - 1;
      x = sx + (x - sx) * (edge - sy) / (y - sy);
      y = edge;
    } else {
      const SLONG edge = (code & 4) ? 0 : w - 1;
      y = sy + (y - sy) * (edge - sx) / (x - sx);
      x = edge;
    }
  }
  if (y0 == y1) {
    const SLONG from = x0 < x1 ? x0 : x1;
    const SLONG to = x0 < x1 ? x1 : x0;
    for (SLONG x = from; x <= to; ++x) plot(x, y0);
    return;
  }
  if (x0 == x1) {
    const SLONG from = y0 < y1 ? y0 : y1;
    const SLONG to = y0 < y1 ? y1 : y0;
    for (SLONG y = from; y <= to; ++y) plot(x0, y);
    return;
  }
  // Bresenham walk along the major axis.
  const SLONG dx = x1 > x0 ? x1 - x0 : x0 - x1;
  const SLONG dy = y1 > y0 ? y1 - y0 : y0 - y1;
  const SLONG stepX = x1 > x0 ? 1 : -1;
  const SLONG stepY = y1 > y0 ? 1 : -1;
  SLONG x = x0, y = y0;
  if (dx >= dy) {
    SLONG err = dx / 2;
    for (SLONG i = 0; i <= dx; ++i, x += stepX) {
      plot(x, y);
      err -= dy;
      if (err < 0) y += stepY, err += dx;
    }
  } else {
    SLONG err = dy / 2;
    for (SLONG i = 0; i <= dy; ++i, y += stepY) {
      plot(x, y);
      err -= dx;
      if (err < 0) x += stepX, err += dy;
    }
  }
}
