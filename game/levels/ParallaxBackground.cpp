#include "game/levels/ParallaxBackground.h"

#include "platform/Registry.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/DrawPose.h"
#include "platform/Engine.h"
#include "platform/Render.h"

namespace game {

QF_REGISTER(ParallaxBackground)

void ParallaxBackground::reflect(qf::TypeBuilder<ParallaxBackground>& t) {
    QF_FIELDS(t, parallaxEffectMultiplier, infiniteHorizontal, infiniteVertical, cameraTransform,
              lastCameraPosition, textureUnitSizeX, textureUnitSizeY);
}

void ParallaxBackground::start() {
    if (engine().hasCamera()) cameraTransform = &engine().camera().object();
    if (cameraTransform) lastCameraPosition = qf::drawnPosition(*cameraTransform);
    if (auto* sprite = getComponent<qf::SpriteRenderer>()) {
        qf::Vec2 px = sprite->spriteTextureSize();
        float ppu = sprite->pixelsPerUnit();
        textureUnitSizeX = px.x / ppu;
        textureUnitSizeY = px.y / ppu;
    }
}

void ParallaxBackground::lateUpdate() {
    if (!cameraTransform) return;
    // The camera as it is drawn this frame (a following camera looks at its target's drawn pose), so the
    // layer keeps its place on the screen between physics steps.
    qf::Vec3 cam = qf::drawnPosition(*cameraTransform);
    qf::Vec3 d = cam - lastCameraPosition;
    setPosition(position() + qf::Vec3{d.x * parallaxEffectMultiplier.x, d.y * parallaxEffectMultiplier.y, 0});
    lastCameraPosition = cam;
    // A texture of no size would wrap on every tick; such a layer does not tile.
    if (infiniteHorizontal && textureUnitSizeX > 0 && std::fabs(cam.x - position().x) >= textureUnitSizeX) {
        float r = std::fmod(cam.x - position().x, textureUnitSizeX);
        setPosition({cam.x + r, position().y, 0});
    }
    if (infiniteVertical && textureUnitSizeY > 0 && std::fabs(cam.y - position().y) >= textureUnitSizeY) {
        float r = std::fmod(cam.y - position().y, textureUnitSizeY);
        setPosition({position().x, cam.y + r, 0});
    }
}

}  // namespace game
