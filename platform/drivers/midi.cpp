// The audio kit's MIDI half: MIDI drivers, XMIDI sequences and their player, rendered by the
// synthesiser module into the kit's mix. Sequences advance with the mixed frames (120 XMIDI
// ticks a second), so what they play is heard at the virtual time it belongs to.
#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/files.h"
#include "platform/drivers/ail.h"
#include "platform/drivers/ail_kit.h"
#include "platform/pc.h"
#include "platform/synth/synth.h"

namespace {

// One channel message at a tick; note-offs are made from the XMIDI note durations.
struct MidiEvent {
  // The tick counts XMIDI ticks from the start of the sequence. The low nibble of `status` is the
  // channel.
  int64_t tick;
  uint8_t status, data1, data2;
};

}  // namespace

// `status` moves between SEQ_DONE, SEQ_PLAYING and SEQ_STOPPED. `events` is sorted by tick. A
// `loopCount` of 0 loops without end, and `loopsLeft` counts down the passes still to play.
struct AILSequence {
  HMDIDRIVER driver = nullptr;
  uint32_t status = SEQ_DONE;
  std::vector<MidiEvent> events;
  int64_t lengthTicks = 0;
  size_t next = 0;      // the next event to send
  int64_t frame = 0;    // frames played since the start of the current pass
  int32_t loopCount = 1, loopsLeft = 1;
};

// Only one driver exists at a time, held by `g_midi`, and it owns its sequences. `gmFont` and
// `bankFont` are font handles from the synthesiser; -1 means none is loaded.
struct AILMdiDriver {
  AIL_INI choice;
  int32_t type = MDI_GENERAL_MIDI;
  int32_t masterVolume = 127;
  pc::synth::Synth* synth = nullptr;
  int32_t gmFont = -1, bankFont = -1;
  std::vector<std::unique_ptr<AILSequence>> sequences;
};

namespace {

constexpr int64_t kTicksPerSecond = 120;
// Caps the events one sequence may hold; parsing fails once the list grows past this.
constexpr size_t kMaxEvents = 1 << 20;

// `ahead` holds interleaved stereo samples, two per frame. `block` is scratch space reused by each
// render step.
struct Midi {
  std::unique_ptr<AILMdiDriver> driver;
  std::vector<int16_t> ahead;  // rendered music frames not yet mixed
  std::vector<int16_t> block;
  std::string gtlPrefix;
};
Midi g_midi;

// The module is looked up once. `tried` means a failed load is not retried and its message is
// printed only once. A module without the entry symbol also leaves the API null.
const pc::synth::Api* synthApi() {
  static const pc::synth::Api* api = nullptr;
  static bool tried = false;
  if (tried) return api;
  tried = true;
  void* module = pc::openModule("soltarix_synth.so", pc::builtSynthModule);
  if (!module) {
    std::fprintf(stderr, "virtual PC: soltarix_synth.so could not be opened: MIDI music is silent\n");
    return nullptr;
  }
  using Entry = const pc::synth::Api* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(module, "soltarix_synth_api"));
  api = entry ? entry() : nullptr;
  return api;
}

// The machine's General MIDI sound font: SOLTARIX_SOUNDFONT, else the one Debian installs.
std::string generalMidiFont() {
  if (const char* f = std::getenv("SOLTARIX_SOUNDFONT"); f && *f) return f;
  return "/usr/share/sounds/sf2/FluidR3_GM.sf2";
}

// Each sequence call checks its handle against the installed driver's list, so a released handle,
// or one from a driver since uninstalled, is ignored.
bool ownSequence(HSEQUENCE s) {
  if (!s || !g_midi.driver) return false;
  for (auto& p : g_midi.driver->sequences)
    if (p.get() == s) return true;
  return false;
}

void send(uint8_t status, uint8_t d1, uint8_t d2) {
  const pc::synth::Api* api = synthApi();
  if (api && g_midi.driver && g_midi.driver->synth) api->message(g_midi.driver->synth, status, d1, d2);
}

