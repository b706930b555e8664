/*
 * Builds the objects of scenes and templates from JSON and reports the first content error as a
 * text, empty on success. Loading takes two passes: build, apply and addComponent create the
 * object tree and queue the component field values, then resolveAll loads the queued values, once
 * the objects they may refer to exist. checkAnimators comes last because it needs those fields in
 * place. Inside, problems travel as ContentError, which the public load functions catch and return
 * as its message.
 */
#include "engine/core/ContentLoader.h"

#include "engine/core/ContentDir.h"
#include "engine/core/JsonText.h"
#include "engine/core/ObjectPath.h"

#include <fstream>
#include <sstream>

#include "engine/core/AnimatorController.h"
#include "engine/core/EngineCore.h"
#include "platform/Animator.h"
#include "platform/Registry.h"

namespace qf {

namespace {

// Carries a finished message that says where the fault is. A ValueError from a codec knows only
// what is wrong with the value, so the code around the codec catches it and throws this with the
// file, object and field in front.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Json parseFile(const std::string& contentDir, const std::string& rel) {
    Json j;
    // An error text becomes an exception here, so that the recursive code above it needs no checks
    // of its own.
    if (std::string err = readJsonFile(contentDir + "/" + rel, rel, j); !err.empty()) throw ContentError(err);
    return j;
}

// A field value waiting for every object to exist, so that references can resolve.
struct PendingField {
    // The file that sets the value, for messages: for an override written in a scene it is the
    // scene, not the template.
    std::string file;
    Object* base;  // relative paths resolve from here (a template's root); null in scene files
    Component* component;
    const FieldInfo* field;
    // A copy, because the parsed file it comes from is a local of loadTemplate and is gone when
    // resolveAll runs.
    Json value;
};

// Holds the state of one load. The queues of fields and animators grow while the tree is built, so
// resolveAll may run only after the last object is in, and checkAnimators only after that.
class Loader : public LoadContext {
public:
    // roots and templates stay the caller's. The list of roots is kept as a pointer because the
    // caller goes on adding to it after the Loader is made.
    Loader(EngineCore& e, std::string dir, std::vector<std::unique_ptr<Object>>* roots, Object* templates)
        : engine_(e), dir_(std::move(dir)), roots_(roots), templates_(templates) {}

    // Makes one object and returns it detached; the caller adopts it or adds it to the roots. With
    // a "template" key that file is loaded whole first and j is applied on top, so values in j
    // replace the template's, while its new components and children join those already there. The
    // base is for the fields that j itself sets; those of the template use the template's root.
    std::unique_ptr<Object> build(const Json& j, const std::string& file, Object* base,
                                  const std::string& where, int depth) {
        // Each level of children adds one to the depth, so this bounds the recursion.
        if (depth > 64) throw ContentError(file + ": object " + where + ": nested too deeply");
        if (!j.is_object()) throw ContentError(file + ": object " + where + ": expected a JSON object");
        std::unique_ptr<Object> o;
        std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
        if (j.contains("template")) {
            if (!j["template"].is_string())
                throw ContentError(file + ": object " + where + ": field template: expected a file name");
            o = loadTemplateFor(j["template"].get<std::string>(), depth + 1,
                                file + ": object " + where + ": field template: ");
            // An instance that gives no name keeps the one from the template file.
            if (!name.empty()) o->setName(name);
        } else {
            if (name.empty()) throw ContentError(file + ": object " + where + ": missing \"name\"");
            o = engine_.newObject(name);
        }
        std::string path = where.empty() ? o->name() : where;
        Object* self = o.get();
        Object* myBase = base ? base : nullptr;
        apply(j, *self, file, myBase, path, depth);
        return o;
    }

