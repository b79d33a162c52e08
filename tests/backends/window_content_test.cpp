// The window's content reader and mixer: the byte count the preloader reads ends exactly at the
// library's total whatever the disk holds, the bytes read serve as the asset cache; sounds and the
// music carried by clips on SDL2_mixer (dummy audio driver), and a missing audio device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "backends/sdl/content_reader.hpp"
#include "backends/sdl/sdl_mixer.hpp"

namespace morur::testing {
namespace {

namespace fs = std::filesystem;

// The three files relate to the library's declared sizes in different ways: start.json is a byte
// longer, big.svg matches and gone.ogg is never created. Progress has to follow the declared sizes
// each time, while bytes() gives back what was really read.
TEST(ContentReader, CountsToTheTotalAndKeepsTheBytes) {
  fs::path dir = fs::path(::testing::TempDir()) / ("morur_reader_" + std::to_string(getpid()));
  fs::create_directories(dir / "pictures");
  std::ofstream(dir / "start.json") << "{\"page\": 1}";                 // 11 bytes; the library says 10
  std::ofstream(dir / "pictures/big.svg") << std::string(600000, 'x');  // read in several chunks
  ContentLibrary lib;
  lib.dir = dir.string();
  lib.files = {"start.json", "pictures/big.svg", "sounds/gone.ogg"};
  // Sizes pair with files by index, so the two lists must stay the same length. The total is 10 +
  // 600000 + 5 = 600015, and firstFiles = 1 leaves start.json alone for readFirst().
  lib.fileBytes = {10, 600000, 5};
  lib.firstFiles = 1;
  // Declared outside the block to outlive the reader, whose callback refers to it. It is checked
  // after the block, once the reader's destructor has joined the worker and nothing can still
  // append.
  std::vector<std::string> traces;
  {
    ContentReader reader(lib, [&](const std::string& l) { traces.push_back(l); });
    EXPECT_EQ(reader.total(), 600015u);
    EXPECT_EQ(reader.loaded(), 0u);
    reader.readFirst();
    EXPECT_EQ(reader.loaded(), 10u) << "the start page's files, counted by the library's sizes";
    ASSERT_TRUE(reader.bytes("start.json"));
    EXPECT_EQ(*reader.bytes("start.json"), "{\"page\": 1}");
    reader.startRest();
    reader.readAll();  // waits for the worker
    EXPECT_EQ(reader.loaded(), reader.total()) << "a missing file still counts, so the preloader ends";
    ASSERT_TRUE(reader.bytes("pictures/big.svg"));
    EXPECT_EQ(reader.bytes("pictures/big.svg")->size(), 600000u);
    EXPECT_EQ(reader.bytes("sounds/gone.ogg"), nullptr);
  }
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_NE(traces[0].find("sounds/gone.ogg"), std::string::npos);
  fs::remove_all(dir);
}

TEST(ContentReader, StopsCleanlyWhileReading) {
  ContentLibrary lib;
  lib.dir = "/nonexistent";
  for (int i = 0; i < 200; ++i) lib.files.push_back("f" + std::to_string(i)), lib.fileBytes.push_back(1);
  // None of the 200 files exists and the trace callback is empty, so the worker can meet failures
  // with nobody to report them to.
  ContentReader reader(lib, {});
  reader.startRest();
  // Destruction joins the worker wherever it is.
}

// The trace callback of each mixer made here captures this object, so a Sounds must be declared
// before its mixer and outlive it.
struct Sounds {
  ContentLibrary lib;
  std::vector<std::string> traces;
  Sounds() {
    lib.dir = std::string(MORUR_TEST_DIR) + "/backends/window_fixtures";
    lib.sounds["beep"] = SoundDef{"beep", "beep.ogg", 0.4};
    lib.sounds["tune"] = SoundDef{"tune", "tune.ogg", 3};
    lib.sounds["broken"] = SoundDef{"broken", "broken.ogg", 1};
  }
  std::unique_ptr<SdlMixer> mixer(const char* driver) {
    // SDL takes its audio driver from this variable when audio is initialised, so it is set before
    // the mixer exists.
    setenv("SDL_AUDIODRIVER", driver, 1);
    std::string dir = lib.dir;
    return std::make_unique<SdlMixer>(
        lib,
        [dir](const std::string& f) -> std::shared_ptr<const std::string> {
          std::ifstream in(dir + "/" + f, std::ios::binary);
          if (!in) return nullptr;
          return std::make_shared<const std::string>(std::istreambuf_iterator<char>(in),
                                                     std::istreambuf_iterator<char>());
        },
        [this](const std::string& l) { traces.push_back(l); });
  }
};

using Names = std::vector<std::string>;

TEST(SdlMixer, SoundsMusicAndStopAll) {
  Sounds s;
  auto m = s.mixer("dummy");
  ASSERT_TRUE(m->open()) << (s.traces.empty() ? "" : s.traces[0]);
  int clipA = 0, clipB = 0;

  m->playSound("beep");
  m->playSound("beep");
  EXPECT_EQ(m->playing(), (Names{"beep", "beep"})) << "a sound started twice plays twice";
  m->setMusic(&clipA, "tune", true);
  EXPECT_EQ(m->playing(), (Names{"beep", "beep", "music:tune"}));
  m->setMusic(&clipA, "tune", false);
  EXPECT_EQ(m->playing(), (Names{"beep", "beep"})) << "the clip stopped: its music pauses";
  m->setMusic(&clipA, "tune", true);
  m->stopAll();
  EXPECT_EQ(m->playing(), Names{}) << "stop-all silences sounds and music";
  // stopAll() does not withdraw clipA's request to play, so the next update brings the music back,
  // while the two beeps stay gone.
  m->update(0);
  EXPECT_EQ(m->playing(), Names{"music:tune"}) << "the clip still plays: its music comes back";
  m->setMusic(&clipA, "tune", false);
  m->stopAll();
  m->update(0);
  EXPECT_EQ(m->playing(), Names{}) << "a stopped clip's music stays paused";
  m->setMusic(&clipA, "tune", true);
  EXPECT_EQ(m->playing(), Names{"music:tune"}) << "the clip playing again resumes it";

  m->setMusic(&clipB, "tune", true);
  EXPECT_EQ(m->playing(), Names{"music:tune"}) << "one music at a time";
  // clipA last asked to play, yet releasing clipB leaves silence: clipA has to call setMusic again
  // to be heard.
  m->releaseMusic(&clipB);
  EXPECT_EQ(m->playing(), Names{});
  m->setMusic(&clipA, "tune", true);
  EXPECT_EQ(m->playing(), Names{"music:tune"}) << "the first clip's music comes back";
  m->releaseMusic(&clipA);
  EXPECT_EQ(m->playing(), Names{});

  // Unknown and broken sounds are reported and play nothing, each once.
  s.traces.clear();
  // Four calls leave two traces: repeating a name adds none.
  for (int i = 0; i < 2; ++i) m->playSound("nothing"), m->playSound("broken");
  EXPECT_EQ(m->playing(), Names{});
  EXPECT_EQ(s.traces.size(), 2u);
}

TEST(SdlMixer, NoAudioDeviceRunsSilent) {
  Sounds s;
  auto m = s.mixer("no-such-driver");
  EXPECT_FALSE(m->open());
  ASSERT_EQ(s.traces.size(), 1u);
  EXPECT_NE(s.traces[0].find("running silent"), std::string::npos) << s.traces[0];
  int clip = 0;
  // After a failed open() these calls must still be accepted and leave playing() empty.
  m->playSound("beep");
  m->setMusic(&clip, "tune", true);
  m->stopAll();
  m->releaseMusic(&clip);
  EXPECT_EQ(m->playing(), Names{});
  // The environment outlives this test, so later ones in the same process would otherwise inherit
  // the bad driver name.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace morur::testing
