// The input recorder: one 6-byte record of the local pointer, buttons and key per frame, written
// to a file (option r) or played back from one (option p) to reproduce a run exactly.
#pragma once
#include <cstddef>
#include "LIBRARY7/GENERAL/lqtypes.h"

// Bits of Recording::flags.
enum : UBYTE {
  REC_LEFT = 0x01,
  REC_RIGHT = 0x02,
  REC_SHIFT = 0x04,
  REC_CTRL = 0x08,
  REC_ALT = 0x10,
  REC_KEY_DOWN = 0x20,
};

#pragma pack(push, 1)
// One frame of input; also the record of the recorder file.
struct Recording {
  SWORD mouseX;
  SWORD mouseY;
  UBYTE flags;
  UBYTE key;  // scan code of the key that is down, else 0

  // Takes this frame's pointer and buttons from the controller and the keys from the key table.
  void Encode();
  // Puts the recorded input in place of this frame's pointer, buttons and keys.
  void Decode();
};
#pragma pack(pop)
static_assert(sizeof(Recording) == 6);
static_assert(offsetof(Recording, flags) == 4);
static_assert(offsetof(Recording, key) == 5);

constexpr ULONG RECORDER_RECORDS = 100;

struct Recorder {
  Recording* records = nullptr;  // RECORDER_RECORDS records from LqMemoryAlloc
  ULONG activeRecord = 0;        // next record in the buffer
  SLONG fileHandle = -1;
  BBOOL playback = 0;
  SLONG bufferSize = 0;  // bytes of the last buffer read, or of the last block written
  BBOOL finished = 0;    // playback ran out of records: input is live and nothing is recorded
  CBYTE path[144] = {};  // the file's DOS name, for messages and for the hand-over to recording

  // Opens path for playback (it must exist and hold the seed) or for recording. 1, or 0 with a
  // message naming the file; on 0 nothing stays open or allocated.
  UBYTE Init(const char* path, UBYTE playback);
  void Close();
  void Store();
  void Playback();
  void Flush();
  void ReadBuffer();
  BBOOL IsOpen() const { return fileHandle >= 0; }
  BBOOL IsPlayingBack() const { return fileHandle >= 0 && playback && !finished; }
  BBOOL IsRecording() const { return fileHandle >= 0 && !playback && !finished; }

 private:
  UBYTE HandOverToRecording();
};

extern Recorder recorder;
// Forgets the keys and buttons remembered between frames by Encode and Decode (a fresh run).
void RecordingResetMemory();
