// The creature's hooks into the movement layer (walking speed, tiles to avoid, side-stepping,
// aiming a dive), its animation by state, its sprite bank, exploration and drawing.
#include <cstdio>

#include "LIBRARY7/GENERAL/lqcolour.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/display/mapdisplay.h"
#include "kal/core/control.h"
#include "kal/display/assets.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/display/engine.h"
#include "kal/display/nibble.h"
#include "newmylib/drawers.h"
#include "kal/sim/creature.h"
#include "kal/sim/species.h"
#include "kal/world/gridtile.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "kal/display/drawhelp.h"

namespace {

// The bank a species draws from: its own, or its dominant base species' when its own is missing.
MyAnimBank* bankOf(UBYTE spci, MySprite*& table) {
  const UBYTE s = Creature::SpeciesIndex(spci);
  if (ani_anb[s] && ani_spr[s]) {
    table = ani_spr[s];
    return ani_anb[s];
  }
  const UBYTE d = genes[s].dominant;
  table = ani_spr[d];
  return ani_spr[d] ? ani_anb[d] : nullptr;
}

MySprite* spriteOf(MyAnimBank* bank, MySprite* table, UBYTE index) {
  if (bank == nullptr || table == nullptr || index >= bank->numMSprites) return nullptr;
  return table + index;
}

}  // namespace

MySprite* Creature::BankSprite(UBYTE spci, UBYTE sprite) {
  MySprite* table = nullptr;
  MyAnimBank* bank = bankOf(spci, table);
  return spriteOf(bank, table, sprite);
}

// The sprite the creature shows now (null when its bank is not loaded).
static MySprite* currentSprite(const Creature& c) {
  if (c.state == CR_BONES2 || c.state == CR_BONES3) return spriteOf(bones_anb, bones_spr, c.sprIndex);
  MySprite* table = nullptr;
  MyAnimBank* bank = bankOf(c.species, table);
  return spriteOf(bank, table, c.sprIndex);
}

void Creature::Resync() {
  MySprite* table = nullptr;
  if (state == CR_BONES2 || state == CR_BONES3)
    spr = bones_spr;
  else if (bankOf(species, table))
    spr = table;
  else
    spr = nullptr;
  BoundAnim();
}

MySprite* Creature::BoundAnim() {
  MySprite* s = currentSprite(*this);
  if (s && s->numFrames != 0 && mMs.current >= s->numFrames) mMs.current = UBYTE(s->numFrames - 1);
  return s;
}

BBOOL Creature::AtAnimEnd() {
  MySprite* s = currentSprite(*this);
  if (s == nullptr) return 1;
  return mMs.frameDelay == 0 && mMs.fullDelayCount == 0 && mMs.current + 1 >= s->numFrames;
}

