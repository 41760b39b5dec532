// The synthesiser module: FluidSynth rendering on the caller's thread (no audio driver of its
// own), with dynamic sample loading so that a large General MIDI font costs only the samples
// that are played.
#include <fluidsynth.h>

#include "platform/synth/synth.h"

namespace pc::synth {

struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  uint64_t rendered = 0;  // frames handed out, to know where the synthesiser's block stands
};

namespace {

Synth* create(int32_t rate) {
  fluid_set_log_function(FLUID_PANIC, nullptr, nullptr);
  fluid_set_log_function(FLUID_ERR, nullptr, nullptr);
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  auto* s = new Synth;
  s->settings = new_fluid_settings();
  if (!s->settings) {
    delete s;
    return nullptr;
  }
  fluid_settings_setnum(s->settings, "synth.sample-rate", double(rate));
  fluid_settings_setint(s->settings, "synth.reverb.active", 0);
  fluid_settings_setint(s->settings, "synth.chorus.active", 0);
  fluid_settings_setint(s->settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(s->settings, "synth.cpu-cores", 1);
  fluid_settings_setint(s->settings, "synth.dynamic-sample-loading", 1);
  fluid_settings_setnum(s->settings, "synth.gain", 0.5);
  s->synth = new_fluid_synth(s->settings);
  if (!s->synth) {
    delete_fluid_settings(s->settings);
    delete s;
    return nullptr;
  }
  return s;
}

void destroy(Synth* s) {
  if (!s) return;
  delete_fluid_synth(s->synth);
  delete_fluid_settings(s->settings);
  delete s;
}

int32_t loadFont(Synth* s, const char* hostPath) {
  if (!s || !hostPath || !fluid_is_soundfont(hostPath)) return -1;
  int id = fluid_synth_sfload(s->synth, hostPath, 1);
  return id == FLUID_FAILED ? -1 : int32_t(id);
}

void unloadFont(Synth* s, int32_t id) {
  if (s && id >= 0) fluid_synth_sfunload(s->synth, id, 1);
}

void message(Synth* s, uint8_t status, uint8_t d1, uint8_t d2) {
  if (!s) return;
  const int ch = status & 15;
  d1 &= 0x7F;
  d2 &= 0x7F;
  switch (status & 0xF0) {
    case 0x80: fluid_synth_noteoff(s->synth, ch, d1); break;
    case 0x90:
      if (d2)
        fluid_synth_noteon(s->synth, ch, d1, d2);
      else
        fluid_synth_noteoff(s->synth, ch, d1);
      break;
    case 0xA0: fluid_synth_key_pressure(s->synth, ch, d1, d2); break;
    case 0xB0:
      // The channel mode messages that cut sound act on their own channel, whatever the
      // synthesiser's basic-channel set-up says.
      if (d1 == 120)
        fluid_synth_all_sounds_off(s->synth, ch);
      else if (d1 == 123)
        fluid_synth_all_notes_off(s->synth, ch);
      else
        fluid_synth_cc(s->synth, ch, d1, d2);
      // The synthesiser renders whole blocks: the rest of the block it is in was made before the
      // sound was cut, so it is passed over and the silence starts at once.
      if (d1 == 120) {
        const uint64_t block = uint64_t(fluid_synth_get_internal_bufsize(s->synth));
        uint32_t rest = block ? uint32_t((block - s->rendered % block) % block) : 0;
        float skip[2 * 64];
        while (rest) {
          const uint32_t n = rest < 64 ? rest : 64;
          fluid_synth_write_float(s->synth, int(n), skip, 0, 2, skip, 1, 2);
          s->rendered += n;
          rest -= n;
        }
      }
      break;
    case 0xC0: fluid_synth_program_change(s->synth, ch, d1); break;
    case 0xD0: fluid_synth_channel_pressure(s->synth, ch, d1); break;
    case 0xE0: fluid_synth_pitch_bend(s->synth, ch, d1 | d2 << 7); break;
    default: break;
  }
}

// Rendered as floats and rounded here without dither: silence is exactly zero.
void render(Synth* s, int16_t* stereo, uint32_t frames) {
  if (!s || !frames) return;
  float buf[2 * 512];
  while (frames) {
    const uint32_t n = frames < 512 ? frames : 512;
    fluid_synth_write_float(s->synth, int(n), buf, 0, 2, buf, 1, 2);
    for (uint32_t i = 0; i < 2 * n; ++i) {
      float v = buf[i] * 32767.0f;
      v = v > 32767.0f ? 32767.0f : v < -32768.0f ? -32768.0f : v;
      stereo[i] = int16_t(v < 0 ? v - 0.5f : v + 0.5f);
    }
    stereo += 2 * n;
    frames -= n;
    s->rendered += n;
  }
}

}  // namespace
}  // namespace pc::synth

extern "C" __attribute__((visibility("default"))) const pc::synth::Api* soltarix_synth_api() {
  static const pc::synth::Api api{pc::synth::create,  pc::synth::destroy, pc::synth::loadFont,
                                  pc::synth::unloadFont, pc::synth::message, pc::synth::render};
  return &api;
}
