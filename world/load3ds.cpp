// The 3DS reader: a counting pass and a filling pass, each a table-driven walk over chunk headers.
#include "world/load3ds.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/datafiles.h"
#include "base/printable.h"
#include "world/chunks.h"

const char* chunkName(std::uint16_t id) {
    switch (id) {
        case 0x0010:
            return "colour (floats)";
        case 0x0011:
            return "colour (bytes)";
        case 0x4D4D:
            return "main";
        case 0x3D3D:
            return "editor data";
        case 0xAFFF:
            return "material block";
        case 0x4000:
            return "named object";
        case 0x4100:
            return "triangle mesh";
        case 0x4110:
            return "vertex list";
        case 0x4120:
            return "face list";
        case 0x4130:
            return "material group";
        case 0x4140:
            return "texture coordinates";
        case 0x4160:
            return "mesh matrix";
        case 0x4600:
            return "light";
        case 0x4700:
            return "camera";
        case 0xA000:
            return "material name";
        case 0xA010:
            return "ambient colour";
        case 0xA020:
            return "diffuse colour";
        case 0xA030:
            return "specular colour";
        case 0xA100:
            return "shading";
        case 0xA200:
            return "texture map";
        case 0xA300:
            return "map file name";
        case 0xB000:
            return "keyframer data";
        case 0xB002:
            return "object node";
        case 0xB003:
            return "camera node";
        case 0xB004:
            return "target node";
        case 0xB005:
            return "light node";
        case 0xB008:
            return "segment";
        case 0xB010:
            return "node header";
        case 0xB020:
            return "position track";
        case 0xB021:
            return "rotation track";
        case 0xB022:
            return "scale track";
        case 0xB024:
            return "roll track";
        default:
            return nullptr;
    }
}

namespace {

// Far beyond any scene this program draws. Every count is backed by bytes of the file, and these
// caps bound what it can make us allocate (an empty 6-byte mesh chunk becomes a whole object).
constexpr std::size_t kMax3dsFileBytes = 16u << 20;
constexpr std::uint32_t kMaxMeshes = 65535;
constexpr std::uint32_t kMaxMaterials = 65535;

enum class NodeKind { object, camera, target, light };

// Everything one load keeps between chunks; nothing survives the load.
struct LoadContext {
    ByteReader in;
    World* world = nullptr;  // null in the counting pass
    std::string problem;     // the first failure, without the file name

    // The chunk being handled, for messages.
    std::uint16_t chunkId = 0;
    std::size_t chunkOffset = 0;

    // Counting pass.
    std::uint32_t meshCount = 0;
    std::uint32_t materialCount = 0;

    // Filling pass.
    std::string currentName;  // from the last named object; cleared by a mesh or a light
    std::uint32_t objectCounter = 0;
    std::uint32_t materialCounter = 0;
    bool coloursIgnored = false;
    NodeKind nodeKind = NodeKind::object;
    KeyTrack* currentTrack = nullptr;
    // Material group names, resolved once every material is known: index = object index.
    std::vector<std::string> groupNames;
    std::vector<bool> hasGroup;

    explicit LoadContext(ByteReader reader) : in(reader) {}

    // Records a problem of the current chunk; always returns false so handlers can return it.
    bool fail(const std::string& text) {
        if (problem.empty()) {
            char where[96];
            const char* name = chunkName(chunkId);
            std::snprintf(where, sizeof where, "%s chunk (0x%04X) at offset %zu: ", name ? name : "unknown",
                          static_cast<unsigned>(chunkId), chunkOffset);
            problem = where + text;
        }
        return false;
    }
    bool truncated() { return fail("its content runs past the end of the chunk"); }

    // Checks that count records of recordBytes each fit in what is left of the chunk.
    bool fits(std::uint32_t count, std::size_t recordBytes, const char* what) {
        const std::size_t need = static_cast<std::size_t>(count) * recordBytes;
        if (need <= in.left()) return true;
        return fail(std::to_string(count) + " " + what + " need " + std::to_string(need) + " bytes, the chunk holds " +
                    std::to_string(in.left()));
    }

