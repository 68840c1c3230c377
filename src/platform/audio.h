#pragma once
// Sound through SDL_mixer: 48 kHz, S16, stereo, with no format changes allowed, so every decoded
// sound is in one known format.
//
// The device opens for every game (only a deviceless program, below, goes without): headless runs
// use SDL's dummy driver, and a machine whose default driver fails falls back to it with a warning.
// Files then still decode and players still "play" (silently), because whether a sound has a player changes what the game does (its pitch draws
// from the run's random generator). While the system's driver is tried, ALSA's own error messages
// go to the log at debug level, so a machine without a sound card shows only the fallback warning.
//
// AudioPlayer: one mixer channel each; `play` restarts. Gains above 0 dB are baked into a
// saturating amplified copy of the samples (SDL_mixer cannot exceed unity); the channel volume
// carries the rest. A play with a pitch other than 1 is resampled by the mixer as it plays (an
// effect on the channel steps through the source), so starting one costs no more than a plain
// play. A buffer is freed only after its channel has halted, never from the audio thread.
//
// MusicPlayer: one streamed track at a time. `finished` fires only when a track ends by itself,
// at the frame after it ended (the mixer's callback only sets a flag); never after `stop` or when
// a track is replaced, and never for a looping track.
//
// Both players keep running while the game is paused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/signal.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace qv {

inline constexpr int AUDIO_FREQUENCY = 48000;
inline constexpr int AUDIO_CHANNELS = 2;
// At or below this the gain is 0 (silence).
inline constexpr double SILENT_DB = -80.0;

// For a program that plays the game with no output at all (the run simulator): while set, no device
// opens, not even the dummy one. A sound file that passes the file checks loads as one silent frame,
// so whatever has a player with a device has one here too (and draws the same random numbers);
// players and music tracks play nothing. A device already open stays as it is.
void audio_set_deviceless(bool deviceless);
bool audio_deviceless();

// Opens the mixer once. `headless` uses the dummy driver; otherwise the default driver (or the one
// SDL_AUDIODRIVER names) is tried first. False only when not even the dummy driver opens, or while
// deviceless.
bool audio_open(bool headless);
void audio_close();
bool audio_is_open();
// The SDL audio driver in use ("dummy", "pulseaudio", ...); empty when closed.
std::string audio_driver();

// 10^(dB/20); 0 at SILENT_DB or below (and for NaN).
double db_to_gain(double db);

// Playback speeds outside these are held to them (beyond them a sound is noise or hours long); a
// non-positive or non-finite speed plays as 1.
inline constexpr double PITCH_SCALE_MIN = 0.125;
inline constexpr double PITCH_SCALE_MAX = 8.0;
double clamp_pitch(double pitch);

// Linear-interpolation resampling of interleaved frames for a playback speed factor: the result has
// `resampled_frames(frames, pitch)` = round(frames / pitch) frames (at least 1 for a non-empty input).
std::vector<int16_t> resample_linear(const int16_t* samples, size_t frames, int channels, double pitch);
size_t resampled_frames(size_t frames, double pitch);
// The source advance per output frame, 32.32 fixed point.
uint64_t resample_step(double pitch);
// Output frames [first, first + count) of the same resampling, into `out`: what the mixer fills a
// pitched play with, a piece at a time.
void resample_linear_span(const int16_t* samples, size_t frames, int channels, uint64_t step, size_t first,
                          int16_t* out, size_t count);
// Every sample times `gain`, saturated to the 16-bit range.
std::vector<int16_t> amplify_saturating(const std::vector<int16_t>& samples, double gain);

// A decoded sound, interleaved S16 stereo at 48 kHz. Copies share the samples.
class Sound {
 public:
  Sound() = default;
  // WAV or Ogg. A missing, damaged or undecodable file gives an empty sound and a warning naming the
  // path. A WAV reaches a decoder only when its chunks are sound: each lies inside the file, every
  // format chunk is plain PCM or float with 1 to 8 channels, a rate of 4 to 384 kHz and a block
  // size of one frame, a smpl chunk holds the loops it counts, and an INFO list's texts end inside
  // their chunks.
  static Sound load(const std::string& path);
  // From samples already in the device format (tests, generated sounds).
  static Sound from_samples(std::vector<int16_t> interleaved, std::string name = {});

