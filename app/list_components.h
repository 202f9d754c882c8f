// `vormel --list-components [Type]`: every registered component (or one) with its scene
// fields (kind, default, and the note its header gives: units, meaning), its operations
// with their arguments' kinds, and its statics, from the registry itself.
#pragma once

#include <cstdio>
#include <string>

namespace app {

// Prints to `out`; returns 0, or 2 (with a line on stderr) when `type` is not registered.
int listComponents(const std::string& type, std::FILE* out);

}  // namespace app
