// The CD device layer over MSCDEX, and the real-mode memory helpers.
#include "SOUNDLIB/cd_ctrl.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "SOUNDLIB/sound.h"
#include "platform/clock.h"
#include "platform/interrupts.h"
#include "platform/memory.h"

// Talks to CD drives through MSCDEX on interrupt 2Fh, reached from protected mode by the DPMI call
// that simulates a real-mode interrupt. VOR_init_realmode_mem takes the block that holds the
// real-mode call structure. cd_init_drive takes the request and control blocks in conventional
// memory, checks for a drive, reads the disc and builds the per-track tables that play requests
// use. Each device request is built in the request block and sent by request through mscdex, and
// the answer is the status word the driver writes back into it; information requests go through
// ioctl and leave their answer in the control block. FreeCDAudio gives the blocks back, after
// which requests answer with a general-failure status.
UBYTE cd_total = 0, cd_first = 0;
UBYTE cd_lowest_track = 0, cd_highest_track = 0;
// Indexed by track number from 1 to 99; after cd_init_drive, starts count sectors from the lowest
// track's start, and lengths are in sectors.
ULONG track_start_sector[100];
ULONG track_lengths[100];
UBYTE is_da_track[100];
SBYTE CD_Audio_Playing = 0;
UBYTE AudioDiscInfo[7];
UBYTE AudioTrackInfo[7];
ULONG HeadLocation = 0;
// Indexed by the low four bits of an error status word.
const CBYTE* const cd_errors[16] = {"Write-protect violation", "Unknown unit", "Drive not ready", "Unknown command",
                                    "CRC error", "Bad drive request structure length", "Seek error",
                                    "Unknown media", "Sector not found", "Printer out of paper", "Write fault",
                                    "Read fault", "General failure", "Reserved", "Reserved", "Invalid disk change"};

