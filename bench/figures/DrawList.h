// What a drawn frame puts on screen, as the bare SDL program redraws it: one sprite a line, with the
// whole-pixel size it lands on.
//   file width height centreX centreY angleDegrees flip alpha
#pragma once
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qfbench {

struct Draw {
    std::string file;
    int width = 0, height = 0;
    float cx = 0, cy = 0, angle = 0;
    int flip = 0;  // 1: mirrored left to right
    int alpha = 255;
};

inline void writeDraws(const std::vector<Draw>& draws, const std::string& path) {
    std::ofstream out(path);
    for (const Draw& d : draws)
        out << d.file << ' ' << d.width << ' ' << d.height << ' ' << d.cx << ' ' << d.cy << ' ' << d.angle
            << ' ' << d.flip << ' ' << d.alpha << '\n';
}

inline std::vector<Draw> readDraws(const std::string& path) {
    std::vector<Draw> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        Draw d;
        if (ss >> d.file >> d.width >> d.height >> d.cx >> d.cy >> d.angle >> d.flip >> d.alpha)
            out.push_back(d);
    }
    return out;
}

}  // namespace qfbench
