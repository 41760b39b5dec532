// Sound calls the actors share: an engine sample retuned to a new pitch while it plays, and a
// narration for one player (heard only on that player's machine). Neither feeds back into the game.
#pragma once
#include "kal/core/config.h"
#include "kal/core/control.h"
#include "kal/world/thing.h"
#include "SOUNDLIB/sound.h"
#include "kal/sound/soundmanager.h"

// Every playing voice of the thing's sample takes the pitch (percent of the sample's own rate).
inline void RetuneSound(Thing* t, SampleID sample, SLONG pitch) {
  SetSamplePitch(reinterpret_cast<SoundSourceID>(t), SWORD(sample), SWORD(pitch));
}

// A narration file from the installation for the player when it is this machine's: queued
// behind what is spoken, or, with BSM_ONECHANCE, said only when nothing is.
inline void NarrateTo(UBYTE player, const char* file, BufferSubmitMode bsm = BSM_QUEUED) {
  if (player == localPlayer) snd.Sound(player, config.InstalledFile(file), bsm);
}
