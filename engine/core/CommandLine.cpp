/*
 * Turns the argument list into an Options value, or into one error message for the first argument
 * that is wrong. parseCommandLine walks the arguments once, lets a small helper fetch the value of
 * each option that needs one, and has the number parsers check the text strictly before anything
 * is stored. Results collect in a local Options that replaces the caller's only when every
 * argument has passed.
 */
#include "engine/core/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qf {

// The text is written by hand, apart from the parser, so an option added to parseCommandLine needs
// its line here too.
const char* usageText() {
    return R"(usage: quiverfell [options]
  --scene N            start at build index N (default 0, the main menu)
  --prefs PATH         the preference database to use
  --headless           no window, no audio device; every frame advances exactly 1/60 s of real time
  --frames N           quit after N frames
  --seed N             seed of the random generator
  --input FILE         play the input in FILE (one JSON object a line)
  --record FILE        write this run's input to FILE in the same format
  --screenshot FILE    write a PNG of the last frame (also headless)
  --dump FILE          on exit, write the state as JSON
  --ad-result R        headless advert outcome: finished (default), skipped, failed or unavailable
  --set-int KEY=N, --set-float KEY=X, --set-string KEY=TEXT
                       store a preference before the first scene starts (repeatable)
  --log FILE           write the log to FILE (default: quiverfell.log beside the save; the run before
                       is kept as FILE.1)
  --verbose            every log line on standard error (default: the engine's warnings and errors)
  --validate           load every scene of the build list with its templates, animations, sprites and
                       sounds without playing, print every content error and exit (2 if there is any)
  --fullscreen, --windowed
  --help, --version
Exit codes: 0 success; 2 bad usage or bad content; 1 any other failure.
)";
}

namespace {

// The whole text must be the number: "12x", " 12" and "+12" fail, as does an empty text or a value
// that does not fit in 64 bits.
bool toInt64(const std::string& s, int64_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// from_chars takes no minus sign for an unsigned type, so "-1" is refused rather than wrapped to a
// huge number.
bool toUint64(const std::string& s, uint64_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toFloat(const std::string& s, float& v) {
    // strtof reads nothing from an empty text and leaves end at its start, which is also its end,
    // so without this test "" would pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    // Text left over after the number is refused, and so are "inf", "nan" and numbers too large
    // for a float, such as 1e99.
    return end == s.c_str() + s.size() && std::isfinite(v);
}

}  // namespace

// An option given twice keeps its last value, while the --set-* options pile up in order. --help
// and --version only set a flag, so a bad argument after them still fails.
bool parseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error) {
    Options o;
    auto fail = [&](const std::string& msg) {
        error = msg + " (see quiverfell --help)";
        return false;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string inlineValue;
        bool hasInline = false;
        if (a.rfind("--", 0) == 0) {
            size_t eq = a.find('=');
            // --set-int KEY=N keeps its own "=", so only split flags that are not --set-*.
            if (eq != std::string::npos && a.rfind("--set-", 0) != 0) {
                // Splits at the first "=": "--log=a=b" becomes the option --log with the value
                // "a=b".
                inlineValue = a.substr(eq + 1);
                a = a.substr(0, eq);
                hasInline = true;
            }
        }
        // Takes the text after "=" if there was one, else the next argument, moving i past it so
        // that the loop does not read it as an option. That argument is taken as it stands: in
        // "--seed -1" the value is "-1", which the number check then refuses.
        auto value = [&](std::string& v) -> bool {
            if (hasInline) {
                v = inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--verbose")
            o.verbose = true;
        else if (a == "--validate")
            o.validate = true;
        else if (a == "--fullscreen")
            o.fullscreen = true;
        else if (a == "--windowed")
            o.fullscreen = false;
        else if (a == "--scene") {
            int64_t n;
            // The upper limit also keeps the cast to int below within range.
            if (!value(v) || !toInt64(v, n) || n < 0 || n > 1000000)
                return fail("--scene needs a build index (a whole number from 0), got \"" + v + "\"");
            o.scene = int(n);
        } else if (a == "--frames") {
            int64_t n;
            // 0 is refused because a frame count of 0 in Options means to run until quit.
            if (!value(v) || !toInt64(v, n) || n < 1)
                return fail("--frames needs a number of frames from 1, got \"" + v + "\"");
            o.frames = n;
        } else if (a == "--seed") {
            uint64_t n;
            if (!value(v) || !toUint64(v, n))
                return fail("--seed needs a whole number from 0, got \"" + v + "\"");
            o.seed = n;
        } else if (a == "--prefs" || a == "--input" || a == "--record" || a == "--screenshot" ||
                   a == "--dump" || a == "--log") {
            // An empty path, as in "--log=", counts as missing.
            if (!value(v) || v.empty()) return fail(a + " needs a file path");
            // The last branch takes whatever is left, so a path option added to the condition
            // above needs its own branch here, or its value lands in dump.
            if (a == "--prefs")
                o.prefs = v;
            else if (a == "--input")
                o.input = v;
            else if (a == "--record")
                o.record = v;
            else if (a == "--screenshot")
                o.screenshot = v;
            else if (a == "--log")
                o.log = v;
            else
                o.dump = v;
        } else if (a == "--ad-result") {
            if (!value(v) || (v != "finished" && v != "skipped" && v != "failed" && v != "unavailable"))
                return fail("--ad-result must be finished, skipped, failed or unavailable, got \"" + v +
                            "\"");
            o.adResult = v;
        } else if (a == "--set-int" || a == "--set-float" || a == "--set-string") {
            if (!value(v)) return fail(a + " needs KEY=VALUE");
            size_t eq = v.find('=');
            // The first "=" ends the key, so "NAME=a=b" stores "a=b" under NAME. The key may not
            // be empty, but a string's value may.
            if (eq == std::string::npos || eq == 0) return fail(a + " needs KEY=VALUE, got \"" + v + "\"");
            PrefSetting s;
            s.key = v.substr(0, eq);
            s.text = v.substr(eq + 1);
            if (a == "--set-int") {
                int64_t n;
                // The value is parsed as 64 bits and then held to the range of int, so 2147483648
                // gets the error message and not a wrapped value.
                if (!toInt64(s.text, n) || n < INT32_MIN || n > INT32_MAX)
                    return fail("--set-int " + s.key + " needs a whole number, got \"" + s.text + "\"");
                s.type = PrefSetting::Type::Int;
                s.i = int(n);
            } else if (a == "--set-float") {
                if (!toFloat(s.text, s.f))
                    return fail("--set-float " + s.key + " needs a number, got \"" + s.text + "\"");
                s.type = PrefSetting::Type::Float;
            } else {
                s.type = PrefSetting::Type::String;
            }
            o.settings.push_back(std::move(s));
        } else {
            // Names the argument as given, with any "=value" that was split off above.
            return fail("unknown option \"" + args[i] + "\"");
        }
    }
    out = std::move(o);
    return true;
}

}  // namespace qf