namespace {

// Segment and selector of the call-structure block, which is not kept among dosBlocks.
UWORD VOR_realmode_segment = 0, VOR_realmode_selector = 0;
// Zero while the block is not taken; each request tests this before touching conventional memory.
UWORD requestSegment = 0, controlSegment = 0, volumeSegment = 0;
struct DosBlock {
  UWORD segment, selector;
};
// Up to eight blocks from VOR_alloc_dos_mem, keyed by segment so VOR_free_dos_mem can find the
// selector that DPMI needs to free each one.
DosBlock dosBlocks[8];

// The real-mode call structure lives at the start of the real-mode block.
bool mscdex(pc::Regs& out, UWORD ax, UWORD bx, UWORD cx, UWORD es) {
  if (!VOR_realmode_segment) return false;
  // Offsets follow the DPMI real-mode call structure: EBX at 16, ECX at 24, EAX at 28, flags at 32
  // and ES at 34. The rest is zeroed so no stale register values reach real mode.
  UBYTE* c = pc::memPtr(ULONG(VOR_realmode_segment) * 16, 50);
  if (!c) return false;  // a segment outside conventional memory
  std::memset(c, 0, 50);
  auto put = [&](int at, ULONG v) { std::memcpy(c + at, &v, 4); };
  put(16, bx);
  put(24, cx);
  put(28, ax);
  c[34] = UBYTE(es);
  c[35] = UBYTE(es >> 8);
  pc::Regs r;
  // DPMI 0300h simulates real-mode interrupt 2Fh from the structure. Carry here means the call
  // itself failed, not the MSCDEX function.
  r.eax = 0x0300;
  r.ebx = 0x2F;
  r.edi = ULONG(VOR_realmode_segment) * 16;
  pc::int386(0x31, r);
  if (r.carry) return false;
  out = pc::Regs{};
  std::memcpy(&out.ebx, c + 16, 4);
  std::memcpy(&out.ecx, c + 24, 4);
  std::memcpy(&out.eax, c + 28, 4);
  // Bit 0 of the real-mode flags is the carry that the MSCDEX function returned.
  out.carry = (c[32] & 1) != 0;
  return true;
}

// Sends a device request of `length` bytes prepared in the request block; its status word.
UWORD request(UBYTE drive, UBYTE* req) {
  pc::Regs r;
  // MSCDEX 1510h hands the request at ES:0 to drive CX. When the call cannot be made, the answer
  // is a general failure: error code 12 with bit 15 set.
  if (!mscdex(r, 0x1510, 0, drive, requestSegment)) return 0x8000 | 0x0C;
  // The driver writes its status into bytes 3 and 4 of the request; bit 15 flags an error, whose
  // code sits in the low byte.
  return UWORD(req[3] | req[4] << 8);
}

// The status of a request made with no request block taken (before start-up or after release):
// an error, with nothing written at conventional address 0.
constexpr UWORD kNoDrive = 0x8000 | 0x0C;

// 32 and 4096 bytes match the 2 and 256 paragraphs that cd_init_drive takes.
UBYTE* requestBlock() { return pc::memPtr(ULONG(requestSegment) * 16, 32); }
UBYTE* controlBlock() { return pc::memPtr(ULONG(controlSegment) * 16, 4096); }

UWORD ioctl(UBYTE drive, UBYTE command, UBYTE* cb, UWORD length, UWORD segment) {
  // Before the request blocks are taken (or after they were released) there is no drive to ask:
  // the answer is an error, and nothing is written at conventional address 0.
  if (requestSegment == 0 || segment == 0) return 0x8000 | 0x0C;
  UBYTE* req = requestBlock();
  if (!req) return kNoDrive;
  std::memset(req, 0, 32);
  // A 26-byte IOCTL request: command code at byte 2, transfer address at 14 with offset 0 and the
  // given segment, and byte count at 18.
  req[0] = 26;
  req[2] = command;
  req[16] = UBYTE(segment);
  req[17] = UBYTE(segment >> 8);
  req[18] = UBYTE(length);
  req[19] = UBYTE(length >> 8);
  (void)cb;
  return request(drive, req);
}

UWORD info(UBYTE drive, UBYTE code, UBYTE* answer, UWORD length, UBYTE arg = 0) {
  if (controlSegment == 0) {
    // The answer is zeroed whenever no request is made, so callers read zeros instead of old
    // bytes.
    if (answer) std::memset(answer, 0, length);
    return 0x8000 | 0x0C;
  }
  UBYTE* cb = controlBlock();
  // 4096 bytes is the size of the control block.
  if (!cb || length > 4096) {
    if (answer) std::memset(answer, 0, length);
    return kNoDrive;
  }
  std::memset(cb, 0, length);
  // Byte 0 is the control code and byte 1 its argument, which is the track number for code 11.
  cb[0] = code;
  cb[1] = arg;
  UWORD st = ioctl(drive, 3, cb, length, controlSegment);
  // The answer is copied even when the status flags an error.
  if (answer) std::memcpy(answer, cb, length);
  return st;
}

ULONG rd32(const UBYTE* p) { return ULONG(p[0]) | ULONG(p[1]) << 8 | ULONG(p[2]) << 16 | ULONG(p[3]) << 24; }

}  // namespace

BBOOL VOR_init_realmode_mem() {
  // Taken once; later calls keep the first block.
  if (VOR_realmode_segment) return 1;
  // The block holds the real-mode call structure only; a small one leaves the conventional
  // memory that the program's allocator keeps free to the request blocks.
  pc::Regs r;
  r.eax = 0x0100;
  // 16 paragraphs are 256 bytes, of which mscdex uses the first 50.
  r.ebx = 16;
  pc::int386(0x31, r);
  if (r.carry) return 0;
  // DPMI 0100h returns the block's real-mode segment in AX and its selector in DX.
  VOR_realmode_segment = r.ax();
  VOR_realmode_selector = r.dx();
  return 1;
}

UWORD VOR_alloc_dos_mem(UWORD paragraphs) {
  pc::Regs r;
  r.eax = 0x0100;
  r.ebx = paragraphs;
  pc::int386(0x31, r);
  if (r.carry) return 0;
  for (auto& b : dosBlocks)
    if (!b.segment) {
      b = DosBlock{r.ax(), r.dx()};
      return r.ax();
    }
  // With all eight slots in use, the block is given back at once and 0 is returned, just as for a
  // failed allocation.
  pc::Regs f;
  f.eax = 0x0101;
  f.edx = r.dx();
  pc::int386(0x31, f);
  return 0;
}

