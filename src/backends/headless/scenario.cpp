/*
 * Runs a text script line by line against a host. Each line is split into tokens, and the first
 * token picks an entry in the command table, which sets the allowed argument count and quoting and
 * names the Runner method that drives the stage; print looks its query up in a second table in the
 * same way. Handlers report a bad line by throwing ScriptError, which ends the run with code 2,
 * while other standard exceptions end it with 1. Running out of lines, or the app exiting, gives
 * 0.
 */
#include "backends/headless/scenario.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "runtime/error_panel.hpp"
#include "runtime/event.hpp"
#include "runtime/number_text.hpp"
#include "runtime/platform.hpp"
#include "runtime/value.hpp"
#include "runtime/whole_number.hpp"

namespace morur {

namespace {

// A malformed line: the run stops with "script:LINE: MESSAGE".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The flag keeps a difference the text alone would lose: set x "5" stores a text, set x 5 a
// number. An empty text can come only from quotes, as a bare word holds at least one character.
struct Token {
  std::string text;
  bool quoted = false;
};

// ---- [SECTION] reading a line

// Splits a line into words and double-quoted texts (with \" and \\ escapes); a '#' outside quotes
// starts a comment that runs to the end of the line.
std::vector<Token> tokenize(const std::string& line) {
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    if (c == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char q = line[i++];
        if (q == '"') {
          closed = true;
          break;
        }
        if (q == '\\') {
          // The length is tested first, because a backslash at the end of the line has no next
          // character to read. Escapes such as \n are refused rather than passed through.
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            throw ScriptError("bad escape in quoted text (only \\\" and \\\\ are allowed)");
          }
          q = line[i++];
        }
        t.text += q;
      }
      if (!closed) throw ScriptError("quoted text is not closed");
      // Without this check "a"b would silently become two tokens. A '#' right after the closing
      // quote is accepted and starts a comment.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        throw ScriptError("quoted text must be followed by a space");
      }
    } else {
      // A '#' ends a word even without a space before it: tick 5#note gives the tokens tick and 5,
      // and the outer loop then stops at the '#'.
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        if (line[i] == '"') throw ScriptError("a quote inside a word (quoted text stands on its own)");
        t.text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

// Infinities and NaN are refused along with text that does not parse, so callers can compare and
// calculate with the result without testing for them. A quoted number is refused too.
double parseNumber(const Token& t, const std::string& what) {
  const std::string& s = t.text;
  auto v = parseDecimal(s);
  if (t.quoted || !v || !std::isfinite(*v)) throw ScriptError("bad number \"" + s + "\" for " + what);
  return *v;
}

long long parseInteger(const Token& t, const std::string& what) {
  long long v = 0;
  const std::string& s = t.text;
  // from_chars stops at the first character it cannot use, so the end pointer has to be compared
  // as well: 12x yields 12 but leaves the x, and 1.5 leaves .5, so both are refused. A leading
  // minus is accepted, a leading plus is not, and a value too large for long long comes back as an
  // error.
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (t.quoted || s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) {
    throw ScriptError("bad number \"" + s + "\" for " + what + " (a whole number)");
  }
  return v;
}

// A whole number of the script as an int within [min, max], or nullopt.
std::optional<int> toInt(long long v, int min = std::numeric_limits<int>::min(),
                         int max = std::numeric_limits<int>::max()) {
  // Testing the range first means that only values an int can hold reach the cast, and a double
  // represents those exactly.
  if (v < min || v > max) return std::nullopt;
  return wholeNumber(static_cast<double>(v), min, max);
}

// Texts print on one line: line breaks show as \n.
std::string oneLine(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

std::string yesNo(bool b) { return b ? "yes" : "no"; }

// name[frame](named children...) for clips, name(...) for other nodes; unnamed nodes are left out
// with their subtrees, as no path reaches them.
std::string treeOf(Node& n) {
  // A clip called menu on frame 2, holding a text node called title and one unnamed child, gives
  // menu[2](title). When no child has a name, kids stays empty and the round brackets are left
  // out.
  std::string s = n.name();
  if (const Clip* c = n.asClip()) s += "[" + std::to_string(c->currentFrame()) + "]";
  std::string kids;
  for (const auto& child : n.children()) {
    if (child->name().empty()) continue;
    if (!kids.empty()) kids += ',';
    kids += treeOf(*child);
  }
  if (!kids.empty()) s += "(" + kids + ")";
  return s;
}

// ---- [SECTION] running a line

// Limits that keep a mistyped count from running for hours.
constexpr long long kMaxTicks = 1000000;
// In seconds. The error texts in tick and wait spell these two limits out as digits, so changing a
// limit means changing its text too.
constexpr double kMaxWait = 86400;

// Declared early because the table entries below hold pointers to its member functions.
class Runner;
using Tokens = std::vector<Token>;

// One command of the language: its word, how many arguments it takes, which of them may be quoted
// text, its usage (shown with every argument error) and what it does.
struct Command {
  // None refuses quoted arguments, Last accepts quotes on the final argument only, and Any accepts
  // them everywhere.
  enum class Quoted { None, Last, Any };
  std::string_view name;
  size_t minArgs, maxArgs;
  Quoted quoted;
  const char* usage;
  void (Runner::*handler)(const Tokens&);
};

// One query of `print`: its word, how many arguments it takes, usage and what it prints.
struct Query {
  std::string_view name;
  size_t minArgs, maxArgs;
  const char* usage;
  // The query's own word is passed in so that handlers sharing printOf can begin their answer with
  // it.
  void (Runner::*handler)(const Tokens& args, const std::string& name);
};

// Holds only references, so the stream and the host must outlive it. Nothing is remembered from
// one line to the next; what a command changes lives in the host and its stage.
class Runner {
 public:
  Runner(std::ostream& out, ScenarioHost& host) : out_(out), host_(host) {}

  // Needs at least one token, as it reads t[0] straight away; runScenario does not call it for
  // blank or comment lines.
  void run(const Tokens& t);

 private:
  static const Command kCommands[];
  static const Query kQueries[];

  Stage& stage() { return host_.stage(); }
  bool ended() const { return host_.exited(); }
  void say(const std::string& line) { out_ << line << '\n' << std::flush; }

  static void checkArguments(const Command& c, const Tokens& t) {
    // The command word is not an argument: drag a b has three tokens and n is 2. With Last, i + 1
    // == t.size() holds for the final token alone, so set x "5" passes and set "x" 5 does not.
    size_t n = t.size() - 1;
    if (n < c.minArgs || n > c.maxArgs)
      throw ScriptError(std::string("wrong number of arguments (usage: ") + c.usage + ")");
    for (size_t i = 1; i < t.size(); ++i) {
      bool allowed =
          c.quoted == Command::Quoted::Any || (c.quoted == Command::Quoted::Last && i + 1 == t.size());
      if (t[i].quoted && !allowed)
        throw ScriptError(std::string("unexpected quoted text (usage: ") + c.usage + ")");
    }
  }

  // Gives null both for an unknown path and while the stage has no root, so the queries can print
  // "missing" where node() and clip() turn the same null into a script error.
  Node* find(const std::string& path) {
    Clip* root = stage().root();
    if (!root) return nullptr;
    if (path == "root") return root;
    return root->findPath(path);
  }
  Node& node(const std::string& path) {
    Node* n = find(path);
    if (!n) throw ScriptError("no node at " + path);
    return *n;
  }
  Clip& clip(const std::string& path) {
    Node* n = find(path);
    if (!n) throw ScriptError("no clip at " + path);
    Clip* c = n->asClip();
    if (!c) throw ScriptError(path + " is not a clip");
    return *c;
  }
  // A box at 10, 20 that is 40 wide and 30 high gives the point 30, 35. An empty box offers no
  // point to press, so it is an error rather than a press at its corner.
  Point centre(const std::string& path) {
    Rect b = node(path).screenBounds();
    if (b.empty()) throw ScriptError("no node at " + path + " (its on-screen box is empty)");
    return {b.x + b.w / 2, b.y + b.h / 2};
  }
  // One point: PATH's centre, or X Y in stage coordinates.
  Point point(const Tokens& t) {
    // The size includes the command word: two tokens mean a path, three mean X and Y. The command
    // table has already refused other counts.
    if (t.size() == 2) return centre(t[1].text);
    return {parseNumber(t[1], "X"), parseNumber(t[2], "Y")};
  }
  FrameRef frameRef(const Token& t) {
    const std::string& s = t.text;
    // Text that reads as a number is taken as a frame number and must lie from 1 to 1000000000;
    // anything else is passed on as text. A frame whose name reads as a number therefore cannot be
    // named this way.
    if (auto parsed = parseDecimal(s)) {
      auto frame = wholeNumber(*parsed, 1, 1000000000);
      if (!frame) throw ScriptError("bad frame \"" + s + "\" (from 1 up)");
      return *frame;
    }
    return s;
  }
  // Runs a playhead step on PATH's clip as a frame action would: through the stage's guard, with
  // the clip kept alive while it runs.
  template <class Step>
  void onClip(const Tokens& t, Step step) {
    onClip(t, clip(t[1].text), step);
  }
  template <class Step>
  void onClip(const Tokens& t, Clip& c, Step step) {
    auto keep = c.shared_from_this();
    stage().guard("script " + t[0].text + " " + t[1].text, [&] { step(c); });
  }

  void ticks(long long n) {
    // The next tick time is read afresh on each pass because advancing moves it. The exit test is
    // repeated too, so if the second of five ticks ends the app, the other three do not run.
    for (long long i = 0; i < n && !ended(); ++i) stage().advanceTo(stage().clock().nextTickMicros());
  }
  void waitFor(double seconds) {
    // Ticks due up to and including the target run one at a time, then the clock covers the
    // remainder. If ticks fall 40 ms apart starting at 40 ms, wait 0.1 from zero runs those at 40
    // and 80 ms and then advances to 100 ms. Rounding keeps a product just below a whole
    // microsecond from losing one.
    int64_t target = stage().clock().nowMicros() + std::llround(seconds * 1e6);
    while (!ended() && stage().clock().nextTickMicros() <= target)
      stage().advanceTo(stage().clock().nextTickMicros());
    if (!ended()) stage().advanceTo(target);
  }
  void dispatchOnApplication(Event& e) { stage().application().dispatch(e); }

  // ---- the commands
  void tick(const Tokens& t) {
    // tick alone means one tick; tick 0 is accepted and runs none.
    long long n = t.size() == 2 ? parseInteger(t[1], "N") : 1;
    if (n < 0) throw ScriptError("tick count must not be negative");
    if (n > kMaxTicks) throw ScriptError("tick count " + t[1].text + " is too large (at most 1000000)");
    ticks(n);
  }
  void wait(const Tokens& t) {
    double s = parseNumber(t[1], "SECONDS");
    if (s < 0) throw ScriptError("wait needs a time that is not negative");
    if (s > kMaxWait) throw ScriptError("wait " + t[1].text + " is too long (at most 86400 seconds)");
    waitFor(s);
  }
  void click(const Tokens& t) {
    // The point is fixed before the press, so the release lands in the same place even when the
    // press moves or removes the node. If the press ends the app, no release is sent.
    Point p = centre(t[1].text);
    stage().input().down(p);
    if (!ended()) stage().input().up(p);
  }
  void press(const Tokens& t) { stage().input().down(point(t)); }
  void move(const Tokens& t) { stage().input().move(point(t)); }
  void release(const Tokens&) { stage().input().up(stage().input().position()); }
  void drag(const Tokens& t) {
    // Both centres are taken before the press, so a node that follows the pointer cannot shift the
    // goal, and a bad second path fails before anything is pressed.
    Point from = centre(t[1].text), to = centre(t[2].text);
    stage().input().down(from);
    constexpr int kSteps = 8;
    // Moves in equal steps so that the app sees points along the way: from x 100 to 180 it gets
    // 110, 120 and so on, with the last step exactly at 180.
    for (int i = 1; i <= kSteps && !ended(); ++i) {
      double f = double(i) / kSteps;
      stage().input().move({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    if (!ended()) stage().input().up(to);
  }
  void leave(const Tokens&) { stage().input().leave(); }
  void key(const Tokens& t) {
    static const std::pair<const char*, int> kNames[] = {
        {"back", keys::kBack},          {"escape", keys::kBack}, {"tab", keys::kTab},
        {"shift+tab", keys::kShiftTab}, {"enter", keys::kEnter}, {"space", keys::kSpace},
        {"left", keys::kLeft},          {"right", keys::kRight}, {"up", keys::kUp},
        {"down", keys::kDown},
    };
    for (const auto& [name, code] : kNames) {
      if (t[1].text == name) {
        stage().keyDown(code);
        return;
      }
    }
    const std::string& w = t[1].text;
    // Words that start like a number go on to parseInteger, so 12x is reported as a bad number
    // while foo gets the list of names. The cast matters because isdigit is undefined for negative
    // char values, which non-ASCII text can produce.
    if (w.empty() || !(std::isdigit(static_cast<unsigned char>(w[0])) || w[0] == '-'))
      throw ScriptError(
          "unknown key \"" + w +
          "\" (a name: back, escape, tab, shift+tab, enter, space, left, right, up, down; or a code)");
    auto v = toInt(parseInteger(t[1], "CODE"));
    if (!v) throw ScriptError("key code \"" + t[1].text + "\" is out of range");
    stage().keyDown(*v);
  }
  void activate(const Tokens&) {
    Event e(events::kActivate);
    dispatchOnApplication(e);
  }
  void deactivate(const Tokens&) {
    Event e(events::kDeactivate);
    dispatchOnApplication(e);
  }
  void bytes(const Tokens& t) {
    if (t.size() == 2) {
      if (t[1].text != "real") throw ScriptError("bytes takes LOADED TOTAL or the word real");
      host_.setBytes(std::nullopt);
    } else {
      double loaded = parseNumber(t[1], "LOADED"), total = parseNumber(t[2], "TOTAL");
      // Both counts are checked before the host is told, so a refused line leaves the counts as
      // they were. A loaded count above the total is accepted.
      if (loaded < 0 || total < 0) throw ScriptError("byte counts must not be negative");
      host_.setBytes(std::make_pair(loaded, total));
    }
  }
  void page(const Tokens& t) {
    Clip& root = clip("root");
    // The root's frame count is the upper bound, so page 9 on a root of five frames stops the
    // script before stopAt is called.
    auto n = toInt(parseInteger(t[1], "N"), 1, root.totalFrames());
    if (!n) throw ScriptError("page " + t[1].text + " is outside 1 to " + std::to_string(root.totalFrames()));
    stage().guard("script page", [&] { root.stopAt(*n); });
  }
  void open(const Tokens& t) {
    // Stays false unless openScreen returns true. A refusal is an ordinary output line and the
    // script goes on, unlike the errors thrown elsewhere.
    bool opened = false;
    stage().guard("script open", [&] { opened = App::openScreen(stage(), t[1].text); });
    if (!opened) say("open " + t[1].text + " refused");
  }
  void set(const Tokens& t) {
    const Token& v = t[2];
    Value value;
    // Quoting is tested first, so "true" and "5" in quotes remain texts. Only bare words are read
    // as true, false or a number.
    if (v.quoted) {
      value = Value(v.text);
    } else if (v.text == "true" || v.text == "false") {
      value = Value(v.text == "true");
    } else {
      // Failed parsing becomes NaN, so the single test below catches both text that is no number
      // and values that are not finite.
      double d = parseDecimal(v.text).value_or(std::numeric_limits<double>::quiet_NaN());
      if (!std::isfinite(d)) {
        throw ScriptError("set " + t[1].text + ": \"" + v.text +
                          "\" is not a number, true/false or text in double quotes");
      }
      value = Value(d);
    }
    clip("root").setField(t[1].text, std::move(value));
  }
  void stopat(const Tokens& t) {
    // The clip is looked up and the frame read before onClip enters the guard, so script errors
    // are thrown outside it and only the playhead step runs inside. If both arguments are wrong,
    // the clip is the one reported.
    Clip& c = clip(t[1].text);
    FrameRef f = frameRef(t[2]);
    onClip(t, c, [&](Clip& target) { target.stopAt(f); });
  }
  void playfrom(const Tokens& t) {
    Clip& c = clip(t[1].text);
    FrameRef f = frameRef(t[2]);
    onClip(t, c, [&](Clip& target) { target.playFrom(f); });
  }
  void play(const Tokens& t) {
    onClip(t, [](Clip& c) { c.play(); });
  }
  void stop(const Tokens& t) {
    onClip(t, [](Clip& c) { c.stop(); });
  }
  void stepforward(const Tokens& t) {
    onClip(t, [](Clip& c) { c.stepForward(); });
  }
  void stepback(const Tokens& t) {
    onClip(t, [](Clip& c) { c.stepBack(); });
  }
  void screenshot(const Tokens& t) {
    std::string error;
    if (!host_.screenshot(t[1].text, error))
      throw ScriptError("screenshot " + t[1].text + " failed: " + error);
  }
  void print(const Tokens& t);

  // ---- the queries of print; `q` is the query's word
  void printPage(const Tokens&, const std::string&) {
    say("page " + std::to_string(clip("root").currentFrame()));
  }
  void printScreen(const Tokens&, const std::string&) {
    Screen s = App::screen(stage());
    say("screen " + s.name + " " + std::to_string(s.depth));
  }
  void printFocus(const Tokens&, const std::string&) { say("focus " + stage().keyNavigation().describe()); }
  void printErrors(const Tokens&, const std::string&) {
    const std::string shown = contentErrorsShown(stage());
    say("errors " + (shown.empty() ? std::string("none") : oneLine(shown)));
  }
  void printSounds(const Tokens&, const std::string&) {
    Value list(stage().sound().mixer().playing());
    say("sounds " + list.describe());
  }
  // Here a[0] is the first real argument, because print has removed its own word and the query's;
  // in the command handlers t[0] is the command word.
  void printVar(const Tokens& a, const std::string&) {
    say("var " + a[0].text + " " + oneLine(clip("root").field(a[0].text).describe()));
  }
  void printTree(const Tokens& a, const std::string&) {
    std::string path = a.empty() ? "root" : a[0].text;
    Node* n = find(path);
    say("tree " + path + " " + (n ? treeOf(*n) : "missing"));
  }
  // The semantics tree of the screen as it is now (within PATH), as a screen reader gets it.
  void printSemantics(const Tokens& a, const std::string&) {
    std::string path = a.empty() ? "root" : a[0].text;
    Node* n = find(path);
    // Updating before describing lets the answer include changes made since the last update, even
    // when no tick has passed.
    stage().semantics().update();
    say("semantics " + path + " " +
        (n ? stage().semantics().describe(n == stage().root() ? nullptr : n) : "missing"));
  }
  // What the live region said since the last time it was asked, oldest first.
  void printSpoken(const Tokens&, const std::string&) {
    stage().semantics().update();
    std::string all;
    for (const auto& line : stage().semantics().takeSpoken()) all += (all.empty() ? "" : " | ") + line;
    say("spoken " + (all.empty() ? std::string("none") : all));
  }
  void printField(const Tokens& a, const std::string&) {
    const std::string& path = a[0].text;
    const std::string& name = a[1].text;
    Node* n = find(path);
    // There are three outcomes: missing when the path names nothing, absent when the node lacks
    // the field, and otherwise the value on one line.
    if (!n) {
      say("field " + path + " missing");
    } else {
      say("field " + path + " " + name + " " +
          (n->hasField(name) ? oneLine(n->field(name).describe()) : "absent"));
    }
  }
  void printExists(const Tokens& a, const std::string&) {
    say("exists " + a[0].text + " " + yesNo(find(a[0].text)));
  }
  // The queries on one PATH that print "QUERY PATH missing" when PATH names nothing.
  template <class Answer>
  void printOf(const Tokens& a, const std::string& q, Answer answer) {
    // The answer function runs only when the node exists. For clip queries this splits two cases:
    // frame on an unknown path prints "missing" and the run goes on, while frame on a node that is
    // not a clip throws from clipOf and stops it.
    const std::string& path = a[0].text;
    Node* n = find(path);
    say(q + " " + path + " " + (n ? answer(*n) : std::string("missing")));
  }
  void printFrames(const Tokens& a, const std::string& q) {
    printOf(a, q, [&](Node& n) { return std::to_string(clipOf(n, a[0].text).totalFrames()); });
  }
  void printBox(const Tokens& a, const std::string& q) {
    printOf(a, q, [](Node& n) {
      Rect b = n.screenBounds();
      return formatNumber(b.x) + " " + formatNumber(b.y) + " " + formatNumber(b.w) + " " + formatNumber(b.h);
    });
  }
  // How many nodes the subtree holds (named or not), and the most children any one of them has.
  void printSize(const Tokens& a, const std::string& q) {
    Tokens path = a.empty() ? Tokens{Token{"root"}} : a;
    printOf(path, q, [](Node& top) {
      size_t nodes = 0, widest = 0;
      // An explicit list replaces recursion, so a deep tree does not use up the call stack. A root
      // with three children, one of which has two of its own, gives 6 nodes and a widest count of
      // 3.
      std::vector<Node*> todo{&top};
      while (!todo.empty()) {
        Node* n = todo.back();
        todo.pop_back();
        ++nodes;
        widest = std::max(widest, n->children().size());
        for (const auto& c : n->children()) todo.push_back(c.get());
      }
      return std::to_string(nodes) + " " + std::to_string(widest);
    });
  }
  void printFrame(const Tokens& a, const std::string& q) {
    printOf(a, q, [&](Node& n) { return std::to_string(clipOf(n, a[0].text).currentFrame()); });
  }
  void printPlaying(const Tokens& a, const std::string& q) {
    printOf(a, q, [&](Node& n) { return yesNo(clipOf(n, a[0].text).isPlaying()); });
  }
  void printText(const Tokens& a, const std::string& q) {
    printOf(a, q, [](Node& n) { return oneLine(n.text()); });
  }
  void printPos(const Tokens& a, const std::string& q) {
    printOf(a, q, [](Node& n) { return formatNumber(n.x) + " " + formatNumber(n.y); });
  }
  void printScale(const Tokens& a, const std::string& q) {
    printOf(a, q, [](Node& n) { return formatNumber(n.scaleX) + " " + formatNumber(n.scaleY); });
  }
  void printChildren(const Tokens& a, const std::string& q) {
    printOf(a, q, [](Node& n) {
      Value::List names;
      for (const auto& c : n.children()) {
        if (!c->name().empty()) names.push_back(c->name());
      }
      return Value(names).describe();
    });
  }
  // Does what clip() does for a node that is already found; the path serves only the error text.
  static Clip& clipOf(Node& n, const std::string& path) {
    Clip* c = n.asClip();
    if (!c) throw ScriptError(path + " is not a clip");
    return *c;
  }

  std::ostream& out_;
  ScenarioHost& host_;
};

constexpr size_t kAny = std::numeric_limits<size_t>::max();
using Q = Command::Quoted;

// The language's commands (docs/scenario.md tells what each does).
const Command Runner::kCommands[] = {
    {"tick", 0, 1, Q::None, "tick [N]", &Runner::tick},
    {"wait", 1, 1, Q::None, "wait SECONDS", &Runner::wait},
    {"click", 1, 1, Q::None, "click PATH", &Runner::click},
    {"press", 1, 2, Q::None, "press PATH | press X Y", &Runner::press},
    {"move", 1, 2, Q::None, "move PATH | move X Y", &Runner::move},
    {"release", 0, 0, Q::None, "release", &Runner::release},
    {"drag", 2, 2, Q::None, "drag PATH PATH2", &Runner::drag},
    {"leave", 0, 0, Q::None, "leave", &Runner::leave},
    {"key", 1, 1, Q::None, "key NAME | key CODE", &Runner::key},
    {"activate", 0, 0, Q::None, "activate", &Runner::activate},
    {"deactivate", 0, 0, Q::None, "deactivate", &Runner::deactivate},
    {"bytes", 1, 2, Q::None, "bytes LOADED TOTAL | bytes real", &Runner::bytes},
    {"page", 1, 1, Q::None, "page N", &Runner::page},
    {"open", 1, 1, Q::None, "open NAME", &Runner::open},
    {"set", 2, 2, Q::Last, "set NAME VALUE", &Runner::set},
    {"stopat", 2, 2, Q::None, "stopat PATH F", &Runner::stopat},
    {"playfrom", 2, 2, Q::None, "playfrom PATH F", &Runner::playfrom},
    {"play", 1, 1, Q::None, "play PATH", &Runner::play},
    {"stop", 1, 1, Q::None, "stop PATH", &Runner::stop},
    {"stepforward", 1, 1, Q::None, "stepforward PATH", &Runner::stepforward},
    {"stepback", 1, 1, Q::None, "stepback PATH", &Runner::stepback},
    // print checks its query's arguments itself, against the query table below.
    {"print", 0, kAny, Q::Any, "print QUERY ...", &Runner::print},
    {"screenshot", 1, 1, Q::Any, "screenshot FILE", &Runner::screenshot},
};

// The usages leave out the word print, because Runner::print puts it in front when it builds the
// message.
const Query Runner::kQueries[] = {
    {"page", 0, 0, "page", &Runner::printPage},
    {"sounds", 0, 0, "sounds", &Runner::printSounds},
    {"focus", 0, 0, "focus", &Runner::printFocus},
    {"screen", 0, 0, "screen", &Runner::printScreen},
    {"errors", 0, 0, "errors", &Runner::printErrors},
    {"var", 1, 1, "var NAME", &Runner::printVar},
    {"tree", 0, 1, "tree [PATH]", &Runner::printTree},
    {"semantics", 0, 1, "semantics [PATH]", &Runner::printSemantics},
    {"spoken", 0, 0, "spoken", &Runner::printSpoken},
    {"field", 2, 2, "field PATH NAME", &Runner::printField},
    {"frame", 1, 1, "frame PATH", &Runner::printFrame},
    {"text", 1, 1, "text PATH", &Runner::printText},
    {"pos", 1, 1, "pos PATH", &Runner::printPos},
    {"playing", 1, 1, "playing PATH", &Runner::printPlaying},
    {"exists", 1, 1, "exists PATH", &Runner::printExists},
    {"children", 1, 1, "children PATH", &Runner::printChildren},
    {"scale", 1, 1, "scale PATH", &Runner::printScale},
    {"frames", 1, 1, "frames PATH", &Runner::printFrames},
    {"box", 1, 1, "box PATH", &Runner::printBox},
    {"size", 0, 1, "size [PATH]", &Runner::printSize},
};

void Runner::run(const Tokens& t) {
  if (t[0].quoted) throw ScriptError("a line starts with a command, not quoted text");
  // Names must match exactly, including case, and the first match is the only one run. Arguments
  // are checked before the handler, which is why handlers index t without testing its size.
  for (const Command& c : kCommands) {
    if (c.name != t[0].text) continue;
    checkArguments(c, t);
    (this->*c.handler)(t);
    return;
  }
  throw ScriptError("unknown command \"" + t[0].text + "\"");
}

void Runner::print(const Tokens& t) {
  // The command table allows print with no arguments and with quoted ones, so both are refused
  // here. This check must also come before t[1] is read and before begin() + 2 is formed below.
  if (t.size() < 2) throw ScriptError("print needs a query (page, frame, text, var, pos, ...)");
  for (size_t i = 1; i < t.size(); ++i) {
    if (t[i].quoted) throw ScriptError("unexpected quoted text in print");
  }
  const std::string& q = t[1].text;
  Tokens args(t.begin() + 2, t.end());
  for (const Query& query : kQueries) {
    if (query.name != q) continue;
    if (args.size() < query.minArgs || args.size() > query.maxArgs)
      throw ScriptError(std::string("wrong number of arguments (usage: print ") + query.usage + ")");
    (this->*query.handler)(args, q);
    return;
  }
  throw ScriptError("unknown query \"" + q + "\"");
}

}  // namespace

// Returns a borrowed stream, either std::cin or the caller's file, so nobody deletes it and file
// must outlive its use. On failure the result is null and error holds the message; on success
// error is left untouched.
std::istream* openScript(const std::string& path, std::ifstream& file, std::string& error) {
  if (path == "-") return &std::cin;
  namespace fs = std::filesystem;
  std::error_code ec;
  // The type is checked before opening because on Linux a folder can open as a stream and then
  // fail at the first read, which would look like an empty script. The error_code form reports
  // failure without throwing.
  fs::file_status st = fs::status(path, ec);
  if (ec) {
    error = "cannot read the script " + path + ": " + ec.message();
    return nullptr;
  }
  if (st.type() == fs::file_type::directory) {
    error = "the script " + path + " is a folder, not a file";
    return nullptr;
  }
  if (st.type() != fs::file_type::regular) {
    error = "the script " + path + " is not a regular file (use - for standard input)";
    return nullptr;
  }
  // Binary mode keeps the carriage returns of Windows line endings, which tokenize skips as
  // blanks.
  file.open(path, std::ios::binary);
  if (!file) {
    error = "cannot read the script " + path;
    return nullptr;
  }
  return &file;
}

int runScenario(std::istream& in, std::ostream& out, std::ostream& err, ScenarioHost& host) {
  Runner runner(out, host);
  std::string line;
  int number = 0;
  // The exit test comes before getline, so once the app has ended no further line is taken from
  // the input or waited for on standard input.
  while (!host.exited() && std::getline(in, line)) {
    ++number;
    // A UTF-8 byte order mark would otherwise become part of the first word and make its command
    // unknown.
    if (number == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    try {
      if (size_t nul = line.find('\0'); nul != std::string::npos) {
        // find counts from zero and the message from one, so a NUL in the first place is reported
        // as column 1.
        throw ScriptError("the line holds a NUL byte at column " + std::to_string(nul + 1) +
                          " (a script is text)");
      }
      std::vector<Token> tokens = tokenize(line);
      // Runs for blank and comment lines as well, but a line that cannot be split stops the script
      // before the host is polled.
      host.poll();
      if (!tokens.empty()) runner.run(tokens);
    } catch (const ScriptError& e) {
      // ScriptError is itself a std::exception, so its handler has to stand first, or a mistyped
      // line would be reported as an app failure. Flushing out before writing to err keeps the
      // earlier answers ahead of the message when both go to the same place.
      out.flush();
      err << "script:" << number << ": " << e.what() << '\n' << std::flush;
      return 2;
    } catch (const std::exception& e) {
      out.flush();
      err << "script:" << number << ": the app failed: " << e.what() << '\n' << std::flush;
      return 1;
    }
    out.flush();
    // Reached after each line that ran without an error, including the one that ended the app, so
    // the final state is presented too.
    host.present();
  }
  return 0;
}

}  // namespace morur