    MeshObject* currentObject() {
        if (objectCounter == 0) {
            fail("no triangle mesh before it");
            return nullptr;
        }
        return world->objects[objectCounter - 1].get();
    }
    Material* currentMaterial() {
        if (materialCounter == 0) {
            fail("no material before it");
            return nullptr;
        }
        return &world->materials[materialCounter - 1];
    }
};

using Handler = bool (*)(LoadContext&);

// What the walk does after a row's handler: go on into the chunk's subchunks, or skip what is
// left of a chunk that holds only data.
enum class After { enter, skipRest };

struct ChunkRow {
    std::uint16_t id = 0;
    Handler handler;  // nullptr: just enter
    After after;
};

// Truncates toward zero and keeps the low 8 bits: 300.0 gives 44, -1.0 gives 255. Values with
// no integer (NaN, infinities) give 0.
std::uint8_t colourByte(float value) {
    if (!std::isfinite(value)) return 0;
    double rest = std::fmod(std::trunc(static_cast<double>(value)), 256.0);
    if (rest < 0.0) rest += 256.0;
    return static_cast<std::uint8_t>(rest);
}

// ---- Counting pass ----

bool countName(LoadContext& c) {
    c.in.readChunkString();
    return true;
}

bool countMesh(LoadContext& c) {
    if (++c.meshCount > kMaxMeshes) return c.fail("more than " + std::to_string(kMaxMeshes) + " meshes");
    return true;
}

bool countMaterial(LoadContext& c) {
    if (++c.materialCount > kMaxMaterials) return c.fail("more than " + std::to_string(kMaxMaterials) + " materials");
    return true;
}

const ChunkRow kCountingTable[] = {
    {0x4D4D, nullptr, After::enter},   {0xAFFF, nullptr, After::enter},      {0x3D3D, nullptr, After::enter},
    {0x4000, countName, After::enter}, {0x4100, countMesh, After::skipRest}, {0xA000, countMaterial, After::skipRest},
};

// ---- Filling pass ----

bool readColourFloats(LoadContext& c) {
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    for (float& v : rgb) {
        if (!c.in.readF32(v)) return c.truncated();
    }
    if (c.coloursIgnored) return true;
    Material* material = c.currentMaterial();
    if (!material) return false;
    material->red = colourByte(rgb[0]);
    material->green = colourByte(rgb[1]);
    material->blue = colourByte(rgb[2]);
    return true;
}

bool readColourBytes(LoadContext& c) {
    std::uint8_t rgb[3] = {0, 0, 0};
    for (std::uint8_t& v : rgb) {
        if (!c.in.readU8(v)) return c.truncated();
    }
    if (c.coloursIgnored) return true;
    Material* material = c.currentMaterial();
    if (!material) return false;
    material->red = rgb[0];
    material->green = rgb[1];
    material->blue = rgb[2];
    return true;
}

bool readNamedObject(LoadContext& c) {
    c.currentName = c.in.readChunkString();
    return true;
}

bool readMesh(LoadContext& c) {
    World& world = *c.world;
    if (c.objectCounter >= world.objectCount)
        return c.fail("a triangle mesh nested inside a chunk that cannot hold one");
    auto object = std::make_unique<MeshObject>();
    object->setName(c.currentName);
    object->world = &world;
    object->movieScreen = c.currentName.compare(0, 3, "mmm") == 0 ? 1 : 0;
    world.objects[c.objectCounter++] = std::move(object);
    c.currentName.clear();
    return true;
}

bool readVertices(LoadContext& c) {
    MeshObject* object = c.currentObject();
    if (!object) return false;
    std::uint16_t count = 0;
    if (!c.in.readU16(count)) return c.truncated();
    if (!c.fits(count, 12, "vertices")) return false;
    object->allocateVertices(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        c.in.readF32(x);
        c.in.readF32(y);
        c.in.readF32(z);
        object->vertices[i] = {x, z, y, 1.0f};  // the file's Y and Z exchanged
    }
    return true;
}

bool readFaces(LoadContext& c) {
    MeshObject* object = c.currentObject();
    if (!object) return false;
    std::uint16_t count = 0;
    if (!c.in.readU16(count)) return c.truncated();
    if (!c.fits(count, 8, "faces")) return false;
    object->allocateFaces(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t a = 0, b = 0, cc = 0, flags = 0;
        c.in.readU16(a);
        c.in.readU16(b);
        c.in.readU16(cc);
        c.in.readU16(flags);
        // Indices are checked against the vertex count once the whole mesh is read.
        object->faces[i] = {a, b, cc};
    }
    return true;
}

bool readMaterialGroup(LoadContext& c) {
    if (!c.currentObject()) return false;
    std::string name = c.in.readChunkString();
    std::uint16_t count = 0;
    if (!c.in.readU16(count)) return c.truncated();
    if (!c.fits(count, 2, "face indices")) return false;
    c.in.skip(static_cast<std::size_t>(count) * 2);
    // The later group of a mesh wins.
    c.groupNames[c.objectCounter - 1] = std::move(name);
    c.hasGroup[c.objectCounter - 1] = true;
    return true;
}

bool readTexCoords(LoadContext& c) {
    MeshObject* object = c.currentObject();
    if (!object) return false;
    std::uint16_t count = 0;
    if (!c.in.readU16(count)) return c.truncated();
    if (!c.fits(count, 8, "texture coordinates")) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        float u = 0.0f, v = 0.0f;
        c.in.readF32(u);
        c.in.readF32(v);
        // Coordinates beyond the vertex count are read and dropped.
        if (i < object->vertexCount) object->uvs[i] = {u, static_cast<float>(1.0 - static_cast<double>(v))};
    }
    return true;
}

