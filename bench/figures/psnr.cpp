// qf_psnr A.png B.png [MIN_DB]: the peak signal-to-noise ratio of two same-size images over their RGB
// channels, in dB ("inf" when identical). Exits 1 when it is below MIN_DB, 2 when the images do not load
// or differ in size.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace {

SDL_Surface* load(const char* path) {
    SDL_Surface* raw = IMG_Load(path);
    if (!raw) {
        std::fprintf(stderr, "qf_psnr: cannot read %s: %s\n", path, IMG_GetError());
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: qf_psnr A.png B.png [MIN_DB]\n", stderr);
        return 2;
    }
    SDL_Surface* a = load(argv[1]);
    SDL_Surface* b = load(argv[2]);
    if (!a || !b) return 2;
    if (a->w != b->w || a->h != b->h) {
        std::fprintf(stderr, "qf_psnr: %s is %dx%d, %s is %dx%d\n", argv[1], a->w, a->h, argv[2], b->w, b->h);
        return 2;
    }
    double sum = 0;
    for (int y = 0; y < a->h; ++y) {
        auto* pa = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(a->pixels) + y * a->pitch);
        auto* pb = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x)
            for (int shift : {0, 8, 16}) {
                double d = double(int((pa[x] >> shift) & 0xFF) - int((pb[x] >> shift) & 0xFF));
                sum += d * d;
            }
    }
    double mse = sum / (double(a->w) * a->h * 3);
    double db = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : INFINITY;
    if (std::isinf(db))
        std::puts("inf");
    else
        std::printf("%.2f\n", db);
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    return argc == 4 && db < std::strtod(argv[3], nullptr) ? 1 : 0;
}