MySprite* Creature::AssignAnim() {
  const UBYTE facing = UBYTE(ShapeFacing() & 7);
  auto fixed = [&](UBYTE s) {
    if (sprIndex != s) {
      sprIndex = s;
      mMs.current = 0;
      mMs.delta = 1;
      mMs.frameDelay = 0;
    }
  };
  auto still = [&](UBYTE s, UBYTE frame) {
    sprIndex = s;
    mMs.current = frame;
    mMs.delta = 0;
  };
  auto walk = [&](UBYTE s) {
    sprIndex = s;
    mMs.delta = 1;
    mMs.fullDelay = SBYTE((1024 - momentumSpeed) / 256);
  };
  switch (state) {
    case CR_MOVING: walk(facing); break;
    case CR_HUNTING:
    case CR_PICKUP:
    case CR_INLOVE:
    case CR_RESTING:
    case CR_DIVING:
      if (state == CR_HUNTING && (flags & CRF_SPITTING) && CanSpit()) {
        if (sprIndex < CR_SPR_EXTRA) {
          mMs.current = 0;
          mMs.delta = 1;
        }
        sprIndex = UBYTE(CR_SPR_EXTRA + facing);
        break;
      }
      if (state == CR_DIVING && !IsMovingToAlt()) {
        fixed(CR_SPR_EXTRA);
        break;
      }
      sprIndex = facing;
      if (flags & CRF_BEING_DRAGGED) {
        still(facing, 0);
      } else if (IsFlying()) {
        mMs.delta = 1;
        mMs.fullDelay = SBYTE((mflags & MF_CLIMBING) ? 0 : (mflags & MF_DESCENDING) ? 2 : 1);
        if (mMs.current == 17 && mMs.frameDelay == 0) mMs.current = 6;
      } else if (AltAboveGround() >= 64 && Gene().IsBasicInGene(CRB_FROG)) {
        // A leap: the frame follows the height, never past the sprite's last frame.
        MySprite* s = currentSprite(*this);
        const SLONG n = s ? s->numFrames : 1;
        const SLONG k = AltAboveGround() / 1024;
        SLONG f = vel.dz > 0 ? (k < n / 2 ? k : n / 2) : (n - k > n / 2 + 1 ? n - k : n / 2 + 1);
        if (f > n - 1) f = n - 1;
        if (f < 0) f = 0;
        still(facing, UBYTE(f));
      } else if (momentumSpeed != 0) {
        walk(facing);
      } else {
        still(facing, 0);
      }
      break;
    case CR_EATBONES:
    case CR_EATMEAT:
    case CR_EATVEGI:
      fixed(CR_SPR_EAT);
      mMs.fullDelay = 2;
      break;
    case CR_KISSING: fixed(CR_SPR_KISS); break;
    case CR_CHOPPING: fixed(CR_SPR_CHOP); break;
    case CR_BUILDING: fixed(CR_SPR_BUILD); break;
    case CR_KICKING: fixed(CR_SPR_EXTRA); break;
    case CR_STUNNED: fixed(CR_SPR_STUN); break;
    case CR_FIGHTING:
    case CR_ATTACKBUILDING:
    case CR_ATTACKSPECIALIST:
      if (sprIndex < CR_SPR_ATTACK || sprIndex >= CR_SPR_ATTACK + 8) {
        mMs.current = 0;
        mMs.delta = 1;
      }
      sprIndex = UBYTE(CR_SPR_ATTACK + facing);
      mMs.fullDelay = SBYTE(energy < Strength() / 2 ? 2 : 1);
      break;
    case CR_DYING: fixed(CR_SPR_DIE); break;
    case CR_BONES1: still(CR_SPR_BONES, 0); break;
    case CR_BONES2:
    case CR_BONES3: break;
    default: still(facing, mMs.current); break;
  }
  return BoundAnim();
}

// Flattened, so that the state's animation is assigned in place rather than called: every
// creature steps its animation on every turn.
[[gnu::flatten]] void Creature::AnimUpdate() {
  if (state == CR_ORBIT) return;
  if (MySprite* s = AssignAnim(); s && s->numFrames != 0) UpdateMyMinSprite(s, &mMs);
  mapDisplay.PutThingInBucket(this);
}

namespace {

// Where the placeholder panel and effect banks keep the shared creature icons.
enum : UBYTE {
  PANEL_SPR_HEART = 17, PANEL_SPR_PACKLEADER, PANEL_SPR_PACK, PANEL_SPR_HUNGRY, PANEL_SPR_TIRED, PANEL_SPR_SCARED,
  PANEL_SPR_HUNTING, EFFECT_SPR_SHEPHERDED = 30
};

void stepIcon(UBYTE* bankBytes, UBYTE sprite, MyMinSprite& mms) {
  const MyAnimBank* bank = reinterpret_cast<const MyAnimBank*>(bankBytes);
  if (bank == nullptr || sprite >= bank->numMSprites) return;
  MySprite* s = bank->mySprites.get() + sprite;
  if (s->numFrames != 0) UpdateMyMinSprite(s, &mms);
}

}  // namespace

