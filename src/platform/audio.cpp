#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "core/log.h"
#include "platform/animations.h"

namespace qv {

// --- Device --------------------------------------------------------------------------------------------

namespace {

bool g_open = false;
bool g_deviceless = false;  // see audio_set_deviceless
std::vector<int> g_free_channels;
int g_channel_count = 0;

// The music hook runs on the audio thread at a natural end, and on our thread inside
// Mix_HaltMusic: it only sets a flag, and a halt we asked for sets nothing.
std::atomic<bool> g_halting{false};
std::atomic<bool> g_music_ended{false};
MusicPlayer* g_music_owner = nullptr;

void SDLCALL on_music_finished() {
  if (!g_halting.load()) g_music_ended.store(true);
}

// Decoded music with loop points, fed to the mixer through its music hook. The main thread only
// changes the fields while the hook is off (Mix_HookMusic waits for the mixer).
struct LoopedMusic {
  const int16_t* data = nullptr;
  size_t frames = 0;
  size_t pos = 0;
  size_t loop_begin = 0;
  size_t loop_end = 0;
  bool looping = false;
  std::atomic<int> volume{MIX_MAX_VOLUME};
  std::atomic<bool> active{false};
};
LoopedMusic g_looped;
std::shared_ptr<const std::vector<int16_t>> g_looped_keep;  // what g_looped.data points into

void SDLCALL feed_looped(void* /*user*/, Uint8* stream, int len) {
  auto* out = reinterpret_cast<int16_t*>(stream);
  const size_t want = static_cast<size_t>(len) / sizeof(int16_t) / AUDIO_CHANNELS;
  const int vol = g_looped.volume.load();
  size_t done = 0;
  while (done < want && g_looped.active.load()) {
    size_t end = g_looped.looping ? g_looped.loop_end : g_looped.frames;
    if (g_looped.pos >= end) {
      if (g_looped.looping) {
        g_looped.pos = g_looped.loop_begin;
        continue;
      }
      g_looped.active.store(false);
      g_music_ended.store(true);  // a natural end
      break;
    }
    const size_t n = std::min(want - done, end - g_looped.pos);
    const int16_t* src = g_looped.data + g_looped.pos * AUDIO_CHANNELS;
    int16_t* dst = out + done * AUDIO_CHANNELS;
    for (size_t i = 0; i < n * AUDIO_CHANNELS; ++i)
      dst[i] = static_cast<int16_t>(src[i] * vol / MIX_MAX_VOLUME);
    g_looped.pos += n;
    done += n;
  }
  std::fill(out + done * AUDIO_CHANNELS, out + want * AUDIO_CHANNELS, int16_t{0});
}

void unhook_looped() {
  if (!g_open) return;
  Mix_HookMusic(nullptr, nullptr);
  g_looped.active.store(false);
  g_looped_keep.reset();
  g_looped.data = nullptr;
}

// While SDL probes its drivers, ALSA prints its own errors to stderr (on a machine without a sound
// card about eight lines before our one fallback warning). For that time they go to our log at debug
// level instead. libasound is opened at run time, as SDL itself opens it, so the build needs no ALSA
// headers and a machine without ALSA simply skips this. Our handle stays open until exit: SDL closes
// its own after a failed probe, and the library's cached configuration must stay reachable.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void alsa_error_to_log(const char* file, int line, const char* function, int err, const char* fmt, ...) {
  char text[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
  va_end(args);
  if (err != 0)
    log_debug("ALSA: {} (error {}, {}:{} {})", text, err, file ? file : "?", line, function ? function : "?");
  else
    log_debug("ALSA: {} ({}:{} {})", text, file ? file : "?", line, function ? function : "?");
}

AlsaSetErrorHandler alsa_set_error_handler() {
  static const AlsaSetErrorHandler set = []() -> AlsaSetErrorHandler {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return nullptr;
    return reinterpret_cast<AlsaSetErrorHandler>(dlsym(lib, "snd_lib_error_set_handler"));
  }();
  return set;
}

// ALSA's errors go to the log for the life of one of these (when `active`); then ALSA's own
// default again.
class AlsaErrorsToLog {
 public:
  explicit AlsaErrorsToLog(bool active) : set_(active ? alsa_set_error_handler() : nullptr) {
    if (set_) set_(alsa_error_to_log);
  }
  ~AlsaErrorsToLog() {
    if (set_) set_(nullptr);
  }
  AlsaErrorsToLog(const AlsaErrorsToLog&) = delete;
  AlsaErrorsToLog& operator=(const AlsaErrorsToLog&) = delete;

