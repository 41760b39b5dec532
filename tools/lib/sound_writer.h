// Writers of the sound data: WAV images of short synthetic sounds, SOUND.DAT with its banks per
// sound type, speech banks, Microsoft ADPCM WAV files, the driver choice DIG.INI, and the
// placeholder sound installation (banks, speech, narration, driver file and CD tracks).
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// A PCM WAV image of interleaved samples (8-bit ones are stored unsigned).
std::vector<uint8_t> wavImage(const std::vector<int16_t>& pcm, int rate, int channels, int bits);
// A short sound of `ms` milliseconds that differs audibly by `voice`: its pitch, shape and
// envelope follow from the number.
std::vector<int16_t> synthSound(int voice, int rate, int ms);

struct SoundDatSample {
  std::string name;  // at most 17 characters
  std::vector<uint8_t> image;
};
// One bank: its samples per sound type index (1644, 1640, 1622, 1620, 1611, 1610, 822, 811,
// 800); a missing type is stored as absent.
using SoundDatBank = std::array<std::optional<std::vector<SoundDatSample>>, 9>;

// SOUND.DAT: per bank and type a data block (the images one after another) and a table block
// (record 0 empty, then one 32-byte record per sample), optionally RNC packed; the directory
// with the bank counts and entries; the trailer with the largest unpacked sizes per type.
std::vector<uint8_t> soundDat(const std::vector<SoundDatBank>& banks, bool pack = false);

// MUSIC.DAT: the same layout with four music types, given in directory order ("g", "r", "f",
// "w"); the trailer lists them as "f", "r", "g", "w".
using MusicDatBank = std::array<std::optional<std::vector<SoundDatSample>>, 4>;
std::vector<uint8_t> musicDat(const std::vector<MusicDatBank>& banks, bool pack = false);

// An XMIDI image: a "FORM XDIR" (one sequence) and its "CAT XMID" holding one "FORM XMID" whose
// EVNT chunk sets each channel's program and volume, then plays the notes (ticks at 120 a
// second; each note-on carries its duration) and ends with the end-of-sequence event.
struct MidiProgram {
  int channel, program, volume;
};
struct MidiNote {
  int tick, channel, key, velocity, duration;
};
std::vector<uint8_t> xmidiImage(const std::vector<MidiProgram>& programs, const std::vector<MidiNote>& notes);
struct MusicSong {
  std::string name;
  std::vector<uint8_t> image;
};
// The placeholder songs: 1 the title's calm tune, 2 the planet's march with its danger layer on
// channel 11, 3 a victory fanfare.
std::vector<MusicSong> placeholderSongs();
// An SF2 sound font named `name`: one looped organ tone as the instrument of all 128 programs of
// bank 0, so that every song plays with it alone.
std::vector<uint8_t> soundFont(const std::string& name);
// sound/MUSIC.DAT (bank 0: the placeholder songs for every music type), sound/MDI.INI choosing
// the General MIDI driver MPU401.MDI, that driver file, and the AWE32 font sound/Marrowin.sbk.
bool writeMusicData(const std::string& folder);

// A speech bank: the entry count, the directory of offsets and sizes, the images.
std::vector<uint8_t> speechBank(const std::vector<std::vector<uint8_t>>& images);

// A mono or stereo Microsoft ADPCM WAV file of the given blocks (each block already coded),
// with its fmt chunk (the seven standard coefficient pairs) and fact chunk.
std::vector<uint8_t> adpcmWav(int channels, int rate, int blockAlign, uint32_t totalSamples,
                              const std::vector<uint8_t>& blocks);

std::string digIni(const std::string& driver, const std::string& device);

// The placeholder sound installation in folder: sound/SOUND.DAT (banks 0, 1 and 2 for the 16-bit
// types), sound/DIG.INI with its driver file, the music (writeMusicData), the 18 speech banks, speech/nintro04.raw, and
// audio tracks 2 to 5 in cd/ (track 1 is the data; track 5 is the credits program's music).
bool writeSoundData(const std::string& folder);

}  // namespace tools
