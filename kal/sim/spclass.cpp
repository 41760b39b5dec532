// What a specialist does on its job: the job record filled from an order, the start and the end
// of a job, the class routines, lift-off and abduction, the ability tables and spoken lines.
#include <cstdio>
#include "kal/state/screenhooks.h"
#include <cstring>

#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/core/keys.h"
#include "kal/display/font.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/plspec.h"
#include "kal/world/gridtile.h"
#include "kal/display/font.h"
#include "kal/display/mapdisplay.h"
#include "kal/display/nibble.h"
#include "LIBRARY7/GENERAL/lqcolour.h"
#include "newmylib/animbank.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"
#include "kal/display/drawhelp.h"

const GunSpec gunSpec[7] = {
    {55, 35, 40, EF_GUNSHOT1},    {65, 45, 36, EF_GUNSHOT2},    {75, 45, 32, EF_GUNSHOT3},
    {85, 50, 24, EF_GUNSHOT4},    {32, 20, 20, EF_STASISSHOT1}, {32, 35, 15, EF_STASISSHOT2},
    {40, 35, 10, EF_STASISSHOT3},
};

// ---- ability values ------------------------------------------------------------------------------

SLONG PlSpec::Ability() const {
  const Specialist& s = kal.players[player].theShip.crew[crewIDX];
  return s.ability;
}
SLONG PlSpec::FarmerHarvestRange() const { return Ability() * 1024 / 100 + 512; }
SLONG PlSpec::FarmerPlantingRange() const { return Ability() * 1024 / 100 + 512; }
SLONG PlSpec::LumberjackFellRange() const { return Ability() * 768 / 100 + 768; }
SLONG PlSpec::ShepherdCatchRange() const { return Ability() * 256 / 3200 + 768; }
SLONG PlSpec::ScientistHealRange() const { return Ability() * 4 + 256; }
SLONG PlSpec::ScientistStudyRange() const { return Ability() * 12 + 256; }
SLONG PlSpec::ScanRange() const { return Ability() * 16 + 256; }
SLONG PlSpec::ArchitectBuildCost(UBYTE type) const {
  return type < MAX_BUILDINGTYPES ? buildingGoopCost[type] - 2 * Ability() : 0;
}
SLONG PlSpec::ArchitectPelletCost() const { return 200 - Ability(); }
SLONG PlSpec::FiringArc() const { return Ability() * 362 / 100 + 150; }
UBYTE PlSpec::GetGun(UBYTE stasis) const {
  const SLONG a = Ability();
  if (stasis) {
    const SLONG g = (a - 1) / 33;
    return UBYTE(4 + (g < 2 ? (g < 0 ? 0 : g) : 2));
  }
  const SLONG g = (a - 1) / 25;
  return UBYTE(g < 0 ? 0 : (g > 3 ? 3 : g));
}

// ---- speech --------------------------------------------------------------------------------------

void PlSpec::Speech(UBYTE n, UBYTE priority) {
  const Specialist& s = kal.players[player].theShip.crew[crewIDX];
  if (s.race >= MAX_RACES || s.specClass >= MAX_CLASSES) return;
  static const char* const classWord[4] = {"eng", "bot", "gen", "ran"};
  CBYTE name[kSoundNameSize];
  std::snprintf(name, sizeof name, "speech\\%c%s%03d.wav", "hsbz"[s.race], classWord[s.specClass], int(n));
  config.InsertInstallDir(name, sizeof name);
  // Said at the specialist, so that its team circle shows the static while it speaks.
  snd.Sound(this, name, BufferSubmitMode(priority), 2, 0, 127, 100);
}

// ---- the job record ------------------------------------------------------------------------------

static Thing* handleOf(ULONG index, ULONG type) {
  ThingIDX h;
  h.idx = SWORD(index);
  h.ttype = ThingType(type);
  return &h;
}

static Building* buildingAt(ULONG flat) {
  return flat < ULONG(NO_PLAYERS * MAX_BUILDINGS) ? &kal.buildings[0][0] + flat : nullptr;
}

