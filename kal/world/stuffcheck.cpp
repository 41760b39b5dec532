/*
 * Checks a planet's placed items against per-type ranges and clamps an item's bytes after its type
 * changes. ItemFault reads an item's fields by type and stops at the first out-of-range one,
 * leaving that field's value in `value`. PlanetItemsValid walks every slot in order and reports
 * only the first fault.
 */
#include "kal/world/stuffcheck.h"

#include <cstdio>

namespace {

// The fault of one item, or null when it is in range.
const char* ItemFault(const Stuff& s, int& value) {
  switch (s.type) {
    case STUFF_FOREST:
      value = s.Species();
      return value > STUFF_MAX_FOREST_SPECIES ? "forest species" : nullptr;
    case STUFF_HERD:
      value = s.Species();
      if (value > STUFF_MAX_HERD_SPECIES) return "herd species";
      value = s.HerdOwner();
      return value > STUFF_MAX_HERD_OWNER ? "herd owner" : nullptr;
    case STUFF_BUILDING:
      value = s.b5;  // the whole byte names the type
      if (value > STUFF_MAX_BUILDING_TYPE) return "building type";
      value = s.BuildingStage();
      if (value > STUFF_MAX_BUILDING_STAGE) return "building stage";
      value = s.BuildingOwner();
      return value > STUFF_MAX_BUILDING_OWNER ? "building owner" : nullptr;
    case STUFF_COMP_GPOINT:
      value = s.b5 & 0x1F;
      if (value > STUFF_MAX_GPOINT_NUMBER) return "guard point number";
      value = s.b6 & 7;
      if (value > STUFF_MAX_GPOINT_PLAYER) return "guard point player";
      value = s.b6 >> 3;
      return value > STUFF_MAX_GPOINT_TYPE ? "guard point type" : nullptr;
    default:
      // Zone items are picked out before the general type bound. Their link is read signed, so -1
      // counts as in range.
      if (s.IsEZone()) {
        value = EzLinkTo(s);
        return EzLinkInRange(s) ? nullptr : "Ethereal zone link";
      }
      value = s.type;
      return s.type >= MAX_STUFF_TYPES ? "type" : nullptr;
  }
}

}  // namespace

BBOOL PlanetItemsValid(const Planet& planet, char* why, size_t size) {
  for (SLONG i = 0; i < MAX_STUFF; ++i) {
    int value = 0;
    if (const char* fault = ItemFault(planet.stuff[i], value)) {
      // The reason is written only when a buffer with room is given; snprintf cuts it to size and
      // terminates it.
      if (why && size) std::snprintf(why, size, "placed item %d has %s %d", int(i), fault, value);
      return 0;
    }
  }
  return 1;
}

void FitItemToType(Stuff& s) {
  switch (s.type) {
    case STUFF_HERD:
      // Rebuilt from the species, with the owner set to 4, the independent herd.
      if (s.HerdOwner() > STUFF_MAX_HERD_OWNER) s.b5 = UBYTE(s.Species() | (STUFF_MAX_HERD_OWNER << 5));
      break;
    case STUFF_BUILDING:
      s.b5 = s.Species();
      // Stage and owner share b6, so either one out of range clears both.
      if (s.BuildingStage() > STUFF_MAX_BUILDING_STAGE || s.BuildingOwner() > STUFF_MAX_BUILDING_OWNER) s.b6 = 0;
      if (s.b7 > 100) s.b7 = 100;  // the building points, a percentage
      break;
    default:
      // 0xFF reads as -1 signed: no link.
      if (s.IsEZone() && !EzLinkInRange(s)) s.b6 = 0xFF;
      break;
  }
}