 private:
  AlsaSetErrorHandler set_;
};

bool open_with(const char* forced_driver) {
  if (forced_driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forced_driver, SDL_HINT_OVERRIDE);
  // Only the system's own choice of driver may probe ALSA; the dummy driver never loads it.
  const AlsaErrorsToLog alsa_errors(forced_driver == nullptr);
  bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!ok) {
    log_warning("Audio driver could not start: {}", SDL_GetError());
  } else if (Mix_OpenAudioDevice(AUDIO_FREQUENCY, AUDIO_S16SYS, AUDIO_CHANNELS, 1024, nullptr, 0) != 0) {
    log_warning("Audio device could not be opened: {}", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ok = false;
  }
  if (forced_driver) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return ok;
}

int take_channel() {
  if (!g_open && (g_deviceless || !audio_open(!animations_available()))) return -1;
  if (!g_free_channels.empty()) {
    const int ch = g_free_channels.back();
    g_free_channels.pop_back();
    return ch;
  }
  const int ch = g_channel_count++;
  Mix_AllocateChannels(g_channel_count);
  return ch;
}

void give_channel(int ch) {
  if (ch < 0 || !g_open) return;
  Mix_HaltChannel(ch);
  Mix_Volume(ch, MIX_MAX_VOLUME);
  g_free_channels.push_back(ch);
}

void halt_music() {
  g_halting.store(true);
  Mix_HaltMusic();
  unhook_looped();
  g_halting.store(false);
  g_music_ended.store(false);
}

}  // namespace

bool audio_open(bool headless) {
  if (g_open) return true;
  if (g_deviceless) return false;
  bool ok = false;
  if (!headless) {
    ok = open_with(nullptr);
    if (!ok) log_warning("Falling back to the silent dummy audio driver");
  }
  if (!ok) ok = open_with("dummy");
  if (!ok) {
    log_error("No audio device at all, not even the dummy driver");
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  g_open = true;
  g_free_channels.clear();
  g_channel_count = 0;
  Mix_AllocateChannels(0);
  Mix_HookMusicFinished(on_music_finished);
  log_info("Audio on driver {}", audio_driver());
  return true;
}

void audio_close() {
  if (!g_open) return;
  Mix_HookMusicFinished(nullptr);
  halt_music();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
  g_free_channels.clear();
  g_channel_count = 0;
}

bool audio_is_open() {
  return g_open;
}

void audio_set_deviceless(bool deviceless) {
  g_deviceless = deviceless;
}

bool audio_deviceless() {
  return g_deviceless;
}

std::string audio_driver() {
  if (!g_open) return {};
  const char* d = SDL_GetCurrentAudioDriver();
  return d ? d : "";
}

double db_to_gain(double db) {
  if (!(db > SILENT_DB)) return 0.0;
  return std::pow(10.0, db / 20.0);
}

// --- Sample work ---------------------------------------------------------------------------------------

double clamp_pitch(double pitch) {
  if (!(pitch > 0) || !std::isfinite(pitch)) return 1.0;
  return std::clamp(pitch, PITCH_SCALE_MIN, PITCH_SCALE_MAX);
}

uint64_t resample_step(double pitch) {
  return static_cast<uint64_t>(std::llround(clamp_pitch(pitch) * 4294967296.0));
}

size_t resampled_frames(size_t frames, double pitch) {
  if (frames == 0) return 0;
  return std::max<size_t>(
      1, static_cast<size_t>(std::llround(static_cast<double>(frames) / clamp_pitch(pitch))));
}

void resample_linear_span(const int16_t* samples, size_t frames, int channels, uint64_t step, size_t first,
                          int16_t* out, size_t count) {
  if (!out || count == 0 || channels <= 0) return;
  const auto ch = static_cast<size_t>(channels);
  if (!samples || frames == 0) {
    std::fill_n(out, count * ch, int16_t{0});
    return;
  }
  const size_t last = frames - 1;
  int16_t* o = out;
  // The source position in 32.32 fixed point, so the loop has no floating point and no rounding calls.
  uint64_t pos = static_cast<uint64_t>(first) * step;
  size_t i = 0;
  for (; i < count; ++i, pos += step, o += ch) {
    const size_t i0 = static_cast<size_t>(pos >> 32);
    if (i0 >= last) break;
    const int32_t frac = static_cast<int32_t>((pos >> 16) & 0xFFFF);
    const int16_t* a = samples + i0 * ch;
    const int16_t* b = a + ch;
    for (size_t c = 0; c < ch; ++c) {
      o[c] = static_cast<int16_t>(a[c] + (((b[c] - a[c]) * frac + 0x8000) >> 16));
    }
  }
  // Past the last source frame: hold it.
  for (; i < count; ++i, o += ch) std::copy_n(samples + last * ch, ch, o);
}

std::vector<int16_t> resample_linear(const int16_t* samples, size_t frames, int channels, double pitch) {
  std::vector<int16_t> out;
  if (!samples || frames == 0 || channels <= 0) return out;
  const size_t out_frames = resampled_frames(frames, pitch);
  out.resize(out_frames * static_cast<size_t>(channels));
  resample_linear_span(samples, frames, channels, resample_step(pitch), 0, out.data(), out_frames);
  return out;
}

std::vector<int16_t> amplify_saturating(const std::vector<int16_t>& samples, double gain) {
  std::vector<int16_t> out(samples.size());
  if (!(gain > 0)) return out;
  if (gain > 32768.0) gain = 32768.0;
  const auto g = static_cast<int64_t>(std::llround(gain * 65536.0));
  for (size_t i = 0; i < samples.size(); ++i) {
    const int64_t v = (samples[i] * g + 0x8000) >> 16;
    out[i] = static_cast<int16_t>(std::clamp<int64_t>(v, -32768, 32767));
  }
  return out;
}

// --- Screening files -----------------------------------------------------------------------------------

namespace {

uint16_t le16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t le32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A chunk id for a warning: printable as it is, anything else as '?'.
std::string chunk_name(const unsigned char* id) {
  std::string out(4, '?');
  for (int i = 0; i < 4; ++i)
    if (id[i] >= 0x20 && id[i] < 0x7F) out[static_cast<size_t>(i)] = static_cast<char>(id[i]);
  return out;
}

// Rates outside these are no sound file anyone made, and would ask the resampler for absurd sizes.
constexpr uint32_t WAV_MIN_RATE = 4000;
constexpr uint32_t WAV_MAX_RATE = 384000;
constexpr uint16_t WAV_MAX_CHANNELS = 8;
constexpr uint16_t WAV_PCM = 1;
constexpr uint16_t WAV_FLOAT = 3;
constexpr uint16_t WAV_EXTENSIBLE = 0xFFFE;

// What the decoders may rely on in a format chunk (`body`, `size` bytes, at least 16): a plain
// encoding, a sane channel count and rate, and a block size that is one frame. Empty when sound.
std::string check_wav_format(const unsigned char* body, uint32_t size, uint32_t& rate) {
  uint16_t tag = le16(body);
  const uint16_t channels = le16(body + 2);
  rate = le32(body + 4);
  const uint16_t block = le16(body + 12);
  const uint16_t bits = le16(body + 14);
  if (tag == WAV_EXTENSIBLE) {
    if (size < 40 || le16(body + 16) < 22) return "the extensible format chunk is too short";
    tag = le16(body + 24);  // the sub-format's first two bytes name the encoding
  }
  if (tag != WAV_PCM && tag != WAV_FLOAT) return fmt::format("unsupported encoding {}", tag);
  if (channels == 0 || channels > WAV_MAX_CHANNELS) return fmt::format("{} channels", channels);
  if (rate < WAV_MIN_RATE || rate > WAV_MAX_RATE) return fmt::format("sample rate {}", rate);
  const bool bits_ok =
      tag == WAV_PCM ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : (bits == 32 || bits == 64);
  if (!bits_ok) return fmt::format("{} bits per sample", bits);
  if (block != channels * (bits / 8))
    return fmt::format("block size {} for {} channels of {} bits", block, channels, bits);
  return {};
}

// What one walk over a WAV file's chunks found. Every chunk must lie inside the file: a length
// past its end is damage, never a reason to read or allocate more (only the pad byte of the last
// chunk may be missing, as some writers leave it out). The chunks SDL_mixer's WAV stream reads are
// held to what it trusts: every format chunk, a smpl chunk's loop count and an INFO list's entries.
struct WavScan {
  std::string problem;  // empty: the decoders may have the file
  uint32_t rate = 0;
  bool has_loop = false;
  uint32_t loop_begin = 0;
  uint32_t loop_end = 0;
};

bool read_at(std::ifstream& f, uint64_t pos, unsigned char* out, size_t n) {
  f.clear();
  f.seekg(static_cast<std::streamoff>(pos));
  return static_cast<bool>(f.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n)));
}

// The first forward loop of a smpl chunk, which must hold every loop record it counts.
std::string scan_smpl(std::ifstream& f, uint64_t body, uint32_t size, WavScan& scan) {
  unsigned char head[36];
  if (size < 36) return "the smpl chunk is too short";
  if (!read_at(f, body, head, 36)) return "the file could not be read";
  const uint32_t loops = le32(head + 28);
  if (loops > (size - 36) / 24) return fmt::format("the smpl chunk counts {} loops it does not hold", loops);
  unsigned char loop[24];
  for (uint32_t i = 0; i < loops && !scan.has_loop; ++i) {
    if (!read_at(f, body + 36 + 24 * uint64_t{i}, loop, 24)) return "the file could not be read";
    if (le32(loop + 4) != 0) continue;  // forward loops only
    scan.has_loop = true;
    scan.loop_begin = le32(loop + 8);
    scan.loop_end = le32(loop + 12);
  }
  return {};
}

// A LIST chunk holds at least its type; in an INFO list each entry lies inside the list and is a
// text that ends (with a NUL) inside its entry.
std::string scan_list(std::ifstream& f, uint64_t body, uint32_t size) {
  unsigned char head[8];
  if (size < 4) return "the LIST chunk is too short";
  if (!read_at(f, body, head, 4)) return "the file could not be read";
  if (std::memcmp(head, "INFO", 4) != 0) return {};
  const uint64_t end = body + size;
  for (uint64_t q = body + 4; q < end;) {
    if (end - q < 8 || !read_at(f, q, head, 8)) return "an INFO entry is cut short";
    const uint32_t n = le32(head + 4);
    if (n > end - q - 8) return fmt::format("the INFO entry '{}' runs past its list", chunk_name(head));
    unsigned char last = 1;
    if (n == 0 || !read_at(f, q + 8 + n - 1, &last, 1) || last != 0)
      return fmt::format("the INFO text '{}' has no end", chunk_name(head));
    q += 8 + n + (n & 1);
  }
  return {};
}

WavScan scan_wav(std::ifstream& f, uint64_t file_size) {
  WavScan scan;
  bool have_format = false, have_data = false;
  unsigned char head[8];
  for (uint64_t pos = 12; pos + 8 <= file_size && scan.problem.empty();) {
    if (!read_at(f, pos, head, 8)) {
      scan.problem = "the file could not be read";
      break;
    }
    const uint32_t size = le32(head + 4);
    const uint64_t body = pos + 8;
    if (size > file_size - body) {
      scan.problem = fmt::format("the '{}' chunk runs past the end of the file", chunk_name(head));
      break;
    }
    if (std::memcmp(head, "fmt ", 4) == 0) {
      // Every one: SDL's loader takes the first, SDL_mixer's stream the last.
      unsigned char format[40] = {};
      uint32_t rate = 0;
      if (size < 16)
        scan.problem = "the format chunk is too short";
      else if (!read_at(f, body, format, std::min<uint32_t>(size, sizeof format)))
        scan.problem = "the file could not be read";
      else
        scan.problem = check_wav_format(format, size, rate);
      if (!have_format) scan.rate = rate;
      have_format = true;
    } else if (std::memcmp(head, "data", 4) == 0) {
      have_data = true;
    } else if (std::memcmp(head, "smpl", 4) == 0) {
      scan.problem = scan_smpl(f, body, size, scan);
    } else if (std::memcmp(head, "LIST", 4) == 0) {
      scan.problem = scan_list(f, body, size);
    }
    pos = body + size + (size & 1);
  }
  if (!scan.problem.empty()) return scan;
  if (!have_format)
    scan.problem = "no format chunk";
  else if (!have_data)
    scan.problem = "no sound data";
  return scan;
}

enum class SoundFileKind { wav, ogg, other };

// The decoders see only WAV files that pass the walk above and Ogg files: SDL_mixer's WAV readers
// divide by the channel count and allocate whatever a chunk claims, and it would try every other
// format it knows on a file that is neither. Empty when the file may be decoded.
std::string screen_sound_file(const std::string& path, SoundFileKind& kind, WavScan& wav) {
  kind = SoundFileKind::other;
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  if (!f) return "the file could not be read";
  const auto end = static_cast<std::streamoff>(f.tellg());
  const uint64_t file_size = end > 0 ? static_cast<uint64_t>(end) : 0;
  unsigned char magic[12] = {};
  f.seekg(0);
  f.read(reinterpret_cast<char*>(magic), static_cast<std::streamsize>(std::min<uint64_t>(12, file_size)));
  if (file_size >= 12 && std::memcmp(magic, "RIFF", 4) == 0 && std::memcmp(magic + 8, "WAVE", 4) == 0) {
    kind = SoundFileKind::wav;
    wav = scan_wav(f, file_size);
    return wav.problem;
  }
  if (file_size >= 4 && std::memcmp(magic, "OggS", 4) == 0) {
    kind = SoundFileKind::ogg;
    return {};
  }
  return "neither a WAV nor an Ogg file";
}

}  // namespace

