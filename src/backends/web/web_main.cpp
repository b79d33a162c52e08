// The browser app's entry points. The page (app.js) puts the content into the module's file system at
// /content before main runs; main reads its snapshot and starts the app, then returns, and the page
// calls in: every animation frame with its clock, and for pointer, key and lifecycle events.
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/app.hpp"
#include "backends/web/web_boundary.hpp"
#include "backends/web/web_session.hpp"
#include "runtime/clip.hpp"
#include "runtime/content_loader.hpp"

EM_JS(void, morurStarted, (double width, double height, int ok),
      { Module.morur.started(width, height, !!ok); });

// A fault nothing in the app caught: the page reports it and ends the app.
EM_JS(void, morurFailed, (const char* what), { Module.morur.failed(UTF8ToString(what)); });

namespace {
std::unique_ptr<morur::WebSession> session;

// Runs one call of the page into the app. A fault that escapes it ends the app, as natively (the
// window's loop ends with the error): the page is told and no further call reaches the session.
template <class F>
void enter(F&& fn) {
  if (!session) return;
  try {
    fn(*session);
  } catch (const std::exception& e) {
    std::string what = e.what();
    session.reset();
    morurFailed(what.c_str());
  }
}
}  // namespace

EM_JS(int, morurScripted, (), { return Module.morur.scripted ? 1 : 0; });
// The architecture name the app is told: a test driver's choice, else "wasm32".
EM_JS(char*, morurArch, (), { return allocateUTF8(Module.morur.arch || "wasm32"); });

int main() {
  EM_ASM(performance.mark('morur: main'));
  // The content package holds the build's snapshot: read in place, no parse and no checks.
  morur::LoadResult content = morur::App::open("/content", "/content/content.snapshot");
  EM_ASM(performance.mark('morur: content loaded'));
  if (!content.errors.empty() || !content.library) {
    for (const auto& e : content.errors) std::cerr << e.text() << '\n';
    morurStarted(0, 0, 0);
    return 1;
  }
  try {
    char* arch = morurArch();
    std::string name = arch;
    free(arch);
    session = std::make_unique<morur::WebSession>(content.library, name, morurScripted() != 0);
  } catch (const std::exception& e) {
    std::cerr << "morur: " << e.what() << '\n';
    morurStarted(0, 0, 0);
    return 1;
  }
  morurStarted(content.library->stageWidth, content.library->stageHeight, 1);
  return 0;
}

extern "C" {
EMSCRIPTEN_KEEPALIVE void morur_advance(double micros) {
  enter([&](morur::WebSession& s) { s.advance(micros); });
}
EMSCRIPTEN_KEEPALIVE void morur_pointer(int kind, double x, double y) {
  enter([&](morur::WebSession& s) { s.pointer(morur::web::PointerKind(kind), x, y); });
}
EMSCRIPTEN_KEEPALIVE void morur_key(int code) {
  enter([&](morur::WebSession& s) { s.key(code); });
}
EMSCRIPTEN_KEEPALIVE void morur_active(int active) {
  enter([&](morur::WebSession& s) { s.setActive(active != 0); });
}
EMSCRIPTEN_KEEPALIVE void morur_repaint() {
  enter([&](morur::WebSession& s) { s.repaint(); });
}
// The screen shown now as "DEPTH NAME" (valid until the next call), and showing one by its name.
EMSCRIPTEN_KEEPALIVE const char* morur_screen() {
  static std::string s;
  s = session ? session->screen() : "0 start";
  return s.c_str();
}
EMSCRIPTEN_KEEPALIVE int morur_open(const char* name) {
  int opened = 0;
  enter([&](morur::WebSession& s) { opened = s.openScreen(name) ? 1 : 0; });
  return opened;
}
EMSCRIPTEN_KEEPALIVE void morur_bytes(double loaded, double total) {
  enter([&](morur::WebSession& s) { s.arrived(loaded, total); });
}
// When the page next has to call morur_advance (its clock, microseconds), -1: not before an event.
EMSCRIPTEN_KEEPALIVE double morur_next_due() { return session ? session->nextDue() : -1; }
// A screen reader activated / focused the semantics node `id` (semantics_layer.js).
EMSCRIPTEN_KEEPALIVE void morur_semantics_activate(double id) {
  enter([&](morur::WebSession& s) { s.activate(uint64_t(id)); });
}
EMSCRIPTEN_KEEPALIVE void morur_semantics_focus(double id) {
  enter([&](morur::WebSession& s) { s.focus(uint64_t(id)); });
}
// Whether painted frames update the semantics layer (1, the default; the benchmark compares 0).
EMSCRIPTEN_KEEPALIVE void morur_semantics_enable(int on) {
  enter([&](morur::WebSession& s) { s.setSemantics(on != 0); });
}
// The names of the numbers the page and the module exchange (web_boundary.hpp), as JSON.
EMSCRIPTEN_KEEPALIVE const char* morur_boundary() {
  static const std::string json = morur::web::boundaryJson();
  return json.c_str();
}
// Runs scenario lines (the browser tests' driver, when the page hands it the app); the result is
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* morur_script(const char* lines) {
  static std::string result;
  result = session ? session->runScript(lines) : "no app\nstatus 1\n";
  return result.c_str();
}
}