BBOOL VOR_free_dos_mem(UWORD segment) {
  for (auto& b : dosBlocks)
    if (b.segment && b.segment == segment) {
      pc::Regs r;
      r.eax = 0x0101;
      r.edx = b.selector;
      pc::int386(0x31, r);
      b = DosBlock{0, 0};
      // The slot is cleared even when DPMI reports a failure.
      return r.carry ? 0 : 1;
    }
  return 0;
}

BBOOL cd_check() {
  pc::Regs r;
  if (!mscdex(r, 0x1500, 0, 0, 0)) return 0;
  // MSCDEX 1500h: BX is the number of CD drives and CX the first one's drive number (0 for A), the
  // drive that later requests go to.
  cd_total = UBYTE(r.ebx);
  cd_first = UBYTE(r.ecx);
  return cd_total != 0;
}

UWORD mscdex_version() {
  pc::Regs r;
  // The version comes from BX; 0 when the call could not be made.
  return mscdex(r, 0x150C, 0, 0, 0) ? UWORD(r.ebx) : 0;
}

BBOOL cd_init() {
  if (!cd_init_drive(true)) return 0;
  cd_getqchannelinfo(cd_first);
  return 1;
}

BBOOL cd_init_drive(bool volumeBlock) {
  // The request block takes 2 paragraphs (32 bytes) and the control block 256 (4096 bytes).
  if (!VOR_init_realmode_mem() || !(requestSegment = VOR_alloc_dos_mem(2)) ||
      !(controlSegment = VOR_alloc_dos_mem(256))) {
    SoundProgress("cannot allocate low memory\n");
    return 0;
  }
  if (!cd_check()) {
    SoundProgress("no cd drive or mscdex not installed\n");
    return 0;
  }
  mscdex_version();
  int tries = 0;
  UWORD st;
  // Up to four tries at the disc information. Each failure prints its error text and is followed
  // by a 100-tick wait, and the fourth failure gives up.
  while ((st = cd_getaudiodiscinfo(cd_first)) & 0x8000) {
    SoundProgress("cd error--%s\n", cd_errors[st & 15]);
    pc::waitTicks(100);
    if (++tries == 4) return 0;
  }
  if (volumeBlock && !(volumeSegment = VOR_alloc_dos_mem(1))) {
    SoundProgress("could not allocate low memory for cd\n");
    return 0;
  }
  SoundProgress("cd ok\n");
  // In the disc answer, byte 1 is the lowest track, byte 2 the highest, and bytes 3 to 6 the
  // lead-out in Red Book form.
  cd_lowest_track = AudioDiscInfo[1];
  cd_highest_track = AudioDiscInfo[2];
  // The drive's answers are checked against the 1-99 track tables.
  if (cd_lowest_track < 1 || cd_highest_track > 99 || cd_lowest_track > cd_highest_track) {
    cd_lowest_track = cd_highest_track = 0;
    SoundProgress("no da tracks to play\n");
    return 0;
  }
  // rd32 puts frames in the low byte, seconds above them and minutes above those: 02:30:10 gives 2
  // × 4500 + 30 × 75 + 10 = 11260.
  const ULONG leadOut = mmssff_to_sector(rd32(AudioDiscInfo + 3));
  bool anyAudio = false;
  for (UBYTE t = cd_lowest_track; t <= cd_highest_track; ++t) {
    cd_getaudiotrackinfo(cd_first, t);
    // Bit 6 of the track's control byte marks a data track; bytes 2 to 5 of the answer hold the
    // track's start.
    is_da_track[t] = (AudioTrackInfo[6] & 0x40) ? 0 : 1;
    track_start_sector[t] = mmssff_to_sector(rd32(AudioTrackInfo + 2));
    anyAudio = anyAudio || is_da_track[t];
  }
  if (!anyAudio) {
    SoundProgress("no da tracks to play\n");
    return 0;
  }
  const ULONG first = track_start_sector[cd_lowest_track];
  for (UBYTE t = cd_lowest_track; t <= cd_highest_track; ++t) {
    ULONG start = track_start_sector[t];
    // Each length runs to the next track's start, and the last track's runs to the lead-out.
    ULONG next = t < cd_highest_track ? track_start_sector[t + 1] : leadOut;
    // A next start or lead-out before the start gives no playable length.
    track_lengths[t] = next > start ? next - start : 0;
  }
  for (UBYTE t = cd_lowest_track; t <= cd_highest_track; ++t)
    track_start_sector[t] = track_start_sector[t] >= first ? track_start_sector[t] - first : 0;
  return 1;
}