    // Writes only the keys that j has and leaves the rest of the object alone, so the same code
    // can fill a new object, a template instance or an overridden child. Tag, active and the
    // transform are set at once, while component fields only join the queue. Unknown keys are
    // refused first, before j changes anything.
    void apply(const Json& j, Object& o, const std::string& file, Object* base, const std::string& path,
               int depth) {
        auto err = [&](const std::string& field, const std::string& what) {
            return ContentError(file + ": object " + path + ": field " + field + ": " + what);
        };
        static const char* known[] = {"name",  "tag",        "active",   "position", "rotation",
                                      "scale", "components", "children", "template", "comment"};
        for (auto& [key, value] : j.items()) {
            if (std::find(std::begin(known), std::end(known), key) == std::end(known))
                throw err(key,
                          "unknown key (expected one of name, tag, active, position, rotation, scale, "
                          "components, children, template)");
        }
        // Tags, flags and numbers hold no references to objects, so a context that resolves
        // everything to null will do for them.
        DummyLoad none;
        try {
            if (j.contains("tag")) {
                std::string tag;
                Codec<std::string>::load(tag, j["tag"], none);
                o.setTag(tag);
            }
        } catch (const ValueError& e) {
            throw err("tag", e.what());
        }
        try {
            if (j.contains("active")) {
                bool a = true;
                Codec<bool>::load(a, j["active"], none);
                o.setActive(a);
            }
        } catch (const ValueError& e) {
            throw err("active", e.what());
        }
        try {
            if (j.contains("position")) {
                Vec3 p;
                Codec<Vec3>::load(p, j["position"], none);
                o.setLocalPosition(p);
            }
        } catch (const ValueError& e) {
            throw err("position", e.what());
        }
        try {
            if (j.contains("rotation")) {
                float r = 0;
                Codec<float>::load(r, j["rotation"], none);
                o.setLocalRotation(r);
            }
        } catch (const ValueError& e) {
            throw err("rotation", e.what());
        }
        try {
            if (j.contains("scale")) {
                Vec3 s{1, 1, 1};
                // One number scales all axes: 2 gives (2, 2, 2). A pair has no z of its own and
                // gets 1, so [2, 3] gives (2, 3, 1).
                if (j["scale"].is_number()) {
                    float k = checkedFloat(j["scale"]);
                    s = {k, k, k};
                } else {
                    Codec<Vec3>::load(s, j["scale"], none);
                    if (j["scale"].size() == 2) s.z = 1;
                }
                o.setLocalScale(s);
            }
        } catch (const ValueError& e) {
            throw err("scale", e.what());
        }
        if (j.contains("components")) {
            const Json& list = j["components"];
            if (!list.is_array()) throw err("components", "expected a list");
            for (const Json& cj : list) addComponent(cj, o, file, base, path);
        }
        if (j.contains("children")) {
            const Json& list = j["children"];
            if (!list.is_array()) throw err("children", "expected a list");
            for (size_t i = 0; i < list.size(); ++i) {
                const Json& cj = list[i];
                // A child without a name goes by its place in the list: the third is "#2".
                std::string childName = cj.is_object() && cj.contains("name") && cj["name"].is_string()
                                            ? cj["name"].get<std::string>()
                                            : "#" + std::to_string(i);
                if (cj.is_object() && cj.contains("override")) {
                    // Sets fields on a child the template already has, found by its name.
                    if (cj["override"] != true)
                        throw err("children", "override: expected true (or leave it out to add a child)");
                    Object* existing = nullptr;
                    for (size_t k = 0; k < o.childCount() && !existing; ++k)
                        if (o.child(k)->name() == childName) existing = o.child(k);
                    if (!existing)
                        throw ContentError(file + ": object " + path + "/" + childName +
                                           ": nothing to override (no child of that name)");
                    if (cj.contains("template"))
                        throw ContentError(file + ": object " + path + "/" + childName +
                                           ": an override cannot name a template");
                    // apply refuses keys it does not know, and "override" is one of them, so it is
                    // taken out of a copy.
                    Json rest = cj;
                    rest.erase("override");
                    // File and base stay those of the file that holds the override, so its
                    // references resolve as they do elsewhere in that file, not from the root of
                    // the template that brought the child.
                    apply(rest, *existing, file, base, path + "/" + childName, depth + 1);
                    continue;
                }
                auto child = build(cj, file, base, path + "/" + childName, depth + 1);
                adopt(o, std::move(child));
            }
        }
    }

