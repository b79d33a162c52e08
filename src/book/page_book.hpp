// PageBook: the read-only book of the root's pages, read once from the content's `pages` table (one
// row per lesson, in page order) and `subjects` table (one row per subject, in the order of the home
// menu's lesson lists). Page 1 is the start page, the lessons follow from page 2, and the page after
// the last lesson is the home page; a lesson's number within its subject, its list on the home menu
// and every span of pages are counted from the rows, so adding a row is all it takes to add a lesson.
// The book also makes the tables the content places its pages with (`book`, `lessons`,
// `subjectPages`, `lists`, `pageRuns`; docs/content-format.md), before any symbol is built.
// Depends on: runtime (content tables). Built by the app and asked by every floor; never changed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/content_loader.hpp"

namespace morur {

class PageBook {
 public:
  struct Subject {
    std::string id;      // "farsi": the label of its first list, the carousel's subject button
    std::string prefix;  // lesson button n is prefix + n
    std::string listWord;
    int nextSuffix = 0;               // suffix of the first list's next button (0: none)
    int firstBack = 0, lastBack = 0;  // list k (from 0) has back button back<min(firstBack + k, lastBack)>
    std::string letter;               // the carousel's label that shows this subject
    int first = 0, last = 0;          // its lesson pages
    int count() const { return last - first + 1; }
  };
  struct Lesson {
    int page = 0;
    int id = 0;  // the `lesson` key the lesson's other tables (summary, exercise) use
    const Subject* subject = nullptr;
    int n = 0;  // its number within the subject, from 1
    bool stops = false;
    std::string mascotFile, mascotSlot;  // both empty on a page without a mascot
  };
  struct LessonButton {
    std::string name;  // "bfarsi7"
    int n = 0;
    int page = 0;
  };
  struct ListLink {
    std::string button, label;
  };
  struct LessonList {
    int frame = 0;
    std::string label;  // "farsi", "farsi1", ...
    const Subject* subject = nullptr;
    int index = 0;  // 0 for the subject's first list
    std::vector<LessonButton> lessons;
    std::optional<ListLink> next, previous;
    std::string back;
  };

  static constexpr int kStartPage = 1;
  static constexpr int kFirstLesson = 2;
  static constexpr int kFirstListFrame = 3;  // of the home menu
  static constexpr int kLessonsPerList = 6;

  // An empty book: no lessons, the home page right after the start page.
  PageBook() = default;
  // The lessons and lists point into the book's own subjects: a book moves, it is never copied.
  PageBook(const PageBook&) = delete;
  PageBook& operator=(const PageBook&) = delete;
  PageBook(PageBook&&) = default;
  PageBook& operator=(PageBook&&) = default;
  // The book of `tables`; problems (naming the file and the row) go to `errors`. Without a `pages`
  // table the book is empty and nothing is reported. With one, any other table that names its rows'
  // lesson in a column "page" (and none "lesson") is reported too: rows are joined by lesson key.
  static PageBook read(const std::map<std::string, DataTable>& tables, std::vector<ContentError>& errors);
  // The book of loaded content (checked when it loaded).
  static PageBook of(const ContentLibrary& library);
  // The deriver the app gives the loader: the tables above, made from the book.
  static TableDeriver deriver();

  bool empty() const { return lessons_.empty(); }
  int homePage() const { return kFirstLesson + static_cast<int>(lessons_.size()); }
  int lastLesson() const { return homePage() - 1; }
  bool isLesson(int page) const { return page >= kFirstLesson && page <= lastLesson(); }
  // The lesson shown on `page`, or nullptr.
  const Lesson* lessonOn(int page) const;
  // The page of the lesson with this key, or 0.
  int pageOf(int lessonId) const;
  // The first page of a subject has no previous page in the same subject.
  bool isFirstOfSubject(int page) const;

  // In page order.
  const std::vector<Subject>& subjectsByPage() const { return subjects_; }
  // In the order of the home menu's lists.
  std::vector<const Subject*> subjectsByList() const;
  // The lesson lists in frame order, from frame 3.
  const std::vector<LessonList>& lists() const { return lists_; }
  const LessonList* listOnFrame(int frame) const;
  int lastListFrame() const { return kFirstListFrame + static_cast<int>(lists_.size()) - 1; }

  // The tables made from the book, for the content.
  std::vector<DataTable> tables() const;

 private:
  std::vector<Subject> subjects_;  // page order
  std::vector<int> listOrder_;     // positions in subjects_, in list order
  std::vector<Lesson> lessons_;
  std::vector<LessonList> lists_;
  // The `pages` table, for the runs of equal values.
  DataTable pages_;
  // Per subject (page order): name, color, tint and the other columns of its `subjects` row.
  std::vector<std::vector<Value>> subjectRows_;
  std::vector<std::string> subjectColumns_;
};

}  // namespace morur
