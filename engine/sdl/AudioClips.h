// Clip loading for the audio system: the length of a WAV file from its header (headless, no device), and
// decoded chunks per clip and pitch for the device, the pitch applied by resampling at load.
#pragma once
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

namespace qf {

// Seconds of sound in a WAV file, read from its header; false with a message naming what is wrong.
bool readWavLength(const std::string& path, double& seconds, std::string& error);
// Seconds of sound in an Ogg Vorbis file: the last page's sample position over the stream's rate.
bool readOggLength(const std::string& path, double& seconds, std::string& error);
// Either, by the file's extension (.wav or .ogg).
bool readClipLength(const std::string& path, double& seconds, std::string& error);

class ChunkCache {
public:
    ChunkCache() = default;
    ChunkCache(const ChunkCache&) = delete;
    ChunkCache& operator=(const ChunkCache&) = delete;
    ~ChunkCache() { clear(); }
    // The clip decoded in the device's format and resampled for `pitch`; null with `error` set when the
    // file cannot be loaded. Needs an open device.
    Mix_Chunk* get(const std::string& path, float pitch, std::string& error);
    // Frees every chunk; no channel may be playing one.
    void clear();

private:
    struct Entry {
        Mix_Chunk* chunk = nullptr;
        std::vector<Uint8> samples;  // owned here when resampled
    };
    std::map<std::string, Entry> chunks_;
};

// A pitch rounded to the steps the cache keeps apart.
float quantisePitch(float pitch);

}  // namespace qf