    // Adds a component, or picks the existing one for an override, and queues its fields. Field
    // names are checked here but most values only in resolveAll, so a misspelt field name is
    // reported before a bad value that stands earlier in the file.
    void addComponent(const Json& cj, Object& o, const std::string& file, Object* base,
                      const std::string& path) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            throw ContentError(file + ": object " + path + ": a component without a \"type\"");
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = Registry::types().find(type);
        // A registered type that has no make cannot be created from content, so it is reported
        // like an unknown one.
        if (!info || !info->make)
            throw ContentError(file + ": object " + path + ": unknown component type \"" + type + "\"");
        // A template instance may set fields on a component it already has.
        Component* c = nullptr;
        if (cj.contains("override") && cj["override"] == true) {
            // The loop does not stop at a match, so among several components of the type the last
            // one is overridden.
            for (auto& existing : o.components())
                if (&existing->typeInfo() == info) c = existing.get();
            if (!c)
                throw ContentError(file + ": object " + path + ": component " + type +
                                   ": nothing to override (the object has no such component)");
        } else {
            c = &o.addComponent(type);
        }
        // Its fields are still to be queued and loaded, so the animator is only noted here for
        // checkAnimators.
        if (auto* a = dynamic_cast<Animator*>(c)) animators_.push_back({file, path, a});
        // Fields may also stand in a "fields" object: the way to set a field that is itself called "type".
        Json entries = Json::object();
        for (auto& [key, value] : cj.items())
            if (key != "type" && key != "override" && key != "comment" && key != "fields")
                entries[key] = value;
        if (cj.contains("fields")) {
            if (!cj["fields"].is_object())
                throw ContentError(file + ": object " + path + ": component " + type +
                                   ": \"fields\" must be an object of field values");
            // Written second, so a value in "fields" wins over one of the same name beside it.
            for (auto& [key, value] : cj["fields"].items()) entries[key] = value;
        }
        for (auto& [key, value] : entries.items()) {
            // Not looked up among the registered fields: it goes through setEnabled, and at once,
            // since a plain flag has no reference to wait for.
            if (key == "enabled") {
                if (!value.is_boolean())
                    throw ContentError(file + ": object " + path + ": component " + type +
                                       ": field enabled: expected true or false");
                c->setEnabled(value.get<bool>());
                continue;
            }
            const FieldInfo* f = info->field(key);
            if (!f)
                throw ContentError(file + ": object " + path + ": component " + type + ": unknown field \"" +
                                   key + "\"");
            pending_.push_back({file, base, c, f, value});
            // Runs in step with pending_: entry i is the path of the object that pending_[i]
            // belongs to. Code that adds to one must add to the other.
            pendingPaths_.push_back(path);
        }
    }

    // A template that a scene or object names: its errors say who refers to it.
    std::unique_ptr<Object> loadTemplateFor(const std::string& rel, int depth, const std::string& user) {
        if (std::string bad = contentPathProblem(rel); !bad.empty()) throw ContentError(user + bad);
        try {
            return loadTemplate(rel, depth);
        } catch (const ContentError& e) {
            // Each level of inclusion puts its own place in front, so an error deep in nested
            // templates reads as a chain from the outermost user down to the file at fault.
            throw ContentError(user + e.what());
        }
    }

    // Reads one template file into a detached root. Passing that root to apply as the base makes
    // it the base of the fields this file sets at any depth; a template nested inside gets its own
    // root instead.
    std::unique_ptr<Object> loadTemplate(const std::string& rel, int depth) {
        // Stops templates that include themselves. The depth counts children as well as templates,
        // so a template whose child names the same template goes 0, 2, 4 and so on to 16, and
        // fails at 18.
        if (depth > 16) throw ContentError(rel + ": templates include each other too deeply");
        Json j = parseFile(dir_, rel);
        // The root object is built first so that relative references inside the file resolve from it.
        if (!j.is_object() || !j.contains("name") || !j["name"].is_string())
            throw ContentError(rel + ": a template file holds one object with a \"name\"");
        auto root = engine_.newObject(j["name"].get<std::string>());
        apply(j, *root, rel, root.get(), root->name(), depth);
        return root;
    }

    // Animation files, their tracks' fields and their events' operations, once every field is in.
    void checkAnimators() {
        for (const LoadedAnimator& a : animators_)
            if (std::string err = animatorContentProblem(*a.animator); !err.empty())
                throw ContentError(a.file + ": object " + a.path + ": component Animator: " + err);
    }

