// The audio mixer from content/audio/mixer.json (format in docs/content.md): groups with volumes, each
// under an optional parent, and exposed float parameters that set a group's volume.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "platform/Audio.h"

namespace qf {

class Log;

class AudioMixerGraph : public AudioMixer {
public:
    explicit AudioMixerGraph(Log* log = nullptr) : log_(log) {}
    // Reads the mixer file; returns an error naming the file and the entry, or "". A broken file leaves
    // the mixer empty.
    std::string load(const std::string& contentDir);
    std::string parse(const std::string& text, const std::string& file);

    bool setFloat(const std::string& name, float value) override;
    bool getFloat(const std::string& name, float& value) const override;

    bool hasGroup(const std::string& group) const { return findGroup(group) >= 0; }
    // The linear gain of a group: its volume times its parents'; 1 for an unknown group.
    float gain(const std::string& group) const;

private:
    struct Group {
        std::string name;
        int parent = -1;
        float gain = 1;
    };
    struct Param {
        std::string name;
        int group = 0;
        bool decibels = true;
        float value = 0;
    };
    int findGroup(const std::string& name) const;
    void apply(const Param& p);

    Log* log_;
    std::vector<Group> groups_;
    std::vector<Param> params_;
    mutable std::set<std::string> warned_;
};

// Decibels to a linear factor; -80 dB and below is silence.
float decibelsToGain(float db);

}  // namespace qf
