/*
 * Checks the tables `pages` and `subjects`, builds the lessons, subject spans and menu lists from
 * them, and writes the result out again as derived tables. `read` collects problems row by row and
 * gives up the book before the linking steps if a row of either table was wrong, so those steps
 * and `tables` index without further checks. Lessons, their rows in `pages` and their page numbers
 * run in parallel, and the lists run in parallel with their frames; the lookups rest on that.
 * Lessons and lists hold pointers into the book's subjects, which must not grow once linked.
 */
#include "book/page_book.hpp"

#include <algorithm>
#include <set>

namespace morur {

namespace {

// Persian digits for the texts the menu shows ("درس ۷", "۹ درس", "بخش ۲ از ۴").
std::string persianNumber(int n) {
  // Each decimal digit picks its entry, so 12 gives "۱۲". The number must not be negative, as a
  // minus sign has no entry.
  static constexpr const char* kDigits[] = {"۰", "۱", "۲", "۳", "۴", "۵", "۶", "۷", "۸", "۹"};
  std::string out;
  for (char c : std::to_string(n)) out += kDigits[c - '0'];
  return out;
}

// The first of a series carries no number: 0 gives "farsi", 1 gives "farsi1".
std::string suffix(int k) { return k == 0 ? "" : std::to_string(k); }

// Reads typed cells of one table and reports the bad ones. Reading goes on after a problem so that
// one load can report many; `ok` stays false from the first one on, and the caller must test it
// before using the values.
struct Reader {
  const DataTable& table;
  std::vector<ContentError>& errors;
  bool ok = true;

