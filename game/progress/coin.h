// The process-wide coin balance: loaded from the store once, on first use, then written through on every
// change. Memory is the master copy from then on.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

namespace qf {
class Prefs;
}

namespace game {

class coin {
public:
    // The single balance, created on first access by reading "coins" (default 0) from `prefs`. Every call
    // names the store that later changes write to (always the engine's store: engine().prefs()).
    static coin& Instance(qf::Prefs& prefs);

    // No lower bound on removeCoin: callers test the balance first.
    void addCoins(int co);
    void removeCoin(int co);
    int getcoin() const { return coins; }

    // For tests only: forgets the instance, so that the next Instance loads the balance from its store.
    static void resetForTests();

    coin(const coin&) = delete;
    coin& operator=(const coin&) = delete;

private:
    explicit coin(qf::Prefs& prefs);
    void save();

    static inline std::mutex padlock;
    static inline std::atomic<coin*> instance{nullptr};
    static inline std::unique_ptr<coin> owned;  // frees the instance at exit
    static inline int coins = 0;
    std::atomic<qf::Prefs*> store{nullptr};
};

}  // namespace game
