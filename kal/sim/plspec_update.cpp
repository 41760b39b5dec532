// A specialist on the planet: the pool, initialisation, the per-turn step with its modes and
// orders, moving, waiting, being hurt and dying, and the shared anim-bank counts.
#include <cstdio>
#include "kal/state/screenhooks.h"

#include "kal/display/mapdisplay.h"
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/state/kalgame.h"
#include "kal/core/random.h"
#include "kal/sim/plspec.h"
#include "kal/sim/plspec_banks.h"
#include "kal/world/gridtile.h"
#include "kal/smemory.h"
#include "LIBRARY7/DOS/lqfile.h"
#include "newmylib/animbank.h"
#include "platform/memory.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

PlSpecLoader plsLoader;

SWORD PlSpec::FlatIndex() const { return SWORD(this - &kal.team[0][0]); }

void PlSpec::InitArray() {
  for (PlSpec& p : *reinterpret_cast<PlSpec(*)[NO_PLAYERS * MAX_TEAM]>(&kal.team[0][0])) p.Invalidate();
}

void PlSpec::UpdateAll() {
  for (SLONG p = 0; p < control.NoPlayers && p < NO_PLAYERS; ++p) {
    ::Player& pl = kal.players[p];
    // The team as it stands at the start of the pass: a member who dies or lifts off leaves the
    // list under the walk, and the member behind him would otherwise miss this turn (and his
    // place in the map view's buckets for a frame).
    SBYTE members[MAX_TEAM];
    const SLONG n = pl.teamNum < MAX_TEAM ? pl.teamNum : MAX_TEAM;
    for (SLONG k = 0; k < n; ++k) members[k] = pl.teamIDX[k];
    for (SLONG k = 0; k < n; ++k) {
      if (members[k] < 0 || members[k] >= NO_PLAYERS * MAX_TEAM) continue;
      PlSpec* s = &kal.team[0][0] + members[k];
      if (s->Valid()) s->Update();
    }
  }
}

void PlSpec::Init(UBYTE plyr, UBYTE crewNum) {
  SmartMovingThing::Init(TT_PLS, XY(0, 0), plyr, FlatIndex(), 0, Vector(0, 512, 0));
  tflags = 0x0280;
  pixCount = 0;
  flags = 0;
  mass = 50;
  crewIDX = SBYTE(crewNum);
  spec = &kal.players[plyr].theShip.crew[crewNum];
  mode = PLSM_WAITING;
  // A new member starts with no job of the slot's last occupant: no order, target, reload or
  // cloak. The pack (`seeds`) stays as the slot held it, so that a farmer who lifted off and is
  // taken on again into his slot lands with the seeds he left with.
  saveMode = 0;
  newMode = 0;
  ifcGo = 0;
  moveMode = 0;
  playerNewMoveMode = 0;
  ifc = PLSInterface{};
  ifc.thingTgt.Invalidate();
  reload = 0;
  cloaked = 0;
  error = PLSERR_NONE;
  damagedBy.Invalidate();
  specialShp = 0;
  savePixCount = 0;
  auxMMs = MyMinSprite{};
}

BBOOL PlSpec::CanGetOrder() const {
  return mode != PLSM_CARRIED && mode != PLSM_ABDUCTED && mode != PLSM_DYING && mode != PLSM_STUNNED &&
         (flags & PLSF_ON_PLANET) != 0;
}

SWORD PlSpec::MaxMoveSpeed() {
  const Specialist* s = spec;
  return SWORD(s && s->race < MAX_RACES ? specRaceData[s->race].speed : specRaceData[0].speed);
}

void PlSpec::StartAMove(XY tgtXY) {
  SetupMoveToTgt(tgtXY);
  newMode |= PLSN_MOVE;
}

// ---- move set-ups --------------------------------------------------------------------------------

void PlSpec::SetupMoveToTgt(XY t) {
  playerNewMoveMode = PLSOM_MOVETOHEX;
  playerTgt = loc.FindFirstUnobstructedXY(t, impassableBits, this, nullptr);
  tgt = playerTgt;
}

static void jobMove(PlSpec& p, SBYTE kind) {
  p.moveMode = kind;
  p.setSpeed = p.MaxMoveSpeed();
  p.flags |= PLSF_JOB_MOVE;
}

void PlSpec::SetupMoveToThing(Thing* t) {
  ifc.thingTgt = t;
  jobMove(*this, PLSOM_MOVETOTHING);
}

