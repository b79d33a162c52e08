// The menu's tests run on the real app over the real content.
#pragma once

#include "support/real_app.hpp"

namespace morur::testing {

using MenuApp = RealApp;

// The page book of the real content.
inline const PageBook& realBook() { return testServices().book; }

}  // namespace morur::testing