// Every note of every channel stops at once (no release), and the controllers are reset. (A
// notes-off after the sound-off would put the cut voices back into their release.)
void silence() {
  for (uint8_t ch = 0; ch < 16; ++ch) {
    send(uint8_t(0xB0 | ch), 120, 0);
    send(uint8_t(0xB0 | ch), 121, 0);
  }
}

// ---- XMIDI ---------------------------------------------------------------------------------

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// An IFF chunk: its id and its body within the image.
struct Chunk {
  const uint8_t* id;
  const uint8_t* body;
  uint32_t size;
};

// Fails when fewer than 8 header bytes remain or when the declared size overruns the image. `next`
// skips the pad byte of an odd size; for example, size 5 at offset 0 gives next = 14.
bool chunkAt(const uint8_t* d, uint32_t n, uint32_t at, Chunk& c, uint32_t& next) {
  if (at > n || n - at < 8) return false;
  c.id = d + at;
  c.size = be32(d + at + 4);
  if (c.size > n - at - 8) return false;
  c.body = d + at + 8;
  next = at + 8 + c.size + (c.size & 1);
  return true;
}

bool isId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Reads at most four bytes of 7 bits each, continuing while the high bit is set. For example, 81
// 00 gives 128. Running off the end or needing a fifth byte fails.
bool readVlq(const uint8_t*& p, const uint8_t* end, uint32_t& v) {
  v = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    uint8_t b = *p++;
    v = v << 7 | (b & 0x7F);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// The events of an EVNT chunk: delays are runs of bytes below 80h added up; a note-on carries
// its duration; there is no running status.
bool parseEvents(const uint8_t* p, uint32_t n, std::vector<MidiEvent>& out, int64_t& length) {
  const uint8_t* end = p + n;
  int64_t tick = 0;
  length = 0;
  while (p < end) {
    // Consecutive delay bytes add up; for example, 7F 7F 02 advances the tick by 256.
    if (*p < 0x80) {
      while (p < end && *p < 0x80) tick += *p++;
      continue;
    }
    const uint8_t status = *p++;
    if (status < 0xF0) {
      // Only the C0h and D0h statuses (program change and channel pressure) carry one data byte;
      // all other channel messages carry two.
      const int count = (status & 0xE0) == 0xC0 ? 1 : 2;
      if (end - p < count) return false;
      const uint8_t d1 = p[0], d2 = count == 2 ? p[1] : 0;
      if (d1 >= 0x80 || d2 >= 0x80) return false;
      p += count;
      if ((status & 0xF0) == 0x90) {
        uint32_t duration;
        if (!readVlq(p, end, duration)) return false;
        // A note-on with velocity 0 is dropped together with its duration.
        if (d2 == 0) continue;
        out.push_back({tick, status, d1, d2});
        // The matching note-off is made on the same channel and key at the note's end.
        out.push_back({tick + duration, uint8_t(0x80 | (status & 15)), d1, 0});
        length = std::max(length, tick + int64_t(duration));
      } else {
        out.push_back({tick, status, d1, d2});
      }
      if (out.size() > kMaxEvents) return false;
    } else if (status == 0xFF) {
      if (p >= end) return false;
      const uint8_t type = *p++;
      uint32_t size;
      if (!readVlq(p, end, size) || size > uint32_t(end - p)) return false;
      p += size;
      // Parsing stops at the end-of-track meta event; bytes after it are ignored.
      if (type == 0x2F) break;  // end of the sequence
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t size;
      if (!readVlq(p, end, size) || size > uint32_t(end - p)) return false;
      p += size;
    } else {
      // Any other system status fails the whole parse.
      return false;
    }
    length = std::max(length, tick);
  }
  // The length is the later of the last note-off and the last delay.
  length = std::max(length, tick);
  // Note-offs go before note-ons of the same tick, so a repeated key sounds again.
  std::stable_sort(out.begin(), out.end(), [](const MidiEvent& a, const MidiEvent& b) {
    if (a.tick != b.tick) return a.tick < b.tick;
    return (a.status & 0xF0) == 0x80 && (b.status & 0xF0) != 0x80;
  });
  return true;
}

// The EVNT chunk of a "FORM XMID".
bool sequenceEvents(const Chunk& form, std::vector<MidiEvent>& out, int64_t& length) {
  // The FORM body begins with its type, so the chunks are searched from offset 4, and the first
  // EVNT chunk is the one parsed.
  if (form.size < 4 || !isId(form.body, "XMID")) return false;
  const uint8_t* d = form.body;
  uint32_t at = 4, next;
  Chunk c;
  while (chunkAt(d, form.size, at, c, next)) {
    if (isId(c.id, "EVNT")) return parseEvents(c.body, c.size, out, length);
    at = next;
  }
  return false;
}

// A lone FORM XMID holds only sequence 0. A FORM XDIR must be followed by CAT XMID, whose FORMs
// are sequences 0, 1, 2 … in order. Anything other than a FORM inside the CAT fails.
bool parseXmidi(const uint8_t* d, uint32_t n, int32_t number, std::vector<MidiEvent>& out, int64_t& length) {
  out.clear();
  Chunk top;
  uint32_t next;
  if (number < 0 || !chunkAt(d, n, 0, top, next) || !isId(top.id, "FORM") || top.size < 4) return false;
  if (isId(top.body, "XMID")) return number == 0 && sequenceEvents(top, out, length);
  if (!isId(top.body, "XDIR")) return false;
  Chunk cat;
  uint32_t after;
  if (!chunkAt(d, n, next, cat, after) || !isId(cat.id, "CAT ") || cat.size < 4 || !isId(cat.body, "XMID"))
    return false;
  uint32_t at = 4;
  Chunk form;
  for (int32_t i = 0; chunkAt(cat.body, cat.size, at, form, next); ++i, at = next) {
    if (!isId(form.id, "FORM")) return false;
    if (i == number) return sequenceEvents(form, out, length);
  }
  return false;
}

// ---- Playing -------------------------------------------------------------------------------

int64_t tickFrame(int64_t tick) { return tick * pc::audio::kit::rate() / kTicksPerSecond; }

// Frames until the next event of any playing sequence (or `limit`).
uint32_t framesToNextEvent(uint32_t limit) {
  // Each playing sequence is due either at its next event or, once its events are sent, at its
  // end. A sequence already late counts as 0.
  int64_t best = limit;
  for (auto& sp : g_midi.driver->sequences) {
    AILSequence& s = *sp;
    if (s.status != SEQ_PLAYING) continue;
    int64_t due = s.next < s.events.size() ? tickFrame(s.events[s.next].tick) : tickFrame(s.lengthTicks);
    best = std::min(best, std::max<int64_t>(0, due - s.frame));
  }
  return uint32_t(best);
}

// Sends the events that are due and ends or loops a sequence that has played through.
void dispatchDue() {
  for (auto& sp : g_midi.driver->sequences) {
    AILSequence& s = *sp;
    // Each pass sends the due events, then either ends the sequence or rewinds it. The guard
    // allows at most four rewinds per call, so a very short looped sequence cannot keep this loop
    // running.
    for (int guard = 0; s.status == SEQ_PLAYING && guard < 4; ++guard) {
      while (s.next < s.events.size() && tickFrame(s.events[s.next].tick) <= s.frame) {
        const MidiEvent& e = s.events[s.next++];
        send(e.status, e.data1, e.data2);
      }
      // The sequence is still mid-pass while events remain or its end frame is not reached.
      if (s.next < s.events.size() || s.frame < tickFrame(s.lengthTicks)) break;
      // A sequence without length plays once: looping it would never let time pass.
      if (s.lengthTicks == 0 || (s.loopCount != 0 && --s.loopsLeft <= 0)) {
        s.status = SEQ_DONE;
        break;
      }
      s.next = 0;
      // Subtracting the length keeps any overshoot, so repeated passes do not drift.
      s.frame -= tickFrame(s.lengthTicks);
    }
  }
}

// Splits the request at event times, so that each event reaches the synthesiser at its exact
// frame. For example, 1000 frames with an event due in 300 render as 300 frames, then 700. Each
// piece is scaled by the master volume and appended to `ahead`, and the playing sequences advance
// by its length.
void renderAhead(uint32_t frames) {
  const pc::synth::Api* api = synthApi();
  AILMdiDriver& d = *g_midi.driver;
  while (frames) {
    dispatchDue();
    // At least one frame is rendered, so time moves on even when an event is still due after the
    // guard stopped dispatching.
    uint32_t n = std::max<uint32_t>(1, framesToNextEvent(frames));
    n = std::min(n, frames);
    g_midi.block.assign(size_t(n) * 2, 0);
    if (api && d.synth) api->render(d.synth, g_midi.block.data(), n);
    // The volume scales linearly; for example, 64 gives about half amplitude.
    for (int16_t& v : g_midi.block) v = int16_t(int32_t(v) * d.masterVolume / 127);
    g_midi.ahead.insert(g_midi.ahead.end(), g_midi.block.begin(), g_midi.block.end());
    for (auto& sp : d.sequences)
      if (sp->status == SEQ_PLAYING) sp->frame += n;
    frames -= n;
  }
}

// What was rendered ahead is dropped when a sequence changes, so that the change is heard at once.
void dropAhead() {
  pc::audio::serve();
  g_midi.ahead.clear();
}

}  // namespace

