/*
 * Checks the reading of wave files, the log of sound requests and the sounds handed to the audio
 * output. The parsing test builds its files in memory with small byte helpers, so each case can
 * break one field and leave the rest valid. The fixture tests put a hook in place of the output
 * and compare two views of the same calls: the text log of what was asked for and the captured
 * sounds of what would be heard. The last test reads real files from disk with the same parser and
 * measures their samples.
 */
#include "platform/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "TempFolder.h"
#include "platform/File.h"
#include "platform/Wave.h"

namespace win {
namespace {

using test::TempFolder;

// Low byte first, as RIFF wants it: 0x1234 gives the bytes 34 12. The braces build the string from
// two characters, so zero bytes are kept and the length is always 2.
std::string U16(uint16_t v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string U32(uint32_t v) {
  return U16(v & 0xFFFF) + U16(v >> 16);
}

// Leaving out the claimed size writes the true body size; any other value lets a case lie about
// the length. The marker 0xFFFFFFFF itself can therefore not be written as a false size.
std::string Chunk(const std::string& id, const std::string& body, uint32_t claimed = 0xFFFFFFFF) {
  std::string c =
      id + U32(claimed == 0xFFFFFFFF ? static_cast<uint32_t>(body.size()) : claimed) + body;
  // RIFF chunks start on even offsets. The pad byte follows an odd body and is not counted in the
  // size field, so a reader has to skip it by itself.
  if (body.size() % 2) c += '\0';
  return c;
}

std::string Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                int blockAlign = -1) {
  // A negative block align means the right one is worked out: 2 channels of 16 bits give 4 bytes a
  // frame. The byte rate is derived from the same value, so a false align changes both fields.
  uint16_t align = blockAlign < 0 ? static_cast<uint16_t>(channels * bits / 8)
                                  : static_cast<uint16_t>(blockAlign);
  return Chunk("fmt ",
               U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits));
}

std::string Riff(const std::string& chunks) {
  // The size field counts the "WAVE" tag and the chunks, but not the 8 bytes of "RIFF" and the
  // size itself, hence the 4.
  return "RIFF" + U32(static_cast<uint32_t>(chunks.size() + 4)) + "WAVE" + chunks;
}

TEST(Wave, ParsingWithBoundsChecks) {
  std::string pcm = Fmt(1, 2, 44100, 16);
  std::string frames(16, '\x11');
  // A 40-byte format body: the 16 common bytes, the extension length 22, then valid bits, channel
  // mask and a sub-format whose first two bytes hold the tag 1, PCM.
  std::string extensibleBody = U16(0xFFFE) + U16(1) + U32(8000) + U32(16000) + U16(2) + U16(16) +
                               U16(22) + U16(16) + U32(4) + U16(1) + std::string(14, '\0');
  struct Case {
    const char* name;
    std::string file;
    WaveError error;
    size_t sampleBytes;
  } cases[] = {
      {"16-bit stereo", Riff(pcm + Chunk("data", frames)), WaveError::None, 16},
      {"8-bit mono after an odd chunk",
       Riff(Chunk("LIST", "odd") + Fmt(1, 1, 11025, 8) + Chunk("data", "abc")), WaveError::None, 3},
      {"float", Riff(Fmt(3, 1, 48000, 32) + Chunk("data", frames)), WaveError::None, 16},
      {"extensible PCM", Riff(Chunk("fmt ", extensibleBody) + Chunk("data", frames)),
       WaveError::None, 16},
      {"data cut short: whole frames kept", Riff(pcm + Chunk("data", "0123456789", 1000)),
       WaveError::None, 8},
      {"trailing bytes past the RIFF size ignored", Riff(pcm + Chunk("data", frames)) + "garbage",
       WaveError::None, 16},
      {"not RIFF", "RIFX" + U32(4) + "WAVE", WaveError::NotRiffWave, 0},
      {"too short", "RIFF", WaveError::NotRiffWave, 0},
      {"data before fmt", Riff(Chunk("data", frames) + pcm), WaveError::MissingFormat, 0},
      {"short fmt", Riff(Chunk("fmt ", "0123456789") + Chunk("data", frames)),
       WaveError::MissingFormat, 0},
      {"compressed", Riff(Fmt(2, 1, 8000, 4) + Chunk("data", frames)), WaveError::UnsupportedFormat,
       0},
      {"block align lies", Riff(Fmt(1, 2, 8000, 16, 1) + Chunk("data", frames)),
       WaveError::UnsupportedFormat, 0},
      {"no channels", Riff(Fmt(1, 0, 8000, 16, 0) + Chunk("data", frames)),
       WaveError::UnsupportedFormat, 0},
      {"no data", Riff(pcm), WaveError::MissingData, 0},
      {"chunk size past the end", Riff(Chunk("LIST", "x", 0xFFFFFFF0) + pcm),
       WaveError::MissingFormat, 0},
  };
  for (const Case& c : cases) {
    WaveSound w;
    EXPECT_EQ(ParseWave(c.file, w), c.error) << c.name;
    // For a rejected file this also checks that no samples are left behind. In the cut-short case
    // 10 bytes are present of 1000 claimed, and with 4-byte frames 8 are kept.
    EXPECT_EQ(w.samples.size(), c.sampleBytes) << c.name;
  }
  WaveSound w;
  ASSERT_EQ(ParseWave(Riff(pcm + Chunk("data", frames)), w), WaveError::None);
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.samplesPerSecond, 44100u);
  EXPECT_EQ(w.bitsPerSample, 16);
  EXPECT_EQ(w.blockAlign, 4);
}