void PlSpec::SetupMoveAwayFromThing(Thing* t) {
  ifc.thingTgt = t;
  jobMove(*this, PLSOM_MOVEAWAYFROMTHING);
}

void PlSpec::SetupMoveToSpecialTgt(XY t) {
  sp = t;
  jobMove(*this, PLSOM_MOVETOSPECIAL);
}

void PlSpec::SetupMoveToInsideBuilding(Building* b, XY ref) {
  sp = ref;
  ifc.thingTgt = reinterpret_cast<Thing*>(b);
  jobMove(*this, PLSOM_MOVETOBUILDING);
}

void PlSpec::BeginMove(SBYTE newMoveMode) {
  flags = UWORD(flags & ~PLSF_JOB_MOVE);
  // The acknowledgement is said only when no other line is being spoken.
  if (newMoveMode == PLSOM_MOVETOHEX) Speech(2, BSM_ONECHANCE);
  mode = PLSM_WALKING;
  moveMode = newMoveMode;
  setSpeed = MaxMoveSpeed();
  pixCount = 0;
  ifcGo |= PLSN_MOVE;
  SetRescanPath();
  InitiateMove();
}

void PlSpec::InterruptMove() {
  StopMoving();
  ifcGo = SBYTE(ifcGo & ~PLSN_MOVE);
}

static void restartAnim(PlSpec& p) {
  p.mMs.current = 0;
  p.mMs.delta = 1;
  p.mMs.fullDelay = 16;
}

// Bit 0x200 of the next generator value, clear: mirrored.
static BBOOL mirroredDraw() {
  rnd(0);
  return (control.Seed & 0x200) == 0;
}

void PlSpec::SetWaiting() {
  mode = PLSM_WAITING;
  pixCount = 0;
  sprIndex = SPC8_SPR_WAIT;
  restartAnim(*this);
  // A random mirror: bit 0x200 of the next generator value clear mirrors.
  if (mirroredDraw())
    flags |= PLSF_MIRROR;
  else
    flags = UWORD(flags & ~PLSF_MIRROR);
}

// Faces the thing with the job sprite: mirrored unless the thing lies in a direction below 768
// or above 1792.
void PlSpec::SetAltSpecialFlipToThing(Thing* t) {
  const SLONG d = DirTo(t);
  if (d < 768 || d > 1792)
    flags = UWORD(flags & ~PLSF_MIRROR);
  else
    flags |= PLSF_MIRROR;
}

// ---- the per-turn step ---------------------------------------------------------------------------

BBOOL PlSpec::AtAnimEnd() const { return spr == nullptr || mMs.current + 1 >= spr[sprIndex].numFrames; }