    // Loads the values in the order they were queued. A template's fields are queued before those
    // of the instance built from it, so where both set a field, the instance's value is loaded
    // last.
    void resolveAll() {
        for (size_t i = 0; i < pending_.size(); ++i) {
            PendingField& p = pending_[i];
            // Must be set before the load, because a codec may call back into resolve, which reads
            // it.
            currentBase_ = p.base;
            try {
                p.field->load(*p.component, p.value, *this);
            } catch (const ValueError& e) {
                throw ContentError(p.file + ": object " + pendingPaths_[i] + ": component " +
                                   p.component->typeName() + ": field " + p.field->name + ": " + e.what());
            } catch (const Json::exception& e) {
                // The JSON library throws its own exception type when a value has the wrong kind;
                // it gets the same description of the place as a ValueError.
                throw ContentError(p.file + ": object " + pendingPaths_[i] + ": component " +
                                   p.component->typeName() + ": field " + p.field->name + ": " + e.what());
            }
        }
    }

    // "Name/Child" from the file's base first (inside a template), then from the scene's roots;
    // "/Name/Child" only from the scene's roots; "." is the base itself.
    Object* resolve(const std::string& path) override {
        // With a base, "Body/Arm" is tried below it and then from the scene's roots, while
        // "/Body/Arm" loses its slash and goes straight to the roots. Without a base both forms
        // lead to the same search, and "." is looked up like any other name.
        if (path == "." && currentBase_) return currentBase_;
        bool absolute = !path.empty() && path[0] == '/';
        std::string p = absolute ? path.substr(1) : path;
        if (!absolute && currentBase_) {
            if (Object* o = currentBase_->find(p)) return o;
        }
        return findScenePath(*roots_, templates_, p);
    }

    static void adopt(Object& parent, std::unique_ptr<Object> child);

private:
    struct DummyLoad : LoadContext {
        Object* resolve(const std::string&) override { return nullptr; }
    };
    EngineCore& engine_;
    std::string dir_;
    std::vector<std::unique_ptr<Object>>* roots_;
    Object* templates_;
    // The base of the field being loaded, which resolveAll sets for each one; null for fields set
    // in a scene file.
    Object* currentBase_ = nullptr;
    std::vector<PendingField> pending_;
    std::vector<std::string> pendingPaths_;
    struct LoadedAnimator {
        std::string file, path;
        // Not owned: the component belongs to its object, so the tree must stay alive until
        // checkAnimators is done.
        Animator* animator;
    };
    std::vector<LoadedAnimator> animators_;
};

}  // namespace

// Ownership passes to the parent. The queues already hold plain pointers to components in the
// child's tree, so the child must be moved as it is, not copied or rebuilt.
void Loader::adopt(Object& parent, std::unique_ptr<Object> child) {
    core(parent.engine()).adoptDetached(parent, std::move(child));
}

// Fills out one entry at a time, so after an error it still holds the entries before the bad one.
// Scenes are keyed by their index, which may leave gaps or come in any order: 0, 5, 2 is a valid
// list. A file's path is checked for its form only, not for whether the file exists.
std::string loadBuildList(const std::string& contentDir, BuildList& out) {
    const std::string file = "scenes/build.json";
    try {
        Json j = parseFile(contentDir, file);
        if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
            return file + ": expected {\"scenes\": [{\"index\": 0, \"file\": \"menu.json\"}, ...]}";
        for (size_t i = 0; i < j["scenes"].size(); ++i) {
            const Json& e = j["scenes"][i];
            std::string where = file + ": entry " + std::to_string(i) + ": ";
            if (!e.is_object() || !e.contains("index") || !e["index"].is_number_integer())
                return where + "field index: expected an integer";
            if (!e.contains("file") || !e["file"].is_string())
                return where + "field file: expected a file name";
            int index = e["index"].get<int>();
            if (index < 0) return where + "field index: must not be negative";
            if (out.files.count(index))
                return where + "field index: " + std::to_string(index) + " is listed twice";
            if (std::string bad = contentPathProblem(e["file"].get<std::string>()); !bad.empty())
                return where + "field file: " + bad;
            out.files[index] = e["file"].get<std::string>();
            // Every index in files gets an entry here too, an empty one when the list gives no
            // name.
            out.names[index] =
                e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : "";
        }
        return {};
    } catch (const ContentError& e) {
        return e.what();
    }
}

