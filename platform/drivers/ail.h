// The audio kit under the sound library: digital drivers chosen by name from a small INI file,
// sample voices that mix WAV and VOC images with resampling, volume, pan and loop counts, stream
// voices fed two buffers at a time, MIDI drivers that play XMIDI sequences on a General MIDI
// synthesiser, and timers. Output goes to an SDL2 audio device when the
// machine has a window, otherwise to a null device; both are mixed by the virtual clock at poll
// points, and the mix can also be written to a WAV file. Timer and end-of-sample call-backs run
// at poll points on the main thread, never on an audio thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AILDigDriver;
struct AILSample;
struct AILMdiDriver;
struct AILSequence;
typedef AILDigDriver* HDIGDRIVER;
typedef AILSample* HSAMPLE;
typedef AILMdiDriver* HMDIDRIVER;
typedef AILSequence* HSEQUENCE;
typedef int32_t HTIMER;  // -1: none
typedef void (*AILTIMERCB)(uint32_t user);
typedef void (*AILSAMPLECB)(HSAMPLE s);

// I/O parameters of a sound card, as the driver choice names them.
struct AIL_IO_PARMS {
  int32_t IO = -1;
  int32_t IRQ = -1;
  int32_t DMA_8_bit = -1;
  int32_t DMA_16_bit = -1;
};

// A driver choice read from DIG.INI: the driver file, the device's name and its I/O parameters.
struct AIL_INI {
  char driver_name[128] = {};
  char device_name[128] = {};
  AIL_IO_PARMS IO;
};

// Sample status values.
enum : uint32_t { SMP_FREE = 1, SMP_DONE = 2, SMP_PLAYING = 4, SMP_STOPPED = 8 };
// Sample formats of AIL_set_sample_type, and its sign flag.
enum : int32_t { DIG_F_MONO_8 = 0, DIG_F_MONO_16 = 1, DIG_F_STEREO_8 = 2, DIG_F_STEREO_16 = 3 };
enum : uint32_t { DIG_PCM_SIGN = 1 };
// Preference numbers the library sets; DIG_MIXER_RATE is the output rate of the mix.
enum : int32_t { DIG_MIXER_RATE = 1, AIL_NUM_PREFERENCES = 32 };

void AIL_startup();
void AIL_shutdown();
bool AIL_started();
int32_t AIL_set_preference(uint32_t number, int32_t value);  // the previous value
// Where driver files are looked for (a DOS path); the library gives its driver directory.
void AIL_set_driver_directory(const char* dosPath);

// Reads a driver choice: lines "key=value" of at most 127 characters; DRIVER_NAME and
// DEVICE_NAME are required, IO_ADDR (hexadecimal), IRQ, DMA_8_BIT and DMA_16_BIT optional.
// Nonzero when the file was read and complete.
int32_t AIL_read_INI(AIL_INI* ini, const char* dosPath);
// Installs the driver of a choice; 0 on success (the handle written), nonzero on failure.
int32_t AIL_install_DIG_INI(AIL_INI* ini, HDIGDRIVER* driver);
// Installs a driver file with I/O parameters; null on failure (no such driver file).
HDIGDRIVER AIL_install_DIG_driver_file(const char* filename, AIL_IO_PARMS* io);
void AIL_uninstall_DIG_driver(HDIGDRIVER driver);
void AIL_set_digital_master_volume(HDIGDRIVER driver, int32_t volume);
int32_t AIL_digital_master_volume(HDIGDRIVER driver);

