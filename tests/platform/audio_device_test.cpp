// Audio under SDL's dummy driver: decoding, players, gains, pitch, music ends, driver fallback.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "support/headless_driver.h"

namespace qv::test {
namespace {

std::string fixture(const char* name) {
  return std::string(QV_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
}

// Warnings go to a ring buffer while one of these lives.
class LogCapture {
 public:
  LogCapture()
      : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)), old_(spdlog::default_logger()) {
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink_));
  }
  ~LogCapture() { spdlog::set_default_logger(old_); }
  bool contains(const std::string& text) const {
    for (const auto& line : sink_->last_formatted()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  std::shared_ptr<spdlog::logger> old_;
};

// The loudest sample the mixer has produced since reset(), and what it produced.
struct PostMix {
  std::atomic<int> peak{0};
  std::atomic<int> calls{0};
  std::mutex heard_lock;
  std::vector<int16_t> heard;
  static void SDLCALL hook(void* self, Uint8* stream, int len) {
    auto* p = static_cast<PostMix*>(self);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    int peak = p->peak.load();
    for (int i = 0; i < len / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    p->peak.store(peak);
    {
      const std::lock_guard<std::mutex> hold(p->heard_lock);
      p->heard.insert(p->heard.end(), s, s + len / 2);
    }
    p->calls.fetch_add(1);
  }
  void reset() {
    const std::lock_guard<std::mutex> hold(heard_lock);
    heard.clear();
    peak = 0;
    calls = 0;
  }
};

// Interleaved samples without the silence before the first sound and after the last.
std::vector<int16_t> trim_silence(std::vector<int16_t> s) {
  const auto loud = [](int16_t v) { return v != 0; };
  const auto first = std::find_if(s.begin(), s.end(), loud);
  const auto last = std::find_if(s.rbegin(), s.rend(), loud).base();
  if (first >= last) return {};
  // Whole frames: start on a left sample, end after a right one.
  auto from = s.begin() + (first - s.begin()) / AUDIO_CHANNELS * AUDIO_CHANNELS;
  auto to = s.begin() + ((last - s.begin()) + AUDIO_CHANNELS - 1) / AUDIO_CHANNELS * AUDIO_CHANNELS;
  return {from, to};
}

// The period in frames of the left channel's tone, from its first to its last upward zero crossing.
double left_period(const std::vector<int16_t>& s) {
  std::vector<size_t> ups;
  for (size_t i = AUDIO_CHANNELS; i < s.size(); i += AUDIO_CHANNELS)
    if (s[i - AUDIO_CHANNELS] < 0 && s[i] >= 0) ups.push_back(i / AUDIO_CHANNELS);
  if (ups.size() < 2) return 0;
  return static_cast<double>(ups.back() - ups.front()) / static_cast<double>(ups.size() - 1);
}

template <class F>
bool wait_for(F&& done, double seconds = 2.0) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

class Audio : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(audio_open(false)); }
  void SetUp() override {
    ASSERT_TRUE(audio_open(false));
    Mix_HaltChannel(-1);
    Mix_SetPostMix(&PostMix::hook, &mix);
  }
  void TearDown() override { Mix_SetPostMix(nullptr, nullptr); }
  // The peak heard while `player` plays its sound through once.
  int peak_of(AudioPlayer& player) {
    mix.reset();
    player.play();
    EXPECT_TRUE(wait_for([&] { return !player.is_playing(); }));
    const int calls = mix.calls.load();
    wait_for([&] { return mix.calls.load() > calls + 1; });  // the last buffer has been mixed
    return mix.peak.load();
  }
  // What the mixer gave out while `player` played its sound through once, silence trimmed.
  std::vector<int16_t> heard_of(AudioPlayer& player) {
    peak_of(player);
    const std::lock_guard<std::mutex> hold(mix.heard_lock);
    return trim_silence(mix.heard);
  }
  PostMix mix;
};