// --- Sound ---------------------------------------------------------------------------------------------

const std::vector<int16_t>& Sound::samples() const {
  static const std::vector<int16_t> none;
  return samples_ ? *samples_ : none;
}

Sound Sound::from_samples(std::vector<int16_t> interleaved, std::string name) {
  Sound s;
  if (interleaved.size() % AUDIO_CHANNELS)
    interleaved.resize(interleaved.size() - interleaved.size() % AUDIO_CHANNELS);
  s.samples_ = std::make_shared<const std::vector<int16_t>>(std::move(interleaved));
  s.path_ = std::move(name);
  return s;
}

Sound Sound::load(const std::string& path) {
  Sound s;
  s.path_ = path;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    log_warning("Sound file is missing: {}", path);
    return s;
  }
  SoundFileKind kind;
  WavScan wav;
  if (const std::string problem = screen_sound_file(path, kind, wav); !problem.empty()) {
    log_warning("Sound file could not be decoded: {} ({})", path, problem);
    return s;
  }
  if (!g_open && g_deviceless) {
    // Nothing to decode for: one silent frame stands for a file that passes the checks.
    s.samples_ = std::make_shared<const std::vector<int16_t>>(size_t{AUDIO_CHANNELS}, int16_t{0});
    return s;
  }
  if (!g_open && !audio_open(!animations_available())) {
    log_warning("Sound file could not be decoded without an audio device: {}", path);
    return s;
  }
  // The stream is ours to close: SDL_mixer leaks it when it recognises no format in the file.
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!chunk) {
    log_warning("Sound file could not be decoded: {} ({})", path, Mix_GetError());
    return s;
  }
  // The device format is fixed (no changes allowed), so the chunk is S16 stereo 48 kHz.
  std::vector<int16_t> samples(chunk->alen / sizeof(int16_t));
  std::copy_n(reinterpret_cast<const int16_t*>(chunk->abuf), samples.size(), samples.data());
  Mix_FreeChunk(chunk);
  if (samples.size() % AUDIO_CHANNELS) samples.resize(samples.size() - samples.size() % AUDIO_CHANNELS);
  if (samples.empty()) {
    log_warning("Sound file could not be decoded: {} (no samples)", path);
    return s;
  }
  s.samples_ = std::make_shared<const std::vector<int16_t>>(std::move(samples));
  return s;
}

