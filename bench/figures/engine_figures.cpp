// The engine's side of scripts/bench.sh: each command measures one figure on a real scene and prints it
// (one number, in the unit the command names), and writes what the bare-library program needs to do the
// same work (the draws of the frame, the bodies of the world).
//   qf_engine_figures draw SCENE DRAWS_OUT [--quick]          ms per drawn frame
//   qf_engine_figures frame SCENE STEP WORLD_OUT [--quick]    us per non-drawn frame, steps per frame, and
//                                                            us of it in Box2D's own step; the world's
//                                                            changes between steps go to WORLD_OUT.motion,
//                                                            the world at the end to WORLD_OUT.end
//   qf_engine_figures arrows COUNT WORLD_OUT [--quick]        us per frame with COUNT arrows in flight
//   qf_engine_figures pref DB [--quick]                       us per preference write
#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DrawList.h"
#include "MotionLog.h"
#include "Timing.h"
#include "WorldFile.h"
#include "engine/core/EngineCore.h"
#include "engine/core/Platform.h"
#include "engine/core/SqlitePrefs.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/sdl/CameraView.h"
#include "engine/sdl/Renderer.h"
#include "engine/sdl/SpriteQuad.h"
#include "engine/sdl/UiLayout.h"
#include "platform/Physics.h"
#include "platform/Registry.h"
#include "platform/Render.h"
#include "platform/UI.h"

namespace {

using qfbench::medianPerCall;

int usage() {
    std::fputs(
        "usage: qf_engine_figures draw SCENE DRAWS_OUT | frame SCENE STEP WORLD_OUT | arrows COUNT WORLD_OUT "
        "|"
        " pref DB  [--quick]\n",
        stderr);
    return 2;
}

struct Run {
    // Before the engine, so it outlives it: tearing a scene down may still read preferences.
    std::unique_ptr<qf::SqlitePrefs> prefs;
    qf::EngineCore engine;
    std::unique_ptr<qf::PlatformHost> host;
    std::string error;

    explicit Run(const std::string& prefsPath) : engine(qf::EngineConfig{}) {
        std::filesystem::remove(prefsPath);
        auto opened = qf::SqlitePrefs::open(prefsPath);
        prefs = std::move(opened.store);
        if (prefs) engine.setPrefs(prefs.get());
        qf::PlatformOptions po;
        po.headless = true;
        host = qf::createPlatform(engine, po, error);
    }
    bool load(int scene) {
        if (!host || !prefs) return false;
        error = engine.loadSceneNow(scene);
        return error.empty();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60.0);
    }
};

std::string prefsPathFor(const char* what) {
    return (std::filesystem::temp_directory_path() /
            ("qf_bench_" + std::string(what) + "_" + std::to_string(getpid()) + ".db"))
        .string();
}

float columnLength(float x, float y) {
    return std::sqrt(x * x + y * y);
}

qfbench::Draw drawOf(const qf::SpriteInfo& info, const qf::Affine& m, qf::Vec2 mn, qf::Vec2 mx, float alpha) {
    qfbench::Draw d;
    d.file = info.file;
    d.width = std::max(1, int(std::lround((mx.x - mn.x) * columnLength(m.a, m.b))));
    d.height = std::max(1, int(std::lround((mx.y - mn.y) * columnLength(m.c, m.d))));
    qf::Vec3 c = m.apply({(mn.x + mx.x) * 0.5f, (mn.y + mx.y) * 0.5f, 0});
    d.cx = c.x;
    d.cy = c.y;
    // The target is y down, so an unmirrored map has a negative determinant.
    d.flip = m.determinant() > 0 ? 1 : 0;
    d.angle = (d.flip ? std::atan2(-m.b, -m.a) : std::atan2(m.b, m.a)) * qf::kRad2Deg;
    d.alpha = int(std::lround(qf::clamp(alpha, 0, 1) * 255));
    return d;
}

