// Calls by name: typed arguments, a loud miss, and every name in game code, content and animations resolving.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "engine/core/EngineCore.h"
#include "platform/Registry.h"
#include "support/TestUtil.h"

using namespace qf;
namespace fs = std::filesystem;

namespace {

// Reflects one field, hits, and no operation, so a lookup of any operation or of any other field
// on it misses. The missing-name test relies on that.
struct Target : Component {
    int hits = 0;
    static void reflect(TypeBuilder<Target>& t) { QF_FIELDS(t, hits); }
};
QF_REGISTER(Target)

struct Caller : Component {
    Object* seenObject = nullptr;
    Target* seenTarget = nullptr;
    Ref<Target> seenRef;
    int seenCount = 0;
    // Has one parameter of each kind a call must convert: object reference, component pointer, Ref
    // and integer. It only stores what arrived, so the test can compare it with what was sent.
    // Error messages number the arguments in this order, starting at 1.
    void take(Object& o, Target* t, Ref<Target> r, int n) {
        seenObject = &o;
        seenTarget = t;
        seenRef = r;
        seenCount = n;
    }
    static void reflect(TypeBuilder<Caller>& t) { QF_OP(t, take); }
};
QF_REGISTER(Caller)

// The type names that game code and content call by name before their types are built.
std::set<std::string> unbuiltTypes() {
    // A list file that can't be opened yields an empty set, because the first getline fails; every
    // unknown type then counts as unlisted.
    std::set<std::string> out;
    std::ifstream in(fs::path(QF_CONTENT_DIR).parent_path() / "tests/data/unbuilt_types.txt");
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find gives npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        // On a line of blanks only, the search gives npos and erase removes everything.
        line.erase(0, line.find_first_not_of(" \t"));
        // Here npos + 1 wraps to 0, so an already empty line stays empty. Stripping '\r' lets a
        // list with Windows line endings give the same names.
        line.erase(line.find_last_not_of(" \t\r") + 1);
        if (!line.empty()) out.insert(line);
    }
    return out;
}

struct NamedUse {
    std::string where;
    std::string type;    // empty: an animation event, sent to whatever component has the operation
    std::string member;  // an operation, or a field when isField
    bool isField = false;
};

// Walks the whole tree depth first and appends to out, so a call nested at any depth is found. The
// animation flag passes down unchanged, since it belongs to the file and not to the node.
void collectJson(const Json& j, const std::string& where, bool animation, std::vector<NamedUse>& out) {
    if (j.is_object()) {
        if (j.contains("call") && j["call"].is_string()) {
            std::string call = j["call"].get<std::string>();
            // "Door.open" splits into type "Door" and member "open". With no dot the whole string
            // is the type and the member stays empty, so only the type gets checked.
            size_t dot = call.find('.');
            out.push_back({where, call.substr(0, dot), dot == std::string::npos ? "" : call.substr(dot + 1)});
        }
        if (animation && j.contains("component") && j.contains("field"))
            out.push_back({where, j["component"].get<std::string>(), j["field"].get<std::string>(), true});
        if (animation && j.contains("events") && j["events"].is_array())
            for (const Json& ev : j["events"])
                if (ev.is_object() && ev.contains("op"))
                    out.push_back({where, "", ev["op"].get<std::string>()});
        for (auto& [key, v] : j.items()) collectJson(v, where, animation, out);
    } else if (j.is_array()) {
        for (const Json& v : j) collectJson(v, where, animation, out);
    }
}

// Every (type, operation) and (type, field) named in strings: game code's messages, content's bindings,
// animations' field tracks and events.
std::vector<NamedUse> namedUses() {
    std::vector<NamedUse> out;
    fs::path root = fs::path(QF_CONTENT_DIR).parent_path();
    // Matches only names written as literals after a first argument without a comma:
    // sendOperation(door, "Door", "open") gives "Door" and "open". Since \s also matches line
    // breaks, a call may be split over lines.
    const std::regex send(R"re(sendOperation\(\s*[^,]+,\s*"(\w+)",\s*"(\w+)")re");
    const std::regex find(R"re(findComponent\(\s*[^,]+,\s*"(\w+)"\))re");
    for (auto& f : fs::recursive_directory_iterator(root / "game")) {
        if (f.path().extension() != ".cpp" && f.path().extension() != ".h") continue;
        std::string text = qftest::readFile(f.path());
        std::string where = fs::relative(f.path(), root).string();
        // The matches point into text, so it must outlive the loop. A default-constructed iterator
        // marks the end.
        for (std::sregex_iterator m(text.begin(), text.end(), send), e; m != e; ++m)
            out.push_back({where, (*m)[1], (*m)[2]});
        // findComponent names a type and no operation, so the member is left empty.
        for (std::sregex_iterator m(text.begin(), text.end(), find), e; m != e; ++m)
            out.push_back({where, (*m)[1], ""});
    }
    for (auto& f : fs::recursive_directory_iterator(root / "content")) {
        if (f.path().extension() != ".json") continue;
        std::string where = fs::relative(f.path(), root).string();
        // Only files directly inside a folder named animations count; a deeper subfolder is
        // treated as ordinary content.
        bool animation = f.path().parent_path().filename() == "animations";
        collectJson(Json::parse(qftest::readFile(f.path())), where, animation, out);
    }
    return out;
}

bool anyTypeHasOp(const std::string& op) {
    for (const TypeInfo* t : Registry::types().all())
        if (t->op(op)) return true;
    return false;
}

}  // namespace