namespace pc::audio::midi {
bool installed() { return g_midi.driver != nullptr; }
const int16_t* peek(uint32_t frames) {
  // Renders only the shortfall beyond what is already held. The pointer stays valid until `ahead`
  // changes again.
  const size_t have = g_midi.ahead.size() / 2;
  if (have < frames) renderAhead(uint32_t(frames - have));
  return g_midi.ahead.data();
}
void consume(uint32_t frames) {
  // Consuming more than is held simply empties the buffer.
  const size_t n = std::min<size_t>(g_midi.ahead.size(), size_t(frames) * 2);
  g_midi.ahead.erase(g_midi.ahead.begin(), g_midi.ahead.begin() + std::ptrdiff_t(n));
}
void shutdown() {
  // Goes through the uninstall, which also destroys the synthesiser and closes the output.
  if (g_midi.driver) AIL_uninstall_MDI_driver(g_midi.driver.get());
}
}  // namespace pc::audio::midi

namespace {

// The kind a driver file declares, or the kind its name implies.
int32_t driverKind(const std::string& dosPath, const char* filename) {
  // Reads the file's text, stopping once about 4096 bytes have been read (the last read may add up
  // to 511 more).
  int h = pc::dos::open(dosPath.c_str(), pc::dos::kRead);
  std::string text;
  if (h >= 0) {
    char buf[512];
    int32_t n;
    while ((n = pc::dos::read(h, buf, sizeof buf)) > 0 && text.size() < 4096) text.append(buf, size_t(n));
    pc::dos::close(h);
  }
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Trailing CR and spaces are trimmed, so DOS line endings match. The first KIND= line decides,
    // and an unknown value gives MDI_OTHER.
    if (strncasecmp(line.c_str(), "KIND=", 5) != 0) continue;
    const char* k = line.c_str() + 5;
    if (!strcasecmp(k, "GM")) return MDI_GENERAL_MIDI;
    if (!strcasecmp(k, "FM")) return MDI_FM_OPL2;
    if (!strcasecmp(k, "OPL3")) return MDI_FM_OPL3;
    return MDI_OTHER;
  }
  // Without a KIND= line, these file names are taken as FM (OPL3.MDI as OPL3, the rest as OPL2);
  // any other name counts as General MIDI.
  static const char* const kFm[] = {"ADLIB.MDI",    "ADLIBG.MDI", "OPL3.MDI",   "PAS.MDI", "PASPLUS.MDI",
                                    "SBLASTER.MDI", "SBPRO1.MDI", "SBPRO2.MDI", "ESFM.MDI"};
  for (const char* f : kFm)
    if (!strcasecmp(filename, f)) return !strcasecmp(f, "OPL3.MDI") ? MDI_FM_OPL3 : MDI_FM_OPL2;
  return MDI_GENERAL_MIDI;
}

}  // namespace

