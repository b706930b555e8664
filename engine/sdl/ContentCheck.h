// Content checks that need no window or device. The engine's own files are checked before every run;
// --validate also loads every scene of the build list with its templates, animations, sprites and
// sounds, and reports every error it finds rather than the first.
#pragma once
#include <string>
#include <vector>

namespace qf {

class EngineCore;

// The sprite manifest and every sprite file, the mixer graph, the advert settings and the sound cues.
std::vector<std::string> checkEngineFiles(const std::string& contentDir);
// The engine's files and every scene; `scenes` is set to the number of scenes loaded.
std::vector<std::string> validateContent(EngineCore& engine, int& scenes);

}  // namespace qf
