// The process-wide score: lives as long as the running game and is never stored.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>

namespace game {

class score {
public:
    // The single score, created with 0 on first access.
    static score& Instance();

    void addScore(int co) { scor += co; }
    void removeScore(int co) { scor -= co; }
    void setScore(int co) { scor = co; }
    int getScore() const { return scor; }

    // For tests only: forgets the instance; the next Instance starts again at 0.
    static void resetForTests();

    score(const score&) = delete;
    score& operator=(const score&) = delete;

private:
    score() { scor = 0; }

    static inline std::mutex padlock;
    static inline std::atomic<score*> instance{nullptr};
    static inline std::unique_ptr<score> owned;  // frees the instance at exit
    static inline int scor = 0;
};

}  // namespace game