HMDIDRIVER AIL_install_MDI_driver_file(const char* filename, AIL_IO_PARMS* io) {
  std::string path;
  // A second install fails until the first driver is uninstalled. The kit must be started and the
  // file must exist in the driver directory.
  if (!pc::audio::kit::started() || g_midi.driver || !pc::audio::kit::driverFile(filename, path)) return nullptr;
  auto d = std::make_unique<AILMdiDriver>();
  std::snprintf(d->choice.driver_name, sizeof d->choice.driver_name, "%s", filename);
  if (io) d->choice.IO = *io;
  d->type = driverKind(path, filename);
  pc::audio::serve();
  g_midi.driver = std::move(d);
  // Opens the output only if the digital driver has not already done so.
  pc::audio::kit::openOutput();
  g_midi.ahead.clear();
  // When the module or the General MIDI font is missing, the driver is still installed, but
  // `AIL_MDI_driver_audible` reports false.
  if (const pc::synth::Api* api = synthApi()) {
    AILMdiDriver& m = *g_midi.driver;
    m.synth = api->create(pc::audio::kit::rate());
    if (m.synth) m.gmFont = api->loadFont(m.synth, generalMidiFont().c_str());
  }
  return g_midi.driver.get();
}

int32_t AIL_install_MDI_INI(AIL_INI* ini, HMDIDRIVER* driver) {
  if (!ini || !driver) return 1;
  HMDIDRIVER d = AIL_install_MDI_driver_file(ini->driver_name, &ini->IO);
  if (!d) return 1;
  // The device name is copied here because the file install takes only the driver name and I/O
  // parameters.
  std::memcpy(d->choice.device_name, ini->device_name, sizeof d->choice.device_name);
  *driver = d;
  return 0;
}