void PlSpec::StartAction(UBYTE, ULONG aux, ULONG aux1) {
  const UBYTE cls = SpecClass();
  // The window pad showing him shows the accepted order: the palette locked, the switch on.
  if (player == localPlayer && screenHooks.specialistActionStarted) screenHooks.specialistActionStarted(this);
  if (ifc.submode == PLSOM_LIFTOFF) {
    ifc.thingTgt = buildingAt(aux);
  } else if (cls == CLASS_ARCHITECT) {
    if (ifc.submode == 0) {
      if (aux == MAX_BUILDINGTYPES) {
        ifc.thingTgt = buildingAt(aux1);
        ifc.builder.object = -1;
      } else {
        ifc.builder.object = SBYTE(aux);
        ifc.builder.phase = BPHASE_NOSITE;
      }
    } else {
      Building* b = buildingAt(aux);
      ifc.thingTgt = b;
      if (b && ifc.submode == 1) b->SetBeingWrecked();
      if (b && ifc.submode == 4) {
        b->thingTgt = this;
        b->SetUpgradeOK();
      }
    }
  } else if (cls == CLASS_FARMER) {
    ifc.farmer.targetXY = playerTgt;
    if (ifc.submode == 0) {
      const SLONG r = FarmerHarvestRange();
      ifc.farmer.zoneRange = r * r;
    } else if (ifc.submode == 1) {
      ifc.farmer.species = UBYTE(aux);
      const SLONG r = FarmerPlantingRange();
      ifc.farmer.zoneRange = r * r;
    } else if (ifc.submode == 2) {
      const SLONG r = LumberjackFellRange();
      ifc.farmer.zoneRange = r * r;
    }
  } else if (cls == CLASS_SCIENTIST || (cls == CLASS_SHEPHERD && ifc.submode != 0)) {
    Thing* t = handleOf(aux, aux1);
    if (t && t->Valid()) ifc.thingTgt = t; else ifc.thingTgt.Invalidate();
    if (cls == CLASS_SHEPHERD || aux1 == TT_CREATURE) {
      ifc.cowboy.firingArc = SWORD(FiringArc());
      ifc.cowboy.hits = ifc.cowboy.misses = ifc.cowboy.shots = 0;
    }
  } else if (cls == CLASS_SHEPHERD) {
    ifc.shepherd.mode = UBYTE(aux1);
    ifc.shepherd.targetXY = playerTgt;
    ifc.shepherd.zoneRange = ShepherdCatchRange();
  }
}

void PlSpec::BeginSpecial() {
  flags = UWORD(flags & ~PLSF_MIRROR);
  const UBYTE cls = SpecClass();
  if (ifc.submode == PLSOM_LIFTOFF) {
    Building* pad = ifc.thingTgt.IsBuilding();
    if (!pad || !pad->Valid()) {
      AbortSpecial(1);
      return;
    }
    mode = PLSM_LIFTOFF;
    // Those who gather at the pad stand in a fan around it, each a step further round: the pad
    // counts them (in its reload byte) until the rocket touches down or takes off again.
    const SLONG n = pad->reload;
    pad->reload = UBYTE(n + 1);
    SetupMoveToSpecialTgt(pad->loc.AngleRangeFromXY(SWORD(1024 - 150 * n), 384));
    return;
  }
  switch (cls) {
    case CLASS_ARCHITECT: BeginArchitect(); break;
    case CLASS_FARMER:
      ifc.thingTgt.Invalidate();
      mode = PLSM_FARMER;
      moveMode = PLSOM_MOVETOSPECIAL;
      if (ifc.submode == 0) {
        Speech(9, BSM_ONECHANCE);
      } else if (ifc.submode == 1) {
        if (seeds > 0) {
          Speech(10, BSM_ONECHANCE);
        } else {
          Speech(11, BSM_IMMEDIATE);
          AbortSpecial(1);
        }
      } else {
        Speech(rnd(10) > 4 ? 20 : 19, BSM_ONECHANCE);
      }
      break;
    case CLASS_SCIENTIST: {
      mode = PLSM_SCIENTIST;
      Thing* t = &ifc.thingTgt;
      Creature* c = ifc.thingTgt.IsCreature();
      if (ifc.submode == 0) {
        Speech(9, BSM_ONECHANCE);
        if (!c || !c->Valid()) {
          AbortSpecial(1);
          break;
        }
      } else if (!(c && c->Valid()) && !(ifc.thingTgt.IsPls() && t->Valid())) {
        AbortSpecial(1);
        break;
      }
      if (c && c->Valid()) {
        ifc.cowboy.gunType = GetGun(1);
        ifc.cowboy.gunRange = SLONG(gunSpec[ifc.cowboy.gunType].shotSpeed) * gunSpec[ifc.cowboy.gunType].shotLifeInTurns;
        ifc.cowboy.studySpecies = c->species;
      }
      break;
    }
    case CLASS_SHEPHERD:
      mode = PLSM_SHEPHERD;
      if (ifc.submode != 0) {
        Speech(9, BSM_ONECHANCE);
        ifc.cowboy.gunType = GetGun(ifc.submode == 2);
        ifc.cowboy.gunRange = SLONG(gunSpec[ifc.cowboy.gunType].shotSpeed) * gunSpec[ifc.cowboy.gunType].shotLifeInTurns;
      } else {
        ifc.thingTgt.Invalidate();
        specialShp = SHEP_SPR_HERD;
        Speech(11, BSM_ONECHANCE);
      }
      break;
    default: AbortSpecial(1); break;
  }
}

