// The credits: the 3D world from creds.3ds flying over the fast colour-cycled backdrop.
#include "scenes/credits.h"

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "base/datafiles.h"
#include "scenes/backdrop.h"
#include "scenes/datarules.h"
#include "scenes/picture.h"
#include "world/load3ds.h"
#include "world/textures.h"
#include "world/world.h"

static constexpr const char* kBackdropFile = "data\\rule.pcx";
static constexpr const char* kWorldFile = "data\\creds.3ds";
static constexpr const char* kTextureFolder = "data\\";
// Backdrop colour steps per second of absolute music time.
static constexpr double kCreditsStepsPerSecond = 16.0;

static std::vector<std::uint8_t> creditsBackdrop;  // kViewPixels values once loaded
static std::unique_ptr<World> creditsWorld;        // null until loadCredits has succeeded
static MusicClock creditsStartTime = 0.0;          // music time of the scene's first frame
static bool creditsFirstFrame = true;
static float creditsSceneTimeValue = 0.0f;

// Everything is loaded into locals first and kept only when the whole scene is usable: a world
// that cannot be rendered (no camera or target track, an empty keyframer segment) or whose textures
// fail would divide by zero or read texels that are not there.
Result loadCredits() {
    // A second load (tests do it) rebuilds the texture table under the old world: drop it first.
    initWorldList();
    creditsWorld.reset();
    creditsBackdrop.clear();
    std::vector<std::uint8_t> backdrop;
    Result status = loadBackdrop(kBackdropFile, backdrop);
    if (!status) return status;

    std::unique_ptr<World> world;
    status = checkSceneFile(pictureRule(kWorldFile, DataKind::Scene), dataPath(kWorldFile), world);
    if (!status) return status;

    initWorldList();
    registerWorld(world.get());
    collectTextureNames();
    // A texture that is there but unusable is checked here first, so it is reported with its fix; a
    // missing one is left to the loader, whose message names the material that asked for it, and gets
    // its fix added: the first one missing is the one the loader stops at.
    std::string missingFix;
    for (const std::string& name : textureNames()) {
        const std::string path = dataPath(kTextureFolder + name);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            if (missingFix.empty()) missingFix = importCommand(textureRule(name), {}, path);
            continue;
        }
        status = checkTextureFile(textureRule(name), path);
        if (!status) {
            initWorldList();
            return status;
        }
    }
    status = loadTextures(kTextureFolder);
    if (!status) {
        initWorldList();
        if (!missingFix.empty() && status.problem.what.find("which cannot be opened") != std::string::npos)
            status.problem.fix = missingFix;
        return status;
    }

    creditsBackdrop = std::move(backdrop);
    creditsWorld = std::move(world);
    return Result::success();
}

void resetCredits() {
    creditsShift = 0;
    creditsFirstFrame = true;
}

void renderCredits(ViewBuffer view, MusicClock t) {
    if (creditsFirstFrame) {
        creditsStartTime = t;
        creditsFirstFrame = false;
    }
    creditsShift = colourShift(t, kCreditsStepsPerSecond);
    // The scene clock runs from the first credits frame on and carries through the fade-out.
    creditsSceneTimeValue = static_cast<float>(t - creditsStartTime);
    if (creditsBackdrop.size() >= static_cast<std::size_t>(kViewPixels)) {
        drawBackdrop(view, creditsBackdrop.data(), creditsShift, creditsCycleColours);
    }
    if (creditsWorld) creditsWorld->render(view, creditsSceneTimeValue);
}

float creditsSceneTime() {
    return creditsSceneTimeValue;
}

const World* creditsLoadedWorld() {
    return creditsWorld.get();
}
