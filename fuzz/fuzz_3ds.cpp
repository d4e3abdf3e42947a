// libFuzzer target: the 3DS reader on arbitrary bytes, then the checks a renderer relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "base/printable.h"
#include "world/load3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<World> world;
    const Result loaded = loadWorld({data, size}, "fuzz.3ds", world);
    if (!loaded.ok) {
        if (world || loaded.text().rfind("fuzz.3ds: ", 0) != 0 || !isPrintable(loaded.text())) std::abort();
        return 0;
    }
    // A loaded world must never hand an index that is out of range to the pipeline.
    if (world->materialCount == 0 || world->materials.size() != world->materialCount) std::abort();
    if (world->objects.size() != world->objectCount || world->objectTracks.size() != world->objectCount) std::abort();
    for (const auto& object : world->objects) {
        if (static_cast<std::uint32_t>(object->materialIndex) >= world->materialCount) std::abort();
        if (object->vertices.size() != object->vertexCount || object->faces.size() != object->faceCount) std::abort();
        for (const Face& face : object->faces) {
            for (const std::int32_t index : {face.a, face.b, face.c}) {
                if (index < 0 || static_cast<std::uint32_t>(index) >= object->vertexCount) std::abort();
            }
        }
    }
    const Result renderable = checkRenderable(*world, "fuzz.3ds");
    if (!renderable.ok && !isPrintable(renderable.text())) std::abort();
    return 0;
}