void Creature::UpdateIcons() {
  stepIcon(plgbl_anb, PANEL_SPR_HEART, heartMMs);
  stepIcon(effect_anb, EFFECT_SPR_SHEPHERDED, shepherdedMMs);
  stepIcon(plgbl_anb, PANEL_SPR_PACKLEADER, packLeadersMMs);
  stepIcon(plgbl_anb, PANEL_SPR_PACK, packMMs);
  stepIcon(plgbl_anb, PANEL_SPR_HUNGRY, hungryMMs);
  stepIcon(plgbl_anb, PANEL_SPR_TIRED, tiredMMs);
  stepIcon(plgbl_anb, PANEL_SPR_SCARED, scaredMMs);
  stepIcon(plgbl_anb, PANEL_SPR_HUNTING, huntingMMs);
}

UWORD Creature::GetYesSample() const { return UWORD(S_DINOYES + Gene().dominant); }

void Creature::SoundYesSample() {
  snd.Sound(localPlayer, SampleID(GetYesSample()), 2, 0, 127, GetYesPitch());
}

// ---- movement hooks ----------------------------------------------------------------------------

void Creature::SetSpeedHandler(Normal& nm, SWORD oldBaseAlt) {
  const SWORD keep = setSpeed;
  SLONG s = setSpeed;
  // A creature at rest and told to stay there stays at rest by every way below.
  if (s == 0 && momentumSpeed == 0) return;
  // Hot ground and plants scale the speed a creature is told to go; one told to stand has
  // nothing to scale.
  if (s != 0) {
    if (!IsFlying() && Gene().dominant != CRB_CRAB) {
      const UBYTE t = loc.TerrainAt();
      if (t == TERRAIN_HOT_FLAT) s = s * 4 / 5;
      else if (t == TERRAIN_HOT_STEEP) s = s * 5 / 6;
    }
    if (Plant* p = Tile()->GetLivePlant(0)) {
      const SLONG r = p->sprIndex * 32 + 64;
      if (SLONG(SquareRangeTo(p)) < r * r) s = s * 3 / 4;
    }
  }
  setSpeed = SWORD(s);
  SmartMovingThing::SetSpeedHandler(nm, oldBaseAlt);
  setSpeed = keep;
}

BBOOL Creature::NeedToAvoid(GridTile* g) {
  if (IsFlying()) return 0;
  ULONG count = 0;
  Creature* lead = g->GetFirstCreatureOnTile(count);
  const BBOOL amLead = lead == this;
  BBOOL avoid;
  Thing* q = state == CR_HUNTING ? Quarry() : nullptr;
  if (q != nullptr) {
    if (amLead) {
      avoid = 0;
    } else if (q->ttype == TT_CREATURE) {
      const BBOOL there = q->loc.GridtileAt() == g;
      avoid = there && !q->IsDead() ? count > 2 : 1;
    } else {
      avoid = q->ttype == TT_PLANT;
    }
  } else if (state == CR_KISSING) {
    avoid = g == tgt.GridtileAt() ? 0 : !amLead;
  } else {
    avoid = !amLead;
  }
  return avoid || g->IsFireHere();
}

void Creature::NewGridUpdate(GridTile* g) {
  if (!(flags & CRF_MOVING) || !NeedToAvoid(g)) return;
  // It turns first and then looks: the way straight on leads across the tile to avoid, and comes
  // round last, after seven turns.
  const SLONG turn = rnd(2) ? 256 : -256;
  SLONG a = desiredAngle;
  for (SLONG n = 0; n < 8; ++n) {
    a += turn;
    const XY p = loc.AngleRangeFromXY(SWORD(a & 2047), 256);
    if (p.IsPassable(impassableBits, tgtBuilding.IsBuilding(), this)) {
      avoid = p;
      // The side-step is a clockwise avoidance. A walker already routed anticlockwise round an
      // obstacle kept that bit, and with the clockwise one beside it the two read as the routed
      // wait: it stood where it was, its route tries ran out and its walk ended stuck, a builder
      // dropping the wood it carried. One already waiting keeps its wait.
      if ((mflags & MF_AVOID_MASK) == MF_AVOID_ACW) mflags = UWORD(mflags & ~MF_AVOID_ACW);
      if (tgt.GridtileAt() == g) {
        mflags = UWORD((mflags | MF_AVOID_CW) & ~MF_PASS_THROUGH);
        routeTries = 200;
      } else {
        mflags |= MF_AVOID_CW | MF_PASS_THROUGH;
      }
      return;
    }
  }
}