UBYTE PlSpec::Update() {
  if (!(flags & PLSF_ON_PLANET)) return 0;
  Physics();
  if (!Valid() || !(flags & PLSF_ON_PLANET)) return 0;
  Specialist& s = kal.players[player].theShip.crew[crewIDX];
  spec = &s;
  const UBYTE cls = s.specClass;
  if ((cls == CLASS_SCIENTIST || cls == CLASS_SHEPHERD) && reload > 0) reload -= 1;
  const ULONG m = s.race == RACE_BOHEMIAN ? 127 : 255;
  if (((ULONG(FlatIndex()) + control.Turn) & m) == 0 && s.currentStrength < s.strength) s.currentStrength += 1;
  // The walk's bit outlives a walk that ended some other way than on arrival: he was carried off
  // and put down, or his job was called off on the way. Not walking and with no walk pending, he
  // has none running; kept, the bit would hold him in the mode of his next job once it ended, and
  // the computer player gives no order to a specialist who is busy.
  // (Carried, abducted, dying or stunned, he is left as he is: a stunned walker walks on.)
  if ((ifcGo & PLSN_MOVE) && !(newMode & PLSN_MOVE) && mode != PLSM_WALKING &&
      (mode < PLSM_CARRIED || mode > PLSM_STUNNED))
    ifcGo = SBYTE(ifcGo & ~PLSN_MOVE);
  if (ifcGo == 0 && (mode < PLSM_WAITING || mode > PLSM_STUNNED)) SetWaiting();

  if (mode == PLSM_WALKING) {
    // A shepherd sent to herd a zone herds on his way there.
    if (ifc.go && cls == CLASS_SHEPHERD) DoAnySpecialWhileMoving();
    if (IsStuck()) {
      // The walk is over: its bit goes with it, as when a walk is interrupted.
      InterruptMove();
      AbortSpecial(1);
      SetWaiting();
      Speech(8, BSM_QUEUED);
    } else if (DoMove(1)) {
      SetWaiting();
      // An ordered job whose walk is over begins here.
      if (ifc.go) newMode |= PLSN_SPECIAL;
    }
  }

  if (IsActionAbortable() && CanGetOrder()) {
    if (newMode & PLSN_MOVE) {
      error = PLSERR_NONE;
      // A job already at work ends. A job ordered with the walk is no longer pending: it is
      // asked for again when the walk arrives, so a walk that ends stuck begins nothing.
      if (ifcGo & PLSN_SPECIAL) AbortSpecial(1);
      newMode = SBYTE(newMode & ~PLSN_SPECIAL);
      BeginMove(playerNewMoveMode);
      newMode = SBYTE(newMode & ~PLSN_MOVE);
    } else if (mode != PLSM_WALKING && (newMode & PLSN_SPECIAL)) {
      error = PLSERR_NONE;
      newMode = SBYTE(newMode & ~PLSN_SPECIAL);
      ifcGo |= PLSN_SPECIAL;
      BeginSpecial();
    }
  }

  switch (mode) {
    case PLSM_WAITING: DoWaiting(); break;
    case PLSM_ABDUCTED: DoAbduct(); break;
    case PLSM_DYING:
      if (AtAnimEnd()) {
        Effect* e = Effect::Create(EF_DEADSPECIALIST, loc, altitude, vec, 0, player, 0, this);
        (void)e;
        RemoveFromGame();
        return 0;
      }
      break;
    case PLSM_STUNNED:
      if (AtAnimEnd()) {
        mode = saveMode;
        pixCount = savePixCount;
      }
      break;
    case PLSM_LIFTOFF: DoLiftoff(); break;
    case PLSM_ARCHITECT:
    case PLSM_FARMER:
    case PLSM_SCIENTIST:
    case PLSM_SHEPHERD: DoClassJob(); break;
    default: break;
  }
  if (!Valid()) return 0;

  if (s.race == RACE_SCHNOZZOID && cloaked != 255 && TToggle() && !IsMoving()) {
    // The cloak goes on rising past full while he stands, so that one who stood long stays
    // cloaked for a while as he walks; it stops short of 255, the value of one who never cloaks,
    // which would leave him fully cloaked for good, however far he walked.
    if (cloaked < 254 && ++cloaked == 224) RemoveRefsFromCreatures();
  }
  if (s.currentResolve < s.resolve && mode < PLSM_ARCHITECT) {
    const ULONG every = mode == PLSM_WALKING ? 127 : 31;
    if ((control.Turn & every) == 0) s.currentResolve += 1;
  }
  ChooseSprite();
  mapDisplay.PutThingInBucket(this);
  if (spr) UpdateMyMinSprite(&spr[sprIndex], &mMs);
  // Skid spray of a specialist sliding to a halt on land.
  if (TToggle4() && AltAboveGround() <= 0 && sprIndex == SPC8_SPR_WAIT && IsMoving() &&
      (loc.GridtileAt()->Orientation & 7) > 1) {
    Vector v = vec;
    v.length = SWORD(v.length / 2);
    v.angleZ = SWORD(v.angleZ > 256 ? v.angleZ - 256 : 0);
    Effect::Create(EF_TURBO, loc, altitude, v, 0, player, 8, this);
    Sound(S_SKID);
  }
  return 0;
}

void PlSpec::ChooseSprite() {
  SBYTE state = mode;
  if ((flags & PLSF_JOB_MOVE) && mode != PLSM_STUNNED)
    state = PLSM_WALKING;
  else if (mode >= PLSM_ARCHITECT && !(flags & (PLSF_WORKING | PLSF_WAITING)))
    state = PLSM_WAITING;
  UBYTE want = sprIndex;
  switch (state) {
    case PLSM_WAITING: return;
    case PLSM_CARRIED: want = SPC8_SPR_PICKUP; break;
    case PLSM_DYING: want = SPC8_SPR_DIE; break;
    case PLSM_STUNNED: want = SPC8_SPR_STUN; break;
    case PLSM_WALKING: want = UBYTE(SPC8_SPR_DIR + (ShapeFacing() & 7)); break;
    default: want = UBYTE(specialShp); break;
  }
  if (want != sprIndex) {
    sprIndex = want;
    restartAnim(*this);
  }
  // The walk animates the faster the faster he goes.
  if (state == PLSM_WALKING) mMs.fullDelay = SBYTE((1024 - momentumSpeed) / 256);
  // Herding repeats the tail of its animation: from its last frame it goes on at frame 13.
  if (state == PLSM_SHEPHERD && ifc.submode == 0 && spr && spr[sprIndex].numFrames > 13 &&
      mMs.current + 1 >= spr[sprIndex].numFrames)
    mMs.current = 13;
}

