#include "app/text_checks.hpp"

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "book/roles.hpp"
#include "widgets/answer_popup.hpp"
#include "widgets/help_overlay.hpp"
#include "widgets/leave_confirm.hpp"

namespace morur {

namespace {

// The code points of a UTF-8 text (content is checked UTF-8 when it loads).
std::vector<char32_t> codePoints(std::string_view s) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : static_cast<char32_t>(c & (0xFF >> (n + 1)));
    for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

bool isArabicLetter(char32_t c) { return (c >= 0x0621 && c <= 0x064A) || (c >= 0x066E && c <= 0x06D3); }
bool isArabicMark(char32_t c) { return (c >= 0x064B && c <= 0x0652) || c == 0x0670; }
bool isIsolateOpen(char32_t c) { return c >= 0x2066 && c <= 0x2068; }

bool isPersianText(const TextGraphic& t, const std::vector<char32_t>& cps) {
  if (t.direction == TextGraphic::Direction::Rtl) return true;
  if (t.direction == TextGraphic::Direction::Ltr) return false;
  // As the text is laid out: by its first strong letter outside direction isolates.
  int depth = 0;
  for (char32_t c : cps) {
    if (isIsolateOpen(c)) ++depth;
    if (c == 0x2069 && depth > 0) --depth;
    if (depth > 0) continue;
    if (isArabicLetter(c)) return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return false;
  }
  return false;
}

// What is wrong with one Persian text, or "".
std::string persianTextProblem(const std::vector<char32_t>& cps) {
  std::set<char32_t> digits;
  bool arabicForm = false;
  int depth = 0;
  size_t wordStart = 0;
  auto endWord = [&](size_t end) {
    bool vocalised = false, yehKaf = false;
    for (size_t i = wordStart; i < end; ++i) {
      vocalised = vocalised || isArabicMark(cps[i]);
      yehKaf = yehKaf || cps[i] == 0x064A || cps[i] == 0x0643;
    }
    // A lone letter names the letter itself (the letters of the Arabic present tense, say).
    arabicForm = arabicForm || (yehKaf && !vocalised && end - wordStart > 1);
  };
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (isIsolateOpen(c)) ++depth;
    if (c == 0x2069 && depth > 0) --depth;
    if (depth == 0 && c >= '0' && c <= '9') digits.insert(c);
    const bool inWord = isArabicLetter(c) || isArabicMark(c) || c == 0x200C;
    if (!inWord) {
      endWord(i);
      wordStart = i + 1;
    }
  }
  endWord(cps.size());
  std::string problem;
  if (!digits.empty()) {
    std::string list;
    for (char32_t d : digits) list += static_cast<char>(d);
    problem =
        "ASCII digits " + list + " in a Persian text; write ۰-۹ (or put a Latin run in U+2068 ... U+2069)";
  }
  if (arabicForm) {
    if (!problem.empty()) problem += "; ";
    problem += "the Arabic letter ي or ك in an unvocalised word; Persian writes ی and ک";
  }
  return problem;
}

// Every text of a symbol's own graphic and of its inline placements, with where it stands.
void eachText(const SymbolDef& s, const std::function<void(const TextGraphic&, int frame)>& f) {
  if (const auto* t = std::get_if<TextGraphic>(&s.graphic)) f(*t, 1);
  for (const Placement& p : s.placements) {
    if (!p.def) {
      if (const auto* t = std::get_if<TextGraphic>(&p.graphic)) f(*t, p.from);
    }
  }
}

// The names a text quotes in «…».
std::vector<std::string> quotedNames(const std::string& text) {
  static const std::string open = "«", close = "»";
  std::vector<std::string> out;
  for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const size_t end = text.find(close, at);
    if (end == std::string::npos) break;
    out.push_back(text.substr(at + open.size(), end - at - open.size()));
  }
  return out;
}

// The symbols a placement can bring onto the screen, itself included, over all their frames.
void reach(const SymbolDef* s, std::set<const SymbolDef*>& seen) {
  if (!s || !seen.insert(s).second) return;
  for (const Placement& p : s->placements) reach(p.def, seen);
}

// The texts a button shows: its label.
void buttonLabels(const SymbolDef& s, std::set<std::string>& labels) {
  eachText(s, [&](const TextGraphic& t, int) { labels.insert(t.text); });
  for (const Placement& p : s.placements) {
    if (p.def) buttonLabels(*p.def, labels);
  }
}

}  // namespace

void checkPersianTexts(const ContentLibrary& lib, std::vector<ContentError>& errors) {
  for (const auto& [id, s] : lib.symbols) {
    eachText(*s, [&, &id = id, &s = s](const TextGraphic& t, int frame) {
      const auto cps = codePoints(t.text);
      if (!isPersianText(t, cps)) return;
      if (std::string problem = persianTextProblem(cps); !problem.empty()) {
        errors.push_back({s->file, id, frame, "text", quoted(t.text) + ": " + problem});
      }
    });
  }
}

void checkQuotedButtons(const ContentLibrary& lib, std::vector<ContentError>& errors) {
  const SymbolDef* root = lib.find(lib.rootSymbol);
  if (!root) return;
  std::set<std::string> speaking;  // classes whose texts tell the pupil which button to press
  for (const char* role : {HelpOverlay::kRole, AnswerPopup::kRole, LeaveConfirm::kRole}) {
    for (const std::string& cls : classesOfRole(lib.tables, role)) speaking.insert(cls);
  }
  // For each text that names buttons: whether some page where it can show has each of them.
  struct Named {
    const SymbolDef* holder;
    int frame;
    std::string text, name;
    bool found = false;
  };
  std::vector<Named> named;
  for (const auto& entry : lib.symbols) {
    const SymbolDef* s = entry.second.get();
    if (!speaking.count(s->className)) continue;
    std::set<const SymbolDef*> inside;
    reach(s, inside);
    for (const SymbolDef* d : inside) {
      eachText(*d, [&](const TextGraphic& t, int frame) {
        for (std::string& n : quotedNames(t.text)) named.push_back({s, frame, t.text, std::move(n)});
      });
    }
  }
  if (named.empty()) return;
  for (int page = 1; page <= root->frames && page < static_cast<int>(root->byFrame.size()); ++page) {
    std::set<const SymbolDef*> onPage;
    for (size_t i : root->byFrame[static_cast<size_t>(page)]) reach(root->placements[i].def, onPage);
    std::set<std::string> labels;
    for (const SymbolDef* d : onPage) {
      if (d->buttonMode) buttonLabels(*d, labels);
      // A clip placed under a name that shows one text is a button when the code attaches a
      // handler to it (the submit and reset buttons of an exercise, say).
      for (const Placement& p : d->placements) {
        if (!p.def || p.name.empty()) continue;
        std::set<std::string> texts;
        buttonLabels(*p.def, texts);
        if (texts.size() == 1) labels.insert(*texts.begin());
      }
    }
    for (Named& n : named) {
      if (!n.found && onPage.count(n.holder) && labels.count(n.name)) n.found = true;
    }
  }
  for (const Named& n : named) {
    if (n.found) continue;
    errors.push_back({n.holder->file, n.holder->id, n.frame, "text",
                      quoted(n.text) + " names the button «" + n.name +
                          "», but no page where this text shows has a button with that label"});
  }
}

void addTextChecks(ContentChecks& checks) {
  checks.custom.push_back(checkPersianTexts);
  checks.custom.push_back(checkQuotedButtons);
}

}  // namespace morur
