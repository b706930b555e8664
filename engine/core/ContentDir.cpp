#include "engine/core/ContentDir.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>

namespace qf {

std::string findContentDir() {
    if (const char* dir = std::getenv("QUIVERFELL_CONTENT"); dir && *dir) return dir;
    if (char* base = SDL_GetBasePath()) {
        std::filesystem::path installed = std::filesystem::path(base) / QF_INSTALLED_CONTENT;
        SDL_free(base);
        std::error_code ec;
        if (std::filesystem::is_regular_file(installed / "scenes" / "build.json", ec))
            return installed.lexically_normal().string();
    }
    return QF_CONTENT_DIR;
}

}  // namespace qf
