// Rasterises the game's SVG icon into a PNG of the given size (for the desktop install's hicolor icons).
//     qf_iconpng icon.svg 64 out.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qf_iconpng ICON.svg SIZE OUT.png\n");
        return 2;
    }
    int size = std::atoi(argv[2]);
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "qf_iconpng: bad size %s\n", argv[2]);
        return 2;
    }
    SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
    if (!rw) {
        std::fprintf(stderr, "qf_iconpng: %s: %s\n", argv[1], SDL_GetError());
        return 1;
    }
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, size, size);
    SDL_RWclose(rw);
    if (!s) {
        std::fprintf(stderr, "qf_iconpng: %s: %s\n", argv[1], IMG_GetError());
        return 1;
    }
    int rc = IMG_SavePNG(s, argv[3]) == 0 ? 0 : 1;
    if (rc) std::fprintf(stderr, "qf_iconpng: %s: %s\n", argv[3], IMG_GetError());
    SDL_FreeSurface(s);
    return rc;
}