void AIL_uninstall_MDI_driver(HMDIDRIVER driver) {
  if (!driver || driver != g_midi.driver.get()) return;
  pc::audio::serve();
  if (const pc::synth::Api* api = synthApi(); api && driver->synth) api->destroy(driver->synth);
  g_midi.driver.reset();
  g_midi.ahead.clear();
  // Closes the output only if no digital driver still uses it.
  pc::audio::kit::closeOutput();
}

int32_t AIL_MDI_driver_type(HMDIDRIVER driver) { return driver ? driver->type : MDI_OTHER; }
void AIL_set_GTL_filename_prefix(const char* prefix) { g_midi.gtlPrefix = prefix ? prefix : ""; }
const char* AIL_GTL_filename_prefix() { return g_midi.gtlPrefix.c_str(); }

void AIL_set_XMIDI_master_volume(HMDIDRIVER driver, int32_t volume) {
  if (!driver || driver != g_midi.driver.get()) return;
  pc::audio::serve();
  // Takes effect from the next rendered block; frames already in `ahead` keep the old volume.
  driver->masterVolume = std::clamp(volume, 0, 127);
}
int32_t AIL_XMIDI_master_volume(HMDIDRIVER driver) { return driver ? driver->masterVolume : 0; }

int32_t AIL_load_sound_font(HMDIDRIVER driver, const char* dosPath) {
  std::string host;
  if (!driver || driver != g_midi.driver.get() || !dosPath || !pc::dos::fileExists(dosPath) ||
      !pc::dos::resolve(dosPath, host))
    return 0;
  const pc::synth::Api* api = synthApi();
  if (!api || !driver->synth) return 0;
  // At most one bank font is loaded: the previous one goes first, and a failed load leaves
  // `bankFont` at -1 and returns 0.
  AIL_unload_sound_font(driver);
  driver->bankFont = api->loadFont(driver->synth, host.c_str());
  return driver->bankFont >= 0 ? 1 : 0;
}

void AIL_unload_sound_font(HMDIDRIVER driver) {
  if (!driver || driver != g_midi.driver.get() || driver->bankFont < 0) return;
  if (const pc::synth::Api* api = synthApi(); api && driver->synth) api->unloadFont(driver->synth, driver->bankFont);
  driver->bankFont = -1;
}

bool AIL_MDI_driver_audible(HMDIDRIVER driver) {
  return driver && driver->synth && (driver->gmFont >= 0 || driver->bankFont >= 0);
}