void PlSpec::AbortSpecial(BBOOL iface) {
  if (ifc.go || (ifcGo & PLSN_SPECIAL)) AbortClassJob();
  flags = UWORD(flags & ~(PLSF_MIRROR | PLSF_JOB_MOVE | PLSF_WORKING | PLSF_WAITING | PLSF_NO_ABORT));
  ifc.go = 0;
  ifc.submode = -1;
  ifcGo = SBYTE(ifcGo & ~PLSN_SPECIAL);
  StopMoving();
  // The window pad showing him goes back to choosing, unless a new order is already pending.
  if (iface && player == localPlayer && screenHooks.specialistActionAborted) screenHooks.specialistActionAborted(this);
}

void PlSpec::DoActionActiveDuringNewMove() {
  if (SpecClass() != CLASS_FARMER) return;
  if (ifc.submode == 0)
    StartAction(0, ifc.farmer.species, 0);
  else if (ifc.submode == 1 || ifc.submode == 2)
    StartAction(UBYTE(ifc.submode), 0, 0);
}

void PlSpec::DoClassJob() {
  switch (mode) {
    case PLSM_ARCHITECT: DoBuilder(); break;
    case PLSM_FARMER: DoNewFarmer(); break;
    case PLSM_SCIENTIST: DoScientist(); break;
    case PLSM_SHEPHERD: DoNewShepherd(); break;
    default: break;
  }
}

void PlSpec::DoAnySpecialWhileMoving() {
  // Only a herding job has a zone to herd on the way: to a shooting job the work flag means a
  // shot being played out, and he would begin by waiting out one he never fired.
  if (SpecClass() == CLASS_SHEPHERD && ifc.submode == 0) DoShepherd();
}

// ---- lift-off ------------------------------------------------------------------------------------

void PlSpec::DoLiftoff() {
  Building* pad = ifc.thingTgt.IsBuilding();
  if (!pad || !pad->Valid()) {
    error = PLSERR_NOTARGETS;
    AbortSpecial(1);
    return;
  }
  if (flags & PLSF_WAITING) {
    if (--pixCount <= 0) {
      specialShp = rnd(10) < 3 ? SPC8_SPR_WAIT : SPC8_SPR_LOOKUP;
      pixCount = 20 + rnd(30);
      rnd(0);
      if ((control.Seed & 0x200) == 0)
        flags |= PLSF_MIRROR;
      else
        flags = UWORD(flags & ~PLSF_MIRROR);
    }
    if (pad->mode == 1) {
      flags = UWORD((flags & ~PLSF_WAITING) | PLSF_MIRROR);
      SetupMoveToSpecialTgt(pad->loc + XY(-128, 640));
    }
    return;
  }
  if (!DoMove(0)) return;
  // The walk onto the pad counts only once waiting has ended, whatever mirror the wait drew.
  if (flags & PLSF_MIRROR) {
    Tile()->Remove(this);
    kal.RemoveTargetReferencesTo(this);
    kal.players[player].RemoveTeamMember(crewIDX, 1);
    return;
  }
  if (pad->mode == 0) pad->mode = 2;
  specialShp = SPC8_SPR_LOOKUP;
  flags = UWORD((flags & ~PLSF_JOB_MOVE) | PLSF_WAITING);
  pixCount = 20 + rnd(30);
}

