// A Box2D world as text: the engine's benchmark writes the bodies of a running scene, the bare one builds a
// raw world with the same bodies. One body a line, its fixtures after it.
#pragma once
#include <box2d/box2d.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qfbench {

// Walks the body list, which Box2D keeps newest first, and puts each body's fixtures straight
// after its line; readWorld gives a fixture to the last body line it met, so that order must hold.
// MotionWriter numbers the bodies by the same walk, so a different order here would send a
// recorded log's changes to the wrong bodies.
inline void writeWorld(const b2World& w, std::ostream& out) {
    // Nine significant digits bring a float back from text with exactly the same value; the
    // stream's default of six would move bodies slightly.
    out.precision(9);
    b2Vec2 g = w.GetGravity();
    out << "world " << g.x << ' ' << g.y << ' ' << w.GetAllowSleeping() << ' ' << w.GetContinuousPhysics()
        << '\n';
    for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
        b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
        b2MassData m;
        b->GetMassData(&m);
        // The fields go out in the order readWorld takes them in, so both sides must change
        // together. Awake and enabled are left out: a body read back starts with both set, and
        // MotionWriter's first images assume just that, so a sleeping body reaches the bare side
        // as a change in the log.
        out << "body " << int(b->GetType()) << ' ' << p.x << ' ' << p.y << ' ' << b->GetAngle() << ' ' << v.x
            << ' ' << v.y << ' ' << b->GetAngularVelocity() << ' ' << b->GetGravityScale() << ' '
            << b->IsFixedRotation() << ' ' << b->IsBullet() << ' ' << b->GetLinearDamping() << ' '
            << b->GetAngularDamping() << ' ' << m.mass << ' ' << m.center.x << ' ' << m.center.y << ' ' << m.I
            << '\n';
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            const b2Filter& fl = f->GetFilterData();
            out << "fixture " << f->GetDensity() << ' ' << f->GetFriction() << ' ' << f->GetRestitution()
                << ' ' << f->IsSensor() << ' ' << fl.categoryBits << ' ' << fl.maskBits << ' '
                << fl.groupIndex << ' ';
            const b2Shape* s = f->GetShape();
            switch (s->GetType()) {
                case b2Shape::e_circle: {
                    auto* c = static_cast<const b2CircleShape*>(s);
                    out << "circle " << c->m_radius << ' ' << c->m_p.x << ' ' << c->m_p.y;
                    break;
                }
                case b2Shape::e_polygon: {
                    auto* c = static_cast<const b2PolygonShape*>(s);
                    out << "polygon " << c->m_count;
                    for (int i = 0; i < c->m_count; ++i)
                        out << ' ' << c->m_vertices[i].x << ' ' << c->m_vertices[i].y;
                    break;
                }
                case b2Shape::e_edge: {
                    auto* c = static_cast<const b2EdgeShape*>(s);
                    out << "edge " << c->m_vertex1.x << ' ' << c->m_vertex1.y << ' ' << c->m_vertex2.x << ' '
                        << c->m_vertex2.y;
                    break;
                }
                case b2Shape::e_chain: {
                    auto* c = static_cast<const b2ChainShape*>(s);
                    out << "chain " << c->m_count;
                    for (int i = 0; i < c->m_count; ++i)
                        out << ' ' << c->m_vertices[i].x << ' ' << c->m_vertices[i].y;
                    break;
                }
                default:
                    // Keeps the line whole; readWorld knows no shape of this name and makes no
                    // fixture from it.
                    out << "none";
            }
            out << '\n';
        }
    }
}

inline void writeWorld(const b2World& w, const std::string& path) {
    std::ofstream out(path);
    writeWorld(w, out);
}

