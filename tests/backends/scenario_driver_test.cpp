// The scenario driver over a small fixture: what each command does, what each query prints, and
// the "script:LINE:" message for every kind of malformed line. The scenario scripts under
// tests/scenarios/driver run the same driver through the command line against the real content.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "backends/headless/headless_host.hpp"
#include "backends/headless/scenario.hpp"
#include "support/test_support.hpp"

namespace morur {
namespace {

// A button that logs its pointer events, plays "ding" when clicked and follows the pointer while
// pressed when it has the field "draggable".
class Probe : public Clip {
 public:
  using Clip::Clip;

 protected:
  // The loop variable is copied into each lambda, since it is gone by the time an event arrives.
  // The pair of node and kind given to addListener differs for the three kinds.
  void created() override {
    for (std::string kind : {events::kMouseDown, events::kMouseUp, events::kClick}) {
      addListener(kind, {this, kind}, [this, kind](Event& e) {
        // Events aimed at another node are ignored, so the log names the node that was really hit.
        if (e.target != this) return;
        stage().debugLog(kind + " " + path());
        if (kind == events::kMouseDown && field("draggable").toBool()) stage().input().startDrag(*this);
        // Unlike startDrag this does not ask for "draggable". When btn is dropped on panel.knob
        // the mouseUp goes to the knob, so the knob's handler is the one that ends btn's drag.
        if (kind == events::kMouseUp) stage().input().stopDrag();
        if (kind == events::kClick) stage().sound().mixer().playSound("ding");
      });
    }
  }
};

// The root: logs the application's key and lifecycle events; key 27 ends the app.
class ProbeRoot : public Clip {
 public:
  using Clip::Clip;

