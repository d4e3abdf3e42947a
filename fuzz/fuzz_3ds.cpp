// libFuzzer target: the 3DS reader on arbitrary bytes, then the checks a renderer relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "world/load3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<World> world;
    if (!loadWorldFromBytes(data, size, "fuzz.3ds", world).ok) return 0;
    // A loaded world must never hand an index that is out of range to the pipeline.
    for (const auto& object : world->objects) {
        if (static_cast<std::uint32_t>(object->materialIndex) >= world->materialCount) std::abort();
        for (const Face& face : object->faces) {
            for (const std::int32_t index : {face.a, face.b, face.c}) {
                if (index < 0 || static_cast<std::uint32_t>(index) >= object->vertexCount) std::abort();
            }
        }
    }
    checkRenderable(*world, "fuzz.3ds");
    return 0;
}
