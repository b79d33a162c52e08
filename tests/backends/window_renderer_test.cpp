// Which compositor the window takes: the software one where OpenGL runs on the processor, the GPU
// one elsewhere, and a clear refusal of a forced choice it does not know.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/sdl/window_session.hpp"

namespace morur::testing {
namespace {

TEST(WindowRenderer, OpenGlOnTheProcessorIsToldFromARealGpu) {
  struct Case {
    const char* name;
    bool emulated;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI Intel(R) HD Graphics (Software Rasterizer)", true},
      {"Google SwiftShader", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1050/PCIe/SSE2", false},
      {"AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)", false},
      {"Mali-G76", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(emulatedGl(c.name), c.emulated) << c.name;
}

TEST(WindowRenderer, AnUnknownForcedChoiceIsRefusedBeforeAnyWindowOpens) {
  struct Case {
    const char* option;
    const char* environment;
    const char* said;
  } cases[] = {
      {"", "vulkan", "not \"vulkan\""},
      {"GPU", nullptr, "not \"GPU\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    if (c.environment) {
      setenv("MORUR_RENDERER", c.environment, 1);
    } else {
      unsetenv("MORUR_RENDERER");
    }
    SessionSetup setup;
    setup.options.renderer = c.option;
    std::string error;
    auto session = WindowSession::open(std::shared_ptr<const ContentLibrary>(), setup, error);
    EXPECT_FALSE(session);
    EXPECT_NE(error.find("gpu or software"), std::string::npos) << error;
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
  }
  unsetenv("MORUR_RENDERER");
}

}  // namespace
}  // namespace morur::testing
