// ContentFault: the failure of one step that addresses content which is not there (a named child,
// a frame label). The runtime's guard ends the handler at that step and writes a trace line for the
// developer; nothing reaches the pupil.
#pragma once

#include <stdexcept>
#include <string>

namespace morur {

class ContentFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MissingChild : public ContentFault {
 public:
  MissingChild(const std::string& parent, const std::string& name)
      : ContentFault("no child \"" + name + "\" in " + parent) {}
};

class MissingLabel : public ContentFault {
 public:
  MissingLabel(const std::string& clip, const std::string& label)
      : ContentFault("no frame label \"" + label + "\" in " + clip) {}
};

}  // namespace morur
