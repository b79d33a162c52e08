// The menu's tests run on the real app over the real content.
#pragma once

#include "support/real_app.hpp"

namespace morur::testing {

using MenuApp = RealApp;

}  // namespace morur::testing