 protected:
  // The listeners sit on the application node, not on this clip, because that is where the
  // driver's key, activate and deactivate commands arrive.
  void created() override {
    Node& app = stage().application();
    app.addListener(events::kKeyDown, {this, "keys"}, [this](Event& e) {
      int code = static_cast<KeyEvent&>(e).keyCode;
      stage().debugLog("key " + std::to_string(code));
      // The key is logged before the exit is asked for, which is why "log: key 27" stands above
      // "exit" in the expected output.
      if (code == 27) stage().platform().exitApp();
    });
    app.addListener(events::kActivate, {this, "on"}, [this](Event&) { stage().debugLog("activate"); });
    app.addListener(events::kDeactivate, {this, "off"}, [this](Event&) { stage().debugLog("deactivate"); });
  }
};

// Builds the scene whose names, positions and frame counts the expected outputs below spell out,
// so a change here changes many of them. Root has three frames, and "late" joins on frame 2, which
// makes it a missing path at the start of a script and a present one after a single tick.
std::shared_ptr<ContentLibrary> fixture() {
  testing::LibBuilder b;
  b.symbol("Root", 3, "ProbeRoot");
  b.label("Root", "second", 2);
  b.symbol("Button", 1, "Probe");
  b.box("Button", 100, 50);
  // Fields belong to the symbol, so knob, hidden and late share these, while btn comes from Drag
  // and has "draggable" alone. That is why "field btn kind" is absent and "field panel.knob
  // targets" prints a,b.
  b.lib.symbols.at("Button")->fields = {{"kind", Value("button")}, {"targets", Value(Value::List{"a", "b"})}};
  b.symbol("Drag", 1, "Probe");
  b.box("Drag", 100, 50);
  b.lib.symbols.at("Drag")->fields = {{"draggable", Value(true)}};
  b.symbol("Panel", 1);
  b.symbol("Holder", 1);
  b.symbol("Empty", 1);

  b.place("Root", "Drag", "btn", 1, 3, 10, 20);
  Placement& panel = b.place("Root", "Panel", "panel", 1, 3, 200, 300);
  // A scale on one axis shows that boxes are measured on the stage: the knob's left edge is 200 +
  // 100 * 0.5 = 250 and its width 100 * 0.5 = 50, while its top is 300 + 60 = 360 and its height
  // stays 50.
  panel.keys[0].scaleX = 0.5;
  // The symbol has no content, so the node exists but has no area. "children empty" prints none,
  // and "click empty" fails because there is no centre to press.
  b.place("Root", "Empty", "empty", 1, 3);
  b.place("Root", "Button", "late", 2, 3, 10, 600);
  Placement& label = b.place("Panel", "", "label", 1, 1, 5, 5);
  TextGraphic text;
  // The line break checks that a text query still prints one line: it comes out as a backslash and
  // an n.
  text.text = "Hello\nthere";
  text.box = {0, 0, 80, 20};
  label.graphic = text;
  // This placement has no name, so paths cannot pass through it: "panel.hidden" is missing
  // although the button is on stage, and the tree and children queries leave both out. The size
  // query does count them.
  b.place("Panel", "Holder", "", 1, 1);
  b.place("Holder", "Button", "hidden", 1, 1);
  b.place("Panel", "Button", "knob", 1, 1, 100, 60);

  b.lib.sounds["ding"] = {"ding", "sounds/ding.ogg", 1};
  b.lib.rootSymbol = "Root";
  b.lib.dir = "/nonexistent";
  return std::make_shared<ContentLibrary>(b.finish());
}

// What a run leaves behind. The tests expect status 0 when the script finishes or the app ends,
// and 2 when a line stops it.
struct Outcome {
  std::string out, err;
  int status = 0;
};

struct DriverFixture : ::testing::Test {
  // Runs a script on a new host, so variables, playheads and sounds do not carry over from one
  // call to the next within a test. The library and the shots list are shared by the calls.
  Outcome run(const std::string& script) {
    std::ostringstream out, err;
    // The host and runScenario write to the same stream, so log lines and query answers appear in
    // the order they happened.
    HeadlessHost host(
        library, {}, out, nullptr,
        [this](Stage&, const std::string& file, std::string& error) {
          // The name is recorded before the result is decided, so a refused screenshot is in the
          // list too.
          shots.push_back(file);
          if (file == "bad.png") error = "cannot write bad.png";
          return file != "bad.png";
        },
        [](ClassRegistry& r) {
          // These strings must match the class names that fixture() gives to its symbols.
          r.add<Probe>("Probe");
          r.add<ProbeRoot>("ProbeRoot");
        });
    host.start();
    std::istringstream in(script);
    Outcome r;
    r.status = runScenario(in, out, err, host);
    r.out = out.str();
    r.err = err.str();
    return r;
  }
  std::shared_ptr<const ContentLibrary> library = fixture();
  std::vector<std::string> shots;
};

TEST_F(DriverFixture, QueriesPrintOneLineEach) {
  Outcome r = run(R"(print page
print frame root
print tree
print tree panel
print children panel
print children empty
print pos panel.knob
print scale panel
print playing root
print exists panel.knob
print exists panel.hidden
print text panel.label
print text btn
print field btn draggable
print field btn kind
print field btn nope
print field panel.knob targets
print field late.kind targets
print sounds
print var link
print frames root
print box panel.knob
print size
print size panel
)");
  EXPECT_EQ(r.status, 0) << r.err;
  // The line "text btn " ends in a space because the answer is an empty text; an editor that
  // strips trailing spaces would break the test. In "size root 8" the eight nodes are root, btn,
  // panel, label, knob, empty, the unnamed holder and the hidden button inside it.
  EXPECT_EQ(r.out, R"(page 1
frame root 1
tree root root[1](btn[1],panel[1](label,knob[1]),empty[1])
tree panel panel[1](label,knob[1])
children panel label,knob
children empty none
pos panel.knob 100 60
scale panel 0.5 1
playing root yes
exists panel.knob yes
exists panel.hidden no
text panel.label Hello\nthere
text btn 
field btn draggable true
field btn kind absent
field btn nope absent
field panel.knob targets a,b
field late.kind missing
sounds none
var link unset
frames root 3
box panel.knob 250 360 50 50
size root 8 3
size panel 5 3
)");
}

// A query on a path that leads nowhere is an answer, not an error, so the run goes on and ends
// with status 0, while click or stopat on such a path stops the script. "root.btn" is missing
// because paths start below the root, and exists says no instead of missing.
TEST_F(DriverFixture, QueriesOnMissingPathsSayMissing) {
  Outcome r = run(R"(print frame nosuch
print text a.b
print pos panel.hidden
print playing ..
print children late
print scale root.btn
print field nosuch kind
print tree late
print box late
print size late
print exists late
)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, R"(frame nosuch missing
text a.b missing
pos panel.hidden missing
playing .. missing
children late missing
scale root.btn missing
field nosuch missing
tree late missing
box late missing
size late missing
exists late no
)");
}

TEST_F(DriverFixture, VariablesTakeNumbersFlagsAndQuotedText) {
  // The raw string hands the backslashes to the script as typed. Inside quotes the # is part of
  // the text, and after the closing quote it starts a comment. An empty text prints as nothing
  // after the name, unlike a variable never set, which prints unset.
  Outcome r = run(R"(set n 1.5
set m -2
set flag false
set t "say \"hi\" \\ # not a comment"   # a comment
set empty ""
print var n
print var m
print var flag
print var t
print var empty
)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "var n 1.5\nvar m -2\nvar flag false\nvar t say \"hi\" \\ # not a comment\nvar empty \n");
}

