/*
 * Finds how long a sound clip lasts from its file alone, and keeps loaded SDL_mixer chunks at the
 * pitches they are played at. The length readers parse just enough of a WAV or Ogg Vorbis file to
 * divide its size or sample count by a rate, and on failure they return false with a message in
 * `error`. The cache loads each clip once at pitch 1 and makes other pitches from that copy by
 * resampling. It owns the chunks it hands out, so their pointers hold only until clear().
 */
#include "engine/sdl/AudioClips.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>

namespace qf {

namespace {

// Built byte by byte, so the result does not depend on the machine's byte order: 0x44, 0xAC, 0, 0
// gives 44100.
uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool readWavLength(const std::string& path, double& seconds, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        error = "not a WAV file (no RIFF/WAVE header)";
        return false;
    }
    uint32_t byteRate = 0;
    // Walks the chunks, each with a four byte name and a four byte size, and gives up after 64 so
    // that a damaged file cannot keep it busy.
    for (int guard = 0; guard < 64; ++guard) {
        unsigned char head[8];
        if (!in.read(reinterpret_cast<char*>(head), 8)) break;
        uint32_t size = le32(head + 4);
        if (std::memcmp(head, "fmt ", 4) == 0) {
            unsigned char fmt[16];
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt), 16)) break;
            // Offset 8 of the format chunk is the average number of bytes per second.
            byteRate = le32(fmt + 8);
            // Skips any extension after the 16 bytes read, plus the pad byte that follows an odd
            // sized chunk: a size of 18 skips 2.
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head, "data", 4) == 0) {
            // Also guards the division below, since a format chunk may state a rate of zero.
            if (byteRate == 0) {
                error = "its \"data\" comes before a usable \"fmt \" chunk";
                return false;
            }
            // A cut file would play only in part: its data must be all there.
            std::streamoff at = in.tellg();
            // The stream may be left at the end, as both ways on from here return.
            in.seekg(0, std::ios::end);
            std::streamoff total = in.tellg();
            if (at < 0 || total - at < std::streamoff(size)) {
                error = "its \"data\" chunk says " + std::to_string(size) + " bytes but the file holds " +
                        std::to_string(std::max<std::streamoff>(0, total - at)) + " (the file is cut short)";
                return false;
            }
            // 176400 bytes at 88200 bytes a second last 2 s.
            seconds = double(size) / double(byteRate);
            return true;
        } else {
            // Other chunks are skipped whole, with their padding: a size of 5 moves on by 6.
            in.seekg(std::streamoff(size + (size & 1)), std::ios::cur);
        }
    }
    error = "a broken WAV file (no \"fmt \" and \"data\" chunks)";
    return false;
}

bool readOggLength(const std::string& path, double& seconds, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    // The first page and the last one are all it needs: a page is at most 65307 bytes, so the last one
    // starts within the file's last 64 KiB (the whole file when it is smaller).
    constexpr std::streamoff kHead = 4096, kTail = 65536;
    in.seekg(0, std::ios::end);
    std::streamoff total = in.tellg();
    // tellg() reports failure as -1; treated as an empty file, which the header check then
    // rejects.
    if (total < 0) total = 0;
    std::vector<unsigned char> data;
    size_t tailAt = 0;  // where the tail starts in `data`
    // Appends to `data` and trims it to what was really read, so a short read leaves no made-up
    // bytes. Clearing the stream's flags lets a later call seek again after reaching the end.
    auto readAt = [&](std::streamoff from, std::streamoff n) {
        size_t at = data.size();
        data.resize(at + size_t(n));
        in.seekg(from);
        in.read(reinterpret_cast<char*>(data.data() + at), n);
        data.resize(at + size_t(std::max<std::streamsize>(0, in.gcount())));
        in.clear();
    };
    // Up to 69632 bytes the head and the tail would meet or overlap, so the file is read whole and
    // tailAt stays 0.
    if (total <= kHead + kTail) {
        readAt(0, total);
    } else {
        readAt(0, kHead);
        tailAt = data.size();
        readAt(total - kTail, kTail);
    }
    auto le64 = [&](size_t at) { return uint64_t(le32(&data[at])) | uint64_t(le32(&data[at + 4])) << 32; };
    // The first page carries the identification header: "\x01vorbis", version, channels, rate.
    if (data.size() < 28 + 1 + 16 || std::memcmp(data.data(), "OggS", 4) != 0) {
        error = "not an Ogg file (no OggS page)";
        return false;
    }
    // A page header is 27 bytes plus a segment table whose length is in byte 26; with one segment
    // the body starts at 28.
    size_t body = 27 + size_t(data[26]);
    if (body + 16 > data.size() || std::memcmp(&data[body], "\x01vorbis", 7) != 0) {
        error = "not an Ogg Vorbis file (no Vorbis identification header)";
        return false;
    }
    // The rate follows 7 bytes of signature, 4 of version and 1 of channel count.
    uint32_t rate = le32(&data[body + 12]);
    // The last page's granule position is the stream's length in samples.
    uint64_t granule = 0;
    bool found = false;
    auto findLast = [&](size_t from) {
        // Searches backwards so that the first match is the last page, starting where a full 27
        // byte header still fits.
        for (size_t at = data.size() >= 27 ? data.size() - 27 : 0; at >= from; --at) {
            if (std::memcmp(&data[at], "OggS", 4) == 0) {
                granule = le64(at + 6);
                found = true;
                return;
            }
            // With `from` at 0 the loop condition is always true for an unsigned index; this stops
            // it before --at wraps round.
            if (at == 0) return;
        }
    };
    findLast(tailAt);
    if (!found && tailAt > 0) {
        // No page in the tail: a damaged file; look through all of it.
        data.clear();
        readAt(0, total);
        findLast(0);
    }
    // A granule position of all ones means that no packet ends on that page, so it gives no
    // length.
    if (rate == 0 || !found || granule == ~uint64_t(0)) {
        error = "a broken Ogg Vorbis file (no rate or no final sample position)";
        return false;
    }
    // 441000 samples at 44100 a second last 10 s.
    seconds = double(granule) / double(rate);
    return true;
}