// ---- moving --------------------------------------------------------------------------------------

void PlSpec::InitiateMove() {
  // A walk that is not yet under way first faces its goal, so that he sets off toward it at once
  // wherever he stood facing; one already under way turns toward a new goal as he walks.
  const BBOOL underWay = IsMovingToTgt();
  auto face = [this, underWay](XY goal) {
    if (underWay) return;
    vec.angle = SWORD(loc.DirTo(goal) & 2047);
    desiredAngle = vec.angle;
  };
  Thing* t = &ifc.thingTgt;
  if (moveMode == PLSOM_MOVEAWAYFROMTHING && t) {
    // The move in a direction faces its point by itself.
    const SWORD away = SWORD((DirTo(t) + 1024) & 2047);
    SetMoveInDir(away, SWORD(384 + rnd(256)), 0);
  } else if (moveMode == PLSOM_MOVETOBUILDING) {
    // Without the building (a saved game that names none) no walk starts: the job, which looks
    // for its building before every step, ends itself instead of stopping the game.
    if (Building* b = ifc.thingTgt.IsBuilding()) {
      face(b->loc + sp);
      SetMoveToInsideBuilding(b, sp);
    }
  } else {
    face(tgt);
    SetMoveToTgt(tgt);
  }
}

BBOOL PlSpec::DoMove(BBOOL playerMove) {
  if (IsAvoidActive()) return 0;
  if (TToggle() || !IsMovingToTgt()) {
    switch (moveMode) {
      case PLSOM_MOVETOHEX:
        if (!IsMovingToTgt()) {
          desiredAngle = SWORD(loc.DirTo(playerTgt) & 2047);
          tgt = playerTgt;
        }
        break;
      case PLSOM_MOVETOSPECIAL:
      case PLSOM_MOVETOBUILDING:
        if (!IsMovingToTgt()) {
          desiredAngle = SWORD(loc.DirTo(sp) & 2047);
          tgt = sp;
        }
        break;
      case PLSOM_MOVETOSPEC:
      case PLSOM_MOVETOTHING:
        if (Thing* t = &ifc.thingTgt) tgt = t->loc;
        break;
      case PLSOM_MOVEAWAYFROMTHING: break;
      default: tgt = loc; break;
    }
  }
  if (!IsMovingToTgt() && !IsDoneMovingToTgt()) InitiateMove();
  if (cloaked && cloaked != 255 && TToggle()) cloaked -= 1;
  if (IsDoneMovingToTgt() || IsStuck()) {
    ClearMoveToTgt();
    if (playerMove)
      ifcGo = SBYTE(ifcGo & ~PLSN_MOVE);
    else
      flags = UWORD(flags & ~PLSF_JOB_MOVE);
    return 1;
  }
  return 0;
}

// ---- waiting -------------------------------------------------------------------------------------

void PlSpec::DoWaiting() {
  const Specialist& s = kal.players[player].theShip.crew[crewIDX];
  if (((ULONG(FlatIndex()) + control.Turn) & 15) == 0) {
    const SLONG r = rnd(100);
    const SLONG c = kal.players[player].computer ? s.ability >> 3 : s.ability >> 1;
    if (r < c) {
      if (Creature* cr = FindThreat(512)) {
        std::printf("(pls#%d)running from creature #%d\n", int(FlatIndex()), int(cr->idx));
        SetupMoveAwayFromThing(cr);
        newMode |= PLSN_MOVE;
        playerNewMoveMode = PLSOM_MOVEAWAYFROMTHING;
        return;
      }
    }
  }
  // Only this machine hears the narrator: a network game never asks, so that every machine
  // chooses the same sprite with the same draws.
  const BBOOL narrating = !runFlags.Network && snd.IsNarratorSpeaking();
  // No Ethereals about and nothing being said: he just waits.
  if (kal.etherealVisit != 0 && !narrating) {
    sprIndex = SPC8_SPR_WAIT;
    return;
  }
  if (--pixCount <= 0) {
    // He looks up while the narrator speaks.
    if (narrating)
      sprIndex = SPC8_SPR_LOOKUP;
    else
      sprIndex = rnd(10) < 6 ? SPC8_SPR_WAIT : SPC8_SPR_LOOKUP;
    pixCount = 20 + rnd(30);
    if (rnd(4) < 2)
      flags |= PLSF_MIRROR;
    else
      flags = UWORD(flags & ~PLSF_MIRROR);
  }
}