// Builds the bodies of a world file into `w`, in the file's order into `made` when given; returns the number
// of bodies, -1 when the file is unreadable.
inline int readWorld(b2World& w, const std::string& path, std::vector<b2Body*>* made = nullptr) {
    std::ifstream in(path);
    if (!in) return -1;
    std::string line;
    b2Body* body = nullptr;
    b2MassData mass{};
    bool hasMass = false;
    int count = 0;
    // Mass can only be set once a body has all its fixtures, because CreateFixture works the mass
    // out again from the densities. The inertia in the file is about the body's origin, as
    // GetMassData gives it and SetMassData takes it: with mass 2, centre (3, 0) and 5 about the
    // centre, the file holds 5 + 2 * 9 = 23, and SetMassData takes the 18 off again.
    auto finish = [&] {
        if (body && hasMass && body->GetType() == b2_dynamicBody) body->SetMassData(&mass);
    };
    while (std::getline(in, line)) {
        std::istringstream ss(line);
        std::string kind;
        ss >> kind;
        if (kind == "world") {
            float gx, gy;
            int sleep, ccd;
            ss >> gx >> gy >> sleep >> ccd;
            w.SetGravity({gx, gy});
            w.SetAllowSleeping(sleep != 0);
            w.SetContinuousPhysics(ccd != 0);
        } else if (kind == "body") {
            // Closes the previous body before the line below reads this body's numbers into the
            // shared mass.
            finish();
            b2BodyDef d;
            int type, fixedRot, bullet;
            ss >> type >> d.position.x >> d.position.y >> d.angle >> d.linearVelocity.x >>
                d.linearVelocity.y >> d.angularVelocity >> d.gravityScale >> fixedRot >> bullet >>
                d.linearDamping >> d.angularDamping >> mass.mass >> mass.center.x >> mass.center.y >> mass.I;
            d.type = b2BodyType(type);
            d.fixedRotation = fixedRot != 0;
            d.bullet = bullet != 0;
            body = w.CreateBody(&d);
            // A body's index here is its line's place among the body lines, which is the id
            // MotionPlayer looks it up by.
            if (made) made->push_back(body);
            hasMass = true;
            ++count;
        } else if (kind == "fixture" && body) {
            b2FixtureDef fd;
            int sensor;
            ss >> fd.density >> fd.friction >> fd.restitution >> sensor >> fd.filter.categoryBits >>
                fd.filter.maskBits >> fd.filter.groupIndex;
            fd.isSensor = sensor != 0;
            std::string shape;
            ss >> shape;
            // All four holders outlive the CreateFixture call below, which copies the shape it is
            // given, so they may go at the end of this line's turn.
            b2CircleShape circle;
            b2PolygonShape polygon;
            b2EdgeShape edge;
            b2ChainShape chain;
            if (shape == "circle") {
                ss >> circle.m_radius >> circle.m_p.x >> circle.m_p.y;
                fd.shape = &circle;
            } else if (shape == "polygon") {
                int n;
                ss >> n;
                b2Vec2 v[b2_maxPolygonVertices];
                // Points beyond Box2D's limit are left unread; each line has its own stream, so
                // they can't spill into the next one.
                for (int i = 0; i < n && i < b2_maxPolygonVertices; ++i) ss >> v[i].x >> v[i].y;
                polygon.Set(v, std::min(n, int(b2_maxPolygonVertices)));
                fd.shape = &polygon;
            } else if (shape == "edge") {
                b2Vec2 a, b;
                ss >> a.x >> a.y >> b.x >> b.y;
                edge.SetTwoSided(a, b);
                fd.shape = &edge;
            } else if (shape == "chain") {
                int n;
                ss >> n;
                // A negative count becomes an empty list instead of a huge size.
                std::vector<b2Vec2> v(size_t(std::max(n, 0)));
                for (auto& p : v) ss >> p.x >> p.y;
                if (n >= 2) {
                    // The file doesn't hold the chain's neighbouring ghost vertices, so its own
                    // end points stand in for them, as MotionPlayer does too.
                    chain.CreateChain(v.data(), n, v.front(), v.back());
                    fd.shape = &chain;
                }
            }
            // No shape is set for an unknown name or a chain of fewer than two points, and such a
            // fixture is passed over.
            if (fd.shape) body->CreateFixture(&fd);
        }
    }
    // The last body has no body line after it to set its mass.
    finish();
    return count;
}

}  // namespace qfbench
