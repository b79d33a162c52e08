// WindowHost: the scenario driver's host over a real window. The script runs on the driver's
// virtual clock, as headless, while every line's result is drawn and presented in the window and a
// screenshot reads the window's own pixels back. The content is read completely before the start
// page, so a script sees the same start as headless; the lifecycle comes from the script only.
// Depends on: window_session, the headless scenario driver.
#pragma once

#include "backends/headless/scenario.hpp"
#include "backends/sdl/window_session.hpp"

namespace morur {

class WindowHost : public ScenarioHost {
 public:
  explicit WindowHost(WindowSession& session) : session_(session) {}

  Stage& stage() override { return session_.stage(); }
  void setBytes(std::optional<std::pair<double, double>> loadedTotal) override {
    session_.platform().setBytes(loadedTotal);
  }
  bool exited() const override { return session_.platform().exited() || session_.closed(); }
  void present() override;
  bool screenshot(const std::string& file, std::string& error) override {
    return session_.screenshot(file, error);
  }

 private:
  WindowSession& session_;
};

}  // namespace morur
