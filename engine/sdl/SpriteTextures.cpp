#include "engine/sdl/SpriteTextures.h"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <system_error>
#include <thread>

namespace qf {

namespace {

bool isOpaque(const SDL_Surface* s) {
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x)
            if ((row[x] >> 24) != 0xFF) return false;
    }
    return true;
}

void mirror(SDL_Surface* s, bool mx, bool my) {
    auto row = [s](int y) {
        return reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    };
    if (mx)
        for (int y = 0; y < s->h; ++y) std::reverse(row(y), row(y) + s->w);
    if (my)
        for (int y = 0; y < s->h / 2; ++y) std::swap_ranges(row(y), row(y) + s->w, row(s->h - 1 - y));
}

constexpr long kTintMin = 32 * 32;  // pixels: smaller sprites are tinted as they are drawn

Uint32 rgbOf(SDL_Color c) {
    return Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b;
}

// Multiplies the colour into the pixels as a tinted copy would (each channel times the tint's, over 255).
void tintImage(SDL_Surface* s, Uint32 tint) {
    Uint32 tr = tint >> 16 & 0xFF, tg = tint >> 8 & 0xFF, tb = tint & 0xFF;
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            Uint32 p = row[x];
            row[x] = (p & 0xFF000000u) | ((p >> 16 & 0xFF) * tr / 255) << 16 |
                     ((p >> 8 & 0xFF) * tg / 255) << 8 | (p & 0xFF) * tb / 255;
        }
    }
}

// The SVG text with its root element sized w x h and its view box stretched over that, whatever its aspect:
// the sprite fills exactly the pixels it lands on, as a stretched image would. "" when it has no view box.
std::string sizedSvg(const std::string& bytes, int w, int h) {
    size_t open = bytes.find("<svg");
    size_t close = open == std::string::npos ? open : bytes.find('>', open);
    if (close == std::string::npos) return {};
    std::string tag = bytes.substr(open, close - open);
    if (tag.find("viewBox") == std::string::npos) return {};
    // Drop the element's own size and aspect rule, then give the new ones.
    for (const char* attr : {" width=", " height=", " preserveAspectRatio="}) {
        size_t at = tag.find(attr);
        if (at == std::string::npos) continue;
        size_t q = at + std::strlen(attr);
        if (q >= tag.size() || (tag[q] != '"' && tag[q] != '\'')) continue;
        size_t endq = tag.find(tag[q], q + 1);
        if (endq == std::string::npos) return {};
        tag.erase(at, endq + 1 - at);
    }
    tag += " width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" preserveAspectRatio=\"none\"";
    return bytes.substr(0, open) + tag + bytes.substr(close);
}

// An RGBA image (what the SVG rasteriser makes) turned into ARGB8888 in its own pixels, which the new
// surface takes over: a full-screen layer is not held twice while it is converted. Null (and `raw` left
// alone) when it is another format or does not own its pixels.
SDL_Surface* toArgbInPlace(SDL_Surface* raw) {
    if (raw->format->format != SDL_PIXELFORMAT_ABGR8888 || (raw->flags & (SDL_PREALLOC | SDL_DONTFREE)) ||
        raw->locked || SDL_MUSTLOCK(raw))
        return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(raw->pixels, raw->w, raw->h, 32, raw->pitch,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < raw->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(raw->pixels) + y * raw->pitch);
        for (int x = 0; x < raw->w; ++x) {
            Uint32 p = row[x];
            row[x] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
        }
    }
    // The pixels change hands: freed with the new surface, the way the old one would have freed them.
    s->flags = (s->flags & ~Uint32(SDL_PREALLOC)) | (raw->flags & SDL_SIMD_ALIGNED);
    raw->flags |= SDL_PREALLOC;
    SDL_FreeSurface(raw);
    return s;
}

// The file as a w x h image in ARGB8888 (a bitmap keeps its own size).
SDL_Surface* rasterise(const std::string& bytes, bool svg, int w, int h) {
    std::string sized = svg ? sizedSvg(bytes, w, h) : std::string();
    const std::string& text = sized.empty() ? bytes : sized;
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    SDL_Surface* raw = svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    if (SDL_Surface* s = toArgbInPlace(raw)) return s;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return s;
}

}  // namespace

SpriteTextures::SpriteTextures(SDL_Renderer* renderer, std::string spritesDir, Log& log)
    : renderer_(renderer), dir_(std::move(spritesDir)), log_(log) {
#ifdef __GLIBC__
    // Images of a megabyte or more (layers, panels, their conversions) each get their own mapping, given
    // back when freed. Left to itself, glibc raises that bar to the largest block freed so far, and the
    // next images come from heaps that keep their pages: a scene's start would stay at its peak for good.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    // The rasterising, text and driver threads would each get a heap of their own, whose pages a scene
    // keeps; sharing two costs them nothing measurable in time and saves about 2 MB.
    mallopt(M_ARENA_MAX, 2);
#endif
}

