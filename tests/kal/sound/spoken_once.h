// The game's announcements that are said only when nothing else is being said: with the speech
// free the line goes straight to the speech buffer; while another line is spoken it is dropped,
// never queued behind it.
#pragma once
#include <gtest/gtest.h>

#include <cstring>

#include "kal/sound/soundmanager.h"
#include "tests/kal/world/fixtures.h"

namespace soundtest {

// Runs `announce` (which makes the game announce) twice: on a quiet sound manager, where the line
// containing `line` must be loaded into the speech buffer at once, and while "speech\other.wav"
// is being said, where that line must stay in the buffer with nothing queued. Leaves the sound
// manager reset.
template <class Announce>
void ExpectSaidOnlyWhenQuiet(const char* line, Announce announce) {
  snd.Reset();
  announce();
  EXPECT_NE(snd.bufferReq, nullptr);
  EXPECT_NE(std::strstr(snd.sampleToLoadInBuffer, line), nullptr) << snd.sampleToLoadInBuffer;
  EXPECT_EQ(fixtures::V(snd.bufferQueue.size), 0);
  snd.Reset();
  snd.Sound(0, "speech\\other.wav", BSM_IMMEDIATE);
  announce();
  EXPECT_STREQ(snd.sampleToLoadInBuffer, "speech\\other.wav");
  EXPECT_EQ(fixtures::V(snd.bufferQueue.size), 0);
  snd.Reset();
}

}  // namespace soundtest
