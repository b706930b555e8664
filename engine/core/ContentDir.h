// Where the game's content lives: beside an installed executable, or the source tree of a build.
#pragma once
#include <string>

namespace qf {

// QUIVERFELL_CONTENT when set; else the installed content next to the running executable
// (<prefix>/bin/../share/quiverfell/content) when it holds a build list; else the source tree's content.
std::string findContentDir();

}  // namespace qf