// Sent at once: from a timer call-back the mix stands at the timer's tick, so the message is
// heard from that tick on.
void AIL_send_channel_voice_message(HMDIDRIVER driver, HSEQUENCE, int32_t status, int32_t data1, int32_t data2) {
  // Only channel voice statuses (80h–EFh) are passed on, with their data bytes masked to 7 bits.
  if (!driver || driver != g_midi.driver.get() || status < 0x80 || status > 0xEF) return;
  send(uint8_t(status), uint8_t(data1 & 0x7F), uint8_t(data2 & 0x7F));
}

HSEQUENCE AIL_allocate_sequence_handle(HMDIDRIVER driver) {
  // A driver holds at most 16 sequences.
  if (!driver || driver != g_midi.driver.get() || driver->sequences.size() >= 16) return nullptr;
  driver->sequences.push_back(std::make_unique<AILSequence>());
  driver->sequences.back()->driver = driver;
  return driver->sequences.back().get();
}

void AIL_release_sequence_handle(HSEQUENCE s) {
  if (!ownSequence(s)) return;
  // Ending the sequence first silences what it was playing before its storage is freed.
  AIL_end_sequence(s);
  auto& v = g_midi.driver->sequences;
  v.erase(std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == s; }));
}

int32_t AIL_init_sequence(HSEQUENCE s, const void* image, int32_t number, uint32_t length) {
  if (!ownSequence(s)) return 0;
  // Initialisation resets the sequence to SEQ_DONE with a loop count of 1. A failed parse leaves
  // it empty and returns 0, so it cannot be started.
  AIL_end_sequence(s);
  s->events.clear();
  s->lengthTicks = 0;
  s->next = 0;
  s->frame = 0;
  s->loopCount = s->loopsLeft = 1;
  if (!image) return 0;
  std::vector<MidiEvent> events;
  int64_t ticks = 0;
  if (!parseXmidi(static_cast<const uint8_t*>(image), length, number, events, ticks)) return 0;
  s->events = std::move(events);
  s->lengthTicks = ticks;
  return 1;
}

void AIL_start_sequence(HSEQUENCE s) {
  if (!ownSequence(s) || s->events.empty()) return;
  // The silence covers all 16 channels, so starting one sequence also cuts notes sounding from any
  // other.
  dropAhead();
  silence();
  s->next = 0;
  s->frame = 0;
  // Each start restores the full loop count.
  s->loopsLeft = s->loopCount;
  s->status = SEQ_PLAYING;
}

void AIL_stop_sequence(HSEQUENCE s) {
  if (!ownSequence(s) || s->status != SEQ_PLAYING) return;
  dropAhead();
  s->status = SEQ_STOPPED;
  silence();
}

void AIL_resume_sequence(HSEQUENCE s) {
  if (!ownSequence(s) || s->status != SEQ_STOPPED) return;
  dropAhead();
  // `next` and `frame` are kept from the stop, so playing continues where it left off.
  s->status = SEQ_PLAYING;
}

void AIL_end_sequence(HSEQUENCE s) {
  if (!ownSequence(s) || s->status == SEQ_DONE) return;
  dropAhead();
  s->status = SEQ_DONE;
  silence();
}

void AIL_set_sequence_loop_count(HSEQUENCE s, int32_t count) {
  // A negative count becomes 0, which loops without end.
  if (ownSequence(s)) s->loopCount = s->loopsLeft = std::max(0, count);
}
uint32_t AIL_sequence_status(HSEQUENCE s) { return ownSequence(s) ? s->status : SEQ_DONE; }
int32_t AIL_sequence_position(HSEQUENCE s) {
  if (!ownSequence(s)) return 0;
  const int32_t rate = pc::audio::kit::rate();
  // Converts frames to ticks; for example, 22050 frames at 44100 Hz give 60 ticks. A rate of 0
  // gives 0.
  return int32_t(rate > 0 ? s->frame * kTicksPerSecond / rate : 0);
}
int32_t AIL_sequence_length(HSEQUENCE s) { return ownSequence(s) ? int32_t(s->lengthTicks) : 0; }