// ---- abduction -----------------------------------------------------------------------------------

void PlSpec::DoAbduct() {
  Ethereal* saucer = ifc.thingTgt.IsEthereal();
  if (!saucer || !saucer->Valid()) {
    // No saucer holds him (a saved game that names none): he is let go and falls back to the
    // ground, rather than hang in its hold for good, where no order could reach him.
    tflags = UWORD(tflags & ~TF_NO_GRAVITY);
    SetWaiting();
    return;
  }
  if (saucer->phase < 5 && ((ULONG(FlatIndex()) + control.Turn) & 7) == 0) {
    // Two statements, so the x offset is drawn before the y offset whatever the compiler's
    // order for call arguments: every machine must draw the synchronised numbers alike.
    const SLONG dx = rnd(32);
    const SLONG dy = rnd(32);
    const XY at = loc + XY(dx, dy);
    Effect::Create(EF_ETHEREAL, at, altitude + 640 + 64 * rnd(20), vec, 0, player, 0, this);
  }
  auto newMirror = [this] {
    rnd(0);
    if ((control.Seed & 0x200) == 0)
      flags |= PLSF_MIRROR;
    else
      flags = UWORD(flags & ~PLSF_MIRROR);
  };
  if (saucer->phase == 4) {
    specialShp = SPC8_SPR_LOOKUP;
    newMirror();
  } else if (saucer->phase == 5) {
    specialShp = SPC8_SPR_STUN;
  } else if (--pixCount <= 0) {
    specialShp = rnd(10) < 3 ? SPC8_SPR_WAIT : SPC8_SPR_LOOKUP;
    pixCount = 20 + rnd(30);
    newMirror();
  }
}

// ---- threats and cloaking ------------------------------------------------------------------------

namespace {
// The nearest living enemy creature of the specialist in range.
class SurvivalScan : public RangeScanner {
 public:
  SurvivalScan(PlSpec& p, ULONG range) : RangeScanner(p.loc, range), pls(p) {}
  void PerGrid() override {
    for (Thing* t = &g->things; t; t = &t->next) {
      if (t->ttype != TT_CREATURE) continue;
      Creature* c = static_cast<Creature*>(t);
      if (c->IsDead() || !pls.IsEnemy(c)) continue;
      const ULONG r = pls.loc.SquareRangeTo(c->loc);
      if (!best || r < bestRange) {
        best = c;
        bestRange = r;
      }
    }
  }
  PlSpec& pls;
  Creature* best = nullptr;
  ULONG bestRange = 0;
};
}  // namespace

Creature* PlSpec::FindThreat(ULONG range) {
  SurvivalScan scan(*this, range);
  scan.Do();
  return scan.best;
}

void PlSpec::RemoveRefsFromCreatures() {
  for (Creature& c : kal.creatures) {
    if (!c.Valid()) continue;
    if (c.tgtBuilding == this) c.tgtBuilding.Invalidate();
    if (c.moveTgt == this) c.moveTgt.Invalidate();
    if (c.target == this) c.target.Invalidate();
    if (c.plTarget == this) c.plTarget.Invalidate();
    if (c.utility == this) {
      if (c.IsDraggingStuff()) {
        std::printf("Took drag thing away (%d)\n", int(c.idx));
        c.ClearDraggingStuff();
      } else {
        c.utility.Invalidate();
      }
    }
  }
}

// ---- taken by a saucer, and the pod a wreck leaves ----------------------------------------------

void PlSpec::GetAbducted(Ethereal* saucer) {
  AbortSpecial(1);
  mode = PLSM_ABDUCTED;
  ifc.thingTgt = saucer;
  specialShp = SPC8_SPR_WAIT;
  sprIndex = SPC8_SPR_WAIT;
  pixCount = 10;
}

void PlSpec::LinkPod(Effect* pod) {
  // The wreck hands its demolition over: the architect walks to the pod to end the job.
  ifc.thingTgt = pod;
  ifc.builder.freqCount = -1;
}

// ---- the order interpreter -----------------------------------------------------------------------