TEST_F(Audio, TheDeviceIs48kHzS16StereoOnTheDummyDriver) {
  EXPECT_EQ(audio_driver(), "dummy");
  int freq = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
  EXPECT_EQ(freq, 48000);
  EXPECT_EQ(format, AUDIO_S16SYS);
  EXPECT_EQ(channels, 2);
}

TEST_F(Audio, WavAndOggToneLoadAndAreHeard) {
  const Sound wav = Sound::load(fixture("tone_440.wav"));
  const Sound ogg = Sound::load(fixture("tone_660.ogg"));
  ASSERT_FALSE(wav.empty());
  ASSERT_FALSE(ogg.empty());
  EXPECT_EQ(wav.frames(), 3840u);  // 0.08 s
  EXPECT_NEAR(ogg.length_seconds(), 0.2, 0.01);
  HeadlessDriver d;
  auto* a = d.root()->make_child<AudioPlayer>("WavSfx", wav);
  auto* b = d.root()->make_child<AudioPlayer>("OggSfx", ogg);
  EXPECT_NE(a->channel(), b->channel());
  EXPECT_NEAR(peak_of(*a), 0.25 * 32767, 2);
  EXPECT_NEAR(peak_of(*b), 0.25 * 32767, 0.03 * 32767);  // lossy
}

TEST_F(Audio, AnEmptySoundPlaysNothingAndNeverFails) {
  HeadlessDriver d;
  auto* p = d.root()->make_child<AudioPlayer>("EmptySfx");
  p->play();
  EXPECT_FALSE(p->is_playing());
}

TEST_F(Audio, PitchResamplesEachPlayToANewLength) {
  const Sound wav = Sound::load(fixture("tone_440.wav"));
  HeadlessDriver d;
  auto* p = d.root()->make_child<AudioPlayer>("PitchSfx", wav);
  const struct {
    double pitch;
    size_t frames;
  } cases[] = {{1.0, 3840},
               {1.25, 3072},
               {0.8, 4800},
               {1.12, 3429},
               {1.25, 3072},
               // Exactly the pitch asked for: 1.1234 is not rounded to 1.123 (3419 frames).
               {1.1234, 3418},
               // Held to the range: 100 plays as 8, 0.001 as 0.125.
               {100, 480},
               {0.001, 30720}};
  for (const auto& c : cases) {
    p->set_pitch_scale(c.pitch);
    p->play();
    EXPECT_EQ(p->last_play_frames(), c.frames) << c.pitch;
    EXPECT_TRUE(p->is_playing());
  }
  p->set_pitch_scale(1.1234);
  p->set_pitch_scale(0);  // ignored
  p->set_pitch_scale(std::nan(""));
  EXPECT_DOUBLE_EQ(p->pitch_scale(), 1.1234);
  p->stop();
  EXPECT_FALSE(p->is_playing());

  // Linear interpolation between neighbours, on every channel.
  const std::vector<int16_t> ramp = {0, 100, 1000, 1100, 2000, 2100};
  const auto half = resample_linear(ramp.data(), 3, 2, 0.5);
  EXPECT_EQ(half, (std::vector<int16_t>{0, 100, 500, 600, 1000, 1100, 1500, 1600, 2000, 2100, 2000, 2100}));
}

