// The page book's fixed map: which root pages belong to which subject, which lesson pages stop a
// playing root, and which pages show a mascot animation (file and slot).
// Depends on: the standard library.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace morur::pages {

inline constexpr int kStart = 1;
inline constexpr int kHome = 152;
inline constexpr int kFirstLesson = 2;
inline constexpr int kLastLesson = 151;

struct SubjectPages {
  std::string_view id;
  int first, last;
};

// In page order.
inline constexpr std::array<SubjectPages, 10> kSubjects{{
    {"ejtemai", 2, 10},
    {"tarikh", 11, 35},
    {"karvafanavari", 36, 43},
    {"olom", 44, 64},
    {"hedie", 65, 81},
    {"joghrafia", 82, 97},
    {"farsi", 98, 120},
    {"english", 121, 129},
    {"arabi", 130, 138},
    {"riazi", 139, 151},
}};

constexpr bool isLesson(int page) { return page >= kFirstLesson && page <= kLastLesson; }

constexpr const SubjectPages* subjectOf(int page) {
  for (const auto& s : kSubjects) {
    if (page >= s.first && page <= s.last) return &s;
  }
  return nullptr;
}

// The first page of a subject has no previous page in the same subject.
constexpr bool isFirstOfSubject(int page) {
  const SubjectPages* s = subjectOf(page);
  return s && s->first == page;
}

// Pages 2, 4, ... 146, then 147, 149 and 151 stop a playing root.
constexpr bool stopsRoot(int page) {
  if (!isLesson(page)) return false;
  if (page <= 146) return page % 2 == 0;
  return page % 2 == 1;
}

struct MascotPage {
  int page;
  std::string_view file;  // stem in the content folder "m"
  std::string_view slot;  // root field holding the page's newest node
};

inline constexpr std::array<MascotPage, 25> kMascots{{
    {2, "baby4", "mv"},    {4, "baby2", "mv1"},   {6, "baby3", "mv2"},   {8, "baby4", "mv3"},
    {10, "baby2", "mv4"},  {12, "baby3", "mv5"},  {20, "baby4", "mv9"},  {22, "baby1", "mv10"},
    {24, "baby3", "mv11"}, {32, "baby4", "mv15"}, {34, "baby2", "mv16"}, {36, "baby3", "mv17"},
    {46, "baby4", "mv18"}, {48, "baby2", "mv19"}, {50, "baby3", "mv20"}, {58, "baby4", "mv21"},
    {60, "baby2", "mv22"}, {62, "baby3", "mv23"}, {64, "baby4", "mv24"}, {66, "baby2", "mv25"},
    {68, "baby3", "mv26"}, {76, "baby4", "mv27"}, {78, "baby1", "mv28"}, {80, "baby3", "mv29"},
    {88, "baby4", "mv30"},
}};

constexpr const MascotPage* mascotOf(int page) {
  for (const auto& m : kMascots) {
    if (m.page == page) return &m;
  }
  return nullptr;
}

}  // namespace morur::pages