bool readMeshMatrix(LoadContext& c) {
    MeshObject* object = c.currentObject();
    if (!object) return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (!c.in.skip(36) || !c.in.readF32(x) || !c.in.readF32(y) || !c.in.readF32(z)) return c.truncated();
    object->setLocalOrigin({x, z, y});
    return true;
}

bool readLight(LoadContext& c) {
    if (!c.in.skip(12)) return c.truncated();
    // The light's own colour chunk follows; it must not reach the last material.
    c.coloursIgnored = true;
    c.currentName.clear();
    return true;
}

bool readCamera(LoadContext& c) {
    float values[8] = {};
    for (float& v : values) {
        if (!c.in.readF32(v)) return c.truncated();
    }
    World& world = *c.world;
    world.cameraPosition = {values[0], values[1], values[2]};
    world.cameraTarget = {values[3], values[4], values[5]};
    world.cameraRoll = values[6];
    return true;
}

bool readMaterialName(LoadContext& c) {
    World& world = *c.world;
    // The default material stands in when the counting pass found none.
    if (c.materialCounter >= c.materialCount) return c.fail("a material nested inside a chunk that cannot hold one");
    Material& material = world.materials[c.materialCounter++];
    material.setName(c.in.readChunkString());
    material.hasTexture = 0;
    return true;
}

bool readDiffuse(LoadContext& c) {
    c.coloursIgnored = false;
    return true;
}

bool readShading(LoadContext& c) {
    Material* material = c.currentMaterial();
    if (!material) return false;
    std::uint16_t shading = 0;
    if (!c.in.readU16(shading)) return c.truncated();
    material->shading = static_cast<std::uint8_t>(shading & 0xFF);
    return true;
}

bool readMapFileName(LoadContext& c) {
    Material* material = c.currentMaterial();
    if (!material) return false;
    material->setTextureName(c.in.readChunkString());
    material->hasTexture = 1;
    return true;
}

bool nodeObject(LoadContext& c) {
    c.nodeKind = NodeKind::object;
    return true;
}
bool nodeCamera(LoadContext& c) {
    c.nodeKind = NodeKind::camera;
    return true;
}
bool nodeTarget(LoadContext& c) {
    c.nodeKind = NodeKind::target;
    return true;
}
bool nodeLight(LoadContext& c) {
    c.nodeKind = NodeKind::light;
    return true;
}

bool readSegment(LoadContext& c) {
    std::uint32_t start = 0, end = 0;
    if (!c.in.readU32(start) || !c.in.readU32(end)) return c.truncated();
    c.world->frameCount = end;
    return true;
}

bool readNodeHeader(LoadContext& c) {
    World& world = *c.world;
    const std::string name = c.in.readChunkString();
    if (!c.in.skip(6)) return c.truncated();  // two flag words and the parent index
    switch (c.nodeKind) {
        case NodeKind::object:
            c.currentTrack = nullptr;
            for (std::uint32_t i = 0; i < c.objectCounter; ++i) {
                if (world.objects[i]->name == name) {
                    c.currentTrack = &world.objectTracks[i];
                    break;
                }
            }
            break;
        case NodeKind::camera:
            c.currentTrack = &world.cameraTrack;
            break;
        case NodeKind::target:
            c.currentTrack = &world.targetTrack;
            break;
        case NodeKind::light:
            c.currentTrack = &world.lightTrack;
            break;
    }
    return true;
}

