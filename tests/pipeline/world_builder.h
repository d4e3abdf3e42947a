// Builds small Worlds in memory for the pipeline tests: meshes, materials and single-key tracks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "world/world.h"

namespace pipelinetest {

// One mesh to place in a test World. Faces, material index and uvs are copied as given, so faces
// and the material index must fit the vertex and material lists passed to makeWorld.
struct TestMesh {
    std::vector<Vec3> vertices;
    std::vector<Face> faces;
    std::vector<TexCoord> uvs;  // empty: all zero
    std::int32_t material = 0;
    std::string name = "mesh";
    Vec3 origin{0.0f, 0.0f, 0.0f};
    Vec3 position{0.0f, 0.0f, 0.0f};  // one position key
};

// Replaces whatever position keys the track had with a single key, index 0, so the object, camera
// or target stays at one place on every frame.
inline void setSingleKey(KeyTrack& track, const Vec3& position) {
    track.allocateKeys(KeyChannel::position, 1);
    track.setPositionKey(0, 0, position, 0.0f);
}

// A prepared world (boxes, normals, polygon buffers) with a static camera.
inline std::unique_ptr<World> makeWorld(const std::vector<TestMesh>& meshes, const std::vector<Material>& materials,
                                        const Vec3& camera, const Vec3& target, float roll = 0.0f) {
    auto world = std::make_unique<World>(static_cast<std::uint32_t>(meshes.size()));
    world->createMaterials(static_cast<std::uint32_t>(materials.size()));
    for (std::size_t i = 0; i < materials.size(); ++i) world->materials[i] = materials[i];
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const TestMesh& mesh = meshes[i];
        auto object = std::make_unique<MeshObject>();
        object->world = world.get();
        object->setName(mesh.name);
        // rfind at position 0 is a prefix test: "mmmscreen" gets movieScreen 1, "mesh" gets 0.
        object->movieScreen = mesh.name.rfind("mmm", 0) == 0 ? 1 : 0;
        object->allocateVertices(static_cast<std::uint32_t>(mesh.vertices.size()));
        for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
            // Vertices are stored with a fourth component of 1.
            object->vertices[v] = {mesh.vertices[v].x, mesh.vertices[v].y, mesh.vertices[v].z, 1.0f};
            // Vertices past the end of uvs keep the uv that allocateVertices gave them.
            if (v < mesh.uvs.size()) object->uvs[v] = mesh.uvs[v];
        }
        object->allocateFaces(static_cast<std::uint32_t>(mesh.faces.size()));
        for (std::size_t f = 0; f < mesh.faces.size(); ++f) object->faces[f] = mesh.faces[f];
        object->materialIndex = mesh.material;
        object->setLocalOrigin(mesh.origin);
        // Run only after vertices, faces and origin are set, so the box and normals describe the
        // copied mesh.
        object->computeBoundingBox();
        object->computeFaceNormals();
        object->computeVertexNormals();
        setSingleKey(world->objectTracks[i], mesh.position);
        world->objects[i] = std::move(object);
    }
    // Called once every object is in world->objects.
    world->allocatePolygonBuffers();
    setSingleKey(world->cameraTrack, camera);
    setSingleKey(world->targetTrack, target);
    world->cameraRoll = roll;
    // A fixed length of 100 frames; every track holds its single key throughout.
    world->frameCount = 100;
    return world;
}

inline Material flatMaterial(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Material m;
    m.red = r;
    m.green = g;
    m.blue = b;
    return m;
}

// Only the pointer is kept, so texels must outlive the Material and any World that holds it.
inline Material texturedMaterial(const std::uint32_t* texels) {
    Material m;
    m.hasTexture = 1;
    m.texturePixels = texels;
    m.textureName = "test.tga";
    return m;
}

}  // namespace pipelinetest