// Reads the build list from disk on each call; the overload below takes one that is already read.
std::string loadSceneContent(EngineCore& engine, const std::string& contentDir, int buildIndex,
                             LoadedScene& out) {
    BuildList list;
    std::string err = loadBuildList(contentDir, list);
    if (!err.empty()) return err;
    return loadSceneContent(engine, contentDir, list, buildIndex, out);
}

std::string loadSceneContent(EngineCore& engine, const std::string& contentDir, const BuildList& list,
                             int buildIndex, LoadedScene& out) {
    auto it = list.files.find(buildIndex);
    if (it == list.files.end())
        return "scenes/build.json: no scene at build index " + std::to_string(buildIndex);
    // Files in the list are named relative to scenes/, so the folder is added here.
    return loadSceneFile(engine, contentDir, "scenes/" + it->second, out);
}

// Builds into a local scene and moves it to out only after the last check, so a content error
// leaves out as it was and the half-built objects are destroyed with the local.
std::string loadSceneFile(EngineCore& engine, const std::string& contentDir, const std::string& file,
                          LoadedScene& out) {
    LoadedScene scene;
    try {
        Json j = parseFile(contentDir, file);
        if (!j.is_object()) throw ContentError(file + ": expected a JSON object with \"objects\"");
        // Without this check a misspelt "objects" would load as an empty scene with no error.
        for (auto& [key, value] : j.items())
            if (key != "objects" && key != "templates" && key != "name" && key != "comment")
                throw ContentError(file + ": unknown key \"" + key +
                                   "\" (expected name, templates, objects)");
        // Templates hang below an inactive object of their own, apart from the roots. The Loader
        // gets it too and hands it to findScenePath along with the roots.
        scene.templates = engine.newObject("Templates");
        scene.templates->setActive(false);
        Loader loader(engine, contentDir, &scene.roots, scene.templates.get());
        if (j.contains("templates")) {
            const Json& t = j["templates"];
            if (!t.is_array())
                throw ContentError(file + ": field templates: expected a list of template files");
            for (const Json& entry : t) {
                if (!entry.is_string()) throw ContentError(file + ": field templates: expected file names");
                auto tmpl = loader.loadTemplateFor(entry.get<std::string>(), 0, file + ": field templates: ");
                Loader::adopt(*scene.templates, std::move(tmpl));
            }
        }
        if (j.contains("objects")) {
            const Json& objs = j["objects"];
            if (!objs.is_array()) throw ContentError(file + ": field objects: expected a list");
            for (size_t i = 0; i < objs.size(); ++i) {
                std::string name =
                    objs[i].is_object() && objs[i].contains("name") && objs[i]["name"].is_string()
                        ? objs[i]["name"].get<std::string>()
                        : "#" + std::to_string(i);
                // The base is null because references written in the scene file itself start from
                // the scene's roots.
                auto o = loader.build(objs[i], file, nullptr, name, 0);
                // A template instance resolves its own references from its root.
                scene.roots.push_back(std::move(o));
            }
        }
        // By now the roots and templates are all in place, so a field may refer to an object that
        // comes later in the file.
        loader.resolveAll();
        loader.checkAnimators();
    } catch (const ContentError& e) {
        return e.what();
    }
    out = std::move(scene);
    return {};
}

// Loads a template outside any scene: the list of roots stays empty and there is no templates
// object, so a reference has only the template's own tree to be found in.
std::string loadTemplateFile(EngineCore& engine, const std::string& contentDir, const std::string& file,
                             std::unique_ptr<Object>& out) {
    try {
        std::vector<std::unique_ptr<Object>> roots;
        Loader loader(engine, contentDir, &roots, nullptr);
        out = loader.loadTemplate(file, 0);
        loader.resolveAll();
        loader.checkAnimators();
    } catch (const ContentError& e) {
        // out was set before the fields were loaded, so it is emptied again and the caller never
        // gets a half-loaded template along with an error.
        out.reset();
        return e.what();
    }
    return {};
}

}  // namespace qf
