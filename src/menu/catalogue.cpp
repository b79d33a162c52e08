/*
 * Joins the table of subjects to the page map and cuts each subject's pages into lesson lists.
 * pagesOf finds the page range by id, and buildLists gives the lists consecutive frames from
 * kFirstListFrame, running on from one subject to the next. lessonLists builds them on its first
 * call and keeps them, so pointers from listOnFrame stay valid while the program runs.
 */
#include "menu/catalogue.hpp"

#include <algorithm>

#include "book/page_map.hpp"

namespace morur::catalogue {

namespace {

const pages::SubjectPages& pagesOf(const Subject& s) {
  for (const auto& p : pages::kSubjects) {
    if (p.id == s.id) return p;
  }
  // Every subject of the catalogue is in the page map; a static check below keeps it so.
  return pages::kSubjects.front();
}

constexpr bool everySubjectHasPages() {
  for (const auto& s : kSubjects) {
    bool found = false;
    for (const auto& p : pages::kSubjects) found = found || p.id == s.id;
    if (!found) return false;
  }
  // Equal sizes also catch an extra entry in the page map, which the loop alone would miss.
  return kSubjects.size() == pages::kSubjects.size();
}
static_assert(everySubjectHasPages(), "the catalogue and the page map name the same ten subjects");

// The first list carries no number: k = 0 gives the bare id as label, k = 1 the id followed by 1.
std::string suffix(int k) { return k == 0 ? "" : std::to_string(k); }

std::vector<LessonList> buildLists() {
  std::vector<LessonList> lists;
  int frame = kFirstListFrame;
  for (const Subject& s : kSubjects) {
    const int count = lessonCount(s);
    // Rounds up: if a list held 10, 21 lessons would give (21 + 9) / 10 = 3 lists, the last with
    // one lesson.
    const int listCount = (count + kLessonsPerList - 1) / kLessonsPerList;
    const std::string id(s.id), word(s.listWord);
    auto labelOf = [&](int k) { return id + suffix(k); };
    for (int k = 0; k < listCount; ++k, ++frame) {
      LessonList list;
      list.frame = frame;
      list.label = labelOf(k);
      list.subject = &s;
      list.index = k;
      for (int n = k * kLessonsPerList + 1; n <= std::min(count, (k + 1) * kLessonsPerList); ++n) {
        list.lessons.push_back({std::string(s.lessonPrefix) + std::to_string(n), n, firstPage(s) + n - 1});
      }
      if (k + 1 < listCount) {
        list.next = ListLink{"next" + word + suffix(k + s.firstNextSuffix), labelOf(k + 1)};
      }
      if (k > 0) list.previous = ListLink{"p" + word + suffix(k - 1), labelOf(k - 1)};
      // The number rises with each list and then stays at lastBack: from 3 to at most 4, three
      // lists get 3, 4, 4.
      list.back = "back" + std::to_string(std::min(s.firstBack + k, s.lastBack));
      lists.push_back(std::move(list));
    }
  }
  return lists;
}

}  // namespace

int firstPage(const Subject& s) { return pagesOf(s).first; }

int lessonCount(const Subject& s) {
  const auto& p = pagesOf(s);
  return p.last - p.first + 1;
}

std::string letterLabel(const Subject& s) { return std::string(1, s.letter); }

const std::vector<LessonList>& lessonLists() {
  static const std::vector<LessonList> lists = buildLists();
  return lists;
}

const LessonList* listOnFrame(int frame) {
  const auto& lists = lessonLists();
  // The index below relies on the lists having no gaps in their frames.
  if (frame < kFirstListFrame || frame >= kFirstListFrame + static_cast<int>(lists.size())) return nullptr;
  return &lists[static_cast<size_t>(frame - kFirstListFrame)];
}

std::vector<LessonButton> allLessonButtons() {
  std::vector<LessonButton> all;
  for (const auto& list : lessonLists()) all.insert(all.end(), list.lessons.begin(), list.lessons.end());
  return all;
}

}  // namespace morur::catalogue