// ---- being hurt ----------------------------------------------------------------------------------

BBOOL PlSpec::Damage(SLONG damage, Thing* attacker) {
  if (mode == PLSM_ABDUCTED) return 0;
  Specialist& s = kal.players[player].theShip.crew[crewIDX];
  if (s.currentStrength <= 0) return 1;
  if (s.race == RACE_SAURIAN) damage = (damage >> 1) > 1 ? damage >> 1 : 1;
  if (attacker) {
    damagedBy = attacker;
    const SLONG push = (2 * damage < 16 ? 2 * damage : 16) * 64;
    VectorAwayFrom(*attacker, push, 0);
  } else {
    damagedBy.Invalidate();
  }
  // Strength is a byte: a blow past what it can hold below 0 leaves it at its lowest, never
  // wrapped round to a healthy value.
  const SLONG left = SLONG(s.currentStrength) - damage;
  s.currentStrength = SBYTE(left < -128 ? -128 : left);
  if (s.currentStrength <= 0) {
    if (ifc.go) AbortSpecial(1);
    restartAnim(*this);
    mode = PLSM_DYING;
    flags |= PLSF_NO_ABORT;
    Speech(5, BSM_IMMEDIATE);
    return 1;
  }
  if (mode != PLSM_STUNNED) {
    Speech(4, BSM_IMMEDIATE);
    // A stunned scientist beams at nothing until he comes round.
    if (SpecClass() == CLASS_SCIENTIST) StopBeams();
    saveMode = mode;
    mode = PLSM_STUNNED;
    savePixCount = pixCount;
    pixCount = 10000;
    restartAnim(*this);
  }
  return 0;
}

void PlSpec::RemoveFromGame() {
  // The in-game screen's pad closes when it shows him.
  if (InGameScreenShown() && gameStateHooks.thingLeaving) gameStateHooks.thingLeaving(this);
  Tile()->Remove(this);
  kal.RemoveTargetReferencesTo(this);
  ::Player& pl = kal.players[player];
  // The crew member is lost, and the crew count follows the valid records.
  if (pl.theShip.crew[crewIDX].Valid()) {
    pl.theShip.crew[crewIDX].Invalidate();
    if (pl.theShip.numCrew > 0) pl.theShip.numCrew -= 1;
  }
  // His share of the bank goes back: a body left behind holds a share of its own, and the bank
  // is freed with the last of them.
  plsLoader.Free(this);
  pl.RemoveTeamMember(crewIDX, 0);
}

// ---- anim banks ----------------------------------------------------------------------------------

BBOOL PlSpecLoader::Load(PlSpec* pls) {
  if (pls->anb) return 1;
  const Specialist* s = pls->spec;
  if (!s) return 0;
  MyAnimBank* bank = Load(s->race, s->specClass);
  if (!bank) return 0;  // the specialist is not drawn
  pls->anb = bank;
  pls->spr = tables[s->race][s->specClass];
  return 1;
}

namespace {

// The bank file read whole into a block of its own (a packed file unpacks in place and needs a
// little room past its unpacked length); null when it is missing or cannot be read.
void* loadBankFile(const CBYTE* name, ULONG& loaded) {
  if (!LqFileExists(name)) return nullptr;
  const SLONG length = LqFileLengthRnc(name);
  if (length <= 0) return nullptr;
  const ULONG capacity = ULONG(length) + 512;
  void* buffer = LqMemoryAlloc(capacity);
  if (!buffer) return nullptr;
  const SLONG n = LqFileLoadAt(name, buffer, capacity);
  if (n <= 0) {
    LqMemoryFree(buffer);
    return nullptr;
  }
  loaded = ULONG(n);
  return buffer;
}

// "data/spec/" + the race letter + the class name + ".anb".
void bankName(UBYTE race, UBYTE specClass, CBYTE* name, ULONG size) {
  static const char* const classNames[MAX_CLASSES] = {"ARCH", "FARM", "SCIE", "SHEP"};
  std::snprintf(name, size, "data/spec/%c%s.anb", "HCMY"[race], classNames[specClass]);
}

}  // namespace

