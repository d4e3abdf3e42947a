// The loaded 3D scene: meshes, materials, keyframe tracks, the camera, and the per-frame buffers.
// world/ builds and fills it (the 3DS reader, mesh preparation, textures). The per-frame methods
// declared below belong to the geometry pipeline and are defined in pipeline/: World::render,
// World::transformObjects and MeshObject::transform in pipeline/camera.cpp; World::buildAndDrawPolygons
// and MeshObject's polygon building in pipeline/build.cpp; KeyTrack::sample in pipeline/keyframe.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/view.h"
#include "geometry/frustum.h"
#include "geometry/vector.h"
#include "raster/polygon.h"

class World;

// A triangle: three indices into the object's vertices, in file order. That order fixes the
// face normal's direction and the back-face test.
struct Face {
    std::int32_t a, b, c;
};

// Texture coordinates of one vertex; v is already 1 - v of the file (row 0 at the top).
struct TexCoord {
    float u, v;
};

// One key of a channel. What x, y, z, extra hold depends on the channel:
//   position: x = file X, y = file Z, z = file Y (axes exchanged), extra 0
//   rotation: the axis as stored in the file, extra = the angle
//   scale:    the three factors as stored in the file, extra 0
//   roll:     0, 0, 0, extra = the angle
struct Key {
    std::int32_t frame;  // 16-bit in the file, signed: 65535 is -1
    float x, y, z;
    float extra;
};

static_assert(sizeof(Key) == 20, "Key is five 32-bit values");

enum class KeyChannel : std::uint8_t { position, rotation, scale, roll };

// The keyframe data of one node. Only the position channel is ever sampled.
class KeyTrack {
public:
    std::uint32_t positionCount = 0;
    std::uint32_t rotationCount = 0;
    std::uint32_t scaleCount = 0;
    std::uint32_t rollCount = 0;
    std::vector<Key> positionKeys;
    std::vector<Key> rotationKeys;
    std::vector<Key> scaleKeys;
    std::vector<Key> rollKeys;

    KeyTrack() = default;

    // Sets the channel's count and gives it a fresh array of that many zero keys, replacing any
    // earlier array of the channel.
    void allocateKeys(KeyChannel channel, std::uint32_t count);
    // Store {frame, v.x, v.y, v.z, extra} as key index of the channel; index < the channel's count.
    void setPositionKey(std::uint32_t index, std::int32_t frame, const Vec3& v, float extra);
    void setRotationKey(std::uint32_t index, std::int32_t frame, const Vec3& v, float extra);
    void setScaleKey(std::uint32_t index, std::int32_t frame, const Vec3& v, float extra);
    void setRollKey(std::uint32_t index, std::int32_t frame, const Vec3& v, float extra);

    // The position at time seconds, rate frames per second, looping every frameCount frames.
    // Returns the address of one process-wide result record (x, y, z written), overwritten by the
    // next call. Implemented by the geometry pipeline.
    const Key* sample(std::uint32_t frameCount, float time, float rate) const;
};

// A material: diffuse colour, or a 256x256 texture bound at start-up.
struct Material {
    std::string name;             // empty for the default material
    std::string textureName;      // file name of the texture map; meaningful only when hasTexture is 1
    std::uint8_t shading = 0;     // low 8 bits of the file's shading value; nothing reads it
    std::uint8_t hasTexture = 0;  // 1 when the material has a texture map
    // The bound texels: at least 65536, 0x00RRGGBB, row by row. Owned by the texture table
    // (world/textures.h), shared by every material naming the same file; null until bound.
    const std::uint32_t* texturePixels = nullptr;
    std::uint8_t red = 0;  // drawn into bits 16..23
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    void setName(const std::string& text) { name = text; }
    void setTextureName(const std::string& text) { textureName = text; }
};

// Object kinds: every loaded object is a triangle mesh; kind 3 objects are skipped by mesh
// preparation, the transform and the culling.
enum : std::uint8_t {
    kObjectSkipped = 3,
    kObjectTriangleMesh = 4,
};

// One triangle mesh. Every array is made at load time; the per-frame ones are rewritten each frame.
class MeshObject {
public:
    std::string name;
    World* world = nullptr;  // the world that holds it
    std::uint32_t vertexCount = 0;
    std::uint32_t faceCount = 0;
    std::vector<Vec4> vertices;           // model space, axes exchanged at load; w = 1
    std::vector<Vec3> projectedVertices;  // per frame: screen x, screen y (pixels), depth
    std::vector<Vec4> vertexNormals;      // unit, w = 1
    std::vector<Vec4> faceNormals;        // unit, w = 1
    // Corner k has x = -X when bit 2 of k is set (else +X), y by bit 1, z by bit 0; w = 1.
    std::array<Vec4, 8> boundingBox{};
    std::array<std::uint8_t, 8> cornerOutcodes{};  // per frame: outcode of transformedBox[k]
    std::vector<Vec4> transformedVertices;         // per frame: camera space
    std::array<Vec4, 8> transformedBox{};          // per frame: boundingBox in camera space
    Vec4 localOrigin{0.0f, 0.0f, 0.0f, 1.0f};      // subtracted from every vertex before transforming
    std::vector<Face> faces;
    std::vector<TexCoord> uvs;  // zero where the file gives none
    std::uint8_t kind = kObjectTriangleMesh;
    std::int32_t materialIndex = 0;  // into world->materials; always below materialCount after load
    std::uint8_t movieScreen = 0;    // 1 when name begins with "mmm" (lower case)

