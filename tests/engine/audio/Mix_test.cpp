// The committed clips mixed offline the way SDL_mixer mixes them on the game's device: each channel's
// 16-bit samples scaled by its volume (the master gain applied), summed, saturated at full scale.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "engine/sdl/AudioClips.h"
#include "engine/sdl/AudioSystem.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

fs::path audioDir() {
    return fs::path(QF_CONTENT_DIR) / "audio";
}

struct Device {
    bool ok = false;
    Device() {
        ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
             Mix_OpenAudioDevice(AudioSystem::kDeviceRate, AUDIO_S16SYS, AudioSystem::kDeviceChannels, 1024,
                                 nullptr, 0) == 0;
    }
    ~Device() {
        if (ok) Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

struct Clip {
    std::vector<int16_t> samples;  // interleaved stereo at the device's rate
    size_t frames() const { return samples.size() / AudioSystem::kDeviceChannels; }
};

Clip load(ChunkCache& cache, const std::string& file) {
    std::string err;
    Mix_Chunk* c = cache.get((audioDir() / file).string(), 1.0f, err);
    EXPECT_NE(c, nullptr) << file << ": " << err;
    Clip clip;
    if (c) {
        auto* p = reinterpret_cast<const int16_t*>(c->abuf);
        clip.samples.assign(p, p + c->alen / sizeof(int16_t));
    }
    return clip;
}

// The menu's theme and the levels' piece.
const char* const kMusic[] = {"theme.ogg", "levels.ogg"};

}  // namespace

// The loudest moment of play: each piece of music at its loudest, the player's shot, an enemy archer nocking
// and loosing, a gunner firing, the arrow's hit, the enemy's death cry and the player's pain, all within a
// tenth of a second, every volume at its loudest (1). Slid across the music's loudest second, it never
// reaches full scale.
TEST(OfflineMix, TheLoudestMomentClipsNoSample) {
    Device device;
    ASSERT_TRUE(device.ok) << SDL_GetError();
    ChunkCache cache;
    for (const char* piece : kMusic) {
        SCOPED_TRACE(piece);
        Clip music = load(cache, piece);
        struct Part {
            const char* file;
            double at;  // seconds after the moment begins
        } parts[] = {{"shoot.wav", 0.0}, {"knock.wav", 0.0}, {"fire.wav", 0.02}, {"gun.wav", 0.04},
                     {"hit.wav", 0.06},  {"dead.wav", 0.08}, {"hurt.wav", 0.1}};
        std::vector<Clip> fx;
        std::vector<size_t> offsets;
        for (auto& p : parts) {
            fx.push_back(load(cache, p.file));
            offsets.push_back(size_t(p.at * AudioSystem::kDeviceRate));
        }
        ASSERT_GT(music.frames(), size_t(AudioSystem::kDeviceRate));

        const int ch = AudioSystem::kDeviceChannels;
        const int vol = AudioSystem::channelVolume(1.0f);
        size_t loudest = 0;
        for (size_t i = 0; i < music.samples.size(); ++i)
            if (std::abs(music.samples[i]) > std::abs(music.samples[loudest])) loudest = i;
        size_t peakFrame = loudest / ch;
        size_t span = 0;
        for (size_t k = 0; k < fx.size(); ++k) span = std::max(span, offsets[k] + fx[k].frames());

        int clipped = 0, top = 0;
        const size_t step = AudioSystem::kDeviceRate / 500;  // 2 ms
        size_t from = peakFrame > size_t(AudioSystem::kDeviceRate) ? peakFrame - AudioSystem::kDeviceRate : 0;
        for (size_t start = from; start <= peakFrame; start += step) {
            for (size_t f = 0; f < span; ++f) {
                for (int c = 0; c < ch; ++c) {
                    size_t m = ((start + f) % music.frames()) * ch + size_t(c);
                    int sum = music.samples[m] * vol / MIX_MAX_VOLUME;
                    for (size_t k = 0; k < fx.size(); ++k) {
                        if (f < offsets[k] || f - offsets[k] >= fx[k].frames()) continue;
                        sum += fx[k].samples[(f - offsets[k]) * ch + size_t(c)] * vol / MIX_MAX_VOLUME;
                    }
                    top = std::max(top, std::abs(sum));
                    clipped += std::abs(sum) >= 32767;
                }
            }
        }
        double peakDb = 20 * std::log10(double(top) / 32767.0);
        std::cout << "loudest moment over " << piece << ": peak " << peakDb << " dBFS, " << clipped
                  << " clipped samples\n";
        RecordProperty(std::string("peak_dBFS_") + piece, std::to_string(peakDb));
        EXPECT_EQ(clipped, 0);
        EXPECT_LT(peakDb, -1.0) << "less than 1 dB of headroom left";
    }
}

// Every effect fades out inside its clip (none is cut off), and each piece of music is a loop of a minute
// or more whose end runs smoothly into its start.
TEST(OfflineMix, ClipsEndInSilenceAndTheMusicLoopsSmoothly) {
    Device device;
    ASSERT_TRUE(device.ok) << SDL_GetError();
    ChunkCache cache;
    const int ch = AudioSystem::kDeviceChannels;
    int effects = 0;
    for (auto& entry : fs::directory_iterator(audioDir())) {
        if (entry.path().extension() != ".wav") continue;
        ++effects;
        Clip c = load(cache, entry.path().filename().string());
        size_t tail = AudioSystem::kDeviceRate / 200;  // 5 ms
        ASSERT_GT(c.frames(), tail) << entry.path();
        int last = 0;
        for (size_t i = c.samples.size() - tail * ch; i < c.samples.size(); ++i)
            last = std::max(last, std::abs(int(c.samples[i])));
        EXPECT_LT(last, 32767 / 300) << entry.path().filename() << " is cut off";
    }
    EXPECT_GT(effects, 10);

    for (const char* piece : kMusic) {
        SCOPED_TRACE(piece);
        double seconds = 0;
        std::string err;
        ASSERT_TRUE(readClipLength((audioDir() / piece).string(), seconds, err)) << err;
        EXPECT_GE(seconds, 60.0);
        Clip music = load(cache, piece);
        ASSERT_GT(music.frames(), 2u);
        int largestStep = 0, seam = 0;
        for (size_t i = ch; i < music.samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(music.samples[i] - music.samples[i - ch]));
        for (int c = 0; c < ch; ++c)
            seam = std::max(
                seam, std::abs(music.samples[size_t(c)] - music.samples[music.samples.size() - ch + c]));
        EXPECT_LE(seam, largestStep) << "the loop's seam jumps more than any step inside the music";
    }
}