TEST_F(DriverFixture, TicksWaitsAndPlayheadCommands) {
  // Traced from frame 1: tick gives 2, tick 2 passes 3 and wraps to 1, and the three ticks of the
  // wait go once round to 1 again. After playfrom and stop the five ticks leave the clip on 1, and
  // play with one tick brings it to 2. The unknown label keeps it on 2, and 99 becomes 3.
  Outcome r = run(R"(tick
print frame root
print exists late
tick 2
print frame root
wait 0.1
print frame root
stopat root second
print frame root
print playing root
playfrom root 1
print playing root
stop root
tick 5
print frame root
play root
tick
print frame root
stopat root nolabel
print frame root
stopat root 99
print frame root
page 2
print page
print playing root
)");
  EXPECT_EQ(r.status, 0) << r.err;
  // Root plays 1 -> 2 -> 3 -> 1; wait 0.1 is three ticks at 30 a second; a label the clip lacks
  // ends that step quietly; a frame past the end is the last frame.
  EXPECT_EQ(r.out, R"(frame root 2
exists late yes
frame root 1
frame root 1
frame root 2
playing root no
playing root yes
frame root 1
frame root 2
frame root 2
frame root 3
page 2
playing root no
)");
}

TEST_F(DriverFixture, PointerCommandsGoThroughHitTesting) {
  // The press at (60,45) and move to (70,55) shift btn by 10 each way, from 10 20 to 20 30. The
  // later drag takes it at its centre, 50 right and 25 down from its corner, and drops it at
  // (275,385), so it ends at 225 360. The press at (0,0) hits no button and logs nothing.
  Outcome r = run(R"(click btn
print sounds
wait 1
print sounds
press 60 45
move 70 55
release
print pos btn
press 0 0
release
click panel.knob
drag btn panel.knob
print pos btn
leave
)");
  EXPECT_EQ(r.status, 0) << r.err;
  // The drag presses btn's centre (60,45) and releases on the knob's (275,385): btn follows with
  // its offset kept, and the knob, on top there, gets the release (no click: two nodes).
  EXPECT_EQ(r.out, R"(log: mouseDown btn
log: mouseUp btn
log: click btn
sounds ding
sounds none
log: mouseDown btn
log: mouseUp btn
log: click btn
pos btn 20 30
log: mouseDown panel.knob
log: mouseUp panel.knob
log: click panel.knob
log: mouseDown btn
log: mouseUp panel.knob
pos btn 225 360
)");
}

