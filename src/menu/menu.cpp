// Registration and content checks of the menu. The required children come from the same tables the
// frame actions use, so the content cannot drift from the code without a load error.
#include "menu/menu.hpp"

#include <algorithm>
#include <string>

#include "book/roles.hpp"
#include "menu/catalogue.hpp"
#include "menu/home_menu.hpp"
#include "menu/subject_carousel.hpp"

namespace morur {

namespace {

// Matches the last stop in SubjectCarousel::stops(); a stop added on a later frame must raise it.
constexpr int kCarouselMinFrames = 90;

// Mirrors HomeMenu::frameAction. The lists' buttons come from the page book on both sides, but the
// names on the title, chooser and information screens are written out here and there, so renaming
// one means changing both.
void addMenuChildren(const std::string& menuClass, const PageBook& book,
                     std::vector<ChildRequirement>& needs) {
  using namespace catalogue;
  auto need = [&](int frame, const std::string& name, const std::string& why) {
    needs.push_back({menuClass, frame, frame, name, why});
  };
  for (const char* b : {"playb", "darbara", "moshakhasat"}) need(kTitleFrame, b, "the title screen wires it");
  need(kChooserFrame, "back", "the subject chooser wires it");
  need(kChooserFrame, kCarousel,
       "the subject chooser shows the carousel and the lists' back buttons turn it");
  for (const auto& list : book.lists()) {
    const std::string why = "the lesson list " + quoted(list.label) + " wires it";
    for (const auto& lesson : list.lessons) need(list.frame, lesson.name, why);
    need(list.frame, list.back, why);
    if (list.next) need(list.frame, list.next->button, why);
    if (list.previous) need(list.frame, list.previous->button, why);
  }
  // These frames move with the number of lists: when the last list is on frame 32 they are 33 and
  // 34. The button names back23 and back24 are fixed and do not follow the frame.
  const int first = firstInfoFrame(book), second = secondInfoFrame(book);
  need(first, "back23", "the information screen on frame " + std::to_string(first) + " wires it");
  need(second, "back24", "the information screen on frame " + std::to_string(second) + " wires it");
}

// Skips moves of kind None just as SubjectCarousel::wire does, so frames 1 and 90 need no before
// button and frame 45 no next button. The row of dots is not required, since the carousel wires it
// only if it finds it.
void addCarouselChildren(const std::string& carouselClass, std::vector<ChildRequirement>& needs) {
  for (const auto& stop : SubjectCarousel::stops()) {
    const std::string why = "the carousel's stop on frame " + std::to_string(stop.frame) + " wires it";
    auto need = [&](std::string_view name) {
      needs.push_back({carouselClass, stop.frame, stop.frame, std::string(name), why});
    };
    need(stop.subject);
    if (stop.next.kind != SubjectCarousel::Move::Kind::None) need(stop.next.button);
    if (stop.before.kind != SubjectCarousel::Move::Kind::None) need(stop.before.button);
  }
}

void checkMenuSymbol(const SymbolDef& s, const PageBook& book, std::vector<ContentError>& errors) {
  using namespace catalogue;
  const int kMenuFrames = menuFrames(book), kFirstInfoFrame = firstInfoFrame(book),
            kSecondInfoFrame = secondInfoFrame(book);
  auto error = [&](int frame, const std::string& message) {
    errors.push_back({s.file, s.id, frame, "labels", message});
  };
  // A wrong count ends the check, because the expected frames of the information screens are
  // derived from the same number of lists and further errors would mostly echo this one.
  if (s.frames != kMenuFrames) {
    errors.push_back({s.file, s.id, 0, "frames",
                      "the home menu has " + std::to_string(kMenuFrames) + " frames (one per screen), not " +
                          std::to_string(s.frames)});
    return;
  }
  for (const auto& list : book.lists()) {
    auto at = s.labelFrame(list.label);
    // labelFrame gives an optional, and an empty one never equals a frame number, so a missing
    // label and a misplaced one both land here. Only the misplaced one adds ", not N" to the
    // message.
    if (at != list.frame) {
      error(list.frame, "the lesson list " + quoted(list.label) + " must be labelled on frame " +
                            std::to_string(list.frame) + (at ? ", not " + std::to_string(*at) : ""));
    }
  }
  auto about = s.labelFrame(HomeMenu::kAboutLabel), details = s.labelFrame(HomeMenu::kDetailsLabel);
  // Either order passes, because the menu reaches both screens by label and both back buttons lead
  // to the title. A missing label, or both on one frame, fails.
  bool infoOk = about && details && *about != *details &&
                (*about == kFirstInfoFrame || *about == kSecondInfoFrame) &&
                (*details == kFirstInfoFrame || *details == kSecondInfoFrame);
  if (!infoOk) {
    error(kFirstInfoFrame, "frames " + std::to_string(kFirstInfoFrame) + " and " +
                               std::to_string(kSecondInfoFrame) +
                               " carry the labels \"darbare\" and \"moshakhasat\", one each");
  }
}

void checkCarouselSymbol(const SymbolDef& s, const PageBook& book, std::vector<ContentError>& errors) {
  // A minimum, not an exact count: frames after the last stop are allowed.
  if (s.frames < kCarouselMinFrames) {
    errors.push_back({s.file, s.id, 0, "frames",
                      "the subject carousel needs at least " + std::to_string(kCarouselMinFrames) +
                          " frames (stops on frame 1 and every fifth frame to 90), not " +
                          std::to_string(s.frames)});
    return;
  }
  for (const auto& stop : SubjectCarousel::stops()) {
    for (const auto* move : {&stop.next, &stop.before}) {
      // Only GoToAndPlay has a label to look up; Play runs on from the current frame. Two stops
      // may share a label, as frames 40 and 50 do with "hedie1", and a missing one is then
      // reported for each button.
      if (move->kind != SubjectCarousel::Move::Kind::GoToAndPlay) continue;
      const std::string label(move->label);
      if (!s.labelFrame(label)) {
        errors.push_back({s.file, s.id, stop.frame, "labels",
                          "the button " + quoted(std::string(move->button)) + " goes to the label " +
                              quoted(label) + ", which the carousel does not have"});
      }
    }
  }
  for (const PageBook::Subject* subject : book.subjectsByList()) {
    const std::string letter = catalogue::letterLabel(*subject);
    auto at = s.labelFrame(letter);
    // A missing label and one on a turning frame such as 7 both give a null stop. A label on
    // another subject's stop fails the id comparison: farsi's letter may stand on frame 1 or 90,
    // but not on 5.
    const auto* stop = at ? SubjectCarousel::stopOn(*at) : nullptr;
    if (!stop || stop->subject != subject->id) {
      errors.push_back({s.file, s.id, at.value_or(0), "labels",
                        "the letter label " + quoted(letter) + " must stand on a stop frame of " +
                            quoted(subject->id) + " (the lists' back buttons turn the carousel there)"});
    }
  }
}

}  // namespace

// HomeMenu's constructor takes the navigation and the page book from services; the carousel
// inherits Clip's constructors and needs neither.
void registerMenuClasses(ClassRegistry& registry, const Services& services) {
  registry.addRole<HomeMenu>(kHomeMenuRole, services);
  registry.addRole<SubjectCarousel>(kCarouselRole);
}

// Both lambdas capture nothing and build the page book from the library they are given, so the
// checks judge the content being loaded and not a book made earlier.
void addMenuChecks(ContentChecks& checks) {
  checks.requiredChildrenOf.push_back([](const ContentLibrary& lib, std::vector<ChildRequirement>& needs) {
    const PageBook book = PageBook::of(lib);
    for (const auto& cls : classesOfRole(lib.tables, kHomeMenuRole)) addMenuChildren(cls, book, needs);
    for (const auto& cls : classesOfRole(lib.tables, kCarouselRole)) addCarouselChildren(cls, needs);
  });
  checks.custom.push_back([](const ContentLibrary& lib, std::vector<ContentError>& errors) {
    const PageBook book = PageBook::of(lib);
    const auto menus = classesOfRole(lib.tables, kHomeMenuRole),
               carousels = classesOfRole(lib.tables, kCarouselRole);
    auto has = [](const std::vector<std::string>& v, const std::string& c) {
      return std::find(v.begin(), v.end(), c) != v.end();
    };
    // Goes by class name, so each symbol whose class holds one of the roles is checked, however
    // many there are.
    for (const auto& [id, s] : lib.symbols) {
      if (has(menus, s->className)) checkMenuSymbol(*s, book, errors);
      if (has(carousels, s->className)) checkCarouselSymbol(*s, book, errors);
    }
  });
}

}  // namespace morur