// The mixer resamples a pitched play as it plays: what it gives out is the whole tone resampled at
// that pitch, sample for sample across its mixing buffers, at the tone's frequency times the pitch.
TEST_F(Audio, APitchedPlaySoundsAtItsPitchForItsLength) {
  const Sound wav = Sound::load(fixture("tone_440.wav"));
  ASSERT_FALSE(wav.empty());
  HeadlessDriver d;
  auto* p = d.root()->make_child<AudioPlayer>("PitchSfx", wav);
  const double source_period = left_period(wav.samples());
  ASSERT_NEAR(source_period, 48000.0 / 440, 0.5);
  for (const double pitch : {1.0, 0.5, 0.8, 0.975, 1.025, 1.25, 2.0}) {
    p->set_pitch_scale(pitch);
    const std::vector<int16_t> heard = heard_of(*p);
    const std::vector<int16_t> expected =
        trim_silence(resample_linear(wav.samples().data(), wav.frames(), AUDIO_CHANNELS, pitch));
    EXPECT_EQ(heard.size(), expected.size()) << pitch;
    EXPECT_TRUE(heard == expected) << pitch;
    EXPECT_NEAR(left_period(heard), source_period / pitch, source_period / pitch * 0.01) << pitch;
  }
  // Gain baked into the samples is resampled with them.
  p->set_volume_db(6);
  p->set_pitch_scale(0.8);
  const std::vector<int16_t> loud = heard_of(*p);
  const std::vector<int16_t> amplified = amplify_saturating(wav.samples(), db_to_gain(6));
  EXPECT_TRUE(loud == trim_silence(resample_linear(amplified.data(), wav.frames(), AUDIO_CHANNELS, 0.8)));

  // Filled a piece at a time, the resampling is the whole one.
  const std::vector<int16_t> whole = resample_linear(wav.samples().data(), wav.frames(), AUDIO_CHANNELS, 0.7);
  std::vector<int16_t> pieces(whole.size());
  const size_t frames = whole.size() / AUDIO_CHANNELS;
  for (size_t at = 0; at < frames; at += 333)
    resample_linear_span(wav.samples().data(), wav.frames(), AUDIO_CHANNELS, resample_step(0.7), at,
                         pieces.data() + at * AUDIO_CHANNELS, std::min<size_t>(333, frames - at));
  EXPECT_TRUE(pieces == whole);
}

// However a pitched play ends, the next play at pitch 1 sounds as the plain tone: nothing of the
// pitched play's resampling stays on the channel.
TEST_F(Audio, APitchedPlayLeavesNothingBehindOnItsChannel) {
  const Sound wav = Sound::load(fixture("tone_440.wav"));
  const std::vector<int16_t> plain = trim_silence(wav.samples());
  HeadlessDriver d;
  enum class End { by_itself, stopped, restarted, sound_changed };
  for (const End end : {End::by_itself, End::stopped, End::restarted, End::sound_changed}) {
    auto* p = d.root()->make_child<AudioPlayer>("PitchSfx", wav);
    p->set_pitch_scale(0.5);
    p->play();
    switch (end) {
      case End::by_itself:
        ASSERT_TRUE(wait_for([&] { return !p->is_playing(); }));
        break;
      case End::stopped:
        p->stop();
        break;
      case End::restarted:
        break;
      case End::sound_changed:
        p->set_sound(wav);
        break;
    }
    p->set_pitch_scale(1.0);
    EXPECT_TRUE(heard_of(*p) == plain) << static_cast<int>(end);
    p->queue_free();
    d.step();
  }
}

TEST_F(Audio, PositiveGainIsBakedIntoTheSamplesAndTheChannelCarriesTheRest) {
  const Sound wav = Sound::load(fixture("tone_440.wav"));
  HeadlessDriver d;
  auto* p = d.root()->make_child<AudioPlayer>("GainSfx", wav);
  const int base = peak_of(*p);
  p->set_volume_db(6);
  const int loud = peak_of(*p);
  EXPECT_NEAR(static_cast<double>(loud) / base, std::pow(10.0, 6.0 / 20.0), 0.002);
  EXPECT_DOUBLE_EQ(p->baked_gain_db(), 6);
  EXPECT_EQ(p->channel_volume(), MIX_MAX_VOLUME);

  p->set_volume_db(3);  // less gain: the bake stays, the channel turns down
  p->play();
  EXPECT_DOUBLE_EQ(p->baked_gain_db(), 6);
  EXPECT_EQ(p->channel_volume(), 91);  // 128 * 10^(-3/20)
  p->set_volume_db(-6);
  EXPECT_EQ(p->channel_volume(), 32);  // 128 * 10^(-12/20)
  p->set_volume_db(-80);
  EXPECT_EQ(p->channel_volume(), 0);

  p->set_volume_db(20);  // far past full scale: saturates instead of wrapping
  EXPECT_GE(peak_of(*p), 32767);
  EXPECT_DOUBLE_EQ(p->baked_gain_db(), 20);

  EXPECT_DOUBLE_EQ(db_to_gain(-80), 0.0);
  EXPECT_DOUBLE_EQ(db_to_gain(-200), 0.0);
  EXPECT_NEAR(db_to_gain(-79.9), 1.0116e-4, 1e-7);
  const auto sat = amplify_saturating({-20000, 20000, 100}, 2.0);
  EXPECT_EQ(sat, (std::vector<int16_t>{-32768, 32767, 200}));
}

