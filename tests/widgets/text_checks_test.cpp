// The checks of what the content writes: Persian digits and letter forms on Persian screens, and
// every button a help topic or popup line names in «…» standing on a page where that text shows.
// Each fault is put into a copy of the real content and must be reported where it is.
#include <gtest/gtest.h>

#include "app/app.hpp"
#include "runtime/content_loader.hpp"
#include "support/test_support.hpp"

namespace morur {
namespace {

TEST(TextChecks, FaultsAreReportedWhereTheyAre) {
  const testing::ContentFault faults[] = {
      {"a help topic names a button no page has", "overlays.json", "دکمهٔ «ثبت» را بزن", "دکمهٔ «ارسال» را بزن",
       "names the button «ارسال», but no page where this text shows has a button with that label"},
      {"the board's help names the exercise's button", "widgets.json", "دکمهٔ «بررسی» را بزن",
       "دکمهٔ «ثبت» را بزن",
       "symbol BoardHelp, frame 1, field text: \"دوره‌ها را که چیدی، دکمهٔ «ثبت»"},
      {"a popup line names a button its pages lack", "popups.json", "دوباره «ثبت» را بزن",
       "دوباره «تأیید» را بزن", "names the button «تأیید»"},
      {"ASCII digits in a Persian line", "popups.json",
       "\"درس قبلی همین کتاب باز می‌شود.\"",
       "\"درس 12 همین کتاب باز می‌شود.\"",
       "\"درس 12 همین کتاب باز می‌شود.\": ASCII digits 12 in a Persian text"},
      {"an Arabic kaf in a Persian word", "overlays.json", "با دکمهٔ بلندگو موسیقی را خاموش یا روشن کن.",
       "با دکمهٔ بلندگو موسیقی را خاموش یا روشن كن.",
       "the Arabic letter ي or ك in an unvocalised word; Persian writes ی and ک"},
  };
  const auto base = testing::readFolder(MORUR_CONTENT_DIR);
  for (const auto& f : faults) testing::expectFaultReported(base, f, App::contentChecks());
}

}  // namespace
}  // namespace morur
