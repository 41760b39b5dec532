// The once-only event help: which of the help texts the local player has already been shown,
// kept in the game state so that a loaded game remembers them.
#pragma once
#include "LIBRARY7/GENERAL/lqtypes.h"

constexpr SLONG MAX_EVENTHELP = 150;  // the log's size in the game state
constexpr SLONG MAX_EVH = 84;         // event-help types 1 to 83 have a text and a picture

// The event-help types; 44 to 55 are EVH_PLANTS + plant species 0 to 11.
enum EventHelpType : UBYTE {
  EVH_NULL = 0,
  EVH_EXTRACTOR = 1,
  EVH_FIRST_STAGE_DISTRIBUTOR = 2,
  EVH_SECOND_STAGE_DISTRIBUTOR = 3,
  EVH_THIRD_STAGE_DISTRIBUTOR = 4,
  EVH_PHOTON_PROCESSOR = 5,
  EVH_SPECTRAL_SPONGE = 6,
  EVH_EM_TRAP = 7,
  EVH_LANDING_PAD = 8,
  EVH_ROTATOR = 9,
  EVH_WIND_PROCESSOR = 10,
  EVH_ATMOSPHERIC_GENERATOR = 11,
  EVH_PULPER = 12,
  EVH_PULVERISER = 13,
  EVH_MASS_PULVERISER = 14,
  EVH_RECYCLING_PLANT = 15,
  EVH_RECYCLOTRON = 16,
  EVH_GOOP_FACTORY = 17,
  EVH_TECH_FACILITY = 18,
  EVH_FUSION_BATTERY = 19,
  EVH_FUSION_GENERATOR = 20,
  EVH_SHIELD_GENERATOR = 21,
  EVH_SANCTUARY_GENERATOR = 22,
  EVH_DENIAL_DOME = 23,
  EVH_ETHEREAL_DETECTOR = 24,
  EVH_ETHEREAL_SCOPE = 25,
  EVH_ETHEREAL_OBSERVATORY = 26,
  EVH_STUNNER_TURRET = 27,
  EVH_ZAP_TURRET = 28,
  EVH_BLASTER_TURRET = 29,
  EVH_GOOP_VAT = 30,
  EVH_GENE_POD = 31,
  EVH_GENE_MACHINE = 32,
  EVH_GENE_LAB = 33,
  EVH_ARCHITECT = 34,
  EVH_FARMER = 35,
  EVH_SCIENTIST = 36,
  EVH_SHEPHERD = 37,
  EVH_DINO = 38,
  EVH_CRAB = 39,
  EVH_FROG = 40,
  EVH_BIRD = 41,
  EVH_MULE = 42,
  EVH_HYBRID_RESTRICTION = 43,
  EVH_PLANTS = 44,
  EVH_ESCOPE = 56,
  EVH_MONOLITH = 57,
  EVH_SPECIALISTMONO = 58,
  EVH_CREATUREMONO = 59,
  EVH_DRAG = 60,
  EVH_HELP = 61,
  EVH_POWERGRAPH = 62,
  EVH_GOOPMETER = 63,
  EVH_SPECPANEL = 64,
  EVH_BUILDINGPANEL = 65,
  EVH_CREATUREPANEL = 66,
  EVH_HERDEAT = 67,
  EVH_HERDFIGHT = 68,
  EVH_HERDBREED = 69,
  EVH_YOUAREBAD = 70,
  EVH_ACTIVATE = 71,
  EVH_UPGRADE = 72,
  EVH_BADOMETER = 73,
  EVH_SCOREORAMA = 74,
  EVH_SELECTTEAM = 75,
  EVH_BIOMASSZONE = 76,
  EVH_MULEZONE = 77,
  EVH_CRABZONE = 78,
  EVH_DINOZONE = 79,
  EVH_FROGZONE = 80,
  EVH_BIRDZONE = 81,
  EVH_TEMPLEZONE = 82,
  EVH_HYBRID = 83,
};

#pragma pack(push, 1)
struct EventHelp {
  BBOOL eventLog[MAX_EVENTHELP];

  // Opens the help requester for type evh unless it was shown before (the in-game help button
  // or force shows it again). A type outside 1..MAX_EVH - 1 has no help and is ignored.
  void Log(UBYTE evh, BBOOL force = 0);
};
#pragma pack(pop)
static_assert(sizeof(EventHelp) == 150);

// While set (the in-game help button), every event help shows again.
extern BBOOL eventHelpForceDisplay;
inline BBOOL IsForceDisplay() { return eventHelpForceDisplay; }
