// Where the game's content lives: beside an installed executable, or the source tree of a build.
#pragma once
#include <string>

namespace qf {

// QUIVERFELL_CONTENT when set; else the installed content next to the running executable
// (<prefix>/bin/../share/quiverfell/content) when it holds a build list; else the source tree's content.
std::string findContentDir();

// Why a path that content gives (a template, a scene of the build list, a sprite's file) may not be
// opened: empty, absolute, or stepping out of its folder with "..". Empty when it is fine.
std::string contentPathProblem(const std::string& relative);

}  // namespace qf
