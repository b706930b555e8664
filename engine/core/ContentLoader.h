// Scenes and templates from JSON content files (format in docs/content.md).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace qf {

class EngineCore;

struct BuildList {
    std::map<int, std::string> files;  // build index -> scene file, relative to content/scenes
    std::map<int, std::string> names;
};

// Reads content/scenes/build.json. Returns an error message naming the file and the entry, or "".
std::string loadBuildList(const std::string& contentDir, BuildList& out);

struct LoadedScene {
    std::vector<std::unique_ptr<Object>> roots;
    std::unique_ptr<Object> templates;  // the inactive "Templates" root
};

// Builds the objects of the scene at `buildIndex` outside the scene (no hooks run). On a content error
// returns one message naming the file, the object and the field; the current scene is untouched.
std::string loadSceneContent(EngineCore& engine, const std::string& contentDir, int buildIndex,
                             LoadedScene& out);
// The same from a build list already read.
std::string loadSceneContent(EngineCore& engine, const std::string& contentDir, const BuildList& list,
                             int buildIndex, LoadedScene& out);
// The same for one scene file (path relative to the content folder).
std::string loadSceneFile(EngineCore& engine, const std::string& contentDir, const std::string& file,
                          LoadedScene& out);

// Builds one template file as a detached object tree (for tests and tools).
std::string loadTemplateFile(EngineCore& engine, const std::string& contentDir, const std::string& file,
                             std::unique_ptr<Object>& out);

}  // namespace qf
