// The browser app's entry points. The page (app.js) puts the content into the module's file system at
// /content before main runs; main loads and checks it and starts the app, then returns, and the page
// calls in: every animation frame with its clock, and for pointer, key and lifecycle events.
#include <emscripten.h>

#include <iostream>
#include <memory>
#include <string>

#include "app/app.hpp"
#include "backends/web/web_session.hpp"
#include "runtime/content_loader.hpp"

EM_JS(void, morurStarted, (double width, double height, int ok),
      { Module.morur.started(width, height, !!ok); });

namespace {
std::unique_ptr<morur::WebSession> session;
}

EM_JS(int, morurScripted, (), { return Module.morur.scripted ? 1 : 0; });

int main() {
  morur::LoadResult content = morur::App::load("/content");
  if (!content.errors.empty() || !content.library) {
    for (const auto& e : content.errors) std::cerr << e.text() << '\n';
    morurStarted(0, 0, 0);
    return 1;
  }
  try {
    session = std::make_unique<morur::WebSession>(content.library, morurScripted() != 0);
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
// Runs scenario lines (the browser tests); the result is valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* morur_script(const char* lines) {
  static std::string result;
  result = session ? session->runScript(lines) : "no app\nstatus 1\n";
  return result.c_str();
}
}