    MeshObject() = default;
    MeshObject(const MeshObject&) = delete;
    MeshObject& operator=(const MeshObject&) = delete;

    void setName(const std::string& text);
    // Sets vertexCount and makes vertices, projectedVertices, transformedVertices, vertexNormals
    // and uvs of that length, zeroed (vertices and normals with w = 1).
    void allocateVertices(std::uint32_t count);
    // Sets faceCount and makes faces and faceNormals of that length.
    void allocateFaces(std::uint32_t count);
    // Copies x, y, z of v; w becomes 1.
    void setLocalOrigin(const Vec3& v);

    // Mesh preparation, run once at load in this order for objects whose kind is not 3.
    void computeBoundingBox();
    void computeFaceNormals();
    // Sum of the unit normals of the faces using each vertex, in face order, normalized; linear in
    // the face count. Needs faceNormals.
    void computeVertexNormals();
    // The plain form of computeVertexNormals: for every vertex, a scan of every face. Same bits,
    // vertexCount x faceCount time; kept to prove the fast form.
    void computeVertexNormalsByScan();

    // Per frame (geometry pipeline): vertices and box into camera space through
    // viewMatrix * translate(position) * rotate(rotation), after subtracting localOrigin.
    void transform(const Matrix4& viewMatrix, const Vec3& rotation, const Vec3& position);
    // Writes this object's records from out onwards and returns how many: at most faceCount.
    // lightDirection: the world's viewDirection; materials: the world's materials.
    std::uint32_t buildPolygons(const Vec3& lightDirection, PolygonRecord* out, const Material* materials);
    // Fills projectedVertices from transformedVertices (focal length 512, centre 320, 180).
    void projectVertices();
    // The object's records in the style its material gives (flat colour or texture), and in the movie
    // style: both project the vertices first. material: the object's entry of the world's materials.
    std::uint32_t buildLitTriangles(const Vec3& lightDirection, PolygonRecord* out, const Material& material);
    std::uint32_t buildMovieTriangles(PolygonRecord* out, const Material& material);
};

// Everything loaded from one 3DS file, and the buffers its rendering reuses every frame.
// Worlds are not copied or moved: objects point back at their world and the world's frustum may
// be the current one.
class World {
public:
    std::string fileName;  // the file it was read from, as messages name it ("data/creds.3ds")
    std::uint32_t objectCount = 0;
    std::uint32_t polygonCapacity = 0;                 // sum over objects of max(faceCount, vertexCount)
    std::uint32_t materialCount = 0;                   // at least 1 once createMaterials ran
    std::vector<std::unique_ptr<MeshObject>> objects;  // in file order
    std::vector<Vec3> objectRotations;                 // radians; zero and never changed
    std::vector<Vec3> objectPositions;                 // per frame, from the object's position track
    Vec3 viewDirection{0.0f, 0.0f, 1.0f};              // per frame: unit vector from the target to the camera
    std::vector<PolygonRecord> polygons;               // polygonCapacity records, per frame
    std::vector<std::uint32_t> sortKeys;               // polygonCapacity: depth | record index << 16
    std::vector<std::uint32_t> sortedIndices;          // polygonCapacity: sort output
    Frustum frustum;
    Vec3 cameraPosition{0.0f, 0.0f, 0.0f};  // from the camera chunk (not exchanged), then per frame
    Vec3 cameraTarget{0.0f, 0.0f, 0.0f};
    float cameraRoll = 0.0f;             // radians, from the camera chunk; not animated
    std::uint32_t frameCount = 0;        // keyframer segment end; sampling loops modulo this
    std::vector<KeyTrack> objectTracks;  // objectTracks[i] animates objects[i]
    KeyTrack cameraTrack;
    KeyTrack targetTrack;
    KeyTrack lightTrack;              // loaded, never read
    std::vector<Material> materials;  // in file order

    // Makes objectCount empty object slots, zero rotations and positions and empty tracks; sets
    // up the frustum (512, 638, 358) and makes it the current one.
    explicit World(std::uint32_t objectCount);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // count > 0: that many zeroed materials for the reader to fill. count 0: one default
    // material, shading 1, no texture, colour (255, 127, 63).
    void createMaterials(std::uint32_t count);
    // Sizes polygons, sortKeys and sortedIndices once every object has its counts.
    void allocatePolygonBuffers();

    // Per frame (geometry pipeline): animate at time seconds and draw into view.
    void render(ViewBuffer view, float time);
    void transformObjects();
    void buildAndDrawPolygons(ViewBuffer view);
};
