// Music banks: MUSIC.DAT's trailer in the order f, r, g, w and its directory in the order g, r,
// f, w; loading a bank of songs and the refusals while music is not installed.
#include <cstring>

#include "SOUNDLIB/sound_fixture.h"

namespace {

void put32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}

// One bank of `songs` songs for the "g" type only.
std::vector<uint8_t> musicDat(int songs) {
  std::vector<uint8_t> f;
  const uint32_t data = 0;
  for (int i = 0; i < songs; ++i)
    for (char c : std::string("FORMXMID")) f.push_back(uint8_t(c));
  const uint32_t dataSize = uint32_t(f.size());
  const uint32_t table = uint32_t(f.size());
  f.resize(f.size() + 32, 0);
  for (int i = 0; i < songs; ++i) {
    std::vector<uint8_t> rec(32, 0);
    rec[0] = uint8_t('a' + i);
    uint32_t off = uint32_t(8 * i);
    for (int b = 0; b < 4; ++b) rec[18 + b] = uint8_t(off >> (8 * b));
    f.insert(f.end(), rec.begin(), rec.end());
  }
  const uint32_t tableSize = uint32_t(f.size()) - table;
  const uint32_t dir = uint32_t(f.size());
  for (uint16_t count : {1, 0, 0, 0}) {  // g, r, f, w
    f.push_back(uint8_t(count));
    f.push_back(0);
  }
  put32(f, table), put32(f, data), put32(f, tableSize), put32(f, dataSize);  // g
  for (int i = 0; i < 3; ++i) put32(f, 0), put32(f, 0xFFFFFFFFu), put32(f, 0), put32(f, 0);
  for (uint32_t pair : {0u, 0u, 0u, 0u, dataSize, tableSize, 0u, 0u}) put32(f, pair);  // f, r, g, w
  put32(f, dir);
  return f;
}

TEST_F(SoundTest, MusicBanksFollowTheirTwoOrders) {
  EXPECT_EQ(AllocateMusicBankMemory(), -1) << "no MUSIC.DAT";
  put("sound/MUSIC.DAT", musicDat(3));
  for (auto [type, result] : {std::pair{"g", 1}, {"G", 1}, {"f", -2}, {"w", -2}, {"x", -2}}) {
    SCOPED_TRACE(type);
    std::strcpy(_MusicType, type);
    EXPECT_EQ(AllocateMusicBankMemory(), result);
  }
  std::strcpy(_MusicType, "g");
  ASSERT_EQ(AllocateMusicBankMemory(), 1);
  _DebugAudio = 1;
  capture();
  EXPECT_EQ(LoadMusic(0), 1);
  EXPECT_EQ(captured(), "MW48 - load music bank 0\nMW53 - load music bank - failed - music not installed\n");
  _MusicInstalled = 1;  // as a MIDI driver would have it
  capture();
  EXPECT_EQ(LoadMusic(1), 1);
  EXPECT_EQ(LoadMusic(0), 0);
  EXPECT_EQ(captured(), "MW48 - load music bank 1\nMW49 - load music bank - failed - bank not found\n"
                        "MW48 - load music bank 0\nMW51 - load music bank - passed\n");
  EXPECT_EQ(GetNumberOfSongs(), 3);
  _MusicInstalled = 0;
}

}  // namespace
