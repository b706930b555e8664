// What a running scene does to its Box2D world between steps, recorded so that a bare Box2D program can do
// the same: bodies made and unmade, bodies moved, turned, woken or given new speeds by game code, outlines
// re-placed on animated bones. Without it the bare world settles and sleeps while the engine's walkers walk
// and its archers loose arrows, and the two would not be stepping the same bodies.
//
// The engine's side watches each step (PhysicsSystem::watchSteps): just after a step it keeps an image of
// every body; just before the next it writes what differs from that image. The bare side builds the world
// file, then applies those changes before each of its own steps.
#pragma once
#include <box2d/box2d.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

namespace qfbench {

struct FixtureImage {
    float density = 0, friction = 0, restitution = 0;
    uint8_t sensor = 0;
    uint16_t category = 0, mask = 0;
    int16_t group = 0;
    uint8_t shape = 0;  // b2Shape::Type
    float radius = 0;
    std::vector<b2Vec2> points;  // polygon vertices, circle centre, edge ends or chain points

    bool operator==(const FixtureImage&) const = default;
};

struct BodyImage {
    uint8_t type = 0, awake = 1, enabled = 1, bullet = 0, fixedRotation = 0;
    float x = 0, y = 0, angle = 0, vx = 0, vy = 0, w = 0;
    float gravityScale = 1, linearDamping = 0, angularDamping = 0;
    float mass = 0, cx = 0, cy = 0, inertia = 0;
    std::vector<FixtureImage> fixtures;

    bool sameProps(const BodyImage& o) const {
        return type == o.type && bullet == o.bullet && fixedRotation == o.fixedRotation &&
               gravityScale == o.gravityScale && linearDamping == o.linearDamping &&
               angularDamping == o.angularDamping && mass == o.mass && cx == o.cx && cy == o.cy &&
               inertia == o.inertia;
    }
};

inline FixtureImage imageOf(const b2Fixture& f) {
    FixtureImage i;
    i.density = f.GetDensity();
    i.friction = f.GetFriction();
    i.restitution = f.GetRestitution();
    i.sensor = f.IsSensor();
    const b2Filter& fl = f.GetFilterData();
    i.category = fl.categoryBits;
    i.mask = fl.maskBits;
    i.group = fl.groupIndex;
    const b2Shape* s = f.GetShape();
    i.shape = uint8_t(s->GetType());
    i.radius = s->m_radius;
    switch (s->GetType()) {
        case b2Shape::e_circle:
            i.points = {static_cast<const b2CircleShape*>(s)->m_p};
            break;
        case b2Shape::e_polygon: {
            auto* p = static_cast<const b2PolygonShape*>(s);
            i.points.assign(p->m_vertices, p->m_vertices + p->m_count);
            break;
        }
        case b2Shape::e_edge: {
            auto* e = static_cast<const b2EdgeShape*>(s);
            i.points = {e->m_vertex1, e->m_vertex2};
            break;
        }
        case b2Shape::e_chain: {
            auto* c = static_cast<const b2ChainShape*>(s);
            i.points.assign(c->m_vertices, c->m_vertices + c->m_count);
            break;
        }
        default:
            break;
    }
    return i;
}

inline BodyImage imageOf(const b2Body& b) {
    BodyImage i;
    i.type = uint8_t(b.GetType());
    i.awake = b.IsAwake();
    i.enabled = b.IsEnabled();
    i.bullet = b.IsBullet();
    i.fixedRotation = b.IsFixedRotation();
    i.x = b.GetPosition().x;
    i.y = b.GetPosition().y;
    i.angle = b.GetAngle();
    i.vx = b.GetLinearVelocity().x;
    i.vy = b.GetLinearVelocity().y;
    i.w = b.GetAngularVelocity();
    i.gravityScale = b.GetGravityScale();
    i.linearDamping = b.GetLinearDamping();
    i.angularDamping = b.GetAngularDamping();
    b2MassData m;
    b.GetMassData(&m);
    i.mass = m.mass;
    i.cx = m.center.x;
    i.cy = m.center.y;
    i.inertia = m.I;
    // Box2D keeps the newest fixture first; the image lists them as they were made.
    for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext())
        i.fixtures.insert(i.fixtures.begin(), imageOf(*f));
    return i;
}

enum class Op : uint8_t { Create, Destroy, Move, Speed, Awake, Enabled, Props, Fixtures, Step, Frame };