UBYTE PlSpec::ActionOn(Thing* t, BBOOL allowNull, BBOOL force, BBOOL ignoreExplore) {
  if (t == this) return SPECA_NONE;
  if (t && !ignoreExplore && t->loc.GridtileAt()->explored == 0) return SPECA_NONE;
  const UBYTE cls = SpecClass();
  Building* b = t && t->ttype == TT_BUILDING ? static_cast<Building*>(t) : nullptr;
  if (b && !IsEnemy(b) && b->type == BCID_LAUNCHER && b->IsFunctional()) {
    if (cls != CLASS_ARCHITECT || (!force && !b->IsDamaged())) return PLSOM_LIFTOFF;
  }
  switch (cls) {
    case CLASS_ARCHITECT:
      if (!t) return allowNull && !(ifc.go && ifc.submode == 0) ? SPECBASEA_ARCHITECT : SPECA_NONE;
      if (!b) return SPECA_NONE;
      if (IsEnemy(b)) return force && !b->IsBeingWrecked() ? SPECBASEA_ARCHITECT + 1 : SPECA_NONE;
      if (force && !b->IsBeingWrecked()) return SPECBASEA_ARCHITECT + 1;
      if (b->IsDamaged()) return SPECBASEA_ARCHITECT;
      if ((b->IsUpgradable() || b->IsBeingUpgraded()) && !b->IsUpgradeOK()) return SPECBASEA_ARCHITECT + 4;
      return SPECA_NONE;
    case CLASS_FARMER:
      if (t && t->ttype == TT_PLANT) {
        if (force) return SPECBASEA_FARMER + 2;
        return seeds < PlSpec::FarmerPackCapacity() ? SPECBASEA_FARMER : SPECA_NONE;
      }
      if (!t && allowNull && !(ifc.go && ifc.submode == 1)) return SPECBASEA_FARMER + 1;
      return SPECA_NONE;
    case CLASS_SCIENTIST:
      if (t && t->ttype == TT_CREATURE) {
        Creature* c = static_cast<Creature*>(t);
        if (IsEnemy(c) || c->IsDead()) return SPECBASEA_SCIENTIST;
        if (c->health < c->maxHealth &&
            (!force || kal.players[player].grid.IsAGridStudyAtMax(c->species)))
          return SPECBASEA_SCIENTIST + 1;
        return SPECBASEA_SCIENTIST;
      }
      if (t && t->ttype == TT_PLS && !IsEnemy(t) && !t->IsDead()) {
        PlSpec* s = static_cast<PlSpec*>(t);
        const Specialist& sc = kal.players[s->player].theShip.crew[s->crewIDX];
        if (sc.currentStrength < sc.strength) return SPECBASEA_SCIENTIST + 1;
      }
      return SPECA_NONE;
    case CLASS_SHEPHERD:
      if (t && t->ttype == TT_CREATURE && !t->IsDead()) return force ? SPECBASEA_SHEPHERD + 1 : SPECBASEA_SHEPHERD + 2;
      if (!t && allowNull && !(ifc.go && ifc.submode == 0)) return SPECBASEA_SHEPHERD;
      return SPECA_NONE;
    default: return SPECA_NONE;
  }
}

// ---- drawing -------------------------------------------------------------------------------------

UWORD PlSpec::DrawFlagsFor() const {
  UWORD f = 0;
  const Specialist& s = kal.players[player].theShip.crew[crewIDX];
  if (s.race == RACE_SCHNOZZOID) {
    if (cloaked > 170)
      f |= 0x04;
    else if (cloaked >= 85)
      f |= 0x0C;
  }
  BBOOL mirror = 0;
  if (mode == PLSM_WAITING) {
    mirror = (flags & PLSF_MIRROR) != 0;
  } else if (mode == PLSM_LIFTOFF) {
    mirror = (flags & (PLSF_MIRROR | PLSF_WAITING)) == (PLSF_MIRROR | PLSF_WAITING);
  } else {
    switch (s.specClass) {
      case CLASS_ARCHITECT:
        mirror = (ifcGo & PLSN_SPECIAL) && (ifc.submode == 0 || ifc.submode == 1 || ifc.submode == 4) &&
                 (flags & PLSF_MIRROR);
        break;
      case CLASS_FARMER: mirror = (flags & (PLSF_MIRROR | PLSF_WORKING)) == (PLSF_MIRROR | PLSF_WORKING); break;
      case CLASS_SCIENTIST:
        mirror = ifc.go && !(flags & (PLSF_MIRROR | PLSF_JOB_MOVE)) && (specialShp == 13 || specialShp == 14);
        break;
      default: break;
    }
  }
  if (mirror) f |= 0x01;
  return f;
}