// Voices.
HSAMPLE AIL_allocate_sample_handle(HDIGDRIVER driver);
void AIL_release_sample_handle(HSAMPLE s);
void AIL_init_sample(HSAMPLE s);
// Attaches a WAV (PCM or Microsoft ADPCM is not taken: PCM only) or VOC image of `length` bytes.
// The image is copied. Zero when the image is refused (unknown format, a chunk running past the
// length, no sound data); the voice then has nothing to play.
int32_t AIL_set_sample_file(HSAMPLE s, const void* image, int32_t block, uint32_t length);
void AIL_set_sample_type(HSAMPLE s, int32_t format, uint32_t flags);
void AIL_set_sample_playback_rate(HSAMPLE s, int32_t rate);
int32_t AIL_sample_playback_rate(HSAMPLE s);
void AIL_set_sample_volume(HSAMPLE s, int32_t volume);
int32_t AIL_sample_volume(HSAMPLE s);
void AIL_set_sample_pan(HSAMPLE s, int32_t pan);
int32_t AIL_sample_pan(HSAMPLE s);
void AIL_set_sample_loop_count(HSAMPLE s, int32_t count);  // 0: endless
void AIL_start_sample(HSAMPLE s);
void AIL_end_sample(HSAMPLE s);
uint32_t AIL_sample_status(HSAMPLE s);
void AIL_set_sample_user_data(HSAMPLE s, uint32_t index, int32_t value);  // index 0..7
int32_t AIL_sample_user_data(HSAMPLE s, uint32_t index);
AILSAMPLECB AIL_register_EOS_callback(HSAMPLE s, AILSAMPLECB cb);
// Streams: which of the two buffers may be filled (-1 none); loading a buffer starts the voice.
int32_t AIL_sample_buffer_ready(HSAMPLE s);
void AIL_load_sample_buffer(HSAMPLE s, int32_t index, const void* data, uint32_t length);
uint32_t AIL_sample_position(HSAMPLE s);  // byte position within the buffer being played

// MIDI drivers. A driver file is found like a digital one; its kind is read from a line
// "KIND=GM", "KIND=FM", "KIND=OPL3" or any other "KIND=..." (another kind) in the file, and
// without such a line the known FM drivers (ADLIB.MDI, OPL3.MDI, SBLASTER.MDI and their
// relatives) are FM and every other driver General MIDI. Every kind plays through the same
// General MIDI synthesiser with the machine's General MIDI sound font.
enum : int32_t { MDI_GENERAL_MIDI = 0, MDI_FM_OPL2 = 1, MDI_FM_OPL3 = 2, MDI_OTHER = 3 };
// Sequence status values.
enum : uint32_t { SEQ_FREE = 1, SEQ_DONE = 2, SEQ_PLAYING = 4, SEQ_STOPPED = 8 };
HMDIDRIVER AIL_install_MDI_driver_file(const char* filename, AIL_IO_PARMS* io);  // null on failure
int32_t AIL_install_MDI_INI(AIL_INI* ini, HMDIDRIVER* driver);                  // 0 on success
void AIL_uninstall_MDI_driver(HMDIDRIVER driver);
int32_t AIL_MDI_driver_type(HMDIDRIVER driver);
// Where FM drivers look for their instrument files (kept; the synthesiser needs none).
void AIL_set_GTL_filename_prefix(const char* prefix);
const char* AIL_GTL_filename_prefix();
void AIL_set_XMIDI_master_volume(HMDIDRIVER driver, int32_t volume);  // 0..127
int32_t AIL_XMIDI_master_volume(HMDIDRIVER driver);
// Loads an SF2 sound font file (a DOS path) onto the driver's synthesiser; its programs take the
// place of the General MIDI font's. 1 when loaded, 0 when the file is missing or refused.
int32_t AIL_load_sound_font(HMDIDRIVER driver, const char* dosPath);
void AIL_unload_sound_font(HMDIDRIVER driver);
// Whether the synthesiser has any font to play with (false without the module or a font).
bool AIL_MDI_driver_audible(HMDIDRIVER driver);
// Sends one channel message (80h-EFh) to the driver's synthesiser now.
void AIL_send_channel_voice_message(HMDIDRIVER driver, HSEQUENCE s, int32_t status, int32_t data1, int32_t data2);

