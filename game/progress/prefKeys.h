// Every key the game saves, with the default that play code passes when it reads it. A fresh install
// reads exactly these. Keys that several readers read with different defaults ("level") have no single
// default here; the shop reads the skill keys with each offer's own default, which must equal these.
#pragma once
#include <string>

namespace game::prefKeys {

struct IntKey {
    const char* key;
    int fallback;
};
struct FloatKey {
    const char* key;
    float fallback;
};

inline constexpr IntKey coins{"coins", 0};
inline constexpr IntKey gem{"gem", 10};
inline constexpr IntKey Totalstars{"Totalstars", 0};
inline constexpr IntKey loadlevel{"loadlevel", 1};
inline constexpr IntKey life{"life", 3};
inline constexpr IntKey bowskin{"bowskin", 0};
inline constexpr IntKey shild001{"shild001", 2};
inline constexpr IntKey shildtime{"shildtime", 2};
inline constexpr IntKey shildcooldown{"shildcooldown", 20};
inline constexpr IntKey slowdown{"slowdown", 2};
inline constexpr IntKey slowdowntime{"slowdowntime", 5};
inline constexpr IntKey slowcooldown{"slowcooldown", 10};
inline constexpr FloatKey sound{"sound", 1};
inline constexpr FloatKey music{"music", 1};
// Our own addition: the best score of a target practice round (0 before the first round ends).
inline constexpr IntKey targetbest{"targetbest", 0};

// "level": 1 for the campaign level select, 0 for the generated levels' display and for winning a level.
inline constexpr const char* level = "level";
inline constexpr int levelSelectFallback = 1;
inline constexpr int levelShowFallback = 0;

// The highest wave reached in endless mode 1 (the run) and 2 (the arena); 0 before the first run. The
// game's own keys, beside the progress keys above.
inline constexpr IntKey bestwave1{"bestwave1", 0};
inline constexpr IntKey bestwave2{"bestwave2", 0};

// Best star count won in campaign level `l`, 0 when never won.
inline std::string stars(int l) {
    return "stars" + std::to_string(l);
}
inline constexpr int starsFallback = 0;

// Arrow type in arrow slot `n` (1..3); slot n holds type n on a fresh install.
inline std::string aroowslot(int n) {
    return "aroowslot" + std::to_string(n);
}
inline int aroowslotFallback(int n) {
    return n;
}

// Special arrows of arrow type `i` left.
inline std::string arrow(int i) {
    return "arrow00" + std::to_string(i);
}
inline constexpr int arrowFallback = 2;

// Worn skin of a skin category (the category text is the key, "bowskin" among them), and its unlocked
// skins as "0,3,5".
inline constexpr int skinFallback = 0;
inline std::string skinUnlocked(const std::string& category) {
    return category + "str";
}
inline constexpr const char* skinUnlockedFallback = "0";

// A one-time shop item's key: owned exactly when it holds 1.
inline constexpr int itemFallback = 0;

}  // namespace game::prefKeys