// The log as a byte stream: an op, the body's id, then the op's values.
class MotionWriter {
public:
    // Bodies in the world now get ids in the order the world file lists them (writeWorld's order). The
    // bare world starts every body awake and enabled, so those are recorded as changes when they differ.
    explicit MotionWriter(const b2World& w) {
        for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
            ids_[b] = int32_t(last_.size());
            BodyImage i = imageOf(*b);
            i.awake = 1;
            i.enabled = 1;
            last_.push_back(std::move(i));
        }
    }

    void beforeStep(const b2World& w) {
        seen_.assign(last_.size(), 0);
        for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
            BodyImage now = imageOf(*b);
            auto it = ids_.find(b);
            if (it == ids_.end()) {
                int32_t id = int32_t(last_.size());
                ids_[b] = id;
                put(Op::Create, id);
                putBody(now);
                last_.push_back(std::move(now));
                seen_.push_back(1);
                continue;
            }
            int32_t id = it->second;
            seen_[size_t(id)] = 1;
            BodyImage& was = last_[size_t(id)];
            if (!now.sameProps(was)) put(Op::Props, id), putProps(now);
            if (now.fixtures != was.fixtures) put(Op::Fixtures, id), putFixtures(now.fixtures);
            if (now.x != was.x || now.y != was.y || now.angle != was.angle)
                put(Op::Move, id), putF(now.x), putF(now.y), putF(now.angle);
            if (now.vx != was.vx || now.vy != was.vy || now.w != was.w)
                put(Op::Speed, id), putF(now.vx), putF(now.vy), putF(now.w);
            if (now.enabled != was.enabled) put(Op::Enabled, id), putB(now.enabled);
            if (now.awake != was.awake) put(Op::Awake, id), putB(now.awake);
        }
        // Bodies not in the world any more were unmade.
        for (auto it = ids_.begin(); it != ids_.end();) {
            if (seen_[size_t(it->second)]) {
                ++it;
                continue;
            }
            put(Op::Destroy, it->second);
            it = ids_.erase(it);
        }
        put(Op::Step, -1);
    }

    void afterStep(const b2World& w) {
        for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext())
            if (auto it = ids_.find(b); it != ids_.end()) last_[size_t(it->second)] = imageOf(*b);
    }

    void endFrame() { put(Op::Frame, -1); }

    bool save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes_.data()), std::streamsize(bytes_.size()));
        return bool(out);
    }

    static void watch(void* self, const b2World& w, bool after) {
        auto* m = static_cast<MotionWriter*>(self);
        if (after)
            m->afterStep(w);
        else
            m->beforeStep(w);
    }

private:
    template <class T>
    void raw(const T& v) {
        auto* p = reinterpret_cast<const uint8_t*>(&v);
        bytes_.insert(bytes_.end(), p, p + sizeof(T));
    }
    void put(Op op, int32_t id) {
        raw(op);
        raw(id);
    }
    void putF(float v) { raw(v); }
    void putB(uint8_t v) { raw(v); }
    void putProps(const BodyImage& i) {
        for (uint8_t v : {i.type, i.bullet, i.fixedRotation}) putB(v);
        for (float v : {i.gravityScale, i.linearDamping, i.angularDamping, i.mass, i.cx, i.cy, i.inertia})
            putF(v);
    }
    void putFixtures(const std::vector<FixtureImage>& fs) {
        raw(uint32_t(fs.size()));
        for (const FixtureImage& f : fs) {
            for (float v : {f.density, f.friction, f.restitution, f.radius}) putF(v);
            for (uint8_t v : {f.sensor, f.shape}) putB(v);
            raw(f.category);
            raw(f.mask);
            raw(f.group);
            raw(uint32_t(f.points.size()));
            for (b2Vec2 p : f.points) putF(p.x), putF(p.y);
        }
    }
    void putBody(const BodyImage& i) {
        putProps(i);
        for (float v : {i.x, i.y, i.angle, i.vx, i.vy, i.w}) putF(v);
        putB(i.awake);
        putB(i.enabled);
        putFixtures(i.fixtures);
    }

    std::unordered_map<const b2Body*, int32_t> ids_;
    std::vector<BodyImage> last_;
    std::vector<uint8_t> seen_;
    std::vector<uint8_t> bytes_;
};

// The bare side: applies a recorded log to a raw world built from the same world file.
class MotionPlayer {
public:
    // `bodies` are the world file's bodies in file order (their ids).
    MotionPlayer(b2World& w, std::vector<b2Body*> bodies) : world_(w), bodies_(std::move(bodies)) {}

