#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/log.h"
#include "platform/animations.h"

namespace qv {

// --- Device --------------------------------------------------------------------------------------------

namespace {

bool g_open = false;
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

bool open_with(const char* forced_driver) {
  if (forced_driver) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, forced_driver, SDL_HINT_OVERRIDE);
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
  if (!g_open && !audio_open(!animations_available())) return -1;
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

std::vector<int16_t> resample_linear(const int16_t* samples, size_t frames, int channels, double pitch) {
  std::vector<int16_t> out;
  if (!samples || frames == 0 || channels <= 0) return out;
  if (!(pitch > 0) || !std::isfinite(pitch)) pitch = 1.0;
  const auto ch = static_cast<size_t>(channels);
  const size_t out_frames =
      std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(frames) / pitch)));
  out.resize(out_frames * ch);
  // The source position in 32.32 fixed point, so the loop has no floating point and no rounding calls.
  const auto step = static_cast<uint64_t>(std::llround(pitch * 4294967296.0));
  const size_t last = frames - 1;
  int16_t* o = out.data();
  uint64_t pos = 0;
  size_t i = 0;
  for (; i < out_frames; ++i, pos += step, o += ch) {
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
  for (; i < out_frames; ++i, o += ch) std::copy_n(samples + last * ch, ch, o);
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

struct AudioPlayer::Buffer {
  std::shared_ptr<const std::vector<int16_t>> shared;  // pitch 1: the samples themselves
  std::vector<int16_t> own;                            // otherwise a resampled copy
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
  // The mixer may read the buffer until its channel halts; Mix_HaltChannel waits for the mixer.
  if (channel_ >= 0 && g_open) Mix_HaltChannel(channel_);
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
  if (pitch > 0 && std::isfinite(pitch)) pitch_ = pitch;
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
  if (std::fabs(pitch_ - 1.0) < 1e-9) {
    buf->shared = source;
    buf->chunk.abuf = reinterpret_cast<Uint8*>(const_cast<int16_t*>(source->data()));
    buf->chunk.alen = static_cast<Uint32>(source->size() * sizeof(int16_t));
  } else {
    buf->own = resample_linear(source->data(), source->size() / AUDIO_CHANNELS, AUDIO_CHANNELS, pitch_);
    buf->chunk.abuf = reinterpret_cast<Uint8*>(buf->own.data());
    buf->chunk.alen = static_cast<Uint32>(buf->own.size() * sizeof(int16_t));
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
  std::ifstream f(path, std::ios::binary);
  char head[12];
  if (!f.read(head, 12) || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return false;
  auto le32 = [](const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
  };
  bool have_rate = false, have_loop = false;
  unsigned char chunk[8];
  while (f.read(reinterpret_cast<char*>(chunk), 8)) {
    const uint32_t size = le32(chunk + 4);
    const std::streamoff next = static_cast<std::streamoff>(f.tellg()) + size + (size & 1);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 8) {
      unsigned char fmt[8];
      if (!f.read(reinterpret_cast<char*>(fmt), 8)) return false;
      rate = le32(fmt + 4);
      have_rate = rate > 0;
    } else if (std::memcmp(chunk, "smpl", 4) == 0 && size >= 36) {
      std::vector<unsigned char> body(size);
      if (!f.read(reinterpret_cast<char*>(body.data()), size)) return false;
      const uint32_t loops = le32(body.data() + 28);
      for (uint32_t i = 0; i < loops && 36 + 24 * (i + 1) <= size; ++i) {
        const unsigned char* l = body.data() + 36 + 24 * i;
        if (le32(l + 4) != 0) continue;  // forward loops only
        begin = le32(l + 8);
        end = le32(l + 12);
        have_loop = true;
        break;
      }
    }
    if (have_rate && have_loop) return true;
    f.seekg(next);
  }
  return false;
}

std::shared_ptr<MusicTrack> MusicTrack::load(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    log_warning("Music file is missing: {}", path);
    return nullptr;
  }
  if (!g_open && !audio_open(!animations_available())) {
    log_warning("Music file could not be loaded without an audio device: {}", path);
    return nullptr;
  }
  std::shared_ptr<MusicTrack> t(new MusicTrack());
  t->path_ = path;
  uint32_t begin = 0, end = 0, rate = 0;
  if (read_wav_loop_points(path, begin, end, rate) && end > begin) {
    const Sound whole = Sound::load(path);
    if (whole.empty()) return nullptr;
    // Loop points count the file's own frames; the decoded sound is at the device rate.
    const double k = static_cast<double>(AUDIO_FREQUENCY) / rate;
    t->samples_ = whole.shared_samples();
    t->loop_begin_ = std::min(whole.frames(), static_cast<size_t>(std::llround(begin * k)));
    t->loop_end_ =
        std::min(whole.frames(), static_cast<size_t>(std::llround((static_cast<double>(end) + 1) * k)));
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
