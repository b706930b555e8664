/*
 * Reads the sprite manifest and turns each entry into a SpriteInfo. entry() checks one entry field
 * by field and returns the first problem as text, or an empty string when it is good;
 * loadSpriteManifest() adds the file and sprite name to that text. Optional fields left out keep
 * SpriteInfo's defaults, except the size, which pngSize() can take from a PNG.
 */
#include "engine/sdl/SpriteManifest.h"

#include "engine/core/ContentDir.h"
#include "engine/core/JsonText.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qf {

namespace {

const char* kManifest = "sprites/sprites.json";
// A sprite is rasterised at its size: a side this long is already four times the screen.
constexpr int kMaxSide = 8192;

// A PNG's size from its header, so that a manifest entry may leave "size" out.
bool pngSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    // Eight bytes of signature, eight of chunk length and type, then width at 16 and height at 20,
    // both big-endian: bytes 0, 0, 1, 44 mean 300.
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    if (b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
    w = int(b[16]) << 24 | int(b[17]) << 16 | int(b[18]) << 8 | int(b[19]);
    h = int(b[20]) << 24 | int(b[21]) << 16 | int(b[22]) << 8 | int(b[23]);
    // A size with its top bit set comes out negative and is refused along with zero.
    return w > 0 && h > 0;
}

std::string entry(const std::string& dir, const std::string& name, const Json& e, SpriteInfo& info) {
    if (!e.is_object()) return "expected {\"file\": ..., \"size\": [w, h], \"ppu\": 100, \"pivot\": [x, y]}";
    for (auto& [key, v] : e.items())
        if (key != "file" && key != "size" && key != "ppu" && key != "pivot" && key != "comment")
            return "unknown field \"" + key + "\" (expected file, size, ppu, pivot)";
    info.name = name;
    if (!e.contains("file") || !e["file"].is_string()) return "field file: expected a file name";
    info.file = e["file"].get<std::string>();
    // Checked before the path is joined and looked up on disk.
    if (std::string bad = contentPathProblem(info.file); !bad.empty()) return "field file: " + bad;
    std::string path = dir + "/sprites/" + info.file;
    if (!std::filesystem::is_regular_file(path)) return "field file: no such file sprites/" + info.file;
    std::string ext = std::filesystem::path(info.file).extension().string();
    // The comparison is case-sensitive: "hero.PNG" is refused.
    if (ext != ".svg" && ext != ".png") return "field file: expected an .svg or .png file";
    if (e.contains("size")) {
        const Json& s = e["size"];
        // The order matters: the type tests come first, then checkedIntOr() with 0 as its
        // fallback, and only then get<int>(). A side of 8192 passes; 0 and 8193 do not.
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
            checkedIntOr(s[0], 0) <= 0 || checkedIntOr(s[1], 0) <= 0 || s[0].get<int>() > kMaxSide ||
            s[1].get<int>() > kMaxSide)
            return "field size: expected [width, height] in whole pixels, 1.." + std::to_string(kMaxSide);
        info.width = s[0].get<int>();
        info.height = s[1].get<int>();
    } else if (ext != ".png" || !pngSize(path, info.width, info.height)) {
        return "field size: missing (only a PNG file may leave it out)";
    }
    if (e.contains("ppu")) {
        float ppu = 0;
        // The fallback of -1 makes a number that does not fit a float fail the same test as zero
        // or a negative one.
        if (!e["ppu"].is_number() || (ppu = checkedFloatOr(e["ppu"], -1)) <= 0)
            return "field ppu: expected a number above 0 within a float's range";
        info.pixelsPerUnit = ppu;
    }
    if (e.contains("pivot")) {
        const Json& p = e["pivot"];
        float x = 0, y = 0;
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
            !std::isfinite(x = checkedFloatOr(p[0], NAN)) || !std::isfinite(y = checkedFloatOr(p[1], NAN)))
            return "field pivot: expected [x, y], 0..1 from the bottom-left corner";
        info.pivot = {x, y};
    }
    return {};
}

}  // namespace

std::string loadSpriteManifest(const std::string& contentDir, SpriteManifest& out) {
    Json j;
    if (std::string err = readJsonFile(contentDir + "/" + kManifest, kManifest, j); !err.empty()) return err;
    if (!j.is_object()) return std::string(kManifest) + ": expected an object of sprite names";
    std::string firstError;
    for (auto& [name, e] : j.items()) {
        // Starts fresh for each entry, so one that fails halfway leaves nothing in `out`.
        SpriteInfo info;
        std::string err = entry(contentDir, name, e, info);
        if (err.empty())
            out[name] = std::move(info);
        else if (firstError.empty())
            firstError = std::string(kManifest) + ": sprite \"" + name + "\": " + err;
    }
    return firstError;
}

}  // namespace qf