TEST_F(Audio, MusicFinishesOnlyWhenATrackEndsByItself) {
  HeadlessDriver d;
  auto* music = d.root()->make_child<MusicPlayer>("BackgroundMusic");
  int finished = 0;
  music->finished.connect([&] { ++finished; });
  auto track = MusicTrack::load(fixture("tone_440.wav"));
  ASSERT_TRUE(track);
  EXPECT_TRUE(track->is_wav());
  music->set_track(track);

  // A natural end: the flag turns into the signal at the next frame.
  music->play();
  EXPECT_TRUE(music->is_playing());
  ASSERT_TRUE(wait_for([&] { return !music->is_playing(); }));
  EXPECT_EQ(finished, 0);
  d.step();
  EXPECT_EQ(finished, 1);
  d.step();
  EXPECT_EQ(finished, 1);

  // stop() and a replaced track emit nothing.
  music->play();
  music->stop();
  music->play();
  music->set_track(MusicTrack::load(fixture("tone_660.ogg")));
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  d.pump(2);
  EXPECT_EQ(finished, 1);

  // A looping track never finishes.
  music->track()->set_loop(true);
  EXPECT_TRUE(music->track()->is_ogg());
  music->play();
  std::this_thread::sleep_for(std::chrono::milliseconds(350));  // past the 0.2 s file
  d.pump(2);
  EXPECT_TRUE(music->is_playing());
  EXPECT_EQ(finished, 1);
  music->stop();

  music->set_volume_db(4);
  EXPECT_DOUBLE_EQ(music->volume_db(), 0.0);
  music->set_volume_db(-3.1);
  EXPECT_DOUBLE_EQ(music->volume_db(), -3.1);
}

TEST_F(Audio, PlayersIgnoreTheGamePause) {
  HeadlessDriver d;
  auto* music = d.root()->make_child<MusicPlayer>("BackgroundMusic");
  int finished = 0;
  music->finished.connect([&] { ++finished; });
  music->set_track(MusicTrack::load(fixture("tone_440.wav")));
  d.tree().set_paused(true);
  music->play();
  ASSERT_TRUE(wait_for([&] { return !music->is_playing(); }));
  d.step();
  EXPECT_EQ(finished, 1);
  auto* sfx = d.root()->make_child<AudioPlayer>("ClickSfx", Sound::load(fixture("tone_440.wav")));
  sfx->play();
  EXPECT_TRUE(sfx->is_playing());
}

// A 0.08 s WAV tone with one forward loop in its smpl chunk, from frame `begin` to frame `end`. The
// tone is quiet before frame 960, at 8000 up to frame 2400 and loud (20000) after it, so the mix
// tells which part plays.
std::string write_looped_wav(const std::string& name, uint32_t begin, uint32_t end) {
  const uint32_t frames = 3840;
  std::vector<uint8_t> b;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
  tag("RIFF");
  u32(0);  // patched below
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(2);
  u32(48000);
  u32(48000 * 4);
  u16(4);
  u16(16);
  tag("data");
  u32(frames * 4);
  for (uint32_t i = 0; i < frames; ++i) {
    const double amp = i < 960 ? 1000 : (i <= 2400 ? 8000 : 20000);
    const auto v = static_cast<int16_t>(amp * std::sin(2 * 3.14159265 * 440.0 * i / 48000));
    u16(static_cast<uint16_t>(v));
    u16(static_cast<uint16_t>(v));
  }
  tag("smpl");
  u32(36 + 24);
  for (int i = 0; i < 7; ++i) u32(0);  // manufacturer .. SMPTE offset
  u32(1);                              // one loop
  u32(0);                              // no sampler data
  u32(0);                              // cue point id
  u32(0);                              // forward
  u32(begin);
  u32(end);
  u32(0);  // fraction
  u32(0);  // play count: forever
  const auto riff = static_cast<uint32_t>(b.size() - 8);
  for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path;
}

