// The menu's content checks: the real content with one fault put in, loaded from memory; each fault
// must be reported with the symbol, the frame and what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.hpp"
#include "runtime/content_loader.hpp"
#include "support/test_support.hpp"

namespace morur {
namespace {

using testing::errorText;
using testing::readFolder;

// The baseline for the fault test: if the unchanged content already failed, an error reported
// there would not show that the planted fault caused it.
TEST(MenuChecks, TheRealContentPasses) {
  auto r = loadContentFromMemory(readFolder(MORUR_CONTENT_DIR), App::contentChecks());
  EXPECT_TRUE(r.library) << errorText(r);
}

TEST(MenuChecks, FaultsAreReportedWhereTheyAre) {
  // Each row gives a description, the file, the text to find, its replacement and the error
  // expected. The search texts copy the JSON with its line breaks and indentation, so reformatting
  // menu.json means updating them here. In the second row, slot 5 of the list on frame 12, which
  // starts at bolom13, is bolom17.
  const testing::ContentFault faults[] = {
      {"a list's next button misnamed", "menu.json",
       "\"lists\",\n          \"where\": {\"hasNext\": true},\n          \"name\": \"${next}\"",
       "\"lists\",\n          \"where\": {\"hasNext\": true},\n          \"name\": \"${next}x\"",
       "symbol HomeMenu, frame 3, field children: no child named \"nextfarsi1\""},
      {"a lesson button misnamed on its list", "menu.json",
       "\"where\": {\"slot\": 5},\n          \"name\": \"${button}\"",
       "\"where\": {\"slot\": 5},\n          \"name\": \"x${button}\"",
       "frame 12, field children: no child named \"bolom17\""},
      {"a list label on the wrong frame", "menu.json", "\"riazi1\": 8,", "\"riazi1\": 9,",
       "\"riazi1\" must be labelled on frame 8, not 9"},
      {"an information label missing", "menu.json", "\"moshakhasat\": 34", "\"moshakhasa\": 34",
       "\"darbare\" and \"moshakhasat\""},
      {"a carousel before label missing", "menu.json", "\"goghrafia1\": 66,", "\"goghrafia\": 66,",
       "\"beforejoghrafia\" goes to the label \"goghrafia1\""},
      {"a letter label on another subject's stop", "menu.json", "\"e\": 45", "\"e\": 40",
       "the letter label \"e\""},
  };
  // Read once and const, so every fault starts from the same unchanged content and none carries
  // over into the next row.
  const auto base = readFolder(MORUR_CONTENT_DIR);
  for (const auto& f : faults) testing::expectFaultReported(base, f, App::contentChecks());
}

}  // namespace
}  // namespace morur
