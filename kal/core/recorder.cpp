// The input recorder file: a 2-byte seed, then one 6-byte record per frame, no header or count.
#include "kal/core/recorder.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "LIBRARY7/DOS/lqkeyboard.h"
#include "LIBRARY7/DOS/lqmouse.h"
#include "LIBRARY7/DOS/lqtime.h"
#include "LIBRARY7/GENERAL/lqdisplay.h"
#include "kal/core/control.h"
#include "kal/core/random.h"
#include "kal/smemory.h"
#include "platform/dos/files.h"

Recorder recorder;

constexpr UBYTE KEY_LSHIFT = 42, KEY_RSHIFT = 54, KEY_CTRL = 29, KEY_ALT = 56, KEY_RALT = 184, KEY_F2 = 60;

// The key held at the last Encode (recording) or Decode (playback); 0 for none.
static UBYTE encodeKey = 0;
static UBYTE decodeKey = 0;
// Button states of the previous decoded record, to turn a new hold into a press.
static UBYTE decodeButtons = 0;

void RecordingResetMemory() {
  encodeKey = 0;
  decodeKey = 0;
  decodeButtons = 0;
}

void Recording::Encode() {
  mouseX = controller->PointerX;
  mouseY = controller->PointerY;
  flags = 0;
  if (controller->Get(CB_LEFT_HELD)) flags |= REC_LEFT;
  if (controller->Get(CB_RIGHT_HELD)) flags |= REC_RIGHT;
  if (_lqKeyOn[KEY_LSHIFT] || _lqKeyOn[KEY_RSHIFT]) flags |= REC_SHIFT;
  if (_lqKeyOn[KEY_CTRL]) flags |= REC_CTRL;
  if (_lqKeyOn[KEY_ALT] || _lqKeyOn[KEY_RALT]) flags |= REC_ALT;
  if (_lqInkey != 0 && _lqInkey < 128) {
    encodeKey = _lqInkey;
  } else if (_lqInkey >= 128) {
    encodeKey = 0;
  }
  key = encodeKey;
  if (encodeKey) flags |= REC_KEY_DOWN;
}

static void pressButton(UBYTE& latch) {
  latch = 1;
  _lqDisplay.MouseX = _lqDisplay.MMouseX;
  _lqDisplay.MouseY = _lqDisplay.MMouseY;
}

void Recording::Decode() {
  LqMouseSetPosition(mouseX, mouseY);
  // A button that goes down in the recording is a press as well as a hold, so that the frame's
  // controller reports the click just as it did when recorded.
  if ((flags & REC_LEFT) && !(decodeButtons & REC_LEFT)) pressButton(_lqDisplay.LeftButton);
  if ((flags & REC_RIGHT) && !(decodeButtons & REC_RIGHT)) pressButton(_lqDisplay.RightButton);
  _lqDisplay.MLeftButton = (flags & REC_LEFT) ? 1 : 0;
  _lqDisplay.MRightButton = (flags & REC_RIGHT) ? 1 : 0;
  decodeButtons = flags & (REC_LEFT | REC_RIGHT);

  UBYTE shift = (flags & REC_SHIFT) ? 1 : 0;
  _lqKeyOn[KEY_LSHIFT] = shift;
  _lqKeyOn[KEY_RSHIFT] = shift;
  _lqKeyOn[KEY_CTRL] = (flags & REC_CTRL) ? 1 : 0;
  UBYTE alt = (flags & REC_ALT) ? 1 : 0;
  _lqKeyOn[KEY_ALT] = alt;
  _lqKeyOn[KEY_RALT] = alt;

  // While the playback holds a key, another recorded key is not pressed: the held one goes up
  // only in the first record without a key down.
  bool down = (flags & REC_KEY_DOWN) && key != 0;
  if (down) {
    if (!decodeKey) {
      _lqInkey = key;
      _lqKeyOn[key] = 1;
      decodeKey = key;
    }
  } else if (decodeKey) {
    _lqKeyOn[decodeKey] = 0;
    std::printf("UP%d\n", int(decodeKey));
    std::fflush(stdout);
    decodeKey = 0;
  }
}