// --- AudioPlayer ---------------------------------------------------------------------------------------

namespace {

// A pitched play's place in its source. The mixer copies the chunk's bytes before the channel's
// effects run; this voice's effect overwrites that copy with the source resampled at the step, a
// piece per mix, so the chunk only gives the play its length. `next_frame` belongs to the audio
// thread once the channel plays.
struct PitchedVoice {
  std::shared_ptr<const std::vector<int16_t>> source;
  uint64_t step = 0;
  size_t next_frame = 0;
};

void SDLCALL mix_pitched_voice(int /*channel*/, void* stream, int len, void* user) {
  auto* v = static_cast<PitchedVoice*>(user);
  const size_t frames = static_cast<size_t>(std::max(len, 0)) / (sizeof(int16_t) * AUDIO_CHANNELS);
  resample_linear_span(v->source->data(), v->source->size() / AUDIO_CHANNELS, AUDIO_CHANNELS, v->step,
                       v->next_frame, static_cast<int16_t*>(stream), frames);
  v->next_frame += frames;
}

// Silence for pitched chunks to point at, grown (never shrunk) to the longest pitched play so far;
// a playing chunk keeps the one it points into.
std::shared_ptr<const std::vector<int16_t>> silence_of(size_t samples) {
  static std::shared_ptr<const std::vector<int16_t>> silence;
  if (!silence || silence->size() < samples)
    silence =
        std::make_shared<const std::vector<int16_t>>(std::max(samples, silence ? silence->size() * 2 : 0));
  return silence;
}

}  // namespace