    bool load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    }
    bool done() const { return at_ >= bytes_.size(); }

    // Plays one recorded frame: its changes and steps, up to the frame's end. Once the log is spent, a
    // frame is `stepsWhenDone` plain steps. Never inlined: the benchmark counts its instructions by name,
    // also in a build optimised across files.
    __attribute__((noinline)) void frame(float dt, int stepsWhenDone) {
        if (done()) {
            for (int i = 0; i < stepsWhenDone; ++i) world_.Step(dt, 8, 3);
            return;
        }
        while (!done()) {
            Op op = get<Op>();
            int32_t id = get<int32_t>();
            if (op == Op::Frame) return;
            if (op == Op::Step) {
                world_.Step(dt, 8, 3);
                continue;
            }
            if (op == Op::Create) {
                create(id);
                continue;
            }
            b2Body* b = id >= 0 && size_t(id) < bodies_.size() ? bodies_[size_t(id)] : nullptr;
            switch (op) {
                case Op::Destroy:
                    if (b) world_.DestroyBody(b), bodies_[size_t(id)] = nullptr;
                    break;
                case Op::Move: {
                    float x = get<float>(), y = get<float>(), a = get<float>();
                    if (b) b->SetTransform({x, y}, a);
                    break;
                }
                case Op::Speed: {
                    float vx = get<float>(), vy = get<float>(), w = get<float>();
                    if (b) b->SetLinearVelocity({vx, vy}), b->SetAngularVelocity(w);
                    break;
                }
                case Op::Awake: {
                    uint8_t v = get<uint8_t>();
                    if (b) b->SetAwake(v != 0);
                    break;
                }
                case Op::Enabled: {
                    uint8_t v = get<uint8_t>();
                    if (b) b->SetEnabled(v != 0);
                    break;
                }
                case Op::Props: {
                    BodyImage i;
                    getProps(i);
                    if (b) applyProps(*b, i);
                    break;
                }
                case Op::Fixtures: {
                    std::vector<FixtureImage> fs = getFixtures();
                    if (b) placeFixtures(*b, fs);
                    break;
                }
                default:
                    break;
            }
        }
    }

