// Looking up objects by "/"-separated paths of names ("Level/Dot[2]"), shared by the scene and the loader.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/Object.h"

namespace qf {

// The object at `path` among `roots` and their descendants, or nullptr.
Object* findInList(const std::vector<std::unique_ptr<Object>>& roots, std::string_view path);
// The same, where a first segment naming `templates` (the inactive "Templates" root) looks there.
Object* findScenePath(const std::vector<std::unique_ptr<Object>>& roots, Object* templates,
                      std::string_view path);

}  // namespace qf
