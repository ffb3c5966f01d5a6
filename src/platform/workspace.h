#pragma once

#include "platform/accessibility.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What the desktop tells about one running application. Any detail but the process id may be
// missing; the readers decide what a missing one means.
struct RunningApplication {
    Pid pid = 0;
    std::optional<std::string> localizedName;
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> bundlePath;
    std::optional<std::string> executablePath;
    std::optional<std::string> icon;
    bool ownsMenuBar = false;
};

namespace platform {

class Workspace {
public:
    virtual ~Workspace() = default;

    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual std::vector<RunningApplication> runningApplications() = 0;
    // The running application of a process, or nothing when none runs there.
    virtual std::optional<RunningApplication> application(Pid pid) = 0;
    // This application's own identifier, compared with others' to leave itself out.
    virtual std::optional<std::string> ownBundleIdentifier() = 0;
};

} // namespace platform
} // namespace orvane
