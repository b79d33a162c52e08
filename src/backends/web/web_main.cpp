// The browser app's entry points. The page (app.js) puts the content into the module's file system at
// /content before main runs; main reads its snapshot and starts the app, then returns, and the page
// calls in: every animation frame with its clock, and for pointer, key and lifecycle events.
#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "app/app.hpp"
#include "backends/web/web_session.hpp"
#include "runtime/clip.hpp"
#include "runtime/content_loader.hpp"

EM_JS(void, morurStarted, (double width, double height, int ok),
      { Module.morur.started(width, height, !!ok); });

namespace {
std::unique_ptr<morur::WebSession> session;
}

EM_JS(int, morurScripted, (), { return Module.morur.scripted ? 1 : 0; });
// The architecture name the app is told: the page's ?arch=NAME (for tests), else "wasm32".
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
  if (session) session->advance(micros);
}
EMSCRIPTEN_KEEPALIVE void morur_pointer(int kind, double x, double y) {
  if (session) session->pointer(kind, x, y);
}
EMSCRIPTEN_KEEPALIVE void morur_key(int code) {
  if (session) session->key(code);
}
EMSCRIPTEN_KEEPALIVE void morur_active(int active) {
  if (session) session->setActive(active != 0);
}
EMSCRIPTEN_KEEPALIVE void morur_repaint() {
  if (session) session->repaint();
}
EMSCRIPTEN_KEEPALIVE int morur_back_key() { return morur::keys::kBack; }
// The on-screen box of the node at PATH (as scenario scripts name it) in stage units, four numbers
// from the returned address; all zero when there is no such node. For the browser tests.
EMSCRIPTEN_KEEPALIVE const double* morur_box(const char* path) {
  static double box[4];
  box[0] = box[1] = box[2] = box[3] = 0;
  if (session) {
    if (morur::Node* n = session->stage().root()->findPath(path)) {
      morur::Rect r = n->screenBounds();
      box[0] = r.x, box[1] = r.y, box[2] = r.w, box[3] = r.h;
    }
  }
  return box;
}
// Runs scenario lines (the browser tests); the result is valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* morur_script(const char* lines) {
  static std::string result;
  result = session ? session->runScript(lines) : "no app\nstatus 1\n";
  return result.c_str();
}
}
