// The lesson catalogue: the ten subjects in the order of the home menu's lesson lists, and the
// thirty lists derived from them (frame, label, lesson buttons with their pages, next, previous and
// back buttons). The pages of each subject come from the page book's map, so the two never differ.
// Depends on: app/page_map. Fixed tables, built once; nothing here changes at run time.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace morur::catalogue {

inline constexpr int kTitleFrame = 1;
inline constexpr int kChooserFrame = 2;
inline constexpr int kFirstListFrame = 3;
inline constexpr int kLastListFrame = 32;
inline constexpr int kFirstInfoFrame = 33;   // back button `back23`
inline constexpr int kSecondInfoFrame = 34;  // back button `back24`
inline constexpr int kMenuFrames = 34;
inline constexpr int kLessonsPerList = 6;
inline constexpr const char* kCarousel = "entekhabedars";

struct Subject {
  std::string_view id;            // label of the first list; the carousel's subject button
  std::string_view lessonPrefix;  // lesson button n is lessonPrefix + n
  std::string_view listWord;      // next buttons "next" + word + suffix, previous "p" + word + suffix
  int firstNextSuffix;            // suffix of the first list's next button: 0 none, else that digit
  int firstBack, lastBack;        // list k (from 0) has the back button back<min(firstBack + k, lastBack)>
  char letter;                    // the carousel's label that shows this subject
};

// In the order of the lesson lists, frames 3 to 32.
inline constexpr std::array<Subject, 10> kSubjects{{
    {"farsi", "bfarsi", "farsi", 1, 1, 2, 'f'},
    {"riazi", "briazi", "riazi", 0, 5, 7, 'r'},
    {"olom", "bolom", "olom", 0, 9, 12, 'o'},
    {"arabi", "barabi", "arabi", 0, 13, 13, 'a'},
    {"hedie", "bhedie", "hedie", 0, 15, 17, 'h'},
    {"ejtemai", "bejtemai", "ejtemai", 0, 19, 20, 'e'},
    {"karvafanavari", "bfanavari", "fanavari", 0, 25, 26, 'k'},
    {"joghrafia", "bjoghrafia", "joghrafia", 0, 28, 30, 'j'},
    {"tarikh", "btarikh", "tarikh", 0, 33, 35, 't'},
    {"english", "benglish", "english", 0, 36, 37, 'z'},
}};

// The subject's root pages, from the page book.
int firstPage(const Subject& s);
int lessonCount(const Subject& s);
// The carousel's letter label of the subject ("f" for farsi).
std::string letterLabel(const Subject& s);

struct LessonButton {
  std::string name;  // "bfarsi7"
  int n;             // number within the subject, from 1
  int page;          // the root page it opens
};

// A button that sends the menu to a list label.
struct ListLink {
  std::string button;
  std::string label;
};

struct LessonList {
  int frame;
  std::string label;  // "farsi", "farsi1", ...
  const Subject* subject;
  int index;  // k: 0 for the subject's first list
  std::vector<LessonButton> lessons;
  std::optional<ListLink> next, previous;
  std::string back;
};

// The thirty lists in frame order.
const std::vector<LessonList>& lessonLists();
// The list shown on a menu frame, or nullptr.
const LessonList* listOnFrame(int frame);
// Every lesson button of every list, 150 in all, in list order.
std::vector<LessonButton> allLessonButtons();

}  // namespace morur::catalogue