TEST_F(Audio, AWavTrackLoopsBetweenItsLoopPointsWhenTheEndLiesAfterTheBegin) {
  HeadlessDriver d;
  auto* music = d.root()->make_child<MusicPlayer>("BackgroundMusic");
  const struct {
    uint32_t begin, end;
    bool inner;  // stays inside the loop points
  } cases[] = {{960, 2400, true}, {2400, 960, false}};
  for (const auto& c : cases) {
    const std::string path = write_looped_wav("qv_looped.wav", c.begin, c.end);
    auto track = MusicTrack::load(path);
    ASSERT_TRUE(track);
    EXPECT_TRUE(track->is_wav());
    EXPECT_EQ(track->has_loop_points(), c.inner);
    track->set_loop(true);
    music->set_track(track);
    mix.reset();
    music->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(250));  // three times the file
    EXPECT_TRUE(music->is_playing());
    if (c.inner) {
      EXPECT_LE(mix.peak.load(), 8100) << "the loop ends at frame 2400: the loud tail is never reached";
      EXPECT_GE(mix.peak.load(), 7900);
    } else {
      EXPECT_GE(mix.peak.load(), 19900) << "the whole file loops";
    }
    music->stop();
    music->set_track(nullptr);
    std::filesystem::remove(path);
  }
  // Not looping, the same file plays through once, tail included, and finishes by itself.
  int finished = 0;
  music->finished.connect([&] { ++finished; });
  const std::string path = write_looped_wav("qv_looped_once.wav", 960, 2400);
  auto once = MusicTrack::load(path);
  ASSERT_TRUE(once && once->has_loop_points());
  EXPECT_NEAR(once->length_seconds(), 0.08, 1e-6);
  music->set_track(once);
  music->set_volume_db(-6);
  mix.reset();
  music->play();
  ASSERT_TRUE(wait_for([&] { return !music->is_playing(); }));
  d.step();
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(mix.peak.load(), 20000 * std::pow(10.0, -6.0 / 20.0), 200);  // the volume applies
  music->play();
  music->stop();  // halting the decoded kind emits nothing either
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  d.pump(2);
  EXPECT_EQ(finished, 1);
  music->set_track(nullptr);
  std::filesystem::remove(path);
}

// A small WAV file: a format chunk with the given fields, then `after` (chunks as raw bytes).
struct WavHead {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 48000;
  uint16_t block = 4;
  uint16_t bits = 16;
  uint32_t fmt_size = 16;
};

void put16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}
void put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}
// A chunk whose length field says `claimed` (the body as given, padded to an even size).
std::string chunk(const char* id, const std::string& body, uint32_t claimed) {
  std::string b(id, 4);
  put32(b, claimed);
  b += body;
  if (body.size() % 2) b += '\0';
  return b;
}
std::string chunk(const char* id, const std::string& body) {
  return chunk(id, body, static_cast<uint32_t>(body.size()));
}
// Frames of silence, as the data chunk's body.
std::string silence(size_t bytes) {
  return std::string(bytes, '\0');
}
// A smpl chunk's header that claims `loops` loop records (none follow).
std::string smpl_header(uint32_t loops) {
  std::string b(28, '\0');
  put32(b, loops);
  put32(b, 0);
  return b;
}