struct AudioPlayer::Buffer {
  std::shared_ptr<const std::vector<int16_t>> shared;  // what the chunk points into
  PitchedVoice voice;
  bool pitched = false;  // the voice's effect is on the channel
  Mix_Chunk chunk{};
};

AudioPlayer::AudioPlayer(std::string name, Sound sound)
    : Node(std::move(name)), sound_(std::move(sound)), channel_(take_channel()) {
  set_process_mode(ProcessMode::always);
}

AudioPlayer::~AudioPlayer() {
  release_buffer();
  give_channel(channel_);
}

void AudioPlayer::release_buffer() {
  // The mixer may read the buffer until its channel halts; Mix_HaltChannel waits for the mixer. A
  // halt removes the channel's effects only from a channel still playing, so a pitched play's is
  // taken off here as well.
  if (channel_ >= 0 && g_open) {
    Mix_HaltChannel(channel_);
    if (playing_ && playing_->pitched) Mix_UnregisterAllEffects(channel_);
  }
  playing_.reset();
}

void AudioPlayer::set_sound(Sound sound) {
  release_buffer();
  sound_ = std::move(sound);
  baked_.reset();
  baked_db_ = 0.0;
}

void AudioPlayer::set_volume_db(double db) {
  volume_db_ = std::isnan(db) ? SILENT_DB : db;
  if (playing_) apply_volume();
}