// Every sprite and UI image the frame draws, in drawing order as the renderer sorts them.
std::vector<qfbench::Draw> frameDraws(qf::EngineCore& e, qf::RenderSystem& render) {
    std::vector<qfbench::Draw> out;
    qf::CameraView view = qf::CameraView::of(e);
    qf::Affine toTarget = view.worldToTarget();
    std::vector<qf::SpriteRenderer*> sprites;
    for (qf::Component* c : e.components())
        if (auto* s = dynamic_cast<qf::SpriteRenderer*>(c); s && s->isActiveAndEnabled() && s->info())
            sprites.push_back(s);
    std::stable_sort(sprites.begin(), sprites.end(), [](auto* a, auto* b) {
        return a->sortingLayer != b->sortingLayer ? int(a->sortingLayer) < int(b->sortingLayer)
                                                  : a->sortingOrder < b->sortingOrder;
    });
    for (qf::SpriteRenderer* s : sprites) {
        const qf::SpriteInfo& info = *s->info();
        qf::Affine m = toTarget * s->object().worldMatrix();
        qf::SpriteQuad q = qf::spriteQuad(info, *s);
        if (s->drawMode == qf::SpriteDrawMode::Simple) {
            out.push_back(drawOf(info, m, q.min, q.max, s->color.a));
            continue;
        }
        if (!(q.tile.x > 0) || !(q.tile.y > 0)) continue;
        // Counted in whole tiles, as the renderer lays them from the corner.
        for (int j = 0; q.min.y + float(j) * q.tile.y < q.max.y - 1e-5f; ++j)
            for (int i = 0; q.min.x + float(i) * q.tile.x < q.max.x - 1e-5f; ++i) {
                float x = q.min.x + float(i) * q.tile.x, y = q.min.y + float(j) * q.tile.y;
                out.push_back(drawOf(info, m, {x, y}, {x + q.tile.x, y + q.tile.y}, s->color.a));
            }
    }
    for (qf::Canvas* c : qf::rootCanvases(e)) {
        qf::UiCanvasLayout l = qf::layoutCanvas(*c);
        qf::Affine toCanvasTarget = l.world ? toTarget * l.canvasToWorld : qf::layoutToTarget();
        for (const qf::UiNode& n : l.nodes) {
            auto* img = n.object->getComponent<qf::Image>();
            if (!img || !img->enabled() || img->sprite.empty()) continue;
            if (const qf::SpriteInfo* info = render.sprite(img->sprite))
                out.push_back(drawOf(*info, toCanvasTarget * n.toCanvas, n.min, n.max, img->color.a));
        }
    }
    return out;
}

int figureDraw(int scene, const std::string& drawsOut, bool quick) {
    Run run(prefsPathFor("draw"));
    if (!run.load(scene)) return std::fprintf(stderr, "%s\n", run.error.c_str()), 1;
    run.frames(quick ? 10 : 60);
    auto* render = run.engine.system<qf::RenderSystem>();
    qfbench::writeDraws(frameDraws(run.engine, *render), drawsOut);
    for (int i = 0; i < 3; ++i) render->drawOffscreen();  // rasterise and settle the caches
    double s = medianPerCall(quick ? 3 : 9, quick ? 2 : 10, [&] { render->drawOffscreen(); });
    std::printf("%.4f\n", s * 1e3);
    return 0;
}

// The timed frames in a function of their own, so that a profiler can count them apart from the
// recording run and the warm-up (valgrind --tool=callgrind --toggle-collect='*timedFrames*').
__attribute__((noinline)) double timedFrames(int batches, int perBatch, Run& run) {
    return medianPerCall(batches, perBatch, [&] { run.engine.frame(1.0 / 60.0); });
}