// What reached the output hook, in call order; the same index in both lists belongs to one call. A
// null sound is a request to stop.
struct Heard {
  std::vector<std::shared_ptr<const WaveSound>> sounds;
  std::vector<bool> waits;
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ORVELCALC_HOME", dir_.path().c_str(), 1);
    ClearSoundRequests();
    // The hook takes a plain context pointer, so the lambda captures nothing and finds the
    // fixture's record through it.
    SetAudioOutputHook(
        [](std::shared_ptr<const WaveSound> s, bool wait, void* context) {
          auto* heard = static_cast<Heard*>(context);
          heard->sounds.push_back(std::move(s));
          heard->waits.push_back(wait);
        },
        &heard_);
  }
  void TearDown() override {
    // The hook goes first because its context points into this fixture, which is destroyed after
    // the test.
    SetAudioOutputHook(nullptr, nullptr);
    ClearSoundRequests();
    unsetenv("ORVELCALC_HOME");
  }
  TempFolder dir_;
  Heard heard_;
};

TEST_F(SoundTest, PlaySoundRecordsAndPlays) {
  dir_.write("Sounds/Default.wav",
             Riff(Fmt(1, 1, 22050, 16) + Chunk("data", std::string(100, 'x'))));
  // The tags are there, but the file ends where the size of the format chunk should follow.
  dir_.write("Sounds/Broken.wav", "RIFF....WAVEfmt ");
  std::string app = dir_.path() + "\\";

  // Backslashes and a different letter case still have to find the file; the log below shows the
  // name as it is on disk.
  EXPECT_TRUE(PlaySound((app + "sounds\\DEFAULT.wav").c_str(), 0, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySound((app + "Sounds\\Broken.wav").c_str(), 0, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySound((app + "Sounds\\Missing.wav").c_str(), 0,
                         SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
  EXPECT_TRUE(PlaySound((app + "Sounds\\Default.wav").c_str(), 0, SND_FILENAME | SND_SYNC));
  EXPECT_TRUE(PlaySound(nullptr, 0, 0));
  EXPECT_EQ(SoundRequests(), (std::vector<std::string>{
                                 "PlaySound <app>/Sounds/Default.wav",
                                 "PlaySound <app>/Sounds/Broken.wav (unplayable)",
                                 "PlaySound <app>/Sounds/Missing.wav (unplayable)",
                                 "PlaySound <app>/Sounds/Default.wav",
                                 "PlaySound stop",
                             }));
  // The file, the default tone for the broken file, nothing for the missing one
  // (SND_NODEFAULT), the file again waiting, and the stop.
  ASSERT_EQ(heard_.sounds.size(), 4u);
  EXPECT_EQ(heard_.sounds[0]->samples.size(), 100u);
  EXPECT_EQ(heard_.sounds[1]->samplesPerSecond, 22050u);
  // 150 ms at 22050 Hz is 3307 whole samples after the integer division, then 2 bytes each: 6614.
  // The length tells the default tone from the 100-byte file, which has the same rate.
  EXPECT_EQ(heard_.sounds[1]->samples.size(), 22050u * 150 / 1000 * 2);
  EXPECT_EQ(heard_.waits, (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(heard_.sounds[3], nullptr);
  ClearSoundRequests();
  EXPECT_TRUE(SoundRequests().empty());
}

TEST_F(SoundTest, BeepKinds) {
  // 0x77 stands for a kind with no name of its own; the log shows it in decimal, 119.
  for (UINT kind : {MB_OK, MB_ICONASTERISK, MB_ICONEXCLAMATION, MB_ICONHAND, MB_ICONQUESTION,
                    kSimpleBeep, 0x77u})
    EXPECT_TRUE(MessageBeep(kind));
  EXPECT_EQ(SoundRequests(),
            (std::vector<std::string>{"MessageBeep MB_OK", "MessageBeep MB_ICONASTERISK",
                                      "MessageBeep MB_ICONEXCLAMATION", "MessageBeep MB_ICONHAND",
                                      "MessageBeep MB_ICONQUESTION", "MessageBeep simple",
                                      "MessageBeep 119"}));
  ASSERT_EQ(heard_.sounds.size(), 7u);
  // The kinds sound different; an unknown kind sounds like MB_OK.
  EXPECT_NE(heard_.sounds[1]->samples, heard_.sounds[2]->samples);
  EXPECT_EQ(heard_.sounds[6]->samples, heard_.sounds[0]->samples);
  int peak = 0;
  for (size_t i = 0; i + 1 < heard_.sounds[0]->samples.size(); i += 2)
    peak = std::max(peak, std::abs(static_cast<int16_t>(heard_.sounds[0]->samples[i] |
                                                        (heard_.sounds[0]->samples[i + 1] << 8))));
  EXPECT_GT(peak, 5000) << "a tone, not silence";
}

// The interface sounds the build makes and ships: WAV files the program's own reader takes,
// 16-bit mono PCM at 44.1 or 22.05 kHz, short and quiet, starting and ending at rest, and
// the exclamation chime lower than the information chime.
TEST(ShippedSounds, ShortQuietWaves) {
  struct Shipped {
    const char* name;
    double zeroCrossingsPerSecond = 0;  // a measure of the pitch
  } shipped[] = {
      {"MsgInformation.wav"}, {"MsgExclamation.wav"}, {"Default.wav"}, {"MenuClick.wav"}};
  for (Shipped& s : shipped) {
    SCOPED_TRACE(s.name);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(std::string(ORVEL_SHIPPED_SOUNDS) + "/" + s.name, bytes, 1 << 20));
    WaveSound w;
    ASSERT_EQ(ParseWave(bytes, w), WaveError::None);
    EXPECT_EQ(w.formatTag, kWaveFormatPcm);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.bitsPerSample, 16);
    EXPECT_TRUE(w.samplesPerSecond == 44100 || w.samplesPerSecond == 22050) << w.samplesPerSecond;
    // Mono 16-bit frames are 2 bytes, which the frame count and the decoding below rely on. The
    // frame check after it guards the divisions and the reads of the first and last sample.
    ASSERT_EQ(w.blockAlign, 2);
    const size_t frames = w.samples.size() / 2;
    ASSERT_GT(frames, 0u);
    EXPECT_LT(double(frames) / w.samplesPerSecond, 0.4);
    std::vector<int> v(frames);
    for (size_t i = 0; i < frames; ++i)
      v[i] = static_cast<int16_t>(w.samples[2 * i] | (w.samples[2 * i + 1] << 8));
    int peak = 0;
    size_t crossings = 0;
    for (size_t i = 0; i < frames; ++i) {
      peak = std::max(peak, std::abs(v[i]));
      // Zero counts as positive, so a sample resting at zero on the way up adds no second
      // crossing. A steady pure tone crosses twice a period: 440 Hz gives about 880 a second.
      if (i > 0 && (v[i - 1] < 0) != (v[i] < 0)) ++crossings;
    }
    EXPECT_GT(peak, 1000) << "a sound, not silence";
    EXPECT_LE(peak, 32767 / 3) << "quiet";
    EXPECT_LE(std::abs(v.front()), 200) << "starts without a click";
    EXPECT_LE(std::abs(v.back()), 200) << "ends without a click";
    s.zeroCrossingsPerSecond = double(crossings) * w.samplesPerSecond / double(frames);
  }
  // The indexes follow the order of the table above, so reordering it changes what is compared.
  // The pitch measure has to be more than a fifth lower, not just different.
  EXPECT_LT(shipped[1].zeroCrossingsPerSecond, shipped[0].zeroCrossingsPerSecond * 0.8);
}

}  // namespace
}  // namespace win