void AudioPlayer::set_pitch_scale(double pitch) {
  if (pitch > 0 && std::isfinite(pitch)) pitch_ = clamp_pitch(pitch);
}

void AudioPlayer::apply_volume() {
  if (channel_ < 0 || !g_open) return;
  const double rest = volume_db_ <= SILENT_DB ? 0.0 : db_to_gain(volume_db_ - baked_db_);
  Mix_Volume(channel_, static_cast<int>(std::lround(std::clamp(rest, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

int AudioPlayer::channel_volume() const {
  if (channel_ < 0 || !g_open) return 0;
  return Mix_Volume(channel_, -1);
}

void AudioPlayer::play() {
  if (sound_.empty()) return;
  if (channel_ < 0) channel_ = take_channel();
  if (channel_ < 0) return;
  release_buffer();
  // Positive gain goes into the samples; the copy is rebuilt only when more gain is needed.
  const double need = std::max(0.0, volume_db_);
  if (need > baked_db_ + 1e-9) {
    baked_ =
        std::make_shared<const std::vector<int16_t>>(amplify_saturating(sound_.samples(), db_to_gain(need)));
    baked_db_ = need;
  }
  std::shared_ptr<const std::vector<int16_t>> source = baked_ ? baked_ : sound_.shared_samples();
  auto buf = std::make_unique<Buffer>();
  const auto point_at = [&buf](std::shared_ptr<const std::vector<int16_t>> samples, size_t count) {
    buf->chunk.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(samples->data()));
    buf->chunk.alen = static_cast<Uint32>(count * sizeof(int16_t));
    buf->shared = std::move(samples);
  };
  if (std::fabs(pitch_ - 1.0) < 1e-9) {
    point_at(source, source->size());
  } else {
    const size_t frames = source->size() / AUDIO_CHANNELS;
    const size_t samples = resampled_frames(frames, pitch_) * AUDIO_CHANNELS;
    buf->voice.source = source;
    buf->voice.step = resample_step(pitch_);
    // The channel is halted, so the effect stays on until this play ends or is released.
    buf->pitched = Mix_RegisterEffect(channel_, mix_pitched_voice, nullptr, &buf->voice) != 0;
    if (buf->pitched) {
      point_at(silence_of(samples), samples);
    } else {
      log_warning("Sound plays from a resampled copy: {} ({})", sound_.path(), Mix_GetError());
      point_at(std::make_shared<const std::vector<int16_t>>(
                   resample_linear(source->data(), frames, AUDIO_CHANNELS, pitch_)),
               samples);
    }
  }
  buf->chunk.allocated = 0;
  buf->chunk.volume = MIX_MAX_VOLUME;
  playing_ = std::move(buf);
  apply_volume();
  if (Mix_PlayChannel(channel_, &playing_->chunk, 0) < 0) {
    log_warning("Sound could not be played: {} ({})", sound_.path(), Mix_GetError());
  }
}

void AudioPlayer::stop() {
  if (channel_ >= 0 && g_open) Mix_HaltChannel(channel_);
}

bool AudioPlayer::is_playing() const {
  if (channel_ < 0 || !g_open || !playing_) return false;
  return Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == &playing_->chunk;
}

size_t AudioPlayer::last_play_frames() const {
  if (!playing_) return 0;
  return playing_->chunk.alen / sizeof(int16_t) / AUDIO_CHANNELS;
}

// --- Music ---------------------------------------------------------------------------------------------

MusicTrack::~MusicTrack() {
  if (g_open && g_music_owner && g_music_owner->track().get() == this) halt_music();
  if (music_) Mix_FreeMusic(music_);
}

bool read_wav_loop_points(const std::string& path, uint32_t& begin, uint32_t& end, uint32_t& rate) {
  SoundFileKind kind;
  WavScan wav;
  if (!screen_sound_file(path, kind, wav).empty() || kind != SoundFileKind::wav || !wav.has_loop)
    return false;
  begin = wav.loop_begin;
  end = wav.loop_end;
  rate = wav.rate;
  return true;
}

std::shared_ptr<MusicTrack> MusicTrack::load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    log_warning("Music file is missing: {}", path);
    return nullptr;
  }
  SoundFileKind kind;
  WavScan wav;
  if (const std::string problem = screen_sound_file(path, kind, wav); !problem.empty()) {
    log_warning("Music file could not be loaded: {} ({})", path, problem);
    return nullptr;
  }
  std::shared_ptr<MusicTrack> t(new MusicTrack());
  t->path_ = path;
  if (!g_open && g_deviceless) {
    // A track that never plays: its player stays silent, the screens' music choice runs as ever.
    t->wav_ = kind == SoundFileKind::wav;
    t->ogg_ = kind == SoundFileKind::ogg;
    return t;
  }
  if (!g_open && !audio_open(!animations_available())) {
    log_warning("Music file could not be loaded without an audio device: {}", path);
    return nullptr;
  }
  if (wav.has_loop && wav.loop_end > wav.loop_begin) {
    const Sound whole = Sound::load(path);
    if (whole.empty()) return nullptr;
    // Loop points count the file's own frames; the decoded sound is at the device rate.
    const double k = static_cast<double>(AUDIO_FREQUENCY) / wav.rate;
    t->samples_ = whole.shared_samples();
    t->loop_begin_ = std::min(whole.frames(), static_cast<size_t>(std::llround(wav.loop_begin * k)));
    t->loop_end_ = std::min(whole.frames(),
                            static_cast<size_t>(std::llround((static_cast<double>(wav.loop_end) + 1) * k)));
    t->wav_ = true;
    if (t->loop_end_ > t->loop_begin_) return t;
    t->samples_.reset();  // the points fall outside the file: stream it like any other
    t->loop_begin_ = t->loop_end_ = 0;
  }
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) {
    log_warning("Music file could not be loaded: {} ({})", path, Mix_GetError());
    return nullptr;
  }
  t->music_ = m;
  const Mix_MusicType type = Mix_GetMusicType(m);
  t->wav_ = type == MUS_WAV;
  t->ogg_ = type == MUS_OGG;
  return t;
}

double MusicTrack::length_seconds() const {
  if (samples_) return static_cast<double>(samples_->size() / AUDIO_CHANNELS) / AUDIO_FREQUENCY;
  return music_ ? Mix_MusicDuration(music_) : -1.0;
}

MusicPlayer::MusicPlayer(std::string name) : Node(std::move(name)) {
  set_process_mode(ProcessMode::always);
  set_process(true);
}

MusicPlayer::~MusicPlayer() {
  if (g_music_owner == this) {
    if (g_open) halt_music();
    g_music_owner = nullptr;
  }
}

void MusicPlayer::halt() {
  if (g_music_owner == this && g_open) halt_music();
}

void MusicPlayer::set_track(std::shared_ptr<MusicTrack> track) {
  halt();
  track_ = std::move(track);
}

void MusicPlayer::play() {
  if (!track_ || (!track_->music_ && !track_->samples_) || !g_open) return;
  // Replacing any music that plays (ours or another player's) never counts as its end.
  halt_music();
  g_music_owner = this;
  const int volume = static_cast<int>(std::lround(db_to_gain(volume_db_) * MIX_MAX_VOLUME));
  if (track_->samples_) {
    g_looped_keep = track_->samples_;
    g_looped.data = g_looped_keep->data();
    g_looped.frames = g_looped_keep->size() / AUDIO_CHANNELS;
    g_looped.pos = 0;
    g_looped.loop_begin = track_->loop_begin_;
    g_looped.loop_end = track_->loop_end_;
    g_looped.looping = track_->loop_;
    g_looped.volume.store(volume);
    g_looped.active.store(true);
    Mix_HookMusic(feed_looped, nullptr);
    return;
  }
  Mix_VolumeMusic(volume);
  if (Mix_PlayMusic(track_->music_, track_->loop_ ? -1 : 0) != 0) {
    log_warning("Music could not be played: {} ({})", track_->path_, Mix_GetError());
  }
}

void MusicPlayer::stop() {
  halt();
}

bool MusicPlayer::is_playing() const {
  if (!g_open || g_music_owner != this) return false;
  return g_looped.active.load() || Mix_PlayingMusic() != 0;
}

void MusicPlayer::set_volume_db(double db) {
  volume_db_ = std::isnan(db) ? SILENT_DB : std::min(db, 0.0);
  if (g_open && g_music_owner == this) {
    const int volume = static_cast<int>(std::lround(db_to_gain(volume_db_) * MIX_MAX_VOLUME));
    Mix_VolumeMusic(volume);
    g_looped.volume.store(volume);
  }
}

void MusicPlayer::process(double /*delta*/) {
  if (g_music_owner == this && g_music_ended.exchange(false)) finished.emit();
}

}  // namespace qv
