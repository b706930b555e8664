#include "engine/sdl/SpriteManifest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qf {

namespace {

const char* kManifest = "sprites/sprites.json";

// A PNG's size from its header, so that a manifest entry may leave "size" out.
bool pngSize(const std::string& path, int& w, int& h) {
    std::ifstream in(path, std::ios::binary);
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    if (b[1] != 'P' || b[2] != 'N' || b[3] != 'G') return false;
    w = int(b[16]) << 24 | int(b[17]) << 16 | int(b[18]) << 8 | int(b[19]);
    h = int(b[20]) << 24 | int(b[21]) << 16 | int(b[22]) << 8 | int(b[23]);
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
    std::string path = dir + "/sprites/" + info.file;
    if (!std::filesystem::is_regular_file(path)) return "field file: no such file sprites/" + info.file;
    std::string ext = std::filesystem::path(info.file).extension().string();
    if (ext != ".svg" && ext != ".png") return "field file: expected an .svg or .png file";
    if (e.contains("size")) {
        const Json& s = e["size"];
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() || !s[1].is_number_integer() ||
            s[0].get<int>() <= 0 || s[1].get<int>() <= 0)
            return "field size: expected [width, height] in whole pixels above 0";
        info.width = s[0].get<int>();
        info.height = s[1].get<int>();
    } else if (ext != ".png" || !pngSize(path, info.width, info.height)) {
        return "field size: missing (only a PNG file may leave it out)";
    }
    if (e.contains("ppu")) {
        if (!e["ppu"].is_number() || e["ppu"].get<float>() <= 0)
            return "field ppu: expected a number above 0";
        info.pixelsPerUnit = e["ppu"].get<float>();
    }
    if (e.contains("pivot")) {
        const Json& p = e["pivot"];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            return "field pivot: expected [x, y], 0..1 from the bottom-left corner";
        info.pivot = {p[0].get<float>(), p[1].get<float>()};
    }
    return {};
}

}  // namespace

std::string loadSpriteManifest(const std::string& contentDir, SpriteManifest& out) {
    std::ifstream in(contentDir + "/" + kManifest, std::ios::binary);
    if (!in) return std::string(kManifest) + ": cannot open the file";
    std::ostringstream ss;
    ss << in.rdbuf();
    Json j;
    try {
        j = Json::parse(ss.str());
    } catch (const Json::parse_error& e) {
        return std::string(kManifest) + ": not valid JSON (" + e.what() + ")";
    }
    if (!j.is_object()) return std::string(kManifest) + ": expected an object of sprite names";
    std::string firstError;
    for (auto& [name, e] : j.items()) {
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