std::string wav_bytes(const WavHead& h, const std::string& after) {
  std::string fmt;
  put16(fmt, h.tag);
  put16(fmt, h.channels);
  put32(fmt, h.rate);
  put32(fmt, h.rate * h.block);
  put16(fmt, h.block);
  put16(fmt, h.bits);
  if (h.tag == 0xFFFE) {  // extensible: valid bits, speaker mask, then the PCM sub-format
    put16(fmt, 22);
    put16(fmt, h.bits);
    put32(fmt, 3);
    put16(fmt, 1);
    fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
  }
  fmt.resize(std::min<size_t>(fmt.size(), h.fmt_size));
  std::string body = "WAVE" + chunk("fmt ", fmt) + after;
  std::string b = "RIFF";
  put32(b, static_cast<uint32_t>(body.size()));
  return b + body;
}

std::string data_file(const char* name) {
  return std::string(QV_SOURCE_DIR) + "/tests/data/audio/" + name;
}

// Every damaged file gives an empty sound, no music track and no loop points, with a warning that
// names the path and the damage; the decoders never see it (a zero channel count divides by zero
// in SDL_mixer, a chunk length past the end of the file had a 4 GB buffer allocated and filled).
// Sound edge cases that must still load sit in the same table. Headless and on the dummy driver.
TEST(AudioLoader, DamagedFilesAreRefusedWithTheDamageNamedAndSoundOnesStillLoad) {
  struct Row {
    const char* what;
    std::string path;   // a file in tests/data, or empty: written from `bytes`
    std::string bytes;  // when `path` is empty
    const char* says;   // in the warning; nullptr: the file loads
  };
  const WavHead stereo16;
  WavHead mono8;
  mono8.channels = 1;
  mono8.rate = 22050;
  mono8.block = 1;
  mono8.bits = 8;
  auto with = [&](auto change) {
    WavHead h = stereo16;
    change(h);
    return h;
  };
  const std::string data = chunk("data", silence(64));
  const Row rows[] = {
      {"missing", "/no/such/dir/hit.ogg", "", "missing"},
      {"text", "", "this is not audio at all, just text pretending to be Ogg",
       "neither a WAV nor an Ogg file"},
      {"zero channels", data_file("wav_zero_channels.wav"), "", "(0 channels)"},
      {"smpl past the end", data_file("wav_smpl_past_end.wav"), "",
       "the 'smpl' chunk runs past the end of the file"},
      {"65535 channels", "", wav_bytes(with([](WavHead& h) { h.channels = 0xFFFF; }), data),
       "(65535 channels)"},
      {"rate 0", "", wav_bytes(with([](WavHead& h) { h.rate = 0; }), data), "sample rate 0"},
      {"rate 4 GHz", "", wav_bytes(with([](WavHead& h) { h.rate = 0xFFFFFFFF; }), data),
       "sample rate 4294967295"},
      {"12 bits", "", wav_bytes(with([](WavHead& h) { h.bits = 12; }), data), "12 bits per sample"},
      {"block not a frame", "", wav_bytes(with([](WavHead& h) { h.block = 3; }), data),
       "block size 3 for 2 channels of 16 bits"},
      {"ADPCM", "", wav_bytes(with([](WavHead& h) { h.tag = 2; }), data), "unsupported encoding 2"},
      {"format cut short", "", wav_bytes(with([](WavHead& h) { h.fmt_size = 14; }), data),
       "the format chunk is too short"},
      {"data past the end", "", wav_bytes(stereo16, chunk("data", silence(64), 1u << 20)),
       "the 'data' chunk runs past the end of the file"},
      {"LIST past the end", "", wav_bytes(stereo16, data + chunk("LIST", "INFO", 0xFFFFFFFF)),
       "the 'LIST' chunk runs past the end of the file"},
      {"no data", "", wav_bytes(stereo16, chunk("LIST", "INFO")), "no sound data"},
      {"no format", "", std::string("RIFF\x04\x00\x00\x00WAVE", 12), "no format chunk"},
      // Chunks that SDL_mixer's own WAV stream misreads: a loop count past its smpl chunk and a
      // second format chunk crash it, the rest read past their buffers.
      {"smpl with more loops than it holds", "",
       wav_bytes(stereo16, data + chunk("smpl", smpl_header(1u << 28))),
       "the smpl chunk counts 268435456 loops it does not hold"},
      {"smpl shorter than its header", "", wav_bytes(stereo16, data + chunk("smpl", silence(4))),
       "the smpl chunk is too short"},
      {"second format chunk", "",
       wav_bytes(stereo16, chunk("fmt ", std::string("\x01\x00\x00\x00", 4) + silence(12)) + data),
       "(0 channels)"},
      {"LIST without its type", "", wav_bytes(stereo16, data + chunk("LIST", "IN")),
       "the LIST chunk is too short"},
      {"INFO entry cut short", "",
       wav_bytes(stereo16, data + chunk("LIST", "INFO" + std::string("INAM\x02", 5))),
       "an INFO entry is cut short"},
      {"INFO entry past its list", "",
       wav_bytes(stereo16, data + chunk("LIST", "INFO" + chunk("INAM", "ab", 100))),
       "the INFO entry 'INAM' runs past its list"},
      {"INFO text without its end", "",
       wav_bytes(stereo16, data + chunk("LIST", "INFO" + chunk("INAM", "abcd"))),
       "the INFO text 'INAM' has no end"},
      {"INFO empty text", "", wav_bytes(stereo16, data + chunk("LIST", "INFO" + chunk("INAM", ""))),
       "the INFO text 'INAM' has no end"},
      // Sound: an odd data chunk whose pad byte is missing at the end, the extensible header, and
      // INFO texts (one of odd length, padded).
      {"INFO texts", "",
       wav_bytes(stereo16, data + chunk("LIST", "INFO" + chunk("INAM", std::string("abcd\0", 5)) +
                                                    chunk("IART", std::string("xy\0", 3)))),
       nullptr},
      {"8-bit odd, no pad", "", wav_bytes(mono8, chunk("data", silence(63)).substr(0, 8 + 63)), nullptr},
      {"extensible PCM", "",
       wav_bytes(with([](WavHead& h) {
                   h.tag = 0xFFFE;
                   h.fmt_size = 40;
                 }),
                 data),
       nullptr},
  };
  const std::string scratch =
      (std::filesystem::temp_directory_path() / ("qv_damaged_" + std::to_string(::getpid()) + ".wav"))
          .string();
  const char* old_driver = std::getenv("SDL_AUDIODRIVER");
  const std::string saved_driver = old_driver ? old_driver : "";
  for (const bool headless : {true, false}) {
    audio_close();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(audio_open(headless));
    ASSERT_EQ(audio_driver(), "dummy");
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (headless ? ", headless" : ", dummy driver"));
      std::string path = r.path;
      if (path.empty()) {
        path = scratch;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << r.bytes;
      }
      LogCapture log;
      const Sound sound = Sound::load(path);
      const auto track = MusicTrack::load(path);
      uint32_t begin = 0, end = 0, rate = 0;
      EXPECT_FALSE(read_wav_loop_points(path, begin, end, rate));
      if (!r.says) {
        EXPECT_FALSE(sound.empty());
        EXPECT_NE(track, nullptr);
        continue;
      }
      EXPECT_TRUE(sound.empty());
      EXPECT_EQ(track, nullptr);
      EXPECT_TRUE(log.contains("Sound file") && log.contains(path)) << path;
      EXPECT_TRUE(log.contains("Music file")) << path;
      EXPECT_TRUE(log.contains(r.says)) << r.says;
    }
  }
  std::filesystem::remove(scratch);
  audio_close();
  if (old_driver)
    setenv("SDL_AUDIODRIVER", saved_driver.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

// Last: it closes and reopens the shared device.
TEST_F(Audio, ZzABogusDriverFallsBackToDummy) {
  audio_close();
  EXPECT_FALSE(audio_is_open());
  const char* old = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  LogCapture log;
  EXPECT_TRUE(audio_open(false));
  EXPECT_EQ(audio_driver(), "dummy");
  EXPECT_TRUE(log.contains("dummy"));
  EXPECT_FALSE(Sound::load(fixture("tone_660.ogg")).empty());  // files still decode
  if (old)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace qv::test
