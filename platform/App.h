// Scene loading by build index and the app settings a scene asks for.
#pragma once

namespace qf {

struct AppSettings {
    int targetFrameRate = 60;
    int resolutionWidth = 1920;
    int resolutionHeight = 1080;
    bool fullScreen = true;
};

}  // namespace qf