int figureFrame(int scene, float step, const std::string& worldOut, bool quick) {
    int perBatch = quick ? 20 : 120, batches = quick ? 3 : 9;
    int frames = perBatch * batches;
    // A first run records what the scene does to its world over the frames to be timed, for the bare
    // program to do the same; the timed run is a second one, unwatched. Both start alike and run the same
    // frames, so they step the same bodies.
    std::ostringstream recordedEnd;
    {
        Run rec(prefsPathFor("frame"));
        if (!rec.load(scene)) return std::fprintf(stderr, "%s\n", rec.error.c_str()), 1;
        rec.engine.setPhysicsStep(step);
        rec.frames(30);
        auto* physics = qf::physicsOf(rec.engine);
        if (!physics) return std::fprintf(stderr, "scene %d has no physics\n", scene), 1;
        qfbench::writeWorld(physics->world(), worldOut);
        qfbench::MotionWriter log(physics->world());
        physics->watchSteps(&qfbench::MotionWriter::watch, &log);
        for (int i = 0; i < frames; ++i) {
            rec.engine.frame(1.0 / 60.0);
            log.endFrame();
        }
        physics->watchSteps(nullptr, nullptr);
        if (!log.save(worldOut + ".motion"))
            return std::fprintf(stderr, "cannot write %s.motion\n", worldOut.c_str()), 1;
        qfbench::writeWorld(physics->world(), recordedEnd);
        std::ofstream(worldOut + ".end") << recordedEnd.str();  // for the bare program to check its end
    }
    Run run(prefsPathFor("frame"));
    if (!run.load(scene)) return std::fprintf(stderr, "%s\n", run.error.c_str()), 1;
    run.engine.setPhysicsStep(step);
    run.frames(30);
    auto* physics = qf::physicsOf(run.engine);
    double worldMs = physics->worldStepMilliseconds();
    double s = timedFrames(batches, perBatch, run);
    // Box2D's own share of those frames, as it timed its steps: the rest is the engine's.
    double worldUs = (physics->worldStepMilliseconds() - worldMs) * 1e3 / double(frames);
    std::ostringstream timedEnd;
    qfbench::writeWorld(physics->world(), timedEnd);
    if (timedEnd.str() != recordedEnd.str())
        std::fputs("the recorded run and the timed run ended with different worlds\n", stderr);
    std::printf("%.3f %.4f %.3f %d\n", s * 1e6, (1.0 / 60.0) / double(step), worldUs, frames);
    return 0;
}

int figureArrows(int count, const std::string& worldOut, bool quick) {
    Run run(prefsPathFor("arrows"));
    if (!run.load(8)) return std::fprintf(stderr, "%s\n", run.error.c_str()), 1;
    qf::Object* templ = nullptr;
    if (qf::Object* root = run.engine.templatesRoot())
        for (size_t i = 0; i < root->childCount(); ++i)
            if (root->child(i)->name() == "Arrow") templ = root->child(i);
    if (!templ) return std::fputs("the practice range has no Arrow template\n", stderr), 1;
    for (int i = 0; i < count; ++i) {
        qf::Object& a =
            run.engine.instantiate(*templ, {float(i % 100) * 1.5f - 75, 12 + float(i / 100) * 2, 0}, 0);
        a.setActive(true);
        // Loosed by its own first frame tick, steeply up and to the left at the full draw.
        if (qf::Component* c = qf::findComponent(a, "arrow")) {
            qf::setField(*c, "length", 1.0);
            qf::setField(*c, "ang", -60.0);
        }
    }
    run.frames(2);  // loosed: every arrow has its body
    auto* physics = qf::physicsOf(run.engine);
    qfbench::writeWorld(physics->world(), worldOut);
    // Up to 60 frames in flight (one second of the five they live), well above the ground.
    double s = medianPerCall(quick ? 2 : 6, 10, [&] { run.engine.frame(1.0 / 60.0); });
    std::printf("%.3f %.4f\n", s * 1e6, (1.0 / 60.0) / double(run.engine.time().fixedDeltaTime));
    return 0;
}

int figurePref(const std::string& db, bool quick) {
    std::filesystem::remove(db);
    auto opened = qf::SqlitePrefs::open(db);
    if (!opened.store) return std::fprintf(stderr, "%s\n", opened.error.c_str()), 1;
    int i = 0;
    double s = medianPerCall(quick ? 3 : 9, quick ? 20 : 200, [&] { opened.store->setInt("coins", ++i); });
    std::printf("%.3f\n", s * 1e6);
    opened.store.reset();
    for (const char* ext : {"", "-wal", "-shm"}) std::filesystem::remove(db + ext);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--quick")
            quick = true;
        else
            args.emplace_back(argv[i]);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (args.size() == 3 && args[0] == "draw") return figureDraw(std::atoi(args[1].c_str()), args[2], quick);
    if (args.size() == 4 && args[0] == "frame")
        return figureFrame(std::atoi(args[1].c_str()), std::strtof(args[2].c_str(), nullptr), args[3], quick);
    if (args.size() == 3 && args[0] == "arrows")
        return figureArrows(std::atoi(args[1].c_str()), args[2], quick);
    if (args.size() == 2 && args[0] == "pref") return figurePref(args[1], quick);
    return usage();
}