  bool empty() const { return !samples_ || samples_->empty(); }
  size_t frames() const { return samples_ ? samples_->size() / AUDIO_CHANNELS : 0; }
  double length_seconds() const { return static_cast<double>(frames()) / AUDIO_FREQUENCY; }
  const std::vector<int16_t>& samples() const;
  std::shared_ptr<const std::vector<int16_t>> shared_samples() const { return samples_; }
  const std::string& path() const { return path_; }

 private:
  std::shared_ptr<const std::vector<int16_t>> samples_;
  std::string path_;
};

class AudioPlayer : public Node {
 public:
  explicit AudioPlayer(std::string name = {}, Sound sound = {});
  ~AudioPlayer() override;

  void set_sound(Sound sound);
  const Sound& sound() const { return sound_; }

  // Starts from the beginning (restarting when already playing). Nothing for an empty sound.
  void play();
  void stop();
  bool is_playing() const;

  void set_volume_db(double db);
  double volume_db() const { return volume_db_; }
  // Playback speed for the next play, held to PITCH_SCALE_MIN..MAX; non-positive or non-finite
  // values are ignored.
  void set_pitch_scale(double pitch);
  double pitch_scale() const { return pitch_; }

  // For tests and diagnostics.
  int channel() const { return channel_; }
  double baked_gain_db() const { return baked_db_; }
  size_t last_play_frames() const;
  // The mixer channel volume in use (0..128).
  int channel_volume() const;

 private:
  struct Buffer;
  void apply_volume();
  void release_buffer();

  Sound sound_;
  double volume_db_ = 0.0;
  double pitch_ = 1.0;
  int channel_ = -1;
  // The gain baked into `baked_` (0 dB: none, `baked_` empty).
  double baked_db_ = 0.0;
  std::shared_ptr<const std::vector<int16_t>> baked_;
  std::unique_ptr<Buffer> playing_;
};

// A music track. Ogg tracks stream and loop over the whole file. A WAV track whose smpl chunk holds
// a forward loop that ends after it begins loops between those points (the intro plays once); it is
// decoded whole for that, since SDL_mixer's stream ignores the points. Any other WAV streams and
// loops over the whole file.
class MusicTrack {
 public:
  ~MusicTrack();
  MusicTrack(const MusicTrack&) = delete;
  MusicTrack& operator=(const MusicTrack&) = delete;

  // nullptr and a warning naming the path when the file is missing, damaged (as for Sound::load) or
  // does not load.
  static std::shared_ptr<MusicTrack> load(const std::string& path);

  const std::string& path() const { return path_; }
  bool is_wav() const { return wav_; }
  bool is_ogg() const { return ogg_; }
  void set_loop(bool loop) { loop_ = loop; }
  bool loop() const { return loop_; }
  // Length in seconds, or a negative value when the decoder cannot tell.
  double length_seconds() const;
  // The WAV loop in device frames [begin, end), when the file has one that ends after it begins.
  bool has_loop_points() const { return loop_end_ > loop_begin_; }
  size_t loop_begin() const { return loop_begin_; }
  size_t loop_end() const { return loop_end_; }

 private:
  friend class MusicPlayer;
  MusicTrack() = default;
  _Mix_Music* music_ = nullptr;
  std::shared_ptr<const std::vector<int16_t>> samples_;  // decoded whole: WAV with loop points
  size_t loop_begin_ = 0;
  size_t loop_end_ = 0;
  std::string path_;
  bool wav_ = false;
  bool ogg_ = false;
  bool loop_ = false;
};

// The first forward loop of a WAV file's smpl chunk, in the file's own sample frames [begin, end]
// (end inclusive), and the file's sample rate. False when the file has none, is no WAV or is
// damaged (as for Sound::load).
bool read_wav_loop_points(const std::string& path, uint32_t& begin, uint32_t& end, uint32_t& rate);

class MusicPlayer : public Node {
 public:
  explicit MusicPlayer(std::string name = {});
  ~MusicPlayer() override;

  // Stops what plays and takes the track (nullptr: none).
  void set_track(std::shared_ptr<MusicTrack> track);
  const std::shared_ptr<MusicTrack>& track() const { return track_; }

  // Plays the track from its beginning, replacing whatever music plays.
  void play();
  void stop();
  bool is_playing() const;

  // Clamped to at most 0 dB.
  void set_volume_db(double db);
  double volume_db() const { return volume_db_; }

  // The track ended by itself (emitted at the frame after).
  Signal<> finished;

  void process(double delta) override;

 private:
  void halt();
  std::shared_ptr<MusicTrack> track_;
  double volume_db_ = 0.0;
};

}  // namespace qv
