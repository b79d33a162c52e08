#include "backends/headless/scenario.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "runtime/event.hpp"
#include "runtime/platform.hpp"
#include "runtime/value.hpp"

namespace morur {

namespace {

// A malformed line: the run stops with "script:LINE: MESSAGE".
class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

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
          if (i >= line.size() || (line[i] != '"' && line[i] != '\\')) {
            throw ScriptError("bad escape in quoted text (only \\\" and \\\\ are allowed)");
          }
          q = line[i++];
        }
        t.text += q;
      }
      if (!closed) throw ScriptError("quoted text is not closed");
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        throw ScriptError("quoted text must be followed by a space");
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#') {
        if (line[i] == '"') throw ScriptError("a quote inside a word (quoted text stands on its own)");
        t.text += line[i++];
      }
    }
    out.push_back(std::move(t));
  }
  return out;
}

double parseNumber(const Token& t, const std::string& what) {
  double v = 0;
  const std::string& s = t.text;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (t.quoted || s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(v)) {
    throw ScriptError("bad number \"" + s + "\" for " + what);
  }
  return v;
}

long long parseInteger(const Token& t, const std::string& what) {
  long long v = 0;
  const std::string& s = t.text;
  auto res = std::from_chars(s.data(), s.data() + s.size(), v);
  if (t.quoted || s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) {
    throw ScriptError("bad number \"" + s + "\" for " + what + " (a whole number)");
  }
  return v;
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
constexpr double kMaxWait = 86400;

class Runner {
 public:
  Runner(std::ostream& out, ScenarioHost& host) : out_(out), host_(host) {}

  void run(const std::vector<Token>& t);

 private:
  Stage& stage() { return host_.stage(); }
  bool ended() const { return host_.exited(); }
  void say(const std::string& line) { out_ << line << '\n' << std::flush; }

  void arity(const std::vector<Token>& t, size_t min, size_t max, const char* usage) {
    size_t n = t.size() - 1;
    if (n < min || n > max)
      throw ScriptError(std::string("wrong number of arguments (usage: ") + usage + ")");
    for (size_t i = 1; i < t.size(); ++i) {
      if (t[i].quoted) throw ScriptError(std::string("unexpected quoted text (usage: ") + usage + ")");
    }
  }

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
  Point centre(const std::string& path) {
    Rect b = node(path).screenBounds();
    if (b.empty()) throw ScriptError("no node at " + path + " (its on-screen box is empty)");
    return {b.x + b.w / 2, b.y + b.h / 2};
  }
  // One point: PATH's centre, or X Y in stage coordinates.
  Point point(const std::vector<Token>& t) {
    if (t.size() == 2) return centre(t[1].text);
    return {parseNumber(t[1], "X"), parseNumber(t[2], "Y")};
  }
  FrameRef frameRef(const Token& t) {
    double v = 0;
    const std::string& s = t.text;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    if (res.ec == std::errc() && res.ptr == s.data() + s.size()) {
      if (!(v >= 1 && v == std::floor(v) && v <= 1e9))
        throw ScriptError("bad frame \"" + s + "\" (from 1 up)");
      return static_cast<int>(v);
    }
    return s;
  }

  void ticks(long long n) {
    for (long long i = 0; i < n && !ended(); ++i) stage().advanceTo(stage().nextTickMicros());
  }
  void waitFor(double seconds) {
    int64_t target = stage().nowMicros() + std::llround(seconds * 1e6);
    while (!ended() && stage().nextTickMicros() <= target) stage().advanceTo(stage().nextTickMicros());
    if (!ended()) stage().advanceTo(target);
  }
  void dispatchOnApplication(Event& e) { stage().application().dispatch(e); }

  void print(const std::vector<Token>& t);

  std::ostream& out_;
  ScenarioHost& host_;
};

void Runner::run(const std::vector<Token>& t) {
  const std::string& cmd = t[0].text;
  if (t[0].quoted) throw ScriptError("a line starts with a command, not quoted text");

  if (cmd == "tick") {
    arity(t, 0, 1, "tick [N]");
    long long n = t.size() == 2 ? parseInteger(t[1], "N") : 1;
    if (n < 0) throw ScriptError("tick count must not be negative");
    if (n > kMaxTicks) throw ScriptError("tick count " + t[1].text + " is too large (at most 1000000)");
    ticks(n);
  } else if (cmd == "wait") {
    arity(t, 1, 1, "wait SECONDS");
    double s = parseNumber(t[1], "SECONDS");
    if (s < 0) throw ScriptError("wait needs a time that is not negative");
    if (s > kMaxWait) throw ScriptError("wait " + t[1].text + " is too long (at most 86400 seconds)");
    waitFor(s);
  } else if (cmd == "click") {
    arity(t, 1, 1, "click PATH");
    Point p = centre(t[1].text);
    stage().pointerDown(p);
    if (!ended()) stage().pointerUp(p);
  } else if (cmd == "press") {
    arity(t, 1, 2, "press PATH | press X Y");
    stage().pointerDown(point(t));
  } else if (cmd == "move") {
    arity(t, 1, 2, "move PATH | move X Y");
    stage().pointerMove(point(t));
  } else if (cmd == "release") {
    arity(t, 0, 0, "release");
    stage().pointerUp(stage().pointer());
  } else if (cmd == "drag") {
    arity(t, 2, 2, "drag PATH PATH2");
    Point from = centre(t[1].text), to = centre(t[2].text);
    stage().pointerDown(from);
    constexpr int kSteps = 8;
    for (int i = 1; i <= kSteps && !ended(); ++i) {
      double f = double(i) / kSteps;
      stage().pointerMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    if (!ended()) stage().pointerUp(to);
  } else if (cmd == "leave") {
    arity(t, 0, 0, "leave");
    stage().pointerLeave();
  } else if (cmd == "key") {
    arity(t, 1, 1, "key back | key CODE");
    int code = keys::kBack;
    if (t[1].text != "back") {
      long long v = parseInteger(t[1], "CODE");
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        throw ScriptError("key code \"" + t[1].text + "\" is out of range");
      code = static_cast<int>(v);
    }
    KeyEvent e(events::kKeyDown, code);
    dispatchOnApplication(e);
  } else if (cmd == "activate" || cmd == "deactivate") {
    arity(t, 0, 0, cmd == "activate" ? "activate" : "deactivate");
    Event e(cmd == "activate" ? events::kActivate : events::kDeactivate);
    dispatchOnApplication(e);
  } else if (cmd == "bytes") {
    arity(t, 1, 2, "bytes LOADED TOTAL | bytes real");
    if (t.size() == 2) {
      if (t[1].text != "real") throw ScriptError("bytes takes LOADED TOTAL or the word real");
      host_.setBytes(std::nullopt);
    } else {
      double loaded = parseNumber(t[1], "LOADED"), total = parseNumber(t[2], "TOTAL");
      if (loaded < 0 || total < 0) throw ScriptError("byte counts must not be negative");
      host_.setBytes(std::make_pair(loaded, total));
    }
  } else if (cmd == "page") {
    arity(t, 1, 1, "page N");
    Clip& root = clip("root");
    long long n = parseInteger(t[1], "N");
    if (n < 1 || n > root.totalFrames()) {
      throw ScriptError("page " + t[1].text + " is outside 1 to " + std::to_string(root.totalFrames()));
    }
    stage().guard("script page", [&] { root.stopAt(static_cast<int>(n)); });
  } else if (cmd == "set") {
    if (t.size() != 3 || t[1].quoted) throw ScriptError("wrong number of arguments (usage: set NAME VALUE)");
    const Token& v = t[2];
    Value value;
    if (v.quoted) {
      value = Value(v.text);
    } else if (v.text == "true" || v.text == "false") {
      value = Value(v.text == "true");
    } else {
      double d = 0;
      auto res = std::from_chars(v.text.data(), v.text.data() + v.text.size(), d);
      if (res.ec != std::errc() || res.ptr != v.text.data() + v.text.size() || !std::isfinite(d)) {
        throw ScriptError("set " + t[1].text + ": \"" + v.text +
                          "\" is not a number, true/false or text in double quotes");
      }
      value = Value(d);
    }
    clip("root").setField(t[1].text, std::move(value));
  } else if (cmd == "stopat" || cmd == "playfrom") {
    arity(t, 2, 2, cmd == "stopat" ? "stopat PATH F" : "playfrom PATH F");
    Clip& c = clip(t[1].text);
    FrameRef f = frameRef(t[2]);
    auto keep = c.shared_from_this();
    if (cmd == "stopat") {
      stage().guard("script stopat " + t[1].text, [&] { c.stopAt(f); });
    } else {
      stage().guard("script playfrom " + t[1].text, [&] { c.playFrom(f); });
    }
  } else if (cmd == "play" || cmd == "stop" || cmd == "stepforward" || cmd == "stepback") {
    arity(t, 1, 1, (cmd + " PATH").c_str());
    Clip& c = clip(t[1].text);
    auto keep = c.shared_from_this();
    stage().guard("script " + cmd + " " + t[1].text, [&] {
      if (cmd == "play") {
        c.play();
      } else if (cmd == "stop") {
        c.stop();
      } else if (cmd == "stepforward") {
        c.stepForward();
      } else {
        c.stepBack();
      }
    });
  } else if (cmd == "print") {
    print(t);
  } else if (cmd == "screenshot") {
    if (t.size() != 2) throw ScriptError("wrong number of arguments (usage: screenshot FILE)");
    std::string error;
    if (!host_.screenshot(t[1].text, error))
      throw ScriptError("screenshot " + t[1].text + " failed: " + error);
  } else {
    throw ScriptError("unknown command \"" + cmd + "\"");
  }
}

void Runner::print(const std::vector<Token>& t) {
  if (t.size() < 2) throw ScriptError("print needs a query (page, frame, text, var, pos, ...)");
  for (size_t i = 1; i < t.size(); ++i) {
    if (t[i].quoted) throw ScriptError("unexpected quoted text in print");
  }
  const std::string& q = t[1].text;
  std::vector<Token> args(t.begin() + 2, t.end());
  auto need = [&](size_t n, const char* usage) {
    if (args.size() != n)
      throw ScriptError(std::string("wrong number of arguments (usage: print ") + usage + ")");
  };

  if (q == "page") {
    need(0, "page");
    say("page " + std::to_string(clip("root").currentFrame()));
  } else if (q == "sounds") {
    need(0, "sounds");
    Value list(stage().mixer().playing());
    say("sounds " + list.describe());
  } else if (q == "var") {
    need(1, "var NAME");
    say("var " + args[0].text + " " + oneLine(clip("root").field(args[0].text).describe()));
  } else if (q == "tree") {
    if (args.size() > 1) throw ScriptError("wrong number of arguments (usage: print tree [PATH])");
    std::string path = args.empty() ? "root" : args[0].text;
    Node* n = find(path);
    say("tree " + path + " " + (n ? treeOf(*n) : "missing"));
  } else if (q == "field") {
    need(2, "field PATH NAME");
    const std::string& path = args[0].text;
    const std::string& name = args[1].text;
    Node* n = find(path);
    if (!n) {
      say("field " + path + " missing");
    } else {
      say("field " + path + " " + name + " " +
          (n->hasField(name) ? oneLine(n->field(name).describe()) : "absent"));
    }
  } else if (q == "frame" || q == "text" || q == "pos" || q == "playing" || q == "exists" ||
             q == "children" || q == "scale") {
    need(1, (q + " PATH").c_str());
    const std::string& path = args[0].text;
    Node* n = find(path);
    std::string head = q + " " + path + " ";
    if (q == "exists") {
      say(head + yesNo(n != nullptr));
      return;
    }
    if (!n) {
      say(head + "missing");
      return;
    }
    if (q == "frame" || q == "playing") {
      Clip* c = n->asClip();
      if (!c) throw ScriptError(path + " is not a clip");
      say(head + (q == "frame" ? std::to_string(c->currentFrame()) : yesNo(c->isPlaying())));
    } else if (q == "text") {
      say(head + oneLine(n->text()));
    } else if (q == "pos") {
      say(head + formatNumber(n->x) + " " + formatNumber(n->y));
    } else if (q == "scale") {
      say(head + formatNumber(n->scaleX) + " " + formatNumber(n->scaleY));
    } else {
      Value::List names;
      for (const auto& c : n->children()) {
        if (!c->name().empty()) names.push_back(c->name());
      }
      say(head + Value(names).describe());
    }
  } else {
    throw ScriptError("unknown query \"" + q + "\"");
  }
}

}  // namespace

int runScenario(std::istream& in, std::ostream& out, std::ostream& err, ScenarioHost& host) {
  Runner runner(out, host);
  std::string line;
  int number = 0;
  while (!host.exited() && std::getline(in, line)) {
    ++number;
    try {
      std::vector<Token> tokens = tokenize(line);
      if (!tokens.empty()) runner.run(tokens);
    } catch (const ScriptError& e) {
      out.flush();
      err << "script:" << number << ": " << e.what() << '\n' << std::flush;
      return 2;
    } catch (const std::exception& e) {
      out.flush();
      err << "script:" << number << ": the app failed: " << e.what() << '\n' << std::flush;
      return 1;
    }
    out.flush();
    host.present();
  }
  return 0;
}

}  // namespace morur
