/*
 * Finds the content folder and vets the relative paths that content files give, by their text
 * alone, without touching the disk.
 */
#include "engine/core/ContentDir.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace qf {

std::string findContentDir() {
    if (const char* dir = std::getenv("QUIVERFELL_CONTENT"); dir && *dir) return dir;
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path installed = std::filesystem::path(base) / QF_INSTALLED_CONTENT;
        // The path above holds its own copy of the text, so SDL's buffer can go back here.
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_regular_file(installed / "scenes" / "build.json", ec))
            return installed.lexically_normal().string();
    }
    return QF_CONTENT_DIR;
}

std::string contentPathProblem(const std::string& relative) {
    if (relative.empty()) return "an empty path";
    if (relative[0] == '/' || relative[0] == '\\')
        return "\"" + relative + "\" is an absolute path (paths stay inside content/)";
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos) end = relative.size();
        // Only a whole segment counts: "a/../b" is refused, while "a..b" passes. Both kinds of
        // slash separate segments on every platform.
        if (relative.compare(start, end - start, "..") == 0)
            return "\"" + relative + "\" steps out with \"..\" (paths stay inside content/)";
        start = end + 1;
    }
    return {};
}

}  // namespace qf
