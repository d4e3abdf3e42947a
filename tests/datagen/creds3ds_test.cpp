// The credits scene file: properly nested chunks, textures that exist, and a camera flight whose every frame
// stays within what the renderer handles (depths under 65536, fewer than 65536 polygons) while objects cross the
// edges of the view.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Double-precision point; floats read from the file are widened into it.
struct V3 {
    double x = 0, y = 0, z = 0;
};
V3 operator-(V3 a, V3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator+(V3 a, V3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
double dot(V3 a, V3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
V3 cross(V3 a, V3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A zero-length vector comes back unchanged, which avoids a division by zero.
V3 unit(V3 a) {
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : a;
}

// Each face holds three vertex indices; uvCount is the count read from its chunk, which the tests
// compare with the vertex count.
struct Mesh {
    std::string name, material;
    std::vector<V3> vertices;  // world axes (the file's second and third exchanged)
    std::vector<std::array<int, 3>> faces;
    std::size_t uvCount = 0;
    bool hasMatrix = false;
};
struct Material {
    std::string name, texture;
    bool hasColour = false;
};
// kind is the id of the chunk that opened the node; keys pair a frame number with a position.
struct Node {
    std::uint16_t kind;
    std::string name;
    std::vector<std::pair<int, V3>> keys;
};
// problem holds the first structural fault found; once it is set, every walk stops.
struct Scene {
    std::vector<Mesh> meshes;
    std::vector<Material> materials;
    std::vector<Node> nodes;
    bool camera = false;
    std::uint32_t segmentEnd = 0;
    std::string problem;
};

// Reads little-endian values from a borrowed byte vector, which must outlive the parser; what it
// finds goes into the public scene.
class Parser {
public:
    explicit Parser(const Bytes& b) : b_(b) {}
    Scene scene;

    void parse() {
        // Fewer than 6 bytes are rejected before any header is read; otherwise the main chunk's
        // length must equal the file size exactly.
        if (b_.size() < 6 || u16(0) != 0x4D4D || u32(2) != b_.size()) {
            scene.problem = "main chunk does not span the file";
            return;
        }
        walk(6, b_.size());
    }

private:
    const Bytes& b_;

    // Low byte first; u32 is made of two u16 reads, the low half first.
    std::uint16_t u16(std::size_t at) const { return static_cast<std::uint16_t>(b_[at] | (b_[at + 1] << 8)); }
    std::uint32_t u32(std::size_t at) const { return u16(at) | (static_cast<std::uint32_t>(u16(at + 2)) << 16); }
    // Copying the bits into a float keeps the reinterpretation within what C++ allows.
    float f32(std::size_t at) const {
        const std::uint32_t bits = u32(at);
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Takes the first float as x, the third as y and the second as z: the exchange Mesh::vertices
    // speaks of.
    V3 point(std::size_t at) const { return {f32(at), f32(at + 8), f32(at + 4)}; }
    // Reads up to a NUL or end and steps past the terminator, so `at` moves by the name's length
    // plus one.
    std::string str(std::size_t& at, std::size_t end) const {
        std::string s;
        while (at < end && b_[at] != 0) s += static_cast<char>(b_[at++]);
        ++at;
        return s;
    }

    // Walks the chunks in [at, end); every chunk must fit inside its parent.
    void walk(std::size_t at, std::size_t end) {
        // Stops as soon as any problem is recorded, including one set deep inside a nested chunk.
        while (at < end && scene.problem.empty()) {
            if (at + 6 > end) {
                scene.problem = "chunk header cut off";
                return;
            }
            const std::uint16_t id = u16(at);
            const std::uint32_t length = u32(at + 2);
            // A length counts its own 6-byte header, so anything under 6 is rejected; a zero
            // length would otherwise never advance `at`.
            if (length < 6 || at + length > end) {
                scene.problem = "chunk overruns its parent";
                return;
            }
            chunk(id, at + 6, at + length);
            at += length;
        }
    }

    // Container ids recurse into their payload; leaf ids fill in the latest material, mesh or
    // node, so each leaf must come after the chunk that opened its owner. Unknown ids are skipped,
    // their length already bounded by walk.
    void chunk(std::uint16_t id, std::size_t at, std::size_t end) {
        switch (id) {
            case 0x3D3D:
            case 0xB000:
            case 0xA200:
            case 0x4100:
                walk(at, end);
                break;
            // The material is pushed before its children are walked, so name, colour and texture
            // land on it.
            case 0xAFFF:
                scene.materials.push_back({});
                walk(at, end);
                break;
            case 0xA000:
                scene.materials.back().name = str(at, end);
                break;
            case 0xA020:
                scene.materials.back().hasColour = true;
                break;
            case 0xA300:
                scene.materials.back().texture = str(at, end);
                break;
            // str advances `at` past the name, so the walk below starts at the object's
            // sub-chunks.
            case 0x4000: {
                const std::string name = str(at, end);
                const std::size_t before = scene.meshes.size();
                scene.meshes.push_back({name, "", {}, {}, 0, false});
                walk(at, end);
                // Dropped only when a camera chunk has been seen, the object gained no vertices
                // and no further mesh was pushed during its walk.
                if (scene.camera && scene.meshes.back().vertices.empty() && scene.meshes.size() == before + 1) {
                    scene.meshes.pop_back();  // the camera's named object
                }
                break;
            }
            // A 16-bit count, then 12 bytes per point.
            case 0x4110: {
                const int n = u16(at);
                for (int k = 0; k < n; ++k) scene.meshes.back().vertices.push_back(point(at + 2 + 12 * k));
                break;
            }
            // A 16-bit count, then 8 bytes per face: three indices and a fourth word that is not
            // kept. Sub-chunks follow the list, hence the walk from after it; for 2 faces it
            // starts at at + 18.
            case 0x4120: {
                const int n = u16(at);
                for (int k = 0; k < n; ++k) {
                    const std::size_t f = at + 2 + 8 * k;
                    scene.meshes.back().faces.push_back({u16(f), u16(f + 2), u16(f + 4)});
                }
                walk(at + 2 + 8 * n, end);
                break;
            }
            case 0x4130:
                scene.meshes.back().material = str(at, end);
                break;
            case 0x4140:
                scene.meshes.back().uvCount = u16(at);
                break;
            case 0x4160:
                // Only a 48-byte payload, twelve floats, counts as a matrix.
                scene.meshes.back().hasMatrix = end - at == 48;
                break;
            case 0x4700:
                scene.camera = true;
                break;
            case 0xB008:
                // The first four payload bytes are skipped and the second 32-bit value is kept.
                scene.segmentEnd = u32(at + 4);
                break;
            // The kind is kept so the tests can tell camera (0xB002 objects, 0xB003 camera, 0xB004
            // target) nodes apart.
            case 0xB002:
            case 0xB003:
            case 0xB004:
                scene.nodes.push_back({id, "", {}});
                walk(at, end);
                break;
            case 0xB010:
                scene.nodes.back().name = str(at, end);
                break;
            // The key count sits at payload offset 10 and the keys start at 14, 18 bytes each: a
            // 32-bit frame, a 16-bit flag word that must be zero, then a point. Key 2 starts at at
            // + 50. A nonzero flag records a problem but the key is still read.
            case 0xB020: {
                const std::uint32_t n = u32(at + 10);
                for (std::uint32_t k = 0; k < n; ++k) {
                    const std::size_t key = at + 14 + 18 * k;
                    if (u16(key + 4) != 0) scene.problem = "key with spline parameters";
                    scene.nodes.back().keys.push_back({static_cast<int>(u32(key)), point(key + 6)});
                }
                break;
            }
            default:
                break;
        }
    }
};

// An empty scene.problem afterwards means the structure passed every check in walk and chunk.
Scene loadScene() {
    const Bytes bytes = testsupport::readBytes(fs::path(ZEMRIK_DATA_DIR) / "creds.3ds");
    Parser parser(bytes);
    parser.parse();
    return parser.scene;
}

// Linear between keys, held after the last: how the show samples a track within one loop.
V3 sample(const std::vector<std::pair<int, V3>>& keys, double frame) {
    if (keys.size() == 1 || frame <= keys.front().first) return keys.front().second;
    for (std::size_t k = 0; k + 1 < keys.size(); ++k) {
        if (frame < keys[k + 1].first) {
            const double t = (frame - keys[k].first) / (keys[k + 1].first - keys[k].first);
            const V3 a = keys[k].second, b = keys[k + 1].second;
            return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
        }
    }
    return keys.back().second;
}

// Every material needs a colour, and textured ones must name a lower-case file in the data folder
// with no path separator. Each mesh must use a known material, have a UV per vertex and a 48-byte
// matrix, stay under 32768 vertices with indices in range, and own exactly one object node with
// keys; faces in all stay under 65536.
TEST(CreditsScene, ChunksNestAndEveryMeshIsComplete) {
    const Scene s = loadScene();
    ASSERT_EQ(s.problem, "");
    EXPECT_TRUE(s.camera);
    ASSERT_GE(s.meshes.size(), 20u);
    std::map<std::string, const Material*> materials;
    bool textured = false, plain = false;
    for (const Material& m : s.materials) {
        // A later material with the same name replaces the earlier one in this map.
        materials[m.name] = &m;
        EXPECT_TRUE(m.hasColour) << m.name;
        if (!m.texture.empty()) {
            textured = true;
            // Named as the file is in the data folder, in lower case, and there.
            EXPECT_EQ(m.texture.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ/\\"), std::string::npos) << m.texture;
            EXPECT_TRUE(fs::exists(fs::path(ZEMRIK_DATA_DIR) / m.texture)) << m.texture;
        } else {
            plain = true;
        }
    }
    EXPECT_TRUE(textured);
    EXPECT_TRUE(plain);
    std::size_t faces = 0;
    for (const Mesh& m : s.meshes) {
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.name.rfind("mmm", 0), std::string::npos);  // "mmm..." names are movie screens
        EXPECT_EQ(materials.count(m.material), 1u);
        EXPECT_EQ(m.uvCount, m.vertices.size());
        EXPECT_TRUE(m.hasMatrix);
        EXPECT_LT(m.vertices.size(), 32768u);
        for (const auto& f : m.faces) {
            for (int i : f) EXPECT_LT(static_cast<std::size_t>(i), m.vertices.size());
        }
        faces += m.faces.size();
        int nodes = 0;
        // Counts object nodes named like this mesh that hold at least one key.
        for (const Node& n : s.nodes) nodes += n.kind == 0xB002 && n.name == m.name && !n.keys.empty();
        EXPECT_EQ(nodes, 1) << "every object needs exactly one node with position keys";
    }
    EXPECT_LT(faces, 65536u);
    // The flight outlasts the credits row and the fade (50.3 s to about 65.5 s) at 25 frames per second.
    EXPECT_GE(s.segmentEnd, 400u);
}

// For every frame from 0 to 390, the camera's basis is built from eye and target, every vertex is
// moved into view coordinates (x right, y up, z depth), and each face is classed by how many of
// its corners lie in view.
TEST(CreditsScene, FlightKeepsDepthsInRangeShowsBoardsAndCrossesTheViewEdges) {
    const Scene s = loadScene();
    ASSERT_EQ(s.problem, "");
    const Node* camera = nullptr;
    const Node* target = nullptr;
    std::map<std::string, const Node*> objects;
    for (const Node& n : s.nodes) {
        if (n.kind == 0xB003) camera = &n;
        if (n.kind == 0xB004) target = &n;
        if (n.kind == 0xB002) objects[n.name] = &n;
    }
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(target, nullptr);
    ASSERT_GE(camera->keys.size(), 2u);
    ASSERT_GE(target->keys.size(), 1u);
    std::map<std::string, std::string> textureOf;
    for (const Material& m : s.materials) textureOf[m.name] = m.texture;

    const double tanX = 319.0 / 512.0, tanY = 179.0 / 512.0;  // the view's half-extents over the focal length
    int framesCrossingEdges = 0, framesWithoutBoards = 0;
    double farthest = 0;
    for (int frame = 0; frame <= 390; ++frame) {
        const V3 eye = sample(camera->keys, frame);
        const V3 d = unit(sample(target->keys, frame) - eye);
        const V3 r = unit(cross(d, {0, -1, 0}));
        const V3 u = unit(cross(r, d));
        bool crossing = false, board = false;
        for (const Mesh& m : s.meshes) {
            // at() throws if a mesh lacks an object node, which the test above rules out.
            const V3 at = sample(objects.at(m.name)->keys, frame);
            std::vector<V3> view;
            for (const V3& v : m.vertices) {
                // Only the object's sampled position is applied to the mesh; nothing in its keys
                // rotates or scales it.
                const V3 p = v + at - eye;
                farthest = std::max(farthest, std::sqrt(dot(p, p)));
                view.push_back({dot(p, r), dot(p, u), dot(p, d)});
            }
            for (const auto& f : m.faces) {
                int inside = 0, outside = 0;
                for (int i : f) {
                    const V3& c = view[i];
                    // At depth 512 a corner is inside when |x| is at most 319 and |y| at most 179;
                    // anything nearer than depth 10 counts as outside.
                    const bool in = c.z >= 10 && std::abs(c.x) <= c.z * tanX && std::abs(c.y) <= c.z * tanY;
                    (in ? inside : outside) += 1;
                }
                // A face with corners on both sides straddles an edge of the view or the near
                // limit.
                if (inside > 0 && outside > 0) crossing = true;
                // A board is any face fully in view whose material has a texture.
                if (inside == 3 && !textureOf[m.material].empty()) board = true;
            }
        }
        framesCrossingEdges += crossing;
        framesWithoutBoards += !board;
    }
    // farthest is the largest eye-to-vertex distance over every frame.
    EXPECT_LT(farthest, 20000.0) << "depths must stay well under 65536";
    EXPECT_GT(framesCrossingEdges, 300) << "objects should pass the edges of the view";
    EXPECT_LT(framesWithoutBoards, 20) << "a credit board or pillar should be in view almost all the time";
}

}  // namespace