void FreeCDAudio() {
  if (CD_Audio_Playing) cd_stop(cd_first);
  // Each segment is zeroed after its block goes, so later requests take their no-block path.
  for (UWORD* s : {&volumeSegment, &requestSegment, &controlSegment}) {
    if (*s) VOR_free_dos_mem(*s);
    *s = 0;
  }
}

UWORD cd_play(UBYTE drive, ULONG start, ULONG count) {
  if (requestSegment == 0) return kNoDrive;
  UBYTE* req = requestBlock();
  if (!req) return kNoDrive;
  std::memset(req, 0, 32);
  // A 22-byte play request: command 132, addressing mode 0 (HSG) at byte 13, start sector at 14
  // and sector count at 18.
  req[0] = 22;
  req[2] = 132;
  std::memcpy(req + 14, &start, 4);
  std::memcpy(req + 18, &count, 4);
  UWORD st = request(drive, req);
  CD_Audio_Playing = 1;
  if (st & 1) SoundProgress("cd error--\n");
  return st;
}

namespace {
UWORD simple(UBYTE drive, UBYTE command) {
  if (requestSegment == 0) return kNoDrive;
  UBYTE* req = requestBlock();
  if (!req) return kNoDrive;
  std::memset(req, 0, 32);
  // A 13-byte request carries only its command: 133 stops and 136 resumes.
  req[0] = 13;
  req[2] = command;
  return request(drive, req);
}
}  // namespace

UWORD cd_stop(UBYTE drive) {
  CD_Audio_Playing = 0;
  return simple(drive, 133);
}
UWORD cd_resume(UBYTE drive) {
  CD_Audio_Playing = 1;
  return simple(drive, 136);
}
UWORD cd_seek(UBYTE drive, ULONG sector) {
  if (requestSegment == 0) return kNoDrive;
  UBYTE* req = requestBlock();
  if (!req) return kNoDrive;
  std::memset(req, 0, 32);
  // A 24-byte seek request, command 131, with the target sector at byte 20.
  req[0] = 24;
  req[2] = 131;
  std::memcpy(req + 20, &sector, 4);
  return request(drive, req);
}

// Information requests by IOCTL input control code; the ones given no answer buffer leave their
// answer only in the control block.
UWORD cd_getdevicestatus(UBYTE drive) { return info(drive, 6, nullptr, 5); }
UWORD cd_getaudiodiscinfo(UBYTE drive) { return info(drive, 10, AudioDiscInfo, 7); }
UWORD cd_getaudiotrackinfo(UBYTE drive, UBYTE track) { return info(drive, 11, AudioTrackInfo, 7, track); }
UWORD cd_getqchannelinfo(UBYTE drive) { return info(drive, 12, nullptr, 11); }
UWORD cd_getaudiostatusinfo(UBYTE drive) { return info(drive, 15, nullptr, 11); }
UWORD cd_getheadlocationinfo(UBYTE drive) {
  // Byte 1 is the addressing mode, sent as 0 (HSG) by info; bytes 2 to 5 are the head's sector.
  UBYTE a[6];
  UWORD st = info(drive, 1, a, 6);
  HeadLocation = ULONG(rd32(a + 2));
  return st;
}

void SetCDAudioVolume(UBYTE raw) {
  if (!volumeSegment) return;
  UBYTE* cb = pc::memPtr(ULONG(volumeSegment) * 16, 16);
  if (!cb) return;
  // Audio channel control: channels 0 and 1 at raw, and channels 2 and 3 set to 0.
  const UBYTE block[9] = {3, 0, raw, 1, raw, 2, 0, 3, 0};
  std::memcpy(cb, block, 9);
  UWORD st = ioctl(cd_first, 12, cb, 9, volumeSegment);
  if (st & 1) SoundProgress("cd error--%d\n", st);
}

UBYTE GetCDAudioVolume() {
  UBYTE a[9];
  UWORD st = info(cd_first, 4, a, 9);
  if (st & 1) SoundProgress("cd error--%d\n", st);
  // The mean of channels 0 and 1, halved, which undoes SetCDVolume's doubling: both at 200 give
  // (200 + 200) >> 2 = 100.
  return UBYTE((a[2] + a[4]) >> 2);
}