TEST_F(DriverFixture, KeysAndLifecycleGoToTheApplication) {
  // The name back stands for code 4, while a number is passed on as it is, negative ones included.
  Outcome r = run("key back\nkey 13\nkey -7\nactivate\ndeactivate\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "log: key 4\nlog: key 13\nlog: key -7\nlog: activate\nlog: deactivate\n");
}

TEST_F(DriverFixture, TheAppEndingStopsTheScript) {
  // The misspelt last line gives no error, because lines are checked when they are reached and the
  // app has ended by then.
  Outcome r = run("print page\nkey 27\nprint page\nclik\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "page 1\nlog: key 27\nexit\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(DriverFixture, ScreenshotsGoThroughTheHost) {
  // The quotes keep a file name with a space as one argument. The refused screenshot stops the
  // run, and the text the callback put in its error argument ends the message.
  Outcome r = run("screenshot a.png\nscreenshot \"with space.png\"\nscreenshot bad.png\nprint page\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(shots, (std::vector<std::string>{"a.png", "with space.png", "bad.png"}));
  EXPECT_EQ(r.err, "script:3: screenshot bad.png failed: cannot write bad.png\n");
}

TEST_F(DriverFixture, CommentsAndBlankLinesAreSkipped) {
  // A line may end in a carriage return as well as a line feed, and a # starts a comment even when
  // it touches the word before it, so the last path is btn.
  Outcome r = run("# a comment\n\n   \n\t# indented\r\nprint page # trailing\r\nprint frame btn#tight\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "page 1\nframe btn 1\n");
}

TEST_F(DriverFixture, AByteOrderMarkIsSkippedAndNulBytesAreNamed) {
  Outcome r = run("\xEF\xBB\xBFprint page\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "page 1\n");
  // The length is given because a string made from the bare literal would end at the NUL. It
  // counts 11 bytes for the first line, then 8, the NUL and 3 more. Columns start at 1, so the NUL
  // after "print pa" is at column 9.
  r = run(std::string("print page\nprint pa\0ge\n", 23));
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "script:2: the line holds a NUL byte at column 9 (a script is text)\n");
  r = run("print page\n\xEF\xBB\xBFprint page\n");  // only before the first line
  EXPECT_EQ(r.err, "script:2: unknown command \"\xEF\xBB\xBFprint\"\n");
}

TEST(DriverScript, OnlyARegularFileOrStandardInputIsAScript) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::path(::testing::TempDir()) / ("morur_scripts_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream((dir / "ok.script").string()) << "tick\n";
  // Opening a pipe that has no writer blocks, so openScript has to refuse it without an ordinary
  // open, or this test would hang.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  // The link's target is its own name, so resolving it never ends and the system reports too many
  // levels.
  fs::create_symlink("loop", dir / "loop");
  const std::pair<fs::path, std::string> refused[] = {
      {dir, "the script " + dir.string() + " is a folder, not a file"},
      {dir / "fifo",
       "the script " + (dir / "fifo").string() + " is not a regular file (use - for standard input)"},
      {"/dev/zero", "the script /dev/zero is not a regular file (use - for standard input)"},
      {dir / "loop",
       "cannot read the script " + (dir / "loop").string() + ": Too many levels of symbolic links"},
      {dir / "none", "cannot read the script " + (dir / "none").string() + ": No such file or directory"},
  };
  // A refusal is a null result together with a message. On success the result points to the stream
  // to read: the caller's file, or std::cin for "-".
  for (const auto& [path, message] : refused) {
    std::ifstream file;
    std::string error;
    EXPECT_EQ(openScript(path.string(), file, error), nullptr) << path;
    EXPECT_EQ(error, message);
  }
  std::ifstream file;
  std::string error;
  EXPECT_EQ(openScript((dir / "ok.script").string(), file, error), &file) << error;
  EXPECT_EQ(openScript("-", file, error), &std::cin);
  fs::remove_all(dir);
}

TEST(DriverBytes, BytesOverrideTheRealCounts) {
  auto lib = fixture();
  // The two lists run in parallel, a size for each file, and add up to the 1000 bytes expected
  // below. The headless host reports them all as loaded from the start.
  lib->files = {"a", "b"};
  lib->fileBytes = {300, 700};
  std::ostringstream out, err;
  HeadlessHost host(lib, {}, out, nullptr, {}, [](ClassRegistry&) {});
  host.start();
  EXPECT_EQ(host.platform().contentBytesTotal(), 1000);
  EXPECT_EQ(host.platform().contentBytesLoaded(), 1000);
  std::istringstream in("bytes 250 4000\n");
  ASSERT_EQ(runScenario(in, out, err, host), 0) << err.str();
  EXPECT_EQ(host.platform().contentBytesLoaded(), 250);
  EXPECT_EQ(host.platform().contentBytesTotal(), 4000);
  // The override stays with the host after the script that set it has ended, so a second script on
  // the same host is used to take it back.
  std::istringstream back("bytes real\n");
  ASSERT_EQ(runScenario(back, out, err, host), 0) << err.str();
  EXPECT_EQ(host.platform().contentBytesLoaded(), 1000);
  EXPECT_EQ(host.platform().contentBytesTotal(), 1000);
}

TEST_F(DriverFixture, MalformedLinesStopTheRunWithTheirLineNumber) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Each line pairs a faulty command with the full text after "script:3: ". The cases cover
  // unknown words, argument counts, quoting, number formats, limits just passed (1000001 ticks,
  // page 4 of 3) and paths that are not there or not a clip. Backslashes are doubled for C++, so
  // the bad escape case hands the script a backslash and an n.
  const Case cases[] = {
      {"clik btn", "unknown command \"clik\""},
      {"\"tick\"", "a line starts with a command, not quoted text"},
      {"tick 1 2", "wrong number of arguments (usage: tick [N])"},
      {"tick 1.5", "bad number \"1.5\" for N (a whole number)"},
      {"tick -1", "tick count must not be negative"},
      {"tick \"3\"", "unexpected quoted text (usage: tick [N])"},
      {"tick 1000001", "tick count 1000001 is too large (at most 1000000)"},
      {"wait", "wrong number of arguments (usage: wait SECONDS)"},
      {"wait soon", "bad number \"soon\" for SECONDS"},
      {"wait -0.5", "wait needs a time that is not negative"},
      {"wait inf", "bad number \"inf\" for SECONDS"},
      {"wait 1e300", "wait 1e300 is too long (at most 86400 seconds)"},
      {"click", "wrong number of arguments (usage: click PATH)"},
      {"click btn panel", "wrong number of arguments (usage: click PATH)"},
      {"click nosuch", "no node at nosuch"},
      {"click empty", "no node at empty (its on-screen box is empty)"},
      {"press 10 far", "bad number \"far\" for Y"},
      {"press 1 2 3", "wrong number of arguments (usage: press PATH | press X Y)"},
      {"move", "wrong number of arguments (usage: move PATH | move X Y)"},
      {"release now", "wrong number of arguments (usage: release)"},
      {"drag btn", "wrong number of arguments (usage: drag PATH PATH2)"},
      {"drag btn nosuch", "no node at nosuch"},
      {"leave now", "wrong number of arguments (usage: leave)"},
      {"key", "wrong number of arguments (usage: key NAME | key CODE)"},
      {"key upp",
       "unknown key \"upp\" (a name: back, escape, tab, shift+tab, enter, space, left, right, up, down; or a "
       "code)"},
      {"key 1.5", "bad number \"1.5\" for CODE (a whole number)"},
      {"key 99999999999", "key code \"99999999999\" is out of range"},
      {"activate now", "wrong number of arguments (usage: activate)"},
      {"bytes 5", "bytes takes LOADED TOTAL or the word real"},
      {"bytes -1 5", "byte counts must not be negative"},
      {"bytes 1 2 3", "wrong number of arguments (usage: bytes LOADED TOTAL | bytes real)"},
      {"page 0", "page 0 is outside 1 to 3"},
      {"page 4", "page 4 is outside 1 to 3"},
      {"page two", "bad number \"two\" for N (a whole number)"},
      {"set x", "wrong number of arguments (usage: set NAME VALUE)"},
      {"set \"x\" 1", "unexpected quoted text (usage: set NAME VALUE)"},
      {"set x hello", "set x: \"hello\" is not a number, true/false or text in double quotes"},
      {"set x \"open", "quoted text is not closed"},
      {"set x \"a\\nb\"", "bad escape in quoted text (only \\\" and \\\\ are allowed)"},
      {"set x \"a\"b", "quoted text must be followed by a space"},
      {"set x a\"b\"", "a quote inside a word (quoted text stands on its own)"},
      {"stopat root", "wrong number of arguments (usage: stopat PATH F)"},
      {"stopat root 0", "bad frame \"0\" (from 1 up)"},
      {"playfrom root 1.5", "bad frame \"1.5\" (from 1 up)"},
      {"stopat nosuch 1", "no clip at nosuch"},
      {"play panel.label", "panel.label is not a clip"},
      {"stop", "wrong number of arguments (usage: stop PATH)"},
      {"print", "print needs a query (page, frame, text, var, pos, ...)"},
      {"print colour btn", "unknown query \"colour\""},
      {"print page 2", "wrong number of arguments (usage: print page)"},
      {"print frame", "wrong number of arguments (usage: print frame PATH)"},
      {"print frame panel.label", "panel.label is not a clip"},
      {"print field btn", "wrong number of arguments (usage: print field PATH NAME)"},
      {"print tree a b", "wrong number of arguments (usage: print tree [PATH])"},
      {"print var \"x\"", "unexpected quoted text in print"},
      {"screenshot", "wrong number of arguments (usage: screenshot FILE)"},
  };
  for (const auto& c : cases) {
    // The faulty line is the third: the comment line before it is skipped but still counted. The
    // print after it would add a second "page 1" if the run went on.
    Outcome r = run(std::string("print page\n# fine so far\n") + c.line + "\nprint page\n");
    EXPECT_EQ(r.status, 2) << c.line;
    EXPECT_EQ(r.out, "page 1\n") << c.line;  // what came before stays printed; nothing after runs
    EXPECT_EQ(r.err, std::string("script:3: ") + c.message + "\n") << c.line;
  }
}

}  // namespace
}  // namespace morur
