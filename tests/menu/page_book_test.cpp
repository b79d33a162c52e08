// The page book read from its two tables: the numbering it derives, and the faults in the rows it
// names (file, table, row, column) instead of building a wrong book.
#include "book/page_book.hpp"

#include <gtest/gtest.h>

namespace morur::testing {
namespace {

// The rows put b before a, while the pages in the numbering test start with a. That lets the test
// tell which results follow this table and which follow the pages.
DataTable subjects() {
  return {"subjects",
          "catalogue.json",
          {"id", "prefix", "listWord", "nextSuffix", "firstBack", "lastBack", "letter"},
          {{"b", "bb", "b", 0, 1, 2, "y"}, {"a", "ba", "a", 0, 3, 3, "x"}}};
}

// A row of the pages table: lesson key, subject, stops, mascot file and slot.
std::vector<Value> row(int key, const char* subject, bool stops = false, const char* file = "",
                       const char* slot = "") {
  // The order must match the columns in tables(): lesson, subject, stops, mascot, mascotSlot. The
  // defaults make a lesson without a mascot.
  return {key, subject, stops, file, slot};
}

std::map<std::string, DataTable> tables(std::vector<std::vector<Value>> rows) {
  return {
      {"subjects", subjects()},
      {"pages", {"pages", "catalogue.json", {"lesson", "subject", "stops", "mascot", "mascotSlot"}, rows}}};
}

TEST(PageBook, NumbersPagesLessonsAndListsFromTheRows) {
  // One lesson of a comes first, then seven of b, one more than a list's six, so that b spills
  // over into a second list.
  std::vector<std::vector<Value>> rows{row(10, "a", true, "baby1", "mv")};
  for (int k = 0; k < 7; ++k) rows.push_back(row(20 + k, "b"));
  std::vector<ContentError> errors;
  const PageBook book = PageBook::read(tables(rows), errors);
  // The book is empty when there are errors, so the checks below make sense only after this one.
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  // Lesson pages start at 2: a's lesson takes page 2, b's seven take 3 to 9, and the home page
  // follows as 10.
  EXPECT_EQ(book.homePage(), 10);
  // Key 26 is the last of 20 to 26. The page comes from the row's position and not from the key's
  // value.
  EXPECT_EQ(book.pageOf(26), 9);
  const auto* first = book.lessonOn(2);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->subject->id, "a");
  EXPECT_TRUE(first->stops);
  EXPECT_EQ(first->mascotSlot, "mv");
  // The number n counts within the subject, so page 9 is b's seventh lesson although it is the
  // eighth row.
  EXPECT_EQ(book.lessonOn(9)->n, 7);
  EXPECT_TRUE(book.isFirstOfSubject(3));
  EXPECT_FALSE(book.isFirstOfSubject(4));
  EXPECT_EQ(book.lessonOn(10), nullptr) << "the home page holds no lesson";
  // Lists follow the subjects table: b's two lists (6 + 1), then a's one.
  ASSERT_EQ(book.lists().size(), 3u);
  EXPECT_EQ(book.lists()[0].label, "b");
  EXPECT_EQ(book.lists()[0].next->button, "nextb");
  EXPECT_EQ(book.lists()[1].label, "b1");
  // The back numbers of b run from 1 to 2 in the subjects table, so its second list gets back2.
  EXPECT_EQ(book.lists()[1].back, "back2");
  // The name joins the prefix "bb" and the lesson's number, and the first six are on the list
  // before.
  EXPECT_EQ(book.lists()[1].lessons.front().name, "bb7");
  EXPECT_EQ(book.lists()[2].lessons.front().page, 2);
}

// Each case holds one fault and a fragment of its message. Row numbers in the messages count from
// 1: the third row is rows[3], and b, first in the subjects table, is rows[1].
TEST(PageBook, FaultsInTheRowsAreNamed) {
  struct Case {
    const char* what;
    std::vector<std::vector<Value>> rows;
    const char* expected;
  };
  const Case cases[] = {
      {"a subject's lessons apart",
       {row(1, "a"), row(2, "b"), row(3, "a")},
       "catalogue.json: field tables.pages.rows[3].subject: the lessons of \"a\" must stand together"},
      {"an unknown subject",
       {row(1, "a"), row(2, "b"), row(3, "c")},
       "field tables.pages.rows[3].subject: unknown subject \"c\""},
      {"a key twice", {row(1, "a"), row(1, "b")}, "rows[2].lesson: the lesson key 1 is used twice"},
      {"a mascot without its slot",
       {row(1, "a", false, "baby1"), row(2, "b")},
       "rows[1].mascotSlot: a mascot needs both its file and its slot"},
      {"one slot for two pages",
       {row(1, "a", false, "baby1", "mv"), row(2, "b", false, "baby2", "mv")},
       "rows[2].mascotSlot: the mascot slot \"mv\" is used by two pages"},
      {"a subject without lessons",
       {row(1, "a")},
       "field tables.subjects.rows[1]: the subject \"b\" has no lesson in the table \"pages\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ContentError> errors;
    const PageBook book = PageBook::read(tables(c.rows), errors);
    // The messages are joined before the search, so a case passes wherever its fragment stands
    // among the errors.
    std::string text;
    for (const auto& e : errors) text += e.text() + "\n";
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_TRUE(book.empty()) << "no book is made from faulty rows";
  }
}

}  // namespace
}  // namespace morur::testing
