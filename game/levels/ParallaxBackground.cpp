/*
 * Shifts a background layer by a share of the camera's movement in each late update. start() takes
 * the camera's position and the sprite's size in world units; lateUpdate() applies the movement
 * since the last reading, and on the axes asked for brings the layer back near the camera once
 * they are a full sprite size apart.
 */
#include "game/levels/ParallaxBackground.h"

#include <cmath>

#include "platform/Camera.h"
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
    // Without this first reading the first tick would take the camera's whole position for
    // movement.
    if (cameraTransform) lastCameraPosition = cameraTransform->position();
    if (auto* sprite = getComponent<qf::SpriteRenderer>()) {
        qf::Vec2 px = sprite->spriteTextureSize();
        float ppu = sprite->pixelsPerUnit();
        // Pixels become world units: 1024 pixels at 100 per unit make 10.24.
        textureUnitSizeX = px.x / ppu;
        textureUnitSizeY = px.y / ppu;
    }
}

void ParallaxBackground::lateUpdate() {
    if (!cameraTransform) return;
    qf::Vec3 cam = cameraTransform->position();
    qf::Vec3 d = cam - lastCameraPosition;
    // At a share of 0.5, a camera step of 2 moves the layer by 1.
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