UWORD cd_audio_channels(UBYTE drive, bool set, UBYTE volumes[4]) {
  // The call takes a block of its own, so it works without the game's volume block.
  UWORD segment = VOR_alloc_dos_mem(1);
  if (!segment) return kNoDrive;
  UBYTE* cb = pc::memPtr(ULONG(segment) * 16, 16);
  if (!cb) {
    VOR_free_dos_mem(segment);
    return kNoDrive;
  }
  std::memset(cb, 0, 16);
  cb[0] = set ? 3 : 4;
  // Byte pairs from byte 1: the channel number, then the volume, for channels 0 to 3.
  for (int c = 0; c < 4; ++c) {
    cb[1 + 2 * c] = UBYTE(c);
    if (set) cb[2 + 2 * c] = volumes[c];
  }
  UWORD st = ioctl(drive, set ? 12 : 3, cb, 9, segment);
  // The answer is taken before the block goes back.
  if (!set)
    for (int c = 0; c < 4; ++c) volumes[c] = (st & 0x8000) ? 0 : cb[2 + 2 * c];
  VOR_free_dos_mem(segment);
  return st;
}

// Tracks above 99 give 0.
ULONG GetCDTrackStartSector(UBYTE track) { return track < 100 ? track_start_sector[track] : 0; }
ULONG GetCDTrackLength(UBYTE track) { return track < 100 ? track_lengths[track] : 0; }
UBYTE is_daudio_track(UBYTE track) { return track < 100 ? is_da_track[track] : 0; }
UBYTE GetCDTracks() { return cd_highest_track; }
UBYTE GetCDFirst() { return cd_first; }
// Minutes come from bits 16 to 23, seconds from bits 8 to 15 and frames from bits 0 to 7, at 75
// frames a second.
ULONG mmssff_to_sector(ULONG rb) { return ((rb >> 16) & 0xFF) * 4500 + ((rb >> 8) & 0xFF) * 75 + (rb & 0xFF); }

// Forgets the state without freeing anything: blocks still taken are not given back.
void ResetCDDevice() {
  cd_total = cd_first = cd_lowest_track = cd_highest_track = 0;
  std::memset(track_start_sector, 0, sizeof track_start_sector);
  std::memset(track_lengths, 0, sizeof track_lengths);
  std::memset(is_da_track, 0, sizeof is_da_track);
  CD_Audio_Playing = 0;
  VOR_realmode_segment = VOR_realmode_selector = 0;
  requestSegment = controlSegment = volumeSegment = 0;
  for (auto& b : dosBlocks) b = DosBlock{0, 0};
}

// ---- The interactive CD tool's operations (neither program calls them) -------------------------

void cd_start_da_play() {
  // The t test ends the loop at once when no track table was built (lowest track 0).
  for (UBYTE t = cd_lowest_track; t && t <= cd_highest_track; ++t)
    if (is_da_track[t]) {
      cd_play(cd_first, track_start_sector[t], track_lengths[t]);
      return;
    }
}

void start_cd_track(UBYTE track) {
  // Stopping comes first, so an invalid or data track leaves the drive silent.
  cd_stop(cd_first);
  if (track >= cd_lowest_track && track <= cd_highest_track && track && is_da_track[track])
    cd_play(cd_first, track_start_sector[track], track_lengths[track]);
}

void report_cd_head_location() {
  UBYTE q[11];
  info(cd_first, 12, q, 11);
  CBYTE line[64];
  // Bytes 4 to 6 of the Q-channel answer are printed as minutes, seconds and frames.
  std::snprintf(line, sizeof line, "\rCD Head at %02dm:%02ds:%02df, enter option: $", q[4], q[5], q[6]);
  // Printed through the DOS print-string service, which stops at the dollar sign.
  std::fputs(std::string(line, std::strchr(line, '$') - line).c_str(), stdout);
  std::fflush(stdout);
}

SLONG time_diff(DosTimeOfDay a, DosTimeOfDay b) {
  auto d = [](int x, int y) { return x > y ? x - y : y - x; };
  // An hour counts 360000 hundredths, a minute 6000 and a second 100.
  return SLONG(d(a.hour, b.hour) * 360000 + d(a.minute, b.minute) * 6000 + d(a.second, b.second) * 100 +
               d(a.hsecond, b.hsecond));
}

void list_cd_tracks() {}
void usage() {}