UBYTE Recorder::Init(const char* path, UBYTE play) {
  if (IsOpen()) Close();
  if (!path || !*path) {
    std::printf("Recorder: no file name given.\n");
    return 0;
  }
  if (std::strlen(path) >= sizeof this->path) {
    std::printf("Recorder: the file name %.40s... is too long.\n", path);
    return 0;
  }
  std::strcpy(this->path, path);
  playback = play ? 1 : 0;
  finished = 0;
  RecordingResetMemory();
  if (playback) {
    // Read only, so that a read-only recording plays; F2 opens it for writing when playback
    // turns into recording. A missing recording is an error, never a new empty file.
    fileHandle = pc::dos::open(path, pc::dos::kRead);
    if (fileHandle < 0) {
      std::printf("Recorder: cannot open the recording %s.\n", path);
      return 0;
    }
  } else {
    fileHandle = pc::dos::open(path, pc::dos::kReadWrite | pc::dos::kCreate | pc::dos::kTruncate);
    if (fileHandle < 0) {
      std::printf("Recorder: cannot create the recording %s.\n", path);
      return 0;
    }
  }
  records = static_cast<Recording*>(LqMemoryAlloc(RECORDER_RECORDS * sizeof(Recording)));
  if (!records) {
    std::printf("Recorder: no memory for the buffer of %s.\n", path);
    pc::dos::close(fileHandle);
    fileHandle = -1;
    return 0;
  }
  activeRecord = 0;
  bufferSize = 0;
  UWORD seed = 0;
  if (playback) {
    std::printf("Playing back %s\n", path);
    std::fflush(stdout);
    if (pc::dos::read(fileHandle, &seed, sizeof seed) != int32_t(sizeof seed)) {
      std::printf("Recorder: %s is too short to be a recording (no seed).\n", path);
      pc::dos::close(fileHandle);
      fileHandle = -1;
      LqMemoryFree(records);
      records = nullptr;
      return 0;
    }
    // The recording's seed is the local generator's, from which the game's seed is taken when a
    // game starts. The synchronised seed stays as every machine has it: in a network session a
    // recording machine holding its own would be out of step with the others before any game.
    localRndSeed = UWORD(seed + 1);
    ReadBuffer();
  } else {
    std::printf("Recorder open (%s)\n", path);
    std::fflush(stdout);
    TqTime t;
    LqTime(&t);
    seed = UWORD((t.HSecond + 1) * (t.Second + 1) + (t.Minute + 1));
    // As in playback: the local generator's seed alone, the synchronised one left as it is.
    localRndSeed = UWORD(seed + 1);
    if (pc::dos::write(fileHandle, &seed, sizeof seed) != int32_t(sizeof seed)) {
      std::printf("Recorder: cannot write to %s.\n", path);
      pc::dos::close(fileHandle);
      fileHandle = -1;
      LqMemoryFree(records);
      records = nullptr;
      return 0;
    }
  }
  return 1;
}

void Recorder::Flush() {
  if (!IsOpen() || activeRecord == 0) return;
  bufferSize = SLONG(activeRecord * sizeof(Recording));
  if (pc::dos::write(fileHandle, records, ULONG(bufferSize)) != bufferSize) {
    std::printf("Recorder: write failed; recording stopped.\n");
    std::fflush(stdout);
    finished = 1;
  }
  activeRecord = 0;
}

void Recorder::ReadBuffer() {
  int32_t got = pc::dos::read(fileHandle, records, RECORDER_RECORDS * sizeof(Recording));
  bufferSize = got > 0 ? got : 0;
  activeRecord = 0;
}

void Recorder::Store() {
  if (!IsRecording()) return;
  if (activeRecord == RECORDER_RECORDS) Flush();
  records[activeRecord].Encode();
  activeRecord += 1;
}

// From the start of the buffer in hand the file is recorded anew: what lay beyond it is cut
// off, so that a later playback never runs into the rest of the old recording.
UBYTE Recorder::HandOverToRecording() {
  int32_t here = pc::dos::seek(fileHandle, 0, pc::dos::kSeekCur);
  if (here < 2) return 0;
  int32_t keep = here - bufferSize;
  if (keep < 2) keep = 2;
  std::vector<UBYTE> head(size_t(keep), 0);
  if (pc::dos::seek(fileHandle, 0, pc::dos::kSeekSet) != 0 ||
      pc::dos::read(fileHandle, head.data(), ULONG(keep)) != keep)
    return 0;
  // The DOS layer cannot shorten an open file, so the head is written to the file anew.
  pc::dos::close(fileHandle);
  fileHandle = pc::dos::open(path, pc::dos::kReadWrite | pc::dos::kCreate | pc::dos::kTruncate);
  if (fileHandle < 0) return 0;
  return pc::dos::write(fileHandle, head.data(), ULONG(keep)) == keep ? 1 : 0;
}

void Recorder::Playback() {
  if (!IsPlayingBack()) return;
  if (_lqInkey == KEY_F2) {
    _lqInkey = 0;
    if (!HandOverToRecording()) {
      std::printf("Recorder: cannot switch %s to recording; playback stopped.\n", path);
      std::fflush(stdout);
      finished = 1;
      return;
    }
    playback = 0;
    return;
  }
  ULONG held = ULONG(bufferSize) / sizeof(Recording);
  if (activeRecord >= held) {
    ReadBuffer();
    held = ULONG(bufferSize) / sizeof(Recording);
    if (held == 0) {
      // The recording is used up: from here on the input is live, and nothing is recorded.
      std::printf("Playback finished\n");
      std::fflush(stdout);
      finished = 1;
      return;
    }
  }
  records[activeRecord].Decode();
  activeRecord += 1;
}

void Recorder::Close() {
  if (IsOpen()) {
    if (IsRecording()) Flush();
    pc::dos::close(fileHandle);
    fileHandle = -1;
  }
  if (records) LqMemoryFree(records);
  records = nullptr;
}
