#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>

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
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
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
  if (music_) {
    if (g_open && g_music_owner && g_music_owner->track().get() == this) halt_music();
    Mix_FreeMusic(music_);
  }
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
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) {
    log_warning("Music file could not be loaded: {} ({})", path, Mix_GetError());
    return nullptr;
  }
  std::shared_ptr<MusicTrack> t(new MusicTrack());
  t->music_ = m;
  t->path_ = path;
  const Mix_MusicType type = Mix_GetMusicType(m);
  t->wav_ = type == MUS_WAV;
  t->ogg_ = type == MUS_OGG;
  return t;
}

double MusicTrack::length_seconds() const {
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
  if (!track_ || !track_->music_ || !g_open) return;
  // Replacing any music that plays (ours or another player's) never counts as its end.
  halt_music();
  g_music_owner = this;
  Mix_VolumeMusic(static_cast<int>(std::lround(db_to_gain(volume_db_) * MIX_MAX_VOLUME)));
  if (Mix_PlayMusic(track_->music_, track_->loop_ ? -1 : 0) != 0) {
    log_warning("Music could not be played: {} ({})", track_->path_, Mix_GetError());
  }
}

void MusicPlayer::stop() {
  halt();
}

bool MusicPlayer::is_playing() const {
  return g_open && g_music_owner == this && Mix_PlayingMusic() != 0;
}

void MusicPlayer::set_volume_db(double db) {
  volume_db_ = std::isnan(db) ? SILENT_DB : std::min(db, 0.0);
  if (g_open && g_music_owner == this) {
    Mix_VolumeMusic(static_cast<int>(std::lround(db_to_gain(volume_db_) * MIX_MAX_VOLUME)));
  }
}

void MusicPlayer::process(double /*delta*/) {
  if (g_music_owner == this && g_music_ended.exchange(false)) finished.emit();
}

}  // namespace qv