private:
    template <class T>
    T get() {
        T v{};
        if (at_ + sizeof(T) <= bytes_.size()) std::memcpy(&v, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return v;
    }
    void getProps(BodyImage& i) {
        i.type = get<uint8_t>();
        i.bullet = get<uint8_t>();
        i.fixedRotation = get<uint8_t>();
        for (float* v :
             {&i.gravityScale, &i.linearDamping, &i.angularDamping, &i.mass, &i.cx, &i.cy, &i.inertia})
            *v = get<float>();
    }
    std::vector<FixtureImage> getFixtures() {
        std::vector<FixtureImage> fs(get<uint32_t>());
        for (FixtureImage& f : fs) {
            for (float* v : {&f.density, &f.friction, &f.restitution, &f.radius}) *v = get<float>();
            f.sensor = get<uint8_t>();
            f.shape = get<uint8_t>();
            f.category = get<uint16_t>();
            f.mask = get<uint16_t>();
            f.group = get<int16_t>();
            f.points.resize(get<uint32_t>());
            for (b2Vec2& p : f.points) p.x = get<float>(), p.y = get<float>();
        }
        return fs;
    }
    static void applyProps(b2Body& b, const BodyImage& i) {
        if (b.GetType() != b2BodyType(i.type)) b.SetType(b2BodyType(i.type));
        b.SetBullet(i.bullet != 0);
        b.SetFixedRotation(i.fixedRotation != 0);
        b.SetGravityScale(i.gravityScale);
        b.SetLinearDamping(i.linearDamping);
        b.SetAngularDamping(i.angularDamping);
        if (b.GetType() == b2_dynamicBody) {
            b2MassData m{i.mass, {i.cx, i.cy}, i.inertia};
            b.SetMassData(&m);
        }
    }
    // Writes a shape for `f` into whichever of the holders fits; null when it has none.
    struct Shapes {
        b2CircleShape circle;
        b2PolygonShape polygon;
        b2EdgeShape edge;
        b2ChainShape chain;
    };
    static const b2Shape* shapeOf(const FixtureImage& f, Shapes& s) {
        switch (b2Shape::Type(f.shape)) {
            case b2Shape::e_circle:
                if (f.points.empty()) return nullptr;
                s.circle.m_radius = f.radius;
                s.circle.m_p = f.points[0];
                return &s.circle;
            case b2Shape::e_polygon:
                // Copied as they are: the engine's polygons are already in Box2D's own order.
                if (f.points.size() < 3 || f.points.size() > b2_maxPolygonVertices) return nullptr;
                s.polygon.Set(f.points.data(), int(f.points.size()));
                s.polygon.m_radius = f.radius;
                return &s.polygon;
            case b2Shape::e_edge:
                if (f.points.size() != 2) return nullptr;
                s.edge.SetTwoSided(f.points[0], f.points[1]);
                return &s.edge;
            case b2Shape::e_chain:
                if (f.points.size() < 2) return nullptr;
                s.chain.Clear();
                s.chain.CreateChain(f.points.data(), int(f.points.size()), f.points.front(), f.points.back());
                return &s.chain;
            default:
                return nullptr;
        }
    }
    static void addFixtures(b2Body& b, const std::vector<FixtureImage>& fs) {
        for (const FixtureImage& f : fs) {
            Shapes s;
            b2FixtureDef d;
            d.shape = shapeOf(f, s);
            if (!d.shape) continue;
            d.density = f.density;
            d.friction = f.friction;
            d.restitution = f.restitution;
            d.isSensor = f.sensor != 0;
            d.filter.categoryBits = f.category;
            d.filter.maskBits = f.mask;
            d.filter.groupIndex = f.group;
            b.CreateFixture(&d);
        }
    }
    // Outlines of the same kinds are re-placed where they are, as the engine does for an animated bone;
    // otherwise the body's fixtures are made again.
    static void placeFixtures(b2Body& b, const std::vector<FixtureImage>& fs) {
        std::vector<b2Fixture*> have;
        for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) have.insert(have.begin(), f);
        bool inPlace = have.size() == fs.size();
        for (size_t i = 0; inPlace && i < fs.size(); ++i)
            inPlace = have[i]->GetType() == b2Shape::Type(fs[i].shape) && fs[i].shape != b2Shape::e_chain &&
                      have[i]->IsSensor() == (fs[i].sensor != 0);
        if (inPlace) {
            for (size_t i = 0; i < fs.size(); ++i) {
                Shapes s;
                const b2Shape* shape = shapeOf(fs[i], s);
                if (!shape) continue;
                switch (shape->GetType()) {
                    case b2Shape::e_circle:
                        *static_cast<b2CircleShape*>(have[i]->GetShape()) = s.circle;
                        break;
                    case b2Shape::e_polygon:
                        *static_cast<b2PolygonShape*>(have[i]->GetShape()) = s.polygon;
                        break;
                    case b2Shape::e_edge:
                        *static_cast<b2EdgeShape*>(have[i]->GetShape()) = s.edge;
                        break;
                    default:
                        break;
                }
            }
            b.SetTransform(b.GetPosition(), b.GetAngle());
            return;
        }
        for (b2Fixture* f : have) b.DestroyFixture(f);
        addFixtures(b, fs);
    }
    void create(int32_t id) {
        BodyImage i;
        getProps(i);
        for (float* v : {&i.x, &i.y, &i.angle, &i.vx, &i.vy, &i.w}) *v = get<float>();
        i.awake = get<uint8_t>();
        i.enabled = get<uint8_t>();
        i.fixtures = getFixtures();
        b2BodyDef d;
        d.type = b2BodyType(i.type);
        d.position = {i.x, i.y};
        d.angle = i.angle;
        d.linearVelocity = {i.vx, i.vy};
        d.angularVelocity = i.w;
        d.awake = i.awake != 0;
        d.enabled = i.enabled != 0;
        d.bullet = i.bullet != 0;
        d.fixedRotation = i.fixedRotation != 0;
        d.gravityScale = i.gravityScale;
        d.linearDamping = i.linearDamping;
        d.angularDamping = i.angularDamping;
        b2Body* b = world_.CreateBody(&d);
        addFixtures(*b, i.fixtures);
        if (b->GetType() == b2_dynamicBody) {
            b2MassData m{i.mass, {i.cx, i.cy}, i.inertia};
            b->SetMassData(&m);
        }
        if (id >= 0) {
            if (size_t(id) >= bodies_.size()) bodies_.resize(size_t(id) + 1, nullptr);
            bodies_[size_t(id)] = b;
        }
    }

    b2World& world_;
    std::vector<b2Body*> bodies_;
    std::vector<uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace qfbench