TEST(NamedCalls, OperationsTakeObjectsAndComponentsFromCodeOrPaths) {
    EngineCore e;
    Object& caller = e.createObject("Caller");
    Object& enemy = e.createObject("Enemy");
    auto& c = caller.addComponent<Caller>();
    auto& t = enemy.addComponent<Target>();
    const OpInfo* take = c.typeInfo().op("take");
    ASSERT_NE(take, nullptr);

    take->callWith(c, {enemy, &t, Ref<Target>(t), 2});
    EXPECT_EQ(c.seenObject, &enemy);
    EXPECT_EQ(c.seenTarget, &t);
    EXPECT_EQ(c.seenRef.get(), &t);
    EXPECT_EQ(c.seenCount, 2);

    // An object where a component is wanted gives its component; at the content boundary, paths do.
    c.seenObject = nullptr;
    // Cleared so that values left from the first call can't satisfy the checks below.
    c.seenTarget = nullptr;
    c.seenRef.reset();
    take->callWith(c, {&t, enemy, enemy, 3});
    EXPECT_EQ(c.seenObject, &enemy);
    EXPECT_EQ(c.seenTarget, &t);
    EXPECT_EQ(c.seenRef.get(), &t);
    // The plain call form takes Json: a path finds the object, and from it the component where one
    // is wanted. Null is accepted for the pointer and the Ref; seenRef still held the Target from
    // the call before, so the null check proves it was overwritten.
    take->call(c, {Json("Enemy"), Json("Enemy"), Json(nullptr), Json(4)});
    EXPECT_EQ(c.seenObject, &enemy);
    EXPECT_EQ(c.seenTarget, &t);
    EXPECT_EQ(c.seenRef.get(), nullptr);
    EXPECT_EQ(c.seenCount, 4);

    struct Bad {
        std::vector<Json> args;
        std::string message;
    };
    // Null in the first place is an error because a reference needs an object, while the same null
    // passes in places two and three. Each row has one bad argument, so the number in the message
    // is unambiguous.
    for (const Bad& b : std::vector<Bad>{
             {{Json("Nowhere"), Json(nullptr), Json(nullptr), Json(1)}, "argument 1: no object \"Nowhere\""},
             {{Json(nullptr), Json(nullptr), Json(nullptr), Json(1)}, "argument 1: nothing to pass"},
             {{Json("Enemy"), Json(5), Json(nullptr), Json(1)}, "argument 2: expected an object path"},
             {{Json("Enemy"), Json(nullptr), Json(nullptr), Json("x")}, "argument 4: expected an integer"},
         }) {
        try {
            take->call(c, b.args);
            // Records a failure without stopping, so the remaining rows still run.
            ADD_FAILURE() << "no error for " << Json(b.args).dump();
        } catch (const ValueError& err) {
            EXPECT_NE(std::string(err.what()).find(b.message), std::string::npos) << err.what();
        }
    }
}

TEST(NamedCalls, AMissingOperationOrFieldIsLoggedOnce) {
    EngineCore e;
    Object& enemy = e.createObject("Enemy");
    auto& t = enemy.addComponent<Target>();
    // Three rounds, so logging on every miss would leave three entries per name instead of one.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sendOperation(enemy, "Target", "explode", {1}), 0);
        EXPECT_FALSE(setField(t, "armour", Json(2)));
        // No component of the type: a message nobody takes, as before.
        EXPECT_EQ(sendOperation(enemy, "Shield", "raise"), 0);
    }
    int explode = 0, armour = 0;
    for (const LogEntry& l : e.log().entries()) {
        explode += l.text.find("Target has no operation \"explode\"") != std::string::npos;
        armour += l.text.find("Target has no field \"armour\"") != std::string::npos;
    }
    EXPECT_EQ(explode, 1);
    EXPECT_EQ(armour, 1);
    // The two entries are the missing operation and the missing field, which also proves that the
    // Shield message logged nothing.
    EXPECT_EQ(e.log().entries().size(), 2u);
}

// Every name called by string resolves in the registry, or its type is listed as not built yet; and the
// list holds exactly the types still called by name and not built.
TEST(NamedCalls, EveryNamedCallResolvesOrItsTypeIsListedAsNotBuilt) {
    std::set<std::string> unbuilt = unbuiltTypes();
    std::set<std::string> stillCalled;
    std::vector<NamedUse> uses = namedUses();
    // With no uses found, the loop below would check nothing and its part of the test would pass.
    ASSERT_FALSE(uses.empty());
    for (const NamedUse& u : uses) {
        std::string what = u.where + ": " + (u.type.empty() ? "" : u.type + ".") + u.member;
        if (u.type.empty()) {
            EXPECT_TRUE(anyTypeHasOp(u.member)) << what << ": no component type has this operation";
            continue;
        }
        const TypeInfo* type = Registry::types().find(u.type);
        if (!type) {
            EXPECT_TRUE(unbuilt.count(u.type)) << what << ": unknown type, not listed as not built yet";
            // Collected for the reverse check below, which finds listed names that nothing calls
            // any more.
            stillCalled.insert(u.type);
            continue;
        }
        // A use without a member is settled once its type is found.
        if (u.member.empty()) continue;
        if (u.isField)
            EXPECT_NE(type->field(u.member), nullptr) << what << ": no such field";
        else
            EXPECT_NE(type->op(u.member), nullptr) << what << ": no such operation";
    }
    // The other direction: a listed type that has since been registered fails here, and so does
    // one that no string mentions.
    for (const std::string& name : unbuilt) {
        EXPECT_EQ(Registry::types().find(name), nullptr)
            << name << " is built now: call it through a typed reference and drop it from unbuilt_types.txt";
        EXPECT_TRUE(stillCalled.count(name)) << name << " is no longer called by name: drop it from the list";
    }
}
