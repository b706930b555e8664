// The draw-only hit feedback (platform/Feedback.h): short-lived effects kept here, drawn by the render
// system over the world (flashes, puffs, sparkles, numbers) and over the UI (coins on their way to the
// counter), timed in real seconds so that a pause or slow motion does not freeze them.
#pragma once
#include <vector>

#include "engine/core/EngineSystem.h"
#include "platform/Feedback.h"
#include "platform/Handle.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace qf {

class RenderSystem;

class HitEffects : public EngineSystem, public Feedback {
public:
    HitEffects(EngineCore& engine, RenderSystem& render);

    void beginFrame(EngineCore& e) override;
    void sceneUnloading(EngineCore& e) override;

    void flash(const Object& body) override;
    void damageNumber(Vec2 world, float amount, bool heavy) override;
    void shake(float strength) override;
    void puff(Vec2 world) override;
    void coins(Vec2 world, int count, const Object* counter) override;
    void sparkle(Vec2 world) override;
    void status(const Object& body, StatusMark mark, double seconds) override;
    void clearStatus(const Object& body, StatusMark mark) override;

    // How long each lasts (seconds).
    static constexpr double kFlash = 0.14, kNumber = 0.9, kShake = 0.35, kPuff = 0.5, kCoin = 0.75,
                            kSparkle = 0.7;
    static constexpr float kShakeReach = 14;  // target pixels, at strength 1
    size_t live() const { return flashes_.size() + numbers_.size() + puffs_.size() + coins_.size(); }
    size_t marks() const { return marks_.size(); }
    bool showing(const Object& body, StatusMark mark) const;

private:
    struct Flash {
        Ref<Object> body;
        double at;
    };
    struct Number {
        Vec2 world;
        int amount;
        bool heavy;
        double at;
    };
    struct Puff {
        Vec2 world;
        double at;
        bool sparkle;
        int seed;
    };
    struct Coin {
        Vec2 world;   // where it starts
        Vec2 target;  // layout pixels, origin bottom-left
        double at;
        int seed;
    };
    struct Mark {
        Ref<Object> body;
        StatusMark mark;
        double until;  // game clock
        float top;     // world units above the body's origin, measured once
    };
    double now() const;
    void drawMarks(SDL_Renderer* r, const Affine& toTarget, float ppu);
    bool on(const char* pref) const;
    void drawWorld(SDL_Renderer* r);
    void drawOverUi(SDL_Renderer* r);
    // `rasterSize` (when set) rasterises the image at that size and scales it to `size` as it draws.
    void sprite(SDL_Renderer* r, const char* name, Vec2 target, float size, float degrees, float alpha,
                bool additive = false, float rasterSize = 0);

    EngineCore& engine_;
    RenderSystem& render_;
    std::vector<Flash> flashes_;
    std::vector<Number> numbers_;
    std::vector<Puff> puffs_;
    std::vector<Coin> coins_;
    std::vector<Mark> marks_;
    double shakeAt_ = -1;
    float shakeStrength_ = 0;
    int seed_ = 0;
};

}  // namespace qf
