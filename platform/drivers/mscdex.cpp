// The virtual CD-ROM extensions (interrupt 2Fh, AH = 15h): the CD drive's folder is a disc whose
// track 1 is the data and whose audio tracks are the files "track02.*", "track03.*", ... of
// its root. Device requests in conventional memory give the track table, play, stop, resume,
// the Q channel, the audio status and the channel volumes; playing time follows the virtual
// clock, and the audio is mixed by the audio kit.
#include "platform/drivers/mscdex.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/dos/files.h"
#include "platform/drivers/ail.h"
#include "platform/drivers/cdtrack.h"
#include "platform/host/host.h"
#include "platform/interrupts.h"
#include "platform/memory.h"
#include "platform/pc.h"

namespace pc::cd {
namespace {

constexpr int64_t kLeadIn = 150;         // the first track starts at 00:02:00
constexpr int64_t kDataFrames = 75 * 15;  // the data track's length
constexpr uint16_t kDone = 0x0100, kBusy = 0x0200, kError = 0x8000;

struct Track {
  bool audio = false;
  int64_t start = 0;   // Red Book address in frames
  int64_t frames = 0;
  std::string path;
};

struct Disc {
  bool scanned = false;
  std::string root;
  std::vector<Track> tracks;  // index 0 is track 1
  int64_t leadOut = 0;
  // Play state: sectors are HSG (frames - 150).
  bool playing = false, paused = false;
  int64_t startSector = 0, endSector = 0, playFromUs = 0, pausedAt = 0;
  uint8_t volume[4] = {255, 255, 0, 0};
  std::map<size_t, std::shared_ptr<std::vector<int16_t>>> decoded;
};
Disc g_disc;

int64_t nowUs() {
  Host* h = currentHost();
  return h ? h->currentTicks() * 10000 : 0;
}

uint32_t redBook(int64_t f) { return uint32_t(f % 75) | uint32_t((f / 75) % 60) << 8 | uint32_t(f / 4500) << 16; }

void scan() {
  const int drive = pc::settings().cdDrive;
  std::string root = pc::dos::isMounted(drive) ? pc::dos::hostRoot(drive) : "";
  if (g_disc.scanned && root == g_disc.root) return;
  g_disc = Disc{};
  g_disc.scanned = true;
  g_disc.root = root;
  if (root.empty()) return;
  std::map<int, std::string> found;
  if (DIR* d = opendir(root.c_str())) {
    while (dirent* e = readdir(d)) {
      const char* n = e->d_name;
      if (strncasecmp(n, "track", 5) != 0 || !std::isdigit(static_cast<unsigned char>(n[5])) ||
          !std::isdigit(static_cast<unsigned char>(n[6])) || n[7] != '.')
        continue;
      int number = (n[5] - '0') * 10 + (n[6] - '0');
      if (number >= 2 && number <= 99) found[number] = root + "/" + n;
    }
    closedir(d);
  }
  Track data;
  data.start = kLeadIn;
  data.frames = kDataFrames;
  g_disc.tracks.push_back(data);
  int64_t at = kLeadIn + kDataFrames;
  for (int number = 2; number <= 99 && found.count(number); ++number) {
    int64_t frames = trackFrames(found[number]);
    if (frames <= 0) break;
    Track t;
    t.audio = true;
    t.start = at;
    t.frames = frames;
    t.path = found[number];
    g_disc.tracks.push_back(t);
    at += frames;
  }
  g_disc.leadOut = at;
}

int64_t currentSector() {
  if (!g_disc.playing) return g_disc.paused ? g_disc.pausedAt : g_disc.startSector;
  int64_t s = g_disc.startSector + (nowUs() - g_disc.playFromUs) * 75 / 1000000;
  if (s >= g_disc.endSector) {
    g_disc.playing = false;
    s = g_disc.endSector;
  }
  return s;
}

void updateAudio() {
  audio::cdVolume(g_disc.volume[0], g_disc.volume[1]);
}

// The decoded sound of audio track i (index into the disc's tracks), decoded at its first play.
std::shared_ptr<std::vector<int16_t>> decoded(size_t i) {
  auto& pcm = g_disc.decoded[i];
  if (!pcm) {
    pcm = std::make_shared<std::vector<int16_t>>();
    if (!decodeTrack(g_disc.tracks[i].path, *pcm)) pcm->clear();
  }
  return pcm;
}

// Starts the audio at an HSG sector of an audio track and plays up to the end sector, running on
// through the audio tracks that follow as a drive does; it stops before a data track.
bool startAt(int64_t sector, int64_t end) {
  const int64_t frame = sector + kLeadIn, endFrame = end + kLeadIn;
  for (size_t i = 0; i < g_disc.tracks.size(); ++i) {
    const Track& t = g_disc.tracks[i];
    if (frame < t.start || frame >= t.start + t.frames) continue;
    if (!t.audio) return false;
    size_t last = i;
    while (last + 1 < g_disc.tracks.size() && g_disc.tracks[last + 1].audio &&
           g_disc.tracks[last + 1].start < endFrame)
      ++last;
    const int64_t stopFrame = std::min<int64_t>(endFrame, g_disc.tracks[last].start + g_disc.tracks[last].frames);
    g_disc.startSector = sector;
    g_disc.endSector = stopFrame - kLeadIn;
    g_disc.playFromUs = nowUs();
    g_disc.playing = true;
    g_disc.paused = false;
    audio::cdPlay(decoded(i), (frame - t.start) * 588, (std::min(stopFrame, t.start + t.frames) - t.start) * 588);
    for (size_t n = i + 1; n <= last; ++n) {
      const Track& u = g_disc.tracks[n];
      audio::cdQueue(decoded(n), (std::min(stopFrame, u.start + u.frames) - u.start) * 588);
    }
    updateAudio();
    return true;
  }
  return false;
}

void stop() {
  if (g_disc.playing) {
    g_disc.pausedAt = currentSector();
    g_disc.paused = g_disc.playing;
  } else {
    g_disc.paused = false;  // a second stop forgets the paused place
  }
  g_disc.playing = false;
  audio::cdStop();
}

uint16_t ioctlInput(uint8_t* cb, uint32_t room) {
  if (room < 1) return kError | 0x0C;
  switch (cb[0]) {
    case 1: {  // head location
      if (room < 6) break;
      uint32_t s = uint32_t(currentSector());
      cb[1] = 0;
      std::memcpy(cb + 2, &s, 4);
      return kDone;
    }
    case 4:  // audio channel info
      if (room < 9) break;
      for (int c = 0; c < 4; ++c) {
        cb[1 + 2 * c] = uint8_t(c);
        cb[2 + 2 * c] = g_disc.volume[c];
      }
      return kDone;
    case 6: {  // device status: door closed, reads audio, plays audio
      if (room < 5) break;
      uint32_t st = 0x00000310u;
      std::memcpy(cb + 1, &st, 4);
      return kDone;
    }
    case 10: {  // audio disc info
      if (room < 7) break;
      uint32_t lead = redBook(g_disc.leadOut);
      cb[1] = 1;
      cb[2] = uint8_t(g_disc.tracks.size());
      std::memcpy(cb + 3, &lead, 4);
      return kDone;
    }
    case 11: {  // audio track info
      if (room < 7) break;
      size_t n = cb[1];
      if (n < 1 || n > g_disc.tracks.size()) return kError | kDone | 0x08;  // sector not found
      const Track& t = g_disc.tracks[n - 1];
      uint32_t a = redBook(t.start);
      std::memcpy(cb + 2, &a, 4);
      cb[6] = t.audio ? 0x01 : 0x41;
      return kDone;
    }
    case 12: {  // Q channel
      if (room < 11) break;
      int64_t frame = currentSector() + kLeadIn;
      size_t n = 1;
      for (size_t i = 0; i < g_disc.tracks.size(); ++i)
        if (frame >= g_disc.tracks[i].start) n = i + 1;
      int64_t rel = frame - g_disc.tracks[n - 1].start;
      uint8_t q[11] = {0, 0x01, uint8_t(n), 1, uint8_t(rel / 4500), uint8_t(rel / 75 % 60), uint8_t(rel % 75), 0,
                       uint8_t(frame / 4500), uint8_t(frame / 75 % 60), uint8_t(frame % 75)};
      std::memcpy(cb + 1, q + 1, 10);
      return kDone;
    }
    case 15: {  // audio status
      if (room < 11) break;
      uint16_t st = g_disc.paused ? 1 : 0;
      uint32_t s = uint32_t(g_disc.startSector), e = uint32_t(g_disc.endSector);
      std::memcpy(cb + 1, &st, 2);
      std::memcpy(cb + 3, &s, 4);
      std::memcpy(cb + 7, &e, 4);
      return kDone;
    }
    default:
      return kError | kDone | 0x03;  // unknown command
  }
  return kError | kDone | 0x05;  // bad request structure length
}

void deviceRequest(uint32_t linear) {
  uint8_t* h = memPtr(linear, 24);
  if (!h) return;
  uint16_t status = kDone;
  auto far = [&](int at) { return uint32_t(h[at + 2] | h[at + 3] << 8) * 16u + uint32_t(h[at] | h[at + 1] << 8); };
  auto rd32 = [&](int at) { return int64_t(uint32_t(h[at]) | uint32_t(h[at + 1]) << 8 | uint32_t(h[at + 2]) << 16 |
                                           uint32_t(h[at + 3]) << 24); };
  switch (h[2]) {
    case 3: {  // IOCTL input
      uint32_t count = uint32_t(h[18] | h[19] << 8);
      uint8_t* cb = memValid(far(14), std::max(1u, count)) ? memPtr(far(14), std::max(1u, count)) : nullptr;
      status = cb ? ioctlInput(cb, count) : uint16_t(kError | kDone | 0x0C);
      break;
    }
    case 12: {  // IOCTL output: audio channel control
      uint32_t count = uint32_t(h[18] | h[19] << 8);
      uint8_t* cb = count >= 9 && memValid(far(14), count) ? memPtr(far(14), count) : nullptr;
      if (cb && cb[0] == 3) {
        for (int c = 0; c < 4; ++c) g_disc.volume[c] = cb[2 + 2 * c];
        updateAudio();
      } else {
        status = kError | kDone | 0x03;
      }
      break;
    }
    case 131:  // seek
      stop();
      g_disc.paused = false;
      g_disc.startSector = rd32(20);
      break;
    case 132: {  // play audio (HSG)
      stop();
      int64_t s = rd32(14), n = rd32(18);
      if (h[13] != 0 || n <= 0 || !startAt(s, s + n)) status = kError | kDone | 0x08;
      break;
    }
    case 133:  // stop audio
      stop();
      break;
    case 136:  // resume audio
      if (g_disc.paused) {
        int64_t from = g_disc.pausedAt, end = g_disc.endSector;
        startAt(from, end);
      } else {
        status = kError | kDone | 0x0C;
      }
      break;
    default:
      status = kError | kDone | 0x03;
  }
  if (h[2] == 3 || h[2] == 12 || h[2] == 131 || h[2] == 132 || h[2] == 133 || h[2] == 136)
    if (currentSector() < g_disc.endSector && g_disc.playing) status |= kBusy;
  h[3] = uint8_t(status);
  h[4] = uint8_t(status >> 8);
}

void service(Regs& r) {
  if (r.ah() != 0x15) {
    r.carry = true;
    return;
  }
  scan();
  const int drive = pc::settings().cdDrive;
  const bool have = !g_disc.root.empty();
  switch (r.al()) {
    case 0x00:
      r.setBx(have ? 1 : 0);
      r.setCx(uint16_t(have ? drive - 1 : 0));
      break;
    case 0x0C:
      r.setBx(0x0215);
      break;
    case 0x10:
      if (!have || r.cx() != drive - 1) {
        r.carry = true;
        r.setAx(0x000F);  // invalid drive
        break;
      }
      deviceRequest(uint32_t(r.es) * 16u + r.bx());
      break;
    default:
      r.carry = true;
  }
}

}  // namespace

void reset() {
  g_disc = Disc{};
  registerService(0x2F, service);
}

}  // namespace pc::cd
