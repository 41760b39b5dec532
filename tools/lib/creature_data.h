// Placeholder creature banks: every animation a creature state uses, with frame counts and delays
// that let every state play to its end, and the bones bank.
#pragma once
#include <string>

#include "tools/lib/animbank_writer.h"

namespace tools {

// Animations in a creature bank: eight walking and eight attacking directions, stun, die, bones,
// eat, chop, build, kiss, and from 23 the extra move (with a spitter's eight spitting directions).
constexpr int kCreatureAnimations = 31;
// Animations in the bones bank: one per base species.
constexpr int kBonesAnimations = 5;

// A creature bank of `frames` frames an animation, shown delay + 1 ticks each; the spitting
// animations turn back at their end (the turn releases the spit). Picture colours stay below 16.
AnbDescription creatureBankDescription(int frames, uint8_t shade, uint8_t delay = 0);
// The bones bank: fresh-bone and dry-bone frames for each base species.
AnbDescription bonesBankDescription();

// The bank file name of a species without its extension ("dino", "frogbird", ...).
std::string creatureBankName(int species);

// The drawn bank of a species, with the plain bank's animations, frames and delays: the body of
// its dominant base species (dino, crab, frog, bird, mule) in shades, the mark of its second gene
// on a hybrid, legs, wings or claws that move from frame to frame; attacking, stunned, dying,
// eating and bones poses. The drawn bones bank: each base species' skeleton, fresh and dry.
AnbDescription creatureDrawnBank(int species);
AnbDescription bonesDrawnBank();

// Writes the 25 drawn species banks and the bones bank under folder/data/creature.
bool writeCreatureBanks(const std::string& folder);
// The same files holding the plain banks of creatureBankDescription (4 frames, delay 1) and
// bonesBankDescription: pictures of known pixels for tests of the drawers.
bool writePlainCreatureBanks(const std::string& folder);

}  // namespace tools