  void error(size_t row, const std::string& column, const std::string& message) {
    // Rows are counted from 1 in messages, so index 0 is reported as rows[1].
    errors.push_back({table.file, "", 0,
                      "tables." + table.name + ".rows[" + std::to_string(row + 1) + "]" +
                          (column.empty() ? "" : "." + column),
                      message});
    ok = false;
  }
  // Reports every missing column before it returns. The answer is the reader's overall `ok`, so an
  // earlier problem makes it false as well.
  bool hasColumns(const std::vector<std::string>& needed) {
    for (const auto& c : needed) {
      if (table.column(c) >= 0) continue;
      errors.push_back({table.file, "", 0, "tables." + table.name + ".columns",
                        "the table " + quoted(table.name) + " needs the column " + quoted(c)});
      ok = false;
    }
    return ok;
  }
  std::string text(size_t row, const std::string& column) {
    const Value& v = table.at(row, column);
    if (!v.isText()) error(row, column, "expected a text, found " + v.describe());
    return v.toText();
  }
  int whole(size_t row, const std::string& column, int min) {
    const Value& v = table.at(row, column);
    // A fraction is caught by comparing with its truncated value: 2.5 becomes 2 and is refused.
    // The fallback `min` only lets reading continue.
    double n = v.toNumber();
    if (!v.isNumber() || n != static_cast<int>(n) || n < min) {
      error(row, column, "expected a whole number from " + std::to_string(min) + ", found " + v.describe());
      return min;
    }
    return static_cast<int>(n);
  }
  bool flag(size_t row, const std::string& column) {
    const Value& v = table.at(row, column);
    if (!v.isBool()) error(row, column, "expected true or false, found " + v.describe());
    return v.toBool();
  }
};

}  // namespace

// Works in stages: check the subjects, check the lessons against them, put the subjects in page
// order, then number the lessons and cut them into lists. The order matters, since each stage uses
// indices made by the one before.
PageBook PageBook::read(const std::map<std::string, DataTable>& tables, std::vector<ContentError>& errors) {
  PageBook book;
  auto pagesIt = tables.find("pages");
  if (pagesIt == tables.end()) return book;
  const DataTable& pages = pagesIt->second;
  // A table joined to the lessons names its lesson by the key of the table "pages". A page number
  // moves on when a lesson is added before it, so a column still called "page" would join to the
  // wrong lesson, or to none without a word: it is named here instead.
  for (const auto& [name, table] : tables) {
    if (name == "pages" || table.column("page") < 0 || table.column("lesson") >= 0) continue;
    // This problem is only reported; it does not stop the book from being built.
    errors.push_back({table.file, "", 0, "tables." + name + ".columns",
                      "the table " + quoted(name) +
                          " names its lesson in the column \"page\"; call that column \"lesson\": it holds "
                          "the lesson's key in the table \"pages\", not a page number"});
  }
  auto subjectsIt = tables.find("subjects");
  if (subjectsIt == tables.end()) {
    errors.push_back({pages.file, "", 0, "tables.pages",
                      "the table \"pages\" names each lesson's subject, so the content needs a table "
                      "\"subjects\" (id, prefix, listWord, nextSuffix, firstBack, lastBack, letter)"});
    return book;
  }
  const DataTable& subjects = subjectsIt->second;

  Reader sr{subjects, errors};
  if (!sr.hasColumns({"id", "prefix", "listWord", "nextSuffix", "firstBack", "lastBack", "letter"}))
    return book;
  // The whole row is kept beside the parsed fields because `tables` passes on columns that are not
  // read here.
  struct Listed {
    Subject s;
    std::vector<Value> row;
  };
  std::vector<Listed> listed;
  std::map<std::string, size_t> listedAt;
  for (size_t r = 0; r < subjects.rows.size(); ++r) {
    Subject s;
    s.id = sr.text(r, "id");
    s.prefix = sr.text(r, "prefix");
    s.listWord = sr.text(r, "listWord");
    s.nextSuffix = sr.whole(r, "nextSuffix", 0);
    s.firstBack = sr.whole(r, "firstBack", 0);
    s.lastBack = sr.whole(r, "lastBack", 0);
    s.letter = sr.text(r, "letter");
    // The index stored is the place the subject is about to take in `listed`; a repeated id is
    // skipped before the push, so the two stay in step.
    if (!listedAt.emplace(s.id, listed.size()).second) {
      sr.error(r, "id", "the subject " + quoted(s.id) + " has a second row");
      continue;
    }
    listed.push_back({s, subjects.rows[r]});
  }

  Reader pr{pages, errors};
  // The columns are tested before sr.ok, so missing columns in `pages` are reported even when
  // `subjects` already had errors.
  if (!pr.hasColumns({"lesson", "subject", "stops", "mascot", "mascotSlot"}) || !sr.ok) return book;
  std::set<int> ids;
  std::set<std::string> slots, closed;
  std::string current;
  std::vector<std::pair<size_t, int>> lessonSubject;  // (row, index in `listed`)
  std::vector<size_t> pageOrder;                      // indices in `listed`, in page order
  for (size_t r = 0; r < pages.rows.size(); ++r) {
    Lesson l;
    // The page comes from the row's position alone: the first row is page 2. Rows skipped below
    // would break this match, but they also cause the book to be dropped.
    l.page = kFirstLesson + static_cast<int>(r);
    l.id = pr.whole(r, "lesson", 1);
    if (!ids.insert(l.id).second)
      pr.error(r, "lesson", "the lesson key " + std::to_string(l.id) + " is used twice");
    std::string subject = pr.text(r, "subject");
    auto at = listedAt.find(subject);
    if (at == listedAt.end()) {
      pr.error(r, "subject",
               "unknown subject " + quoted(subject) + "; subjects are the rows of the table \"subjects\"");
      continue;
    }
    // A new subject closes the one before it. With rows farsi, math, farsi, the third finds farsi
    // already closed and is reported; without this rule a span from first to last would take in
    // another subject's pages.
    if (subject != current) {
      if (closed.count(subject)) {
        pr.error(r, "subject",
                 "the lessons of " + quoted(subject) +
                     " must stand together: a subject's pages follow each other");
      }
      if (!current.empty()) closed.insert(current);
      current = subject;
      pageOrder.push_back(at->second);
    }
    l.stops = pr.flag(r, "stops");
    l.mascotFile = pr.text(r, "mascot");
    l.mascotSlot = pr.text(r, "mascotSlot");
    // File and slot must be both empty or both filled; only a filled slot is checked for a second
    // use.
    if (l.mascotFile.empty() != l.mascotSlot.empty()) {
      pr.error(r, "mascotSlot", "a mascot needs both its file and its slot, or neither");
    } else if (!l.mascotSlot.empty() && !slots.insert(l.mascotSlot).second) {
      pr.error(r, "mascotSlot", "the mascot slot " + quoted(l.mascotSlot) + " is used by two pages");
    }
    book.lessons_.push_back(l);
    lessonSubject.push_back({r, static_cast<int>(at->second)});
  }
  // A subject without lessons would keep the position -1 below and so index outside subjects_. The
  // index is also its row number here, because a repeated id has already ended the read.
  for (const auto& [id, at] : listedAt) {
    if (std::find(pageOrder.begin(), pageOrder.end(), at) != pageOrder.end()) continue;
    errors.push_back({subjects.file, "", 0, "tables.subjects.rows[" + std::to_string(at + 1) + "]",
                      "the subject " + quoted(id) + " has no lesson in the table \"pages\""});
    pr.ok = false;
  }
  if (!pr.ok) return PageBook{};

  // Subjects in page order, with their spans.
  std::vector<int> pagePosition(listed.size(), -1);
  // Maps positions in `listed` to positions in page order. If the table lists A, B, C and the
  // pages run C, A, B, pageOrder is {2, 0, 1} and pagePosition becomes {1, 2, 0}.
  for (size_t i : pageOrder) {
    pagePosition[i] = static_cast<int>(book.subjects_.size());
    book.subjects_.push_back(listed[i].s);
    book.subjectRows_.push_back(listed[i].row);
  }
  book.subjectColumns_ = subjects.columns;
  // subjects_ is complete by now, so the addresses stored in the lessons hold; moving the book
  // keeps them too, since the vector hands over its storage.
  for (size_t k = 0; k < book.lessons_.size(); ++k) {
    Subject& s =
        book.subjects_[static_cast<size_t>(pagePosition[static_cast<size_t>(lessonSubject[k].second)])];
    Lesson& l = book.lessons_[k];
    // 0 means not set yet, as no lesson has a page below 2. A subject that starts on page 8 gives
    // page 10 the number 3.
    if (s.first == 0) s.first = l.page;
    s.last = l.page;
    l.n = l.page - s.first + 1;
    l.subject = &s;
  }
  for (size_t i = 0; i < listed.size(); ++i) book.listOrder_.push_back(pagePosition[i]);

  // The lesson lists, in the order of the subjects table.
  int frame = kFirstListFrame;
  // `frame` runs on across subjects, so the list at index i always has frame 3 + i, which
  // listOnFrame relies on.
  for (const Subject* s : book.subjectsByList()) {
    const int count = s->count();
    // Rounds up: 6 lessons make one list, 9 make two.
    const int listCount = (count + kLessonsPerList - 1) / kLessonsPerList;
    auto labelOf = [&](int k) { return s->id + suffix(k); };
    for (int k = 0; k < listCount; ++k, ++frame) {
      LessonList list;
      list.frame = frame;
      list.label = labelOf(k);
      list.subject = s;
      list.index = k;
      // With 9 lessons, list 1 holds numbers 7 to 9, and number 7 lies six pages after the
      // subject's first.
      for (int n = k * kLessonsPerList + 1; n <= std::min(count, (k + 1) * kLessonsPerList); ++n) {
        list.lessons.push_back({s->prefix + std::to_string(n), n, s->first + n - 1});
      }
      // The next button's number starts at nextSuffix and the previous button's at none. With
      // nextSuffix 2, list 0 has next button 2 and list 1 has 3, while list 1's previous button
      // has no number and list 2's has 1.
      if (k + 1 < listCount)
        list.next = ListLink{"next" + s->listWord + suffix(k + s->nextSuffix), labelOf(k + 1)};
      if (k > 0) list.previous = ListLink{"p" + s->listWord + suffix(k - 1), labelOf(k - 1)};
      // The back number stops rising at lastBack: with firstBack 3 and lastBack 4, lists 0, 1 and
      // 2 get back3, back4 and back4.
      list.back = "back" + std::to_string(std::min(s->firstBack + k, s->lastBack));
      book.lists_.push_back(std::move(list));
    }
  }
  book.pages_ = pages;
  return book;
}

// Reads the library's tables again and drops the reports.
PageBook PageBook::of(const ContentLibrary& library) {
  std::vector<ContentError> ignored;
  return read(library.tables, ignored);
}

TableDeriver PageBook::deriver() {
  return [](const std::map<std::string, DataTable>& given, std::vector<DataTable>& made,
            std::vector<ContentError>& errors) {
    PageBook book = read(given, errors);
    // An empty book adds no tables; any problems are already in `errors`.
    if (book.empty()) return;
    for (auto& t : book.tables()) made.push_back(std::move(t));
  };
}

const PageBook::Lesson* PageBook::lessonOn(int page) const {
  if (!isLesson(page)) return nullptr;
  return &lessons_[static_cast<size_t>(page - kFirstLesson)];
}

// Searches by key, which need not follow page order. 0 is free to mean not found because pages
// start at 1.
int PageBook::pageOf(int lessonId) const {
  for (const auto& l : lessons_) {
    if (l.id == lessonId) return l.page;
  }
  return 0;
}

// A page that shows no lesson gives false.
bool PageBook::isFirstOfSubject(int page) const {
  const Lesson* l = lessonOn(page);
  return l && l->n == 1;
}

std::vector<const PageBook::Subject*> PageBook::subjectsByList() const {
  std::vector<const Subject*> out;
  for (int i : listOrder_) out.push_back(&subjects_[static_cast<size_t>(i)]);
  return out;
}

// Without lists the last frame is 2, so the range test turns every frame away before the index is
// used.
const PageBook::LessonList* PageBook::listOnFrame(int frame) const {
  if (frame < kFirstListFrame || frame > lastListFrame()) return nullptr;
  return &lists_[static_cast<size_t>(frame - kFirstListFrame)];
}

// Cells are matched to columns by position, so a column added to a table here needs its value at
// the same place in each row.
std::vector<DataTable> PageBook::tables() const {
  const std::string& file = pages_.file;
  std::vector<DataTable> out;

  out.push_back({"book", file, {"startPage", "firstLesson", "lastLesson", "homePage"}, {}});
  out.back().rows.push_back({kStartPage, kFirstLesson, lastLesson(), homePage()});

  // The content's own subject columns come first and the four counted ones follow, in the order
  // the row loop appends them.
  DataTable subjectPages{"subjectPages", file, subjectColumns_, {}};
  for (const char* c : {"first", "last", "count", "lessons"}) subjectPages.columns.push_back(c);
  for (size_t i = 0; i < subjects_.size(); ++i) {
    std::vector<Value> row = subjectRows_[i];
    const Subject& s = subjects_[i];
    for (Value v :
         {Value(s.first), Value(s.last), Value(s.count()), Value(persianNumber(s.count()) + " درس")}) {
      row.push_back(std::move(v));
    }
    subjectPages.rows.push_back(std::move(row));
  }
  out.push_back(std::move(subjectPages));

  DataTable lessons{"lessons",
                    file,
                    {"page", "lesson", "subject", "n", "subjectName", "lessonLabel", "color", "hasPrevious",
                     "title", "button", "list", "slot", "exercise"},
                    {}};
  for (size_t r = 0; r < lessons_.size(); ++r) {
    const Lesson& l = lessons_[r];
    const LessonList* list = nullptr;
    for (const auto& candidate : lists_) {
      // Finds the list that holds the lesson: number 7 gives index 1, and its slot below is 1;
      // number 12 is in the same list at slot 6.
      if (candidate.subject == l.subject && candidate.index == (l.n - 1) / kLessonsPerList) list = &candidate;
    }
    // The lesson points into subjects_, so the difference is the subject's index, which also picks
    // its row in subjectRows_.
    const size_t s = static_cast<size_t>(l.subject - subjects_.data());
    // A column the subjects table lacks gives an empty text here, since `read` demands only the
    // columns it needs itself.
    auto subjectValue = [&](const char* column) {
      auto it = std::find(subjectColumns_.begin(), subjectColumns_.end(), column);
      return it == subjectColumns_.end() ? Value("")
                                         : subjectRows_[s][static_cast<size_t>(it - subjectColumns_.begin())];
    };
    const std::string number =
        subjectValue("latinDigits").toBool() ? std::to_string(l.n) : persianNumber(l.n);
    lessons.rows.push_back({l.page, l.id, l.subject->id, l.n, subjectValue("name"),
                            subjectValue("lessonWord").toText() + " " + number, subjectValue("color"),
                            l.n > 1, pages_.at(r, "title"), l.subject->prefix + std::to_string(l.n),
                            list ? list->frame : 0, (l.n - 1) % kLessonsPerList + 1,
                            pages_.at(r, "exercise").toBool()});
  }
  out.push_back(std::move(lessons));

  DataTable lists{"lists",
                  file,
                  {"frame", "subject", "label", "part", "next", "previous", "back", "hasNext", "hasPrevious"},
                  {}};
  for (const auto& list : lists_) {
    const int count = (list.subject->count() + kLessonsPerList - 1) / kLessonsPerList;
    lists.rows.push_back({list.frame, list.subject->id, list.label,
                          "بخش " + persianNumber(list.index + 1) + " از " + persianNumber(count),
                          list.next ? list.next->button : "", list.previous ? list.previous->button : "",
                          list.back, list.next.has_value(), list.previous.has_value()});
  }
  out.push_back(std::move(lists));

  // Every stretch of consecutive lesson pages on which a column of `pages` holds one value.
  DataTable runs{"pageRuns", file, {"column", "value", "empty", "from", "to"}, {}};
  for (const auto& column : pages_.columns) {
    size_t start = 0;
    // Runs one step past the last row so that the final stretch is written too. Values a, a, b
    // give a run for pages 2 to 3 at r = 2 and one for page 4 at r = 3.
    for (size_t r = 1; r <= pages_.rows.size(); ++r) {
      if (r < pages_.rows.size() && pages_.at(r, column) == pages_.at(start, column)) continue;
      const Value& v = pages_.at(start, column);
      // Row numbers serve as lesson indices here, which holds because a kept book has one lesson
      // per row. Stretches of empty cells get a run as well, marked in `empty`.
      runs.rows.push_back({column, v, v.toText().empty(), lessons_[start].page, lessons_[r - 1].page});
      start = r;
    }
  }
  out.push_back(std::move(runs));
  return out;
}

}  // namespace morur