SpriteTextures::~SpriteTextures() {
    finishRasterising();
    clear();
    dropUnused();
    if (dot_) SDL_DestroyTexture(dot_);
}

void SpriteTextures::clear() {
    for (auto& [name, f] : files_)
        for (SpriteTexture& t : f.sizes)
            if (t.texture) SDL_DestroyTexture(t.texture);
    for (auto& [name, f] : files_) f.sizes.clear();
}

void SpriteTextures::dropStale() {
    for (auto& [name, f] : files_)
        std::erase_if(f.sizes, [this](const SpriteTexture& t) {
            if (t.pass == pass_) return false;
            if (t.texture) SDL_DestroyTexture(t.texture);
            return true;
        });
}

size_t SpriteTextures::textureCount() const {
    size_t n = 0;
    for (auto& [name, f] : files_) n += f.sizes.size();
    return n;
}

SDL_Texture* SpriteTextures::upload(SDL_Surface* s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

SpriteTextures::File& SpriteTextures::file(const std::string& name) {
    auto it = files_.find(name);
    if (it != files_.end()) return it->second;
    File f;
    f.svg = name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0;
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    std::ostringstream ss;
    if (in) ss << in.rdbuf();
    ++fileReads_;
    f.bytes = ss.str();
    if (f.bytes.empty()) {
        f.failed = true;
        log_.engineError("cannot read sprite file sprites/" + name);
    }
    return files_.emplace(name, std::move(f)).first->second;
}

const SpriteTexture* SpriteTextures::exact(const SpriteInfo& sprite, int width, int height,
                                           const TextureAsk& ask) {
    File& f = file(sprite.file);
    if (f.failed) return nullptr;
    width = std::clamp(width, 1, 4096);
    height = std::clamp(height, 1, 4096);
    Uint32 tint = rgbOf(ask.tint);
    if (ask.whole || !f.svg || long(width) * height < kTintMin) tint = kNoTint;
    auto fits = [&](const SpriteTexture& t, Uint32 withTint) {
        return t.mirrorX == ask.mirrorX && t.mirrorY == ask.mirrorY && !(t.packed && ask.whole) &&
               t.tint == withTint;
    };
    auto find = [&](Uint32 withTint) -> SpriteTexture* {
        for (SpriteTexture& t : f.sizes)
            if (fits(t, withTint) && (!f.svg || (t.width == width && t.height == height))) return &t;
        return nullptr;
    };
    SpriteTexture* found = find(tint);
    if (!found && tint != kNoTint) {
        // A colour is put in the pixels when the scene starts with it or once it holds: a flash or a fade
        // is tinted as it is drawn, not rasterised again for every shade.
        int tints = 0;
        for (size_t i = 0; i < f.sizes.size(); ++i) {
            Uint32 ti = f.sizes[i].tint;
            bool seen = false;
            for (size_t j = 0; j < i && !seen; ++j) seen = f.sizes[j].tint == ti;
            if (ti != kNoTint && !seen) ++tints;
        }
        auto madeAhead = [&] {
            Request r{sprite.file, width, height, ask.mirrorX, ask.mirrorY, true, tint};
            return std::any_of(ready_.begin(), ready_.end(), [&r](auto& e) { return e.first == r; });
        };
        if (tints >= kMaxTints ||
            (!collecting_ && !steadyTint(f, width, height, tint) && (ready_.empty() || !madeAhead())))
            found = find(tint = kNoTint);
    }
    if (found) {
        found->pass = pass_;
        return found;
    }
    SpriteTexture* nearest = nullptr;
    int best = 0;
    for (SpriteTexture& t : f.sizes) {
        if (!fits(t, tint)) continue;
        int d = std::abs(t.width - width) + std::abs(t.height - height);
        if (!nearest || d < best) nearest = &t, best = d;
    }
    if (nearest && int(f.sizes.size()) >= kMaxSizes) {
        nearest->pass = pass_;
        return nearest;
    }

    Request request{sprite.file, width, height, ask.mirrorX, ask.mirrorY, !ask.whole && f.svg, tint};
    if (collecting_) {
        requests_.push_back(request);
        return nullptr;
    }
    Made m = takeReady(request);
    if (!m.surface) m = make(f, request);
    SDL_Texture* tex = m.surface ? upload(m.surface) : nullptr;
    if (m.surface) SDL_FreeSurface(m.surface);
    if (!tex) {
        log_.engineError("cannot load sprite file sprites/" + sprite.file + ": " + IMG_GetError());
        f.failed = true;
        return nullptr;
    }
    SpriteTexture& t = f.sizes.emplace_back(std::move(m.info));
    t.texture = tex;
    t.pass = pass_;
    return &t;
}

bool SpriteTextures::steadyTint(const File& f, int width, int height, Uint32 tint) {
    auto [it, fresh] = tintAsks_.try_emplace(std::make_tuple(&f, width, height, tint), frame_, frame_);
    auto& [first, last] = it->second;
    if (!fresh && last < frame_ - 1) first = frame_;  // asked for again after a gap
    last = frame_;
    return frame_ - first >= kSteadyFrames;
}

void SpriteTextures::endFrame() {
    // Colours not asked for this frame start again from nothing.
    std::erase_if(tintAsks_, [this](const auto& e) { return e.second.second < frame_; });
    ++frame_;
}

SpriteTextures::Made SpriteTextures::make(const File& f, const Request& r) {
    Made m;
    SDL_Surface* s = rasterise(f.bytes, f.svg, r.width, r.height);
    if (!s) return m;
    mirror(s, r.mirrorX, r.mirrorY);
    if (r.tint != kNoTint) tintImage(s, r.tint);
    m.info.width = s->w;
    m.info.height = s->h;
    m.info.mirrorX = r.mirrorX;
    m.info.mirrorY = r.mirrorY;
    m.info.tint = r.tint;
    m.info.opaque = isOpaque(s);
    if (r.pack) {
        if (SDL_Surface* p = packImage(s, m.info.layout)) {
            SDL_FreeSurface(s);
            s = p;
            m.info.packed = true;
        }
    }
    m.surface = s;
    return m;
}

SpriteTextures::Image SpriteTextures::packedImage(const SpriteInfo& sprite, int width, int height,
                                                  bool mirrorX, bool mirrorY) {
    File& f = file(sprite.file);
    if (f.failed) return {};
    Request request{sprite.file, std::clamp(width, 1, 4096), std::clamp(height, 1, 4096), mirrorX, mirrorY,
                    f.svg};
    if (collecting_) {
        requests_.push_back(request);
        return {};
    }
    Made m = takeReady(request);
    if (!m.surface) m = make(f, request);
    return {m.surface, m.info.packed, std::move(m.info.layout)};
}

SpriteTextures::Made SpriteTextures::takeReady(const Request& r) {
    for (auto it = ready_.begin(); it != ready_.end(); ++it)
        if (it->first == r) {
            Made m = std::move(it->second);
            ready_.erase(it);
            return m;
        }
    return {};
}

void SpriteTextures::rasteriseCollected() {
    startRasterising();
    finishRasterising();
}

void SpriteTextures::startRasterising() {
    collecting_ = false;
    auto b = std::make_unique<Batch>();
    for (Request& r : requests_) {
        bool known = std::find(b->todo.begin(), b->todo.end(), r) != b->todo.end() ||
                     std::any_of(ready_.begin(), ready_.end(), [&r](auto& e) { return e.first == r; });
        if (!known) b->todo.push_back(std::move(r));
    }
    requests_.clear();
    if (b->todo.empty()) return;
    for (const Request& r : b->todo) b->files.push_back(&file(r.file));  // read here, on this thread
    b->out.resize(b->todo.size());
    // Rasterising is independent per image and reads only its own file's bytes; uploading stays on the
    // renderer's thread.
    auto work = [b = b.get()] {
        for (size_t i; (i = b->next++) < b->todo.size();) {
            const File& f = *b->files[i];
            if (f.failed) continue;
            // Packed here too, so that a full-size image does not wait for the upload.
            b->out[i] = make(f, b->todo[i]);
        }
    };
    unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    try {
        for (unsigned k = 0; k < n && k < b->todo.size(); ++k) b->threads.emplace_back(work);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones made share the work, or this thread does it all.
    }
    if (b->threads.empty()) work();
    batch_ = std::move(b);
}

void SpriteTextures::finishRasterising() {
    if (!batch_) return;
    for (auto& t : batch_->threads) t.join();
    for (size_t i = 0; i < batch_->todo.size(); ++i)
        if (batch_->out[i].surface)
            ready_.emplace_back(std::move(batch_->todo[i]), std::move(batch_->out[i]));
    batch_.reset();
}

void SpriteTextures::dropUnused() {
    for (auto& [r, made] : ready_) SDL_FreeSurface(made.surface);
    ready_.clear();
}

void SpriteTextures::releaseFreed() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

namespace {

// The largest rectangle of opaque pixels through the image's centre column, as [x0, x1) x [y0, y1):
// each row's opaque run around the centre, narrowed over the rows taken.
SDL_Rect opaqueRect(const SDL_Surface* s) {
    int w = s->w, h = s->h, cx = w / 2, cy = h / 2;
    auto opaque = [s](int x, int y) {
        return (reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] >>
                24) == 0xFF;
    };
    size_t rows = size_t(h);
    std::vector<int> left(rows), right(rows);  // run [left, right) per row; empty if none
    for (int y = 0; y < h; ++y) {
        if (!opaque(cx, y)) continue;
        int l = cx, r = cx + 1;
        while (l > 0 && opaque(l - 1, y)) --l;
        while (r < w && opaque(r, y)) ++r;
        left[size_t(y)] = l;
        right[size_t(y)] = r;
    }
    if (right[size_t(cy)] <= left[size_t(cy)]) return {};
    // The narrowed run from the centre row up to each row, and down to each row.
    std::vector<int> upL(rows), upR(rows), downL(rows), downR(rows);
    int l = left[size_t(cy)], r = right[size_t(cy)];
    int top = cy;
    for (int y = cy; y >= 0 && right[size_t(y)] > left[size_t(y)]; --y, top = y + 1) {
        l = std::max(l, left[size_t(y)]), r = std::min(r, right[size_t(y)]);
        upL[size_t(y)] = l, upR[size_t(y)] = r;
    }
    l = left[size_t(cy)], r = right[size_t(cy)];
    int bottom = cy;
    for (int y = cy; y < h && right[size_t(y)] > left[size_t(y)]; ++y, bottom = y - 1) {
        l = std::max(l, left[size_t(y)]), r = std::min(r, right[size_t(y)]);
        downL[size_t(y)] = l, downR[size_t(y)] = r;
    }
    SDL_Rect best{};
    long bestArea = 0;
    for (int y0 = top; y0 <= cy; ++y0)
        for (int y1 = cy; y1 <= bottom; ++y1) {
            int x0 = std::max(upL[size_t(y0)], downL[size_t(y1)]),
                x1 = std::min(upR[size_t(y0)], downR[size_t(y1)]);
            long area = long(x1 - x0) * long(y1 + 1 - y0);
            if (x1 > x0 && area > bestArea) bestArea = area, best = {x0, y0, x1 - x0, y1 + 1 - y0};
        }
    return best;
}

}  // namespace