bool readClipLength(const std::string& path, double& seconds, std::string& error) {
    auto ends = [&](const char* ext) {
        size_t n = std::strlen(ext);
        if (path.size() < n) return false;
        // Compares without regard to case in the path only, so `ext` must be given in lower case.
        // The cast keeps tolower() defined for bytes above 127.
        for (size_t i = 0; i < n; ++i)
            if (std::tolower((unsigned char)path[path.size() - n + i]) != ext[i]) return false;
        return true;
    };
    if (ends(".wav")) return readWavLength(path, seconds, error);
    if (ends(".ogg")) return readOggLength(path, seconds, error);
    error = "only WAV and Ogg Vorbis clips have a length without an audio device";
    return false;
}

// Rounds to thousandths so that nearly equal pitches share one cached chunk: 1.0004 becomes 1 and
// 1.0006 becomes 1.001.
float quantisePitch(float pitch) {
    return std::round(pitch * 1000.f) / 1000.f;
}

Mix_Chunk* ChunkCache::get(const std::string& path, float pitch, std::string& error) {
    // The rounded pitch must be above zero, as the frame count is divided by it.
    pitch = quantisePitch(pitch);
    std::string key = path + "|" + std::to_string(pitch);
    if (auto it = chunks_.find(key); it != chunks_.end()) return it->second.chunk;
    // The unchanged clip has its own entry, so asking for several pitches reads the file only
    // once.
    std::string baseKey = path + "|" + std::to_string(1.0f);
    Mix_Chunk* base = nullptr;
    if (auto it = chunks_.find(baseKey); it != chunks_.end()) {
        base = it->second.chunk;
    } else {
        base = Mix_LoadWAV(path.c_str());
        if (!base) {
            error = Mix_GetError();
            return nullptr;
        }
        chunks_[baseKey].chunk = base;
    }
    // An exact comparison is enough because quantisePitch() yields exactly 1 for anything that
    // rounds to it.
    if (pitch == 1.0f) return base;

    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The loop below reads the buffer as native 16-bit samples, so other formats get the unpitched
    // chunk. The result is then non-null although `error` is set.
    if (!Mix_QuerySpec(&freq, &format, &channels) || format != AUDIO_S16SYS || channels <= 0) {
        error = "the device's sample format cannot be resampled; playing at pitch 1";
        return base;
    }
    // Linear resampling: playing `pitch` times faster is `pitch` times fewer frames.
    const auto* in = reinterpret_cast<const int16_t*>(base->abuf);
    // A frame is one sample for each channel: 176400 bytes of stereo are 44100 frames, which pitch
    // 2 turns into 22050.
    size_t frames = base->alen / (sizeof(int16_t) * size_t(channels));
    size_t outFrames = size_t(double(frames) / double(pitch));
    Entry e;
    e.samples.resize(outFrames * size_t(channels) * sizeof(int16_t));
    auto* out = reinterpret_cast<int16_t*>(e.samples.data());
    for (size_t i = 0; i < outFrames; ++i) {
        // At pitch 1.5, output frame 1 reads position 1.5, halfway between input frames 1 and 2.
        double at = double(i) * double(pitch);
        size_t j = size_t(at);
        float f = float(at - double(j));
        // The last frame has no successor, so it blends with itself instead of reading past the
        // buffer.
        size_t k = std::min(j + 1, frames - 1);
        for (int c = 0; c < channels; ++c) {
            float a = in[j * size_t(channels) + size_t(c)], b = in[k * size_t(channels) + size_t(c)];
            // The blend lies between two 16-bit samples, so the rounded value fits.
            out[i * size_t(channels) + size_t(c)] = int16_t(std::lround(a + (b - a) * f));
        }
    }
    // SDL_mixer does not copy this buffer; the entry has to keep `samples` for as long as the
    // chunk exists.
    e.chunk = Mix_QuickLoad_RAW(e.samples.data(), Uint32(e.samples.size()));
    if (!e.chunk) {
        error = Mix_GetError();
        return base;
    }
    e.chunk->volume = base->volume;
    // Taken before the move below. The chunk points into the samples, so the move must leave their
    // storage at the same address, as moving a vector does.
    Mix_Chunk* chunk = e.chunk;
    chunks_[key] = std::move(e);
    return chunk;
}

void ChunkCache::clear() {
    for (auto& [key, e] : chunks_)
        if (e.chunk) Mix_FreeChunk(e.chunk);
    chunks_.clear();
}

}  // namespace qf