Thing* Creature::DiveAimTarget() {
  // Only a hunter dives at its quarry; the state is asked first as it rules out most creatures.
  // A diver without the special gift has no dive to start from above, so it flies at the thing
  // itself like any other flyer.
  Thing* m = state == CR_HUNTING ? &moveTgt : nullptr;
  if (m != nullptr && m->Valid() && CanDive() && energy > 3 && !m->IsFlying() && IsSpecial()) return m;
  return nullptr;
}

SLONG Creature::SquareTrueRangeToWhereGoingTo(int64_t beyond) {
  if (Thing* m = DiveAimTarget()) return SLONG(loc.SquareTrueRangeTo(m->loc, altitude, m->loc.AltAt() + 3840));
  return SmartMovingThing::SquareTrueRangeToWhereGoingTo(beyond);
}

void Creature::VectorToWhereGoingTo(Vector& v) {
  if (Thing* m = DiveAimTarget()) {
    loc.AngleVectorTo(m->loc, v, altitude, m->loc.AltAt() + 3840);
    return;
  }
  SmartMovingThing::VectorToWhereGoingTo(v);
}

void Creature::Discover() { loc.DiscoverMap(Species().smarts + 512); }
void Creature::Undiscover() { loc.UndiscoverMap(Species().smarts + 512); }

// ---- drawing -----------------------------------------------------------------------------------

namespace {

BBOOL notMapDraw = 0;

// Wild creatures wear a checkerboard of two bands, earth brown and leaf green: their camouflage.
constexpr UBYTE kWildColour1 = 72, kWildColour2 = 104;
// The developer overlay's key (F).
constexpr UBYTE kCreatureOverlayKey = 0x21;

// The checkerboard drawers need a remap; an undimmed creature takes its colours as they are.
UBYTE* identityRemap() {
  static UBYTE table[256];
  static const bool filled = [] {
    for (SLONG i = 0; i < 256; ++i) table[i] = UBYTE(i);
    return true;
  }();
  (void)filled;
  return table;
}

// Text lines of the developer overlay, eight rows apart, upwards from y.
void overlayLines(SLONG x, SLONG y, const CBYTE* text) {
  CBYTE line[64];
  SLONG n = 0, row = 0;
  for (const CBYTE* c = text;; ++c) {
    if (*c == '\n' || *c == 0) {
      line[n] = 0;
      draw_text(0, x, y + 8 * row++, line);
      n = 0;
      if (*c == 0) break;
    } else if (n < SLONG(sizeof line) - 1) {
      line[n++] = *c;
    }
  }
}

}  // namespace

void Creature::Draw(SWORD x, SWORD y) {
  notMapDraw = 1;
  DrawOnMap(x, y);
  notMapDraw = 0;
}