SpriteTextures::Interior SpriteTextures::opaqueInterior(const SpriteInfo& sprite, int width, int height) {
    constexpr int kProbe = 96;  // pixels across the small image
    if (width < 1 || height < 1) return {};
    int pw = kProbe, ph = std::clamp(int(std::lround(float(kProbe) * float(height) / float(width))), 1, 1024);
    auto key = std::make_tuple(sprite.file, pw, ph);
    if (auto it = interiors_.find(key); it != interiors_.end()) return it->second;
    Interior in;
    File& f = file(sprite.file);
    if (SDL_Surface* s = f.failed ? nullptr : rasterise(f.bytes, f.svg, pw, ph)) {
        // Shrunk by a pixel of the small image on every side: its edges are where sizes round apart.
        SDL_Rect r = opaqueRect(s);
        if (r.w > 2 && r.h > 2)
            in = {float(r.x + 1) / float(s->w), float(r.y + 1) / float(s->h),
                  float(r.x + r.w - 1) / float(s->w), float(r.y + r.h - 1) / float(s->h)};
        SDL_FreeSurface(s);
    }
    interiors_.emplace(key, in);
    return in;
}

SDL_Texture* SpriteTextures::get(const SpriteInfo& sprite, float scale) {
    if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
    int w = int(std::lround(float(sprite.width) * scale)), h = int(std::lround(float(sprite.height) * scale));
    const SpriteTexture* t = exact(sprite, w, h, {.whole = true});
    return t ? t->texture : nullptr;
}

void copyTexture(SDL_Renderer* r, const SpriteTexture& t, const SDL_Rect* src, const SDL_Rect& dst,
                 SDL_Color c, std::span<const SDL_Rect> hiddenBy) {
    if (hiddenUnder(dst, hiddenBy)) return;
    SDL_SetTextureBlendMode(t.texture, t.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (t.tint == kNoTint)
        SDL_SetTextureColorMod(t.texture, c.r, c.g, c.b);
    else
        SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, c.a);
    if (t.packed)
        drawPacked(r, t.texture, t.layout, t.width, t.height, src, dst, hiddenBy);
    else
        SDL_RenderCopy(r, t.texture, src, &dst);
}

SDL_Texture* SpriteTextures::softDot() {
    if (dot_ || !renderer_) return dot_;
    const int n = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < n; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < n; ++x) {
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = clamp(1 - d, 0, 1);
            a = a * a * (3 - 2 * a);  // soft edge
            row[x] = Uint32(std::lround(a * 255)) << 24 | 0xFFFFFF;
        }
    }
    dot_ = upload(s);
    SDL_FreeSurface(s);
    return dot_;
}

}  // namespace qf
