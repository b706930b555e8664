// quiverfell --validate passes the shipped content and names every fault planted in a broken copy; the
// same faults stop a normal run with exit 2 instead of a game with parts missing.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

// Changes only the first occurrence. The assertion makes the test fail if the shipped text no
// longer holds the fragment, as otherwise no fault would be planted.
void replaceIn(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text = qftest::readFile(file);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    text.replace(at, from.size(), to);
    qftest::writeFile(file, text);
}

// Keeps the first bytes of the file; the size check guarantees that at least one byte is really
// cut off.
void cut(const fs::path& file, size_t keep) {
    std::string text = qftest::readFile(file);
    ASSERT_GT(text.size(), keep);
    qftest::writeFile(file, text.substr(0, keep));
}

}  // namespace

TEST(Validate, TheShippedContentPasses) {
    auto r = qftest::runGame("--validate");
    EXPECT_EQ(r.code, 0) << r.output;
    // The leading comma and space matter: a bare "0 error(s)" would also match "10 error(s)".
    EXPECT_NE(r.output.find(", 0 error(s)"), std::string::npos) << r.output;
}

TEST(Validate, EveryPlantedFaultIsNamed) {
    auto dir = qftest::freshDir("validate_broken");
    fs::path content = dir / "content";
    // All the faults go into one copy, so validation has to carry on past the first one to name
    // the rest, and the shipped content stays untouched.
    fs::copy(QF_CONTENT_DIR, content, fs::copy_options::recursive);
    // 1e39 is valid JSON and fits a double, but a float ends near 3.4e38.
    replaceIn(content / "sprites/sprites.json", "\"pivot\": [0.7222, 0.5]", "\"pivot\": [1e39, 0.5]");
    cut(content / "sprites/archer/draw_hand.svg", 200);
    // The cut leaves the start of the WAV in place, so its data chunk announces more bytes than
    // the file still has.
    cut(content / "audio/click.wav", 300);
    // 1e400 is too large even for a double, so the parser itself rejects it and the expected
    // message gives a line instead of a field.
    replaceIn(content / "audio/mixer.json", "\"volume\": 0", "\"volume\": 1e400");
    replaceIn(content / "scenes/practice.json", "\"template\": \"templates/dummy.json\"",
              "\"template\": \"templates/nothere.json\"");
    replaceIn(content / "scenes/dev_physics.json", "\"position\": [0, 4, -10]",
              "\"position\": [1e39, 4, -10]");
    qftest::writeFile(content / "animations/levelselect.json", "{\"states\": [\n{\"length\": }]}");
    replaceIn(content / "templates/hud.json", "\"clip\": \"levels.ogg\"", "\"clip\": \"level.ogg\"");
    replaceIn(content / "templates/audioManager.json", "\"clip\": \"win.wav\"", "\"clip\": \"../win.wav\"");

    auto r = qftest::runGame("--validate", "QUIVERFELL_CONTENT=" + content.string());
    EXPECT_EQ(r.code, 2) << r.output;
    // Nine faults give ten fragments, because the practice scene's message is matched in two
    // pieces, around the object's name. Their order does not matter, as each is searched for in
    // the whole output.
    const char* faults[] = {
        "sprites/sprites.json: sprite \"archer/bow\": field pivot",
        "sprites/archer/draw_hand.svg: not well-formed SVG",
        "audio/cues.json: cue click: audio/click.wav: its \"data\" chunk says",
        "audio/mixer.json: line",
        "scenes/practice.json: object",
        "field template: templates/nothere.json: cannot open",
        "scenes/dev_physics.json: object Main Camera: field position: 1e+39 is outside a float's range",
        "animations/levelselect.json: line 2: not valid JSON",
        "component musicTrack: field clip: no clip audio/level.ogg",
        "component audioManage: field sounds: clip \"../win.wav\"",
    };
    for (const char* f : faults) EXPECT_NE(r.output.find(f), std::string::npos) << f << "\n" << r.output;

    // A normal run stops at the engine's broken files before any scene.
    auto play = qftest::runGame("--headless --frames 1 --prefs " + (dir / "p.db").string(),
                                "QUIVERFELL_CONTENT=" + content.string());
    EXPECT_EQ(play.code, 2) << play.output;
    EXPECT_NE(play.output.find("sprites/archer/draw_hand.svg"), std::string::npos) << play.output;
}