UBYTE CheckSpecialistBanks() {
  config.CDToSegment(CFI_DATA);
  for (UBYTE race = 0; race < MAX_RACES; ++race)
    for (UBYTE specClass = 0; specClass < MAX_CLASSES; ++specClass) {
      CBYTE name[32];
      bankName(race, specClass, name, sizeof name);
      ULONG loaded = 0;
      void* raw = loadBankFile(name, loaded);
      if (!raw) {
        std::printf("ERROR: anim bank %s was not loaded.\n", name);
        return 0;
      }
      const auto* bank = static_cast<const MyAnimBank*>(raw);
      CBYTE why[120];
      const CBYTE* fault = MyAnimBankCheck(bank, loaded, why, sizeof why);
      if (!fault && bank->numMSprites < PLS_SPRITES) {
        std::snprintf(why, sizeof why, "holds %d sprites; a specialist shows %d.", int(bank->numMSprites),
                      int(PLS_SPRITES));
        fault = why;
      }
      LqMemoryFree(raw);
      if (fault) {
        std::printf("ERROR: anim bank %s: %s\n", name, fault);
        return 0;
      }
    }
  return 1;
}

MyAnimBank* PlSpecLoader::Load(UBYTE race, UBYTE specClass) {
  if (race >= MAX_RACES || specClass >= MAX_CLASSES) return nullptr;
  CBYTE name[32];
  bankName(race, specClass, name, sizeof name);
  MyAnimBank*& bank = anbs[race][specClass];
  // The first use is the one that finds no bank, and only a bank that loaded is counted: a use
  // after a failed load loads again rather than share a bank that is not there.
  if (!bank) {
    config.CDToSegment(CFI_DATA);
    std::printf("Loading %s ", name);
    // A missing bank (an installation without specialist art) is quietly not drawn; a damaged
    // one is reported by the bank check.
    ULONG loaded = 0;
    void* raw = loadBankFile(name, loaded);
    std::printf("(%d)\n", raw ? 1 : 0);
    if (!raw) return nullptr;
    bank = static_cast<MyAnimBank*>(raw);
    std::printf("Initting @ 0x%x ", unsigned(pc::memLinear(raw)));
    MySprite* sprites = InitMyAnimBankChecked(bank, loaded, name);
    // A bank too short for every sprite a specialist shows is as good as none.
    if (!sprites || bank->numMSprites < PLS_SPRITES) {
      if (sprites) std::printf("ERROR: anim bank %s holds %d sprites; a specialist shows %d.\n", name,
                               int(bank->numMSprites), int(PLS_SPRITES));
      LqMemoryFree(bank);
      bank = nullptr;
      return nullptr;
    }
    tables[race][specClass] = sprites;
    std::printf("OK");
  } else {
    std::printf("Assigning %s ", name);
  }
  counters[race][specClass] += 1;
  return bank;
}

void PlSpecLoader::Free(UBYTE race, UBYTE specClass, MyAnimBank* bank) {
  if (race >= MAX_RACES || specClass >= MAX_CLASSES || counters[race][specClass] <= 0) return;
  if (--counters[race][specClass] == 0) {
    std::printf("Freed(%d,%d)\n", int(race), int(specClass));
    if (anbs[race][specClass]) LqMemoryFree(anbs[race][specClass]);
    anbs[race][specClass] = nullptr;
    tables[race][specClass] = nullptr;
  }
  (void)bank;
}

void PlSpecLoader::Free(PlSpec* pls) {
  const Specialist* s = pls->spec;
  if (s && pls->anb) Free(s->race, s->specClass, pls->anb);
  pls->anb = nullptr;
  pls->spr = nullptr;
}

// ---- discovery -----------------------------------------------------------------------------------

void PlSpec::Discover() {
  const Specialist& s = kal.players[player].theShip.crew[crewIDX];
  // A cloaking schnozzoid sees less far the deeper its cloak.
  const SLONG range = s.race == RACE_SCHNOZZOID ? (((255 - SLONG(cloaked)) * 1024) >> 8) + 256
                                                : specRaceData[s.race < MAX_RACES ? s.race : 0].discoverRange;
  loc.DiscoverMap(range);
}
