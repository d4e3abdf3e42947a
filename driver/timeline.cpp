// The scene timeline and the fade-out row that ends the show.
#include "driver/timeline.h"

#include "platform/bass.h"
#include "scenes/credits.h"
#include "scenes/intro.h"
#include "scenes/story.h"

int sceneIndex = 0;
bool fadeStarted = false;

const SceneTable sceneTable = {{
    {nullptr, 1.1},
    {renderIntro, 16.8},
    {renderStory, 50.3},
    {renderCredits, 64.0},
    {renderFadeOut, 100.0},
    {nullptr, 0.0},
    {nullptr, 0.0},
}};

static const SceneTable* activeTable = &sceneTable;

const SceneTable& activeSceneTable() {
    return *activeTable;
}

void useSceneTable(const SceneTable* table) {
    activeTable = table ? table : &sceneTable;
}

double fadeOutStartTime() {
    for (int row = 1; row < kSceneRows; ++row)
        if (activeTable->at(row).renderer == renderFadeOut) return activeTable->at(row - 1).endTime;
    return 0.0;
}

void advanceTimeline(MusicClock t) {
    // The last row is never left: rows 5 and 6 end at 0.0, so without this bound the index would
    // run off the table a few frames after 100.0 s.
    if (sceneIndex < kSceneRows - 1 && !(activeTable->at(sceneIndex).endTime > t)) ++sceneIndex;
}

void renderFadeOut(ViewBuffer view, MusicClock t) {
    if (!fadeStarted) {
        BASS_SlideVolume(0, 25, 1);
        fadeStarted = true;
    }
    if (sceneIndex > 0) {
        const SceneRenderer previous = activeTable->at(sceneIndex - 1).renderer;
        // The row before is never this one in the show's table; the check keeps a test's table safe.
        if (previous && previous != renderFadeOut) previous(view, t);
    }
}