void PlSpec::SetDrawFlags() { _lqDisplay.DrawFlags = DrawFlagsFor(); }

BBOOL PlSpec::IsScreenPointInside(SWORD x, SWORD y, SWORD sx, SWORD sy) {
  MyFrame* frame = GetFrame();
  if (!frame) return 0;
  // A frame mirrored about its origin covers the point that the unmirrored one covers mirrored.
  if (DrawFlagsFor() & 0x01) sx = SWORD(2 * SLONG(x) - 1 - sx);
  return InMyFrameBox(frame, x, SWORD(y - (AltAboveGround() >> 6)), sx, sy) != -1;
}

namespace {
// The key (G) that shows the specialists' developer labels while it is held.
constexpr UBYTE kSpecialistLabelKey = 0x22;
}  // namespace

void PlSpec::DrawOnMap(SWORD x, SWORD y) {
  // Without its bank a specialist is not drawn; a fully cloaked one is hidden from the others
  // and shown to its own player on every other turn.
  if (!anb || !spr || sprIndex >= PLS_SPRITES) return;
  if (IsFullyCloaked() && kal.players[player].theShip.crew[crewIDX].race == RACE_SCHNOZZOID) {
    if (player != localPlayer || TToggle()) return;
  }
  MySprite& s = spr[sprIndex];
  if (s.numFrames == 0 || !s.first) return;
  MyFrame* frame = s.first.get() + (mMs.current < s.numFrames ? mMs.current : 0);
  const UWORD saved = _lqDisplay.DrawFlags;
  SetDrawFlags();
  if ((tflags & TF_SEE_THROUGH) && TToggle()) _lqDisplay.DrawFlags |= Lq_DRAW_GLASS;
  const UBYTE band = kal.players[player < NO_PLAYERS ? player : 0].BaseColor();
  DrawMyShadowFrame(x, y, frame, band, 0);
  // In the owner's colours, lifted by its height and lit the more the higher it is.
  const SLONG h = AltAboveGround() >> 6;
  const SLONG row = shade != 0 ? shade + h / 2 : 0;
  if ((tflags & TF_SELF_LIT) || row >= 30)
    DrawMyRemapRangeFrame(x, y - h, frame, band);
  else
    DrawMyRemapRangeRemapFrame(x, y - h, frame, band, &_fade_table[row < 0 ? 0 : row][0]);
  _lqDisplay.DrawFlags = saved;
  // The local player's scientist at his study shows how far the species' study has come.
  if (player == localPlayer && SpecClass() == CLASS_SCIENTIST && ifc.go && ifc.submode == 0 &&
      (flags & PLSF_WORKING) && sprIndex == SCIE_SPR_STUDY) {
    const Creature* c = ifc.thingTgt.IsCreature();
    const UBYTE species = c && c->species < MAX_CSPECIES ? c->species : ifc.cowboy.studySpecies;
    if (species < MAX_CSPECIES) {
      CBYTE text[16];
      std::snprintf(text, sizeof text, "%d%%", int(kal.players[player].grid.aGrid[species] >> 11));
      CyanFlicker(0);
      DrawFontCentered(&font_info[0], x, y - h - 30, text);
    }
  }
  if (!runFlags.ScreenShots && IsOverlayKeyHeld(kSpecialistLabelKey)) {
    CBYTE label[64];
    FormatDeveloperLabel(label, sizeof label);
    draw_text(0, x, y - h - 40, label);
    SetRefreshZones(mapDisplay.leftEdge + x, y - h - 40, 96, 8, 3);
  }
}

void PlSpec::FormatDeveloperLabel(CBYTE* out, ULONG size) const {
  std::snprintf(out, size, "%d(%d) %x,%x %d(%d),%d", int(mode), int(pixCount), unsigned(UBYTE(newMode)),
                unsigned(UBYTE(ifcGo)), int(setSpeed), int(momentumSpeed), int(vec.angle));
}