HSEQUENCE AIL_allocate_sequence_handle(HMDIDRIVER driver);
void AIL_release_sequence_handle(HSEQUENCE s);
// Attaches sequence `number` (from 0) of an XMIDI image of `length` bytes: a "FORM XDIR" with its
// "CAT XMID" of "FORM XMID" sequences, or a lone "FORM XMID". The events are copied. 1 when
// attached, 0 when the image is refused (the sequence then has nothing to play).
int32_t AIL_init_sequence(HSEQUENCE s, const void* image, int32_t number, uint32_t length);
void AIL_start_sequence(HSEQUENCE s);
void AIL_stop_sequence(HSEQUENCE s);
void AIL_resume_sequence(HSEQUENCE s);
void AIL_end_sequence(HSEQUENCE s);
void AIL_set_sequence_loop_count(HSEQUENCE s, int32_t count);  // 0: endless
uint32_t AIL_sequence_status(HSEQUENCE s);
// The sequence's playing position in XMIDI ticks (120 a second) and its length.
int32_t AIL_sequence_position(HSEQUENCE s);
int32_t AIL_sequence_length(HSEQUENCE s);

// Timers, served at poll points by the virtual clock.
HTIMER AIL_register_timer(AILTIMERCB cb);
void AIL_set_timer_user(HTIMER t, uint32_t user);
void AIL_set_timer_period(HTIMER t, uint32_t microseconds);
void AIL_set_timer_frequency(HTIMER t, uint32_t hertz);
void AIL_start_timer(HTIMER t);
void AIL_stop_timer(HTIMER t);
void AIL_release_timer_handle(HTIMER t);
int32_t AIL_timer_count();  // registered timers (tests)
// Calls made into the kit while it was shut down (they do nothing; tests count them).
int32_t AIL_calls_while_down();

namespace pc::audio {
// Mixes up to the virtual clock and serves the timers (the kit's poll hook; tests call it after
// moving a scripted clock).
void serve();
// Writes every mixed frame from now on to a 16-bit stereo WAV file (closed by AIL_shutdown or
// stopWav). Also set by the environment variable SOLTARIX_WAV at driver installation.
bool startWav(const std::string& hostPath);
void stopWav();
// The frames mixed since the driver was installed (16-bit stereo, interleaved) when keeping is
// on (tests).
void keepMix(bool on);
const std::vector<int16_t>& keptMix();
int32_t outputRate();
// Frames mixed since the driver was installed (where the next started sound will begin).
int64_t mixedFrames();
// The CD drive's audio line: interleaved stereo at 44100 frames a second played from one frame
// to another, and the drive's channel volumes (0..255). cdQueue adds a track that the line plays
// from its start to `toFrame` once what is before it has ended; cdPlay and cdStop forget the queue.
void cdPlay(std::shared_ptr<const std::vector<int16_t>> pcm, int64_t fromFrame, int64_t toFrame);
void cdQueue(std::shared_ptr<const std::vector<int16_t>> pcm, int64_t toFrame);
void cdStop();
void cdVolume(int left, int right);
// The SDL output (implemented beside the SDL host): open, queue and close. Without SDL they fail.
// SOLTARIX_AUDIO=sdl asks for it also headless, SOLTARIX_AUDIO=null never.
// The SDL2 output itself lives in the window host's module (a headless run never loads SDL2):
// the module hands over its functions, and sdlOpen loads the module when none were handed over.
struct SdlAudioOutput {
  bool (*open)(int rate);
  void (*queue)(const int16_t* frames, uint32_t count);
  uint32_t (*queued)();
  uint32_t (*underruns)();
  void (*close)();
};
void setSdlAudioOutput(const SdlAudioOutput* out);
bool sdlOpen(int rate);
void sdlQueue(const int16_t* frames, uint32_t count);
uint32_t sdlQueuedFrames();
uint32_t sdlUnderruns();  // times the device had run dry when more was queued
void sdlClose();
}  // namespace pc::audio