// Track chunks: a 10-byte header, the key count, a dropped word, then per key a 32-bit frame
// number of which the low 16 bits count (signed, so 65535 is -1), a flag word whose low five
// bits each announce one extra spline float, those floats, then the channel's own floats.
bool readTrack(LoadContext& c, KeyChannel channel, int floatCount) {
    std::uint16_t count = 0, unused = 0;
    if (!c.in.skip(10) || !c.in.readU16(count) || !c.in.readU16(unused)) return c.truncated();
    // Every key holds at least its frame, flags and floats.
    if (!c.fits(count, 6 + 4 * static_cast<std::size_t>(floatCount), "keys")) return false;
    KeyTrack* track = c.currentTrack;
    if (track) track->allocateKeys(channel, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint16_t frame = 0, frameHigh = 0, flags = 0;
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (!c.in.readU16(frame) || !c.in.readU16(frameHigh) || !c.in.readU16(flags)) return c.truncated();
        for (int bit = 0; bit < 5; ++bit) {
            if ((flags >> bit & 1) && !c.in.skip(4)) return c.truncated();
        }
        for (int k = 0; k < floatCount; ++k) {
            if (!c.in.readF32(v[k])) return c.truncated();
        }
        if (!track) continue;  // a node naming no object: keys are dropped
        const auto signedFrame = static_cast<std::int32_t>(static_cast<std::int16_t>(frame));
        switch (channel) {
            case KeyChannel::position:
                track->setPositionKey(i, signedFrame, {v[0], v[2], v[1]}, 0.0f);
                break;
            case KeyChannel::rotation:
                track->setRotationKey(i, signedFrame, {v[1], v[2], v[3]}, v[0]);
                break;
            case KeyChannel::scale:
                track->setScaleKey(i, signedFrame, {v[0], v[1], v[2]}, 0.0f);
                break;
            case KeyChannel::roll:
                track->setRollKey(i, signedFrame, {0.0f, 0.0f, 0.0f}, v[0]);
                break;
        }
    }
    return true;
}

bool readPositionTrack(LoadContext& c) {
    return readTrack(c, KeyChannel::position, 3);
}
bool readRotationTrack(LoadContext& c) {
    return readTrack(c, KeyChannel::rotation, 4);
}
bool readScaleTrack(LoadContext& c) {
    return readTrack(c, KeyChannel::scale, 3);
}
bool readRollTrack(LoadContext& c) {
    return readTrack(c, KeyChannel::roll, 1);
}

const ChunkRow kFillingTable[] = {
    {0x0010, readColourFloats, After::skipRest},
    {0x0011, readColourBytes, After::skipRest},
    {0x4D4D, nullptr, After::enter},
    {0xAFFF, nullptr, After::enter},
    {0x3D3D, nullptr, After::enter},
    {0x4000, readNamedObject, After::enter},
    {0x4100, readMesh, After::enter},
    {0x4110, readVertices, After::skipRest},
    {0x4120, readFaces, After::enter},
    {0x4130, readMaterialGroup, After::skipRest},
    {0x4140, readTexCoords, After::skipRest},
    {0x4160, readMeshMatrix, After::skipRest},
    {0x4600, readLight, After::enter},
    {0x4700, readCamera, After::enter},
    {0xA000, readMaterialName, After::skipRest},
    {0xA020, readDiffuse, After::enter},
    {0xA100, readShading, After::skipRest},
    {0xA200, nullptr, After::enter},
    {0xA300, readMapFileName, After::skipRest},
    {0xB000, nullptr, After::enter},
    {0xB002, nodeObject, After::enter},
    {0xB003, nodeCamera, After::enter},
    {0xB004, nodeTarget, After::enter},
    {0xB005, nodeLight, After::enter},
    {0xB008, readSegment, After::skipRest},
    {0xB010, readNodeHeader, After::skipRest},
    {0xB020, readPositionTrack, After::skipRest},
    {0xB021, readRotationTrack, After::skipRest},
    {0xB022, readScaleTrack, After::skipRest},
    {0xB024, readRollTrack, After::skipRest},
};

