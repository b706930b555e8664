/*
 * Draws the outline of the physics fixtures over the frame, for checking colliders by eye. The
 * constructor hooks into the renderer and the event pump; from then on the overlay callback calls
 * draw() while the flag is on, and F3 flips the flag. draw() walks the bodies and their fixtures
 * and takes each point from the body's frame to the world and on to the render target. It reads
 * the bodies' stepped poses, so an outline may run slightly ahead of a sprite drawn between two
 * steps.
 */
#include "engine/physics/DebugDraw.h"

#include <cmath>
#include <vector>

#include "engine/core/EngineCore.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/sdl/CameraView.h"
#include "engine/sdl/EventPump.h"
#include "engine/sdl/Renderer.h"

namespace qf {

DebugDraw::DebugDraw(EngineCore& engine) : engine_(engine) {
    // Both callbacks hold `this` and are not taken back here, so this object must live as long as
    // either can be called.
    if (auto* r = engine.system<RenderSystem>())
        r->addOverlay([this](SDL_Renderer* sdl) {
            if (visible_) draw(sdl);
        });
    if (auto* pump = engine.system<EventPump>())
        pump->addListener([this](EngineCore&, const SDL_Event& ev) {
            // Key repeats are ignored, or holding F3 would make the outlines flicker.
            if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_F3 && !ev.key.repeat)
                visible_ = !visible_;
        });
}

void DebugDraw::draw(SDL_Renderer* r) {
    PhysicsSystem* physics = physicsOf(engine_);
    if (!physics) return;
    Affine toTarget = CameraView::of(engine_).worldToTarget();
    auto at = [&toTarget](const b2Body* b, b2Vec2 local) {
        b2Vec2 w = b2Mul(b->GetTransform(), local);
        Vec3 p = toTarget.apply(Vec3{w.x, w.y, 0});
        return SDL_FPoint{p.x, p.y};
    };
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    std::vector<SDL_FPoint> line;
    for (const b2Body* b = physics->world().GetBodyList(); b; b = b->GetNext()) {
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            // Asked before the body type, so a trigger is yellow on any kind of body.
            if (f->IsSensor())
                SDL_SetRenderDrawColor(r, 250, 220, 40, 255);
            else if (b->GetType() == b2_dynamicBody)
                SDL_SetRenderDrawColor(r, 60, 230, 90, 255);
            else if (b->GetType() == b2_kinematicBody)
                SDL_SetRenderDrawColor(r, 80, 150, 255, 255);
            else
                SDL_SetRenderDrawColor(r, 200, 200, 200, 255);
            line.clear();
            const b2Shape* s = f->GetShape();
            switch (s->GetType()) {
                case b2Shape::e_polygon: {
                    auto* p = static_cast<const b2PolygonShape*>(s);
                    // Runs one past the end and wraps to close the outline: four corners give 0,
                    // 1, 2, 3, 0.
                    for (int i = 0; i <= p->m_count; ++i)
                        line.push_back(at(b, p->m_vertices[i % p->m_count]));
                    break;
                }
                case b2Shape::e_circle: {
                    auto* c = static_cast<const b2CircleShape*>(s);
                    // 25 points 15 degrees apart; the last falls on the first and closes the
                    // circle.
                    for (int i = 0; i <= 24; ++i) {
                        float a = float(i) / 24 * 6.2831853f;
                        line.push_back(at(b, c->m_p + c->m_radius * b2Vec2(std::cos(a), std::sin(a))));
                    }
                    line.push_back(at(b, c->m_p));  // a spoke shows the turn
                    break;
                }
                case b2Shape::e_edge: {
                    auto* e = static_cast<const b2EdgeShape*>(s);
                    line.push_back(at(b, e->m_vertex1));
                    line.push_back(at(b, e->m_vertex2));
                    break;
                }
                // Other shape types leave the line empty, and the size check below skips them.
                default:
                    break;
            }
            if (line.size() < 2) continue;
            // Two pixels wide, so that the outline shows over the sprites.
            SDL_RenderDrawLinesF(r, line.data(), int(line.size()));
            // The points may be shifted in place, since the list is refilled for the next fixture.
            for (SDL_FPoint& p : line) p.y += 1;
            SDL_RenderDrawLinesF(r, line.data(), int(line.size()));
        }
    }
}

}  // namespace qf
