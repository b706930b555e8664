// The fuzz targets run as a deterministic mutation loop: every shipped content file (and every input
// file of the tests) is the seed corpus, mutations come from a fixed seed, and the number of inputs is
// bounded (QF_FUZZ_INPUTS raises it). The cases in tests/data/fuzz are findings kept as regressions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "fuzz/FuzzTargets.h"
#include "support/TestUtil.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> filesUnder(const fs::path& dir, const std::string& ext) {
    std::vector<std::string> out;
    for (auto& f : fs::recursive_directory_iterator(dir))
        if (f.is_regular_file() && f.path().extension() == ext) out.push_back(qftest::readFile(f.path()));
    std::sort(out.begin(), out.end());
    return out;
}

size_t inputsWanted() {
    if (const char* n = std::getenv("QF_FUZZ_INPUTS")) return size_t(std::max(1L, std::atol(n)));
    return 1500;
}

// One mutation of the kinds that broke readers before: flipped bytes, cuts, extreme numbers, deep nests.
std::string mutate(const std::string& seed, std::mt19937& rng) {
    std::string s = seed;
    auto pick = [&](size_t n) { return n == 0 ? 0 : size_t(rng() % n); };
    int steps = 1 + int(rng() % 4);
    static const char* numbers[] = {
        "1e400",      "-1e400", "1e39", "-3.5e38", "2147483648",          "-2147483649",
        "4294967296", "1e-400", "0.5",  "-0",      "18446744073709551616"};
    for (int k = 0; k < steps; ++k) {
        switch (rng() % 7) {
            case 0:
                if (!s.empty()) s[pick(s.size())] ^= char(1 << (rng() % 8));
                break;
            case 1:
                s.resize(pick(s.size() + 1));
                break;
            case 2: {  // a number becomes an extreme one
                size_t at = s.find_first_of("0123456789", pick(s.size()));
                if (at == std::string::npos) break;
                size_t end = s.find_first_not_of("0123456789.eE+-", at);
                s.replace(at, (end == std::string::npos ? s.size() : end) - at,
                          numbers[rng() % std::size(numbers)]);
                break;
            }
            case 3: {  // nest a value deeply
                size_t at = pick(s.size());
                size_t depth = 1 + rng() % 400;
                s.insert(at, std::string(depth, '['));
                s.insert(std::min(s.size(), at + depth + pick(20)), std::string(depth, ']'));
                break;
            }
            case 4:
                s.insert(pick(s.size() + 1), 1, "{}[]\",:\\0"[rng() % 9]);
                break;
            case 5: {  // a string becomes a path outside
                size_t at = s.find('"', pick(s.size()));
                if (at != std::string::npos) s.insert(at + 1, rng() % 2 ? "../" : "/");
                break;
            }
            default: {  // a copy of a piece elsewhere
                size_t from = pick(s.size()), len = pick(std::min<size_t>(64, s.size() - from + 1));
                s.insert(pick(s.size() + 1), s.substr(from, len));
                break;
            }
        }
    }
    return s;
}

template <class Target>
size_t run(const std::vector<std::string>& seeds, const std::vector<std::string>& regressions,
           Target target) {
    for (auto& r : regressions) target(r);
    std::mt19937 rng(20261224);
    size_t n = inputsWanted();
    for (size_t i = 0; i < n; ++i) target(mutate(seeds[i % seeds.size()], rng));
    return n + regressions.size();
}

}  // namespace

TEST(Fuzz, ContentLoader) {
    auto seeds = filesUnder(QF_CONTENT_DIR, ".json");
    ASSERT_FALSE(seeds.empty());
    std::string work = qftest::freshDir("fuzz_content").string();
    size_t n =
        run(seeds, filesUnder(fs::path("tests/data/fuzz/content"), ".json"), [&](const std::string& in) {
            qffuzz::fuzzContent(reinterpret_cast<const uint8_t*>(in.data()), in.size(), work);
        });
    std::printf("fuzz content loader: %zu inputs from %zu seeds, 0 crashes\n", n, seeds.size());
}

TEST(Fuzz, InputFileReader) {
    auto seeds = filesUnder(fs::path("tests/data"), ".jsonl");
    ASSERT_FALSE(seeds.empty());
    size_t n = run(seeds, filesUnder(fs::path("tests/data/fuzz/input"), ".jsonl"), [](const std::string& in) {
        qffuzz::fuzzInputFile(reinterpret_cast<const uint8_t*>(in.data()), in.size());
    });
    std::printf("fuzz input reader: %zu inputs from %zu seeds, 0 crashes\n", n, seeds.size());
}
