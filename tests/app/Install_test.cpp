/*
 * Installs the built game into a temporary prefix, checks the files that arrive there, and runs
 * the game from that place twice. The first run must succeed with the content as installed; then
 * the build list is broken, and the second run must fail on it, which it would not do if it read
 * content from elsewhere.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/TestUtil.h"

namespace fs = std::filesystem;

// `cmake --install` into a temporary prefix gives a game that starts from there, with its content, and the
// desktop files where desktops look for them.
TEST(Install, TheInstalledGameStartsAndReadsItsOwnContent) {
    fs::path prefix = qftest::freshDir("install");
    auto inst = qftest::runCommand(std::string("\"") + QF_CMAKE_COMMAND + "\" --install \"" + QF_BUILD_DIR +
                                   "\" --prefix \"" + prefix.string() + "\" 2>&1");
    ASSERT_EQ(inst.code, 0) << inst.output;

    for (const char* f :
         {"bin/quiverfell", "share/quiverfell/content/scenes/build.json",
          "share/applications/org.quiverfell.Quiverfell.desktop",
          "share/icons/hicolor/48x48/apps/org.quiverfell.Quiverfell.png",
          "share/icons/hicolor/256x256/apps/org.quiverfell.Quiverfell.png",
          "share/icons/hicolor/scalable/apps/org.quiverfell.Quiverfell.svg",
          "share/metainfo/org.quiverfell.Quiverfell.metainfo.xml", "share/man/man6/quiverfell.6"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    std::string png =
        qftest::readFile(prefix / "share/icons/hicolor/48x48/apps/org.quiverfell.Quiverfell.png");
    // A PNG file starts with the byte 0x89, then the letters "PNG".
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // CMake templates write variables as @NAME@, so an "@" left here is one that was not filled
    // in.
    EXPECT_EQ(qftest::readFile(prefix / "share/metainfo/org.quiverfell.Quiverfell.metainfo.xml").find("@"),
              std::string::npos);

    // Starting in / rules out content found relative to the working directory. Only double quotes
    // are used inside, because the whole string is wrapped in single quotes for sh -c.
    std::string game = "cd / && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \"" +
                       (prefix / "bin/quiverfell").string() + "\" --headless --frames 30 --prefs \"" +
                       (prefix / "p.db").string() + "\" --dump \"" + (prefix / "d.json").string() + "\" 2>&1";
    auto run = qftest::runCommand("env -u QUIVERFELL_CONTENT sh -c '" + game + "'");
    ASSERT_EQ(run.code, 0) << run.output;
    auto dump = nlohmann::json::parse(qftest::readFile(prefix / "d.json"));
    EXPECT_EQ(dump["scene"], 0);
    EXPECT_EQ(dump["frame"], 30);

    // A broken build list in the installed content stops the installed game: that is the content it reads.
    qftest::writeFile(prefix / "share/quiverfell/content/scenes/build.json", "{");
    auto broken = qftest::runCommand("env -u QUIVERFELL_CONTENT sh -c '" + game + "'");
    EXPECT_EQ(broken.code, 2) << broken.output;
    EXPECT_NE(broken.output.find("scenes/build.json"), std::string::npos) << broken.output;
    fs::remove_all(prefix);
}