void Creature::DrawOnMap(SWORD x, SWORD y) {
  MySprite* s = currentSprite(*this);
  if (s == nullptr || s->numFrames == 0) return;
  MyFrame* frame = s->first.get() + (mMs.current < s->numFrames ? mMs.current : 0);
  const UWORD saved = _lqDisplay.DrawFlags;
  const SLONG facingHalf = (vec.angle >> 7) & 15;
  const BBOOL single = (sprIndex >= CR_SPR_STUN && !(CanSpit() && sprIndex >= CR_SPR_EXTRA)) || state == CR_BONES2 ||
                       state == CR_BONES3;
  if (single && facingHalf >= 6 && facingHalf <= 13) _lqDisplay.DrawFlags |= 1;
  const SLONG k = ViewScale8();
  if (!notMapDraw) DrawMyNibbleShadowFrameScaleDown(x, y + k / 32, frame, colour_lookup[0], ULONG(k));
  const SLONG h = AltAboveGround() >> 6;
  const SLONG drawY = notMapDraw ? y : y - h;
  const Look look = GetLook(!notMapDraw);
  UBYTE* remap = nullptr;
  if (look.iceRow >= 0)
    remap = iceTables[look.iceRow];
  else if (look.fadeRow >= 0 && _lqDisplay.FadeTable)
    remap = _lqDisplay.FadeTable + look.fadeRow * 256;
  const bool unscaled = IsAdult() && quality >= 100;
  if (IsDitheredColor() && look.iceRow < 0) {
    UBYTE* table = remap != nullptr ? remap : identityRemap();
    if (unscaled)
      DrawMyNibbleDitherThreshold4RemapFrame(x, drawY, frame, kWildColour1, kWildColour2, look.colour2, look.threshold,
                                             table);
    else
      DrawMyNibbleDitherThreshold4RemapFrameScaleDown(x, drawY, frame, kWildColour1, kWildColour2, ULONG(k),
                                                      look.colour2, look.threshold, table);
  } else if (unscaled) {
    DrawMyNibbleThreshold4Frame(x, drawY, frame, look.colour1, look.colour2, look.threshold, remap);
  } else {
    DrawMyNibbleThreshold4FrameScaleDown(x, drawY, frame, look.colour1, look.colour2, ULONG(k), look.threshold, remap);
  }
  DrawOverlays(x, drawY, frame, k);
  if (!notMapDraw && IsOverlayKeyHeld(kCreatureOverlayKey)) DrawDeveloperOverlay(x, drawY);
  // The stuck marker shows wherever the creature is drawn, on the map and in its pad alike.
  if (!runFlags.ScreenShots && IsStuck()) draw_text(0, x, drawY - 30, "%");
  _lqDisplay.DrawFlags = saved;
}

void Creature::DrawDeveloperOverlay(SWORD x, SWORD y) {
  CBYTE text[160];
  if (IsOverlayShiftHeld()) {
    std::snprintf(text, sizeof text, "%d", int(idx));
    draw_text(0, x, y - 40, text);
    return;
  }
  SLONG tx = 0, ty = 0;
  mapxy_to_screenxy(&tx, &ty, tgt.x, tgt.y);
  DrawLineHR(x, y, SWORD(tx), SWORD(ty), colour_lookup[1]);
  std::snprintf(text, sizeof text, "%d %s", int(player), GetName());
  draw_text(0, x, y - 64, text);
  std::snprintf(text, sizeof text, "%c%d,%d,%d,%d,%d,%d\n%d(%d),0x%x\n%d,%d,%d,%d(%d)", IsAdult() ? '*' : ' ',
                int(idx), int(state), int(mode), int(energy), int(health), int(pixCount), int(mMs.current),
                int(mMs.delta), unsigned(flags), int(setSpeed), int(momentumSpeed), int(vec.angle), int(desiredAngle),
                int(routeTries));
  overlayLines(x, y - 56, text);
  DrawRangeHBar(SWORD(x - 16), SWORD(y - 30), 32, 2, energy, maxEnergy, colour_lookup[3]);
  DrawRangeHBar(SWORD(x - 16), SWORD(y - 27), 32, 2, health, maxHealth, colour_lookup[2]);
  SetRefreshZones(mapDisplay.leftEdge + x - 16, y - 64, 96, 64, 3);
}