template <std::size_t N>
const ChunkRow* findRow(const ChunkRow (&table)[N], std::uint16_t id) {
    for (const ChunkRow& row : table) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

// Walks the chunk headers from the start of the data to its end. Entering a chunk reads its
// subchunks next; every chunk must fit inside the chunk that holds it. A chunk of length 0, or
// fewer than 6 bytes at the end of the file, ends the walk quietly with what was read so far.
template <std::size_t N>
bool walk(LoadContext& c, const ChunkRow (&table)[N], std::size_t size) {
    std::vector<std::size_t> ends{size};  // ends of the open chunks, innermost last
    std::size_t position = 0;
    for (;;) {
        while (ends.size() > 1 && position >= ends.back()) ends.pop_back();
        const std::size_t end = ends.back();
        if (position >= end) return true;
        if (end - position < kChunkHeaderBytes) {
            if (ends.size() == 1) return true;
            position = end;  // a few stray bytes after the last subchunk
            continue;
        }
        c.in.setRange(position, end);
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        c.in.readU16(id);
        c.in.readU32(length);
        c.chunkId = id;
        c.chunkOffset = position;
        if (length == 0) return true;
        if (length < kChunkHeaderBytes)
            return c.fail("length " + std::to_string(length) + " is shorter than its header");
        if (length > end - position) {
            return c.fail("length " + std::to_string(length) + " runs past the end of " +
                          (ends.size() == 1 ? "the file" : "the chunk holding it") + " (" +
                          std::to_string(end - position) + " bytes left)");
        }
        const std::size_t chunkEnd = position + length;
        const ChunkRow* row = findRow(table, id);
        if (!row) {
            position = chunkEnd;
            continue;
        }
        std::size_t next = position + kChunkHeaderBytes;
        if (row->handler) {
            c.in.setRange(next, chunkEnd);
            if (!row->handler(c)) {
                if (c.problem.empty()) c.truncated();
                return false;
            }
            next = c.in.position();
        }
        if (row->after == After::skipRest) {
            position = chunkEnd;
        } else {
            position = next;
            ends.push_back(chunkEnd);
        }
    }
}

std::uint32_t materialIndexByName(const World& world, const std::string& name) {
    for (std::uint32_t i = 0; i < world.materialCount; ++i) {
        if (world.materials[i].name == name) return i;
    }
    return 0;
}

}  // namespace

Result loadWorld(std::span<const std::uint8_t> bytes, const std::string& fileName, std::unique_ptr<World>& world) {
    world.reset();
    const std::uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    const auto failed = [&](const std::string& problem) { return Result::failure(fileName, problem); };

    LoadContext counting{ByteReader(data, size)};
    if (!walk(counting, kCountingTable, size)) return failed(counting.problem);

    auto loaded = std::make_unique<World>(counting.meshCount);
    loaded->fileName = fileName;
    loaded->createMaterials(counting.materialCount);

    LoadContext filling{ByteReader(data, size)};
    filling.world = loaded.get();
    filling.materialCount = counting.materialCount;
    filling.groupNames.resize(counting.meshCount);
    filling.hasGroup.resize(counting.meshCount);
    if (!walk(filling, kFillingTable, size)) return failed(filling.problem);

    // A zero-length chunk inside a mesh stops the filling pass before meshes the counting pass
    // saw: keep only the objects actually read.
    World& w = *loaded;
    if (filling.objectCounter < w.objectCount) {
        w.objectCount = filling.objectCounter;
        w.objects.resize(w.objectCount);
        w.objectRotations.resize(w.objectCount);
        w.objectPositions.resize(w.objectCount);
        w.objectTracks.resize(w.objectCount);
    }

    for (std::uint32_t i = 0; i < w.objectCount; ++i) {
        MeshObject& object = *w.objects[i];
        // Objects without a material group draw with the first material.
        object.materialIndex = filling.hasGroup[i] ? materialIndexByName(w, filling.groupNames[i]) : 0;
        for (std::uint32_t f = 0; f < object.faceCount; ++f) {
            const Face& face = object.faces[f];
            const std::int32_t corners[3] = {face.a, face.b, face.c};
            for (const std::int32_t vertex : corners) {
                if (vertex >= 0 && static_cast<std::uint32_t>(vertex) < object.vertexCount) continue;
                return failed("face list of object " + quotedName(object.name) + ": face " + std::to_string(f) +
                              " uses vertex " + std::to_string(vertex) + " but the object has " +
                              std::to_string(object.vertexCount) + " vertices");
            }
        }
    }

    for (const auto& object : w.objects) {
        if (object->kind == kObjectSkipped) continue;
        object->computeBoundingBox();
        object->computeFaceNormals();
        object->computeVertexNormals();
    }
    w.allocatePolygonBuffers();
    world = std::move(loaded);
    return Result::success();
}

Result loadWorld(const std::string& path, std::unique_ptr<World>& world) {
    world.reset();
    std::vector<std::uint8_t> bytes;
    if (Result read = readFileBytes(path, bytes, kMax3dsFileBytes); !read) return read;
    return loadWorld(bytes, path, world);
}

Result checkRenderable(const World& world, const std::string& fileName) {
    const auto missing = [&](const std::string& what) { return Result::failure(fileName, what); };
    if (world.cameraTrack.positionCount == 0) return missing("camera has no position track");
    if (world.targetTrack.positionCount == 0) return missing("camera target has no position track");
    if (world.frameCount == 0) return missing("keyframer segment end is 0");
    for (std::uint32_t i = 0; i < world.objectCount; ++i) {
        if (world.objectTracks[i].positionCount == 0) {
            return missing("object " + quotedName(world.objects[i]->name) + " has no position track");
        }
    }
    return Result::success();
}
