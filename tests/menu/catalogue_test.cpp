// The catalogue's derived tables against the lists as the content and the pupils know them: a fault
// in the naming rules (the odd next numbering of farsi, the shared back buttons, the fanavari word)
// shows as a wrong row here.
#include "menu/catalogue.hpp"

#include <gtest/gtest.h>

#include <set>

#include "menu/menu_fixture.hpp"

namespace morur::testing {
namespace {

// One row per list frame. The page range includes both ends, and the buttons are those of its
// first and last lesson.
struct ExpectedList {
  int frame;
  const char* label;
  const char* firstButton;
  const char* lastButton;
  int firstPage, lastPage;
  const char* next;  // "button:label" or ""
  const char* previous;
  const char* back;
};

// Rows stand in frame order, 3 to 32, because the test pairs them with the lists by index; page
// numbers do not follow that order, as farsi starts at 98 and ejtemai at 2. Several names must be
// spelt out rather than derived: farsi's first next button is already numbered 1 while riazi's has
// no number, the karvafanavari buttons say only fanavari, and back35 serves four tarikh lists.
const ExpectedList kExpected[] = {
    {3, "farsi", "bfarsi1", "bfarsi6", 98, 103, "nextfarsi1:farsi1", "", "back1"},
    {4, "farsi1", "bfarsi7", "bfarsi12", 104, 109, "nextfarsi2:farsi2", "pfarsi:farsi", "back2"},
    {5, "farsi2", "bfarsi13", "bfarsi18", 110, 115, "nextfarsi3:farsi3", "pfarsi1:farsi1", "back2"},
    {6, "farsi3", "bfarsi19", "bfarsi23", 116, 120, "", "pfarsi2:farsi2", "back2"},
    {7, "riazi", "briazi1", "briazi6", 139, 144, "nextriazi:riazi1", "", "back5"},
    {8, "riazi1", "briazi7", "briazi12", 145, 150, "nextriazi1:riazi2", "priazi:riazi", "back6"},
    {9, "riazi2", "briazi13", "briazi13", 151, 151, "", "priazi1:riazi1", "back7"},
    {10, "olom", "bolom1", "bolom6", 44, 49, "nextolom:olom1", "", "back9"},
    {11, "olom1", "bolom7", "bolom12", 50, 55, "nextolom1:olom2", "polom:olom", "back10"},
    {12, "olom2", "bolom13", "bolom18", 56, 61, "nextolom2:olom3", "polom1:olom1", "back11"},
    {13, "olom3", "bolom19", "bolom21", 62, 64, "", "polom2:olom2", "back12"},
    {14, "arabi", "barabi1", "barabi6", 130, 135, "nextarabi:arabi1", "", "back13"},
    {15, "arabi1", "barabi7", "barabi9", 136, 138, "", "parabi:arabi", "back13"},
    {16, "hedie", "bhedie1", "bhedie6", 65, 70, "nexthedie:hedie1", "", "back15"},
    {17, "hedie1", "bhedie7", "bhedie12", 71, 76, "nexthedie1:hedie2", "phedie:hedie", "back16"},
    {18, "hedie2", "bhedie13", "bhedie17", 77, 81, "", "phedie1:hedie1", "back17"},
    {19, "ejtemai", "bejtemai1", "bejtemai6", 2, 7, "nextejtemai:ejtemai1", "", "back19"},
    {20, "ejtemai1", "bejtemai7", "bejtemai9", 8, 10, "", "pejtemai:ejtemai", "back20"},
    {21, "karvafanavari", "bfanavari1", "bfanavari6", 36, 41, "nextfanavari:karvafanavari1", "", "back25"},
    {22, "karvafanavari1", "bfanavari7", "bfanavari8", 42, 43, "", "pfanavari:karvafanavari", "back26"},
    {23, "joghrafia", "bjoghrafia1", "bjoghrafia6", 82, 87, "nextjoghrafia:joghrafia1", "", "back28"},
    {24, "joghrafia1", "bjoghrafia7", "bjoghrafia12", 88, 93, "nextjoghrafia1:joghrafia2",
     "pjoghrafia:joghrafia", "back29"},
    {25, "joghrafia2", "bjoghrafia13", "bjoghrafia16", 94, 97, "", "pjoghrafia1:joghrafia1", "back30"},
    {26, "tarikh", "btarikh1", "btarikh6", 11, 16, "nexttarikh:tarikh1", "", "back33"},
    {27, "tarikh1", "btarikh7", "btarikh12", 17, 22, "nexttarikh1:tarikh2", "ptarikh:tarikh", "back34"},
    {28, "tarikh2", "btarikh13", "btarikh18", 23, 28, "nexttarikh2:tarikh3", "ptarikh1:tarikh1", "back35"},
    {29, "tarikh3", "btarikh19", "btarikh24", 29, 34, "nexttarikh3:tarikh4", "ptarikh2:tarikh2", "back35"},
    {30, "tarikh4", "btarikh25", "btarikh25", 35, 35, "", "ptarikh3:tarikh3", "back35"},
    {31, "english", "benglish1", "benglish6", 121, 126, "nextenglish:english1", "", "back36"},
    {32, "english1", "benglish7", "benglish9", 127, 129, "", "penglish:english", "back37"},
};

// Folds a link into one string so that a missing link and a wrong one fail the same comparison: no
// link gives "", and farsi's next gives "nextfarsi1:farsi1".
std::string linkText(const std::optional<PageBook::ListLink>& l) {
  return l ? l->button + ":" + l->label : "";
}

TEST(MenuCatalogue, ListsFollowTheirTable) {
  const auto& lists = realBook().lists();
  // Has to stop the test on a mismatch, since the loop uses the same index for both tables.
  ASSERT_EQ(lists.size(), std::size(kExpected));
  for (size_t i = 0; i < lists.size(); ++i) {
    const PageBook::LessonList& l = lists[i];
    const ExpectedList& e = kExpected[i];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(l.frame, e.frame);
    EXPECT_EQ(l.label, e.label);
    // Also fatal, because front() and back() below need at least one lesson.
    ASSERT_FALSE(l.lessons.empty());
    EXPECT_EQ(l.lessons.front().name, e.firstButton);
    EXPECT_EQ(l.lessons.back().name, e.lastButton);
    EXPECT_EQ(l.lessons.front().page, e.firstPage);
    EXPECT_EQ(l.lessons.back().page, e.lastPage);
    // Together with the two end pages this catches a lesson missing or doubled in the middle: 98
    // to 103 must hold 6 lessons, and 151 to 151 just one.
    EXPECT_EQ(static_cast<int>(l.lessons.size()), e.lastPage - e.firstPage + 1);
    EXPECT_EQ(linkText(l.next), e.next);
    EXPECT_EQ(linkText(l.previous), e.previous);
    EXPECT_EQ(l.back, e.back);
    // Compares addresses, so the lookup by frame must return the very entry held in lists(), not
    // an equal copy.
    EXPECT_EQ(realBook().listOnFrame(e.frame), &l);
  }
  // Frames 2 and 33 lie just outside the range 3 to 32, so the lookup must give null there instead
  // of the nearest list.
  EXPECT_EQ(realBook().listOnFrame(2), nullptr);
  EXPECT_EQ(realBook().listOnFrame(33), nullptr);
}

// Gathers the buttons of all lists first, so a page or name repeated in two different lists is
// caught as well as one repeated within a list.
TEST(MenuCatalogue, EveryLessonPageHasExactlyOneButton) {
  std::set<int> pages;
  std::set<std::string> names;
  std::vector<PageBook::LessonButton> all;
  for (const auto& list : realBook().lists()) all.insert(all.end(), list.lessons.begin(), list.lessons.end());
  for (const auto& b : all) {
    // insert() reports false in second when the value was already in the set, which is how a
    // duplicate shows.
    EXPECT_TRUE(pages.insert(b.page).second) << "page " << b.page << " twice";
    EXPECT_TRUE(names.insert(b.name).second) << b.name << " twice";
    // Lesson n of a subject opens its first page + n - 1.
    EXPECT_GE(b.n, 1);
  }
  // The size and the two ends together prove there are no gaps: 150 distinct whole numbers from 2
  // to 151 must be every number between them, as 151 - 2 + 1 = 150. The size check is fatal
  // because the lines below dereference the set's ends.
  ASSERT_EQ(pages.size(), 150u);
  EXPECT_EQ(*pages.begin(), 2);
  EXPECT_EQ(*pages.rbegin(), 151);
}

}  // namespace
}  // namespace morur::testing
