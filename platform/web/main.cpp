// The program's entry in the browser: the page calls main once per showing (the first one after the
// data pack has loaded, again for "play again"), with the back-end the page's address asks for.
#include <emscripten.h>

#include "driver/demo.h"
#include "platform/web/web.h"

// The frame rate of the page's test mode (?fps=N), 0 for the live show.
EM_JS(int, pageSyntheticFps, (), { return Zemrik.syntheticFps(); });

int main() {
    WebBackend backend(WebSettings{pageSyntheticFps()});
    installDevices(backend.devices());
    char commandLine[] = "";
    const int status = WinMain(nullptr, nullptr, commandLine, 1);
    installDevices({});
    return status;
}