Creature::Look Creature::GetLook(BBOOL onMap) {
  Look l{-1, -1, BaseColor(), 135, 0};
  const SLONG mh = maxHealth != 0 ? maxHealth : 1;
  const SLONG t = state == CR_BONES2 || state == CR_BONES3 ? 0 : 8 - health * 8 / mh;
  l.threshold = UBYTE(t < 0 ? 0 : t);
  const SLONG s = FadeRow();
  if ((tflags & TF_SEE_THROUGH) && onMap && shade != 0 && TToggle()) {
    l.fadeRow = 16;  // it flashes in its owner's colours
    return l;
  }
  const BBOOL stasis = IsStasis() && shade != 0;
  const BBOOL iced = frozen >= 1 && frozen <= 191 && !IsDitheredColor();
  if (tflags & TF_SELF_LIT) return l;
  if (iced) {
    l.iceRow = SWORD(player * 6 + 2 * (frozen / 64));
    const SLONG c = ((s >= 32 ? s - 32 : s) / 4) * 32;
    l.colour1 = UBYTE(c);
    l.colour2 = UBYTE(c + 19);
    return l;
  }
  if (s >= 30 && !stasis) return l;
  l.fadeRow = SWORD(stasis ? (pixCount > 29 ? 62 : pixCount + 31) : s);
  return l;
}

namespace {

MySprite* panelSprite(UBYTE index) {
  const MyAnimBank* bank = reinterpret_cast<const MyAnimBank*>(plgbl_anb);
  if (bank == nullptr || index >= bank->numMSprites) return nullptr;
  MySprite* s = bank->mySprites.get() + index;
  return s->numFrames != 0 ? s : nullptr;
}

MyFrame* frameOf(MySprite* s, UBYTE current) { return s->first.get() + (current < s->numFrames ? current : 0); }

}  // namespace

void Creature::DrawOverlays(SWORD x, SWORD y, MyFrame* frame, SLONG k) {
  const SWORD ay = SWORD(y - k * 30 / 256);
  if (IsFrozen()) {
    // The ice block that fits the creature's outline best.
    const SLONG ratio = SLONG(frame->sWidth) * 256 / (frame->sHeight > 0 ? frame->sHeight : 1);
    MySprite* ice = panelSprite(UBYTE(ratio < 192 ? 14 : ratio <= 320 ? 15 : 16));
    if (ice == nullptr) return;
    const SLONG row = FadeRow();
    if (row < 30 && _lqDisplay.FadeTable)
      DrawMyFrameRemapScaleDownHR(x, y, ice->first.get(), ULONG(k), _lqDisplay.FadeTable + row * 256);
    else
      DrawMyFrameScaleDownHR(x, y, ice->first.get(), ULONG(k));
    return;
  }
  if (state == CR_INLOVE || state == CR_KISSING) {
    if (MySprite* heart = panelSprite(PANEL_SPR_HEART)) DrawMyFrameHR(x, ay, frameOf(heart, heartMMs.current));
    return;
  }
  if (player >= NO_PLAYERS || IsDead()) return;
  if (state == CR_MOVING && (flags & CRF_FLEEING)) {
    if (MySprite* scared = panelSprite(PANEL_SPR_SCARED)) DrawMyFrameHR(x, ay, frameOf(scared, scaredMMs.current));
  } else if (birthState >= 1 && energy > maxEnergy / 2) {
    if (MySprite* heart = panelSprite(PANEL_SPR_HEART)) DrawMyFrameHR(x, ay, frameOf(heart, 0));
  }
}

UBYTE Creature::FadeRow() {
  if (shade == 0) return 0;
  // Below the ground after a morph the height is negative: the row still stays in the table.
  const SLONG row = shade + (AltAboveGround() >> 6) / 2;
  return UBYTE(row < 0 ? 0 : (row > 31 ? 31 : row));
}

BBOOL Creature::IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) {
  MySprite* s = currentSprite(*this);
  if (s == nullptr || s->numFrames == 0) return 0;
  MyFrame* frame = s->first.get() + (mMs.current < s->numFrames ? mMs.current : 0);
  // The frame stands where the creature is drawn, raised by its height; (sx, sy) is the point.
  return InMyNibbleFrameScaleBox(frame, x, SWORD(y - (AltAboveGround() >> 6)), sx, sy, ViewScale8()) >= 0;
}
