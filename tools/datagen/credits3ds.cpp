// creds.3ds: the credits flight. Boards carry the credits as textures, Delft pillars line the way, rings rise for
// the camera to fly through, cubes dart across and tulip rows stripe the ground far below.
//
// World axes here are the demo's: x right, y up, z forward. The 3DS file stores (x, z, y), the demo's reader
// swaps them back. Keys run at 25 frames per second.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "canvas.h"
#include "pack.h"

namespace datagen {

namespace {

constexpr int kFrameCount = 450;  // 18 s: the credits row plus the fade never reach the loop's end

struct Vec {
    double x = 0, y = 0, z = 0;
};
Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

struct Key {
    int frame;
    Vec position;
};

struct Mesh {
    std::string name;
    std::string material;
    std::vector<Vec> vertices;              // around the object's own origin
    std::vector<std::array<float, 2>> uvs;  // u, and v with 0 at the texture's top row
    std::vector<std::array<std::uint16_t, 3>> faces;
    std::vector<Key> track;  // where the object's origin is

    // A quad p0 p1 p2 p3 (in order around its edge) whose front faces along `outward`. The demo draws a triangle
    // a, b, c from the side that (a - b) x (c - b) points to, so each triangle is ordered to match.
    void quad(Vec p0, Vec p1, Vec p2, Vec p3, Vec outward, std::array<float, 2> uv0 = {0, 0},
              std::array<float, 2> uv1 = {1, 0}, std::array<float, 2> uv2 = {1, 1}, std::array<float, 2> uv3 = {0, 1}) {
        const auto base = static_cast<std::uint16_t>(vertices.size());
        for (const auto& [p, uv] : {std::pair{p0, uv0}, {p1, uv1}, {p2, uv2}, {p3, uv3}}) {
            vertices.push_back(p);
            uvs.push_back(uv);
        }
        for (std::array<std::uint16_t, 3> f : {std::array<std::uint16_t, 3>{0, 1, 2}, {0, 2, 3}}) {
            std::array<std::uint16_t, 3> face = {static_cast<std::uint16_t>(base + f[0]),
                                                 static_cast<std::uint16_t>(base + f[1]),
                                                 static_cast<std::uint16_t>(base + f[2])};
            const Vec a = vertices[face[0]], b = vertices[face[1]], c = vertices[face[2]];
            if (dot(cross(a - b, c - b), outward) < 0) std::swap(face[1], face[2]);
            faces.push_back(face);
        }
    }

    // Box sides by the way they face: -z (towards a camera flying forward), +z, -x, +x, +y, -y.
    enum Sides : unsigned {
        kFacingNear = 1,
        kFacingFar = 2,
        kFacingLeft = 4,
        kFacingRight = 8,
        kTop = 16,
        kBottom = 32
    };
    static constexpr unsigned kAllSides = 63;

    // An axis-aligned box of half-sizes h around c, the chosen sides facing out; with a tileHeight the sides are
    // cut into pieces about that tall, each carrying the whole texture once.
    void box(Vec c, Vec h, double tileHeight = 0, unsigned sides = kAllSides) {
        const Vec X{h.x, 0, 0}, Y{0, h.y, 0}, Z{0, 0, h.z};
        auto side = [&](unsigned which, Vec centre, Vec right, Vec up, Vec outward) {
            if ((sides & which) == 0) return;
            const double height = 2 * std::sqrt(dot(up, up));
            const int pieces = tileHeight > 0 ? std::max(1, static_cast<int>(std::lround(height / tileHeight))) : 1;
            for (int k = 0; k < pieces; ++k) {
                const Vec bottom = centre - up + up * (2.0 * k / pieces),
                          top = centre - up + up * (2.0 * (k + 1) / pieces);
                quad(top - right, top + right, bottom + right, bottom - right, outward);
            }
        };
        side(kFacingNear, c - Z, X, Y, {0, 0, -1});
        side(kFacingFar, c + Z, X, Y, {0, 0, 1});
        side(kFacingLeft, c - X, Z, Y, {-1, 0, 0});
        side(kFacingRight, c + X, Z, Y, {1, 0, 0});
        side(kTop, c + Y, X, Z, {0, 1, 0});
        side(kBottom, c - Y, X, Z, {0, -1, 0});
    }
};

struct Material {
    std::string name;
    std::uint32_t colour;  // 0xRRGGBB
    std::string texture;   // empty for plain colour
};

// Camera and target paths: control points smoothed into keys every five frames.
struct Control {
    int frame;
    Vec p;
};

// Catmull-Rom through the points (with tangents scaled for uneven spacing).
Vec catmullRom(const std::vector<Control>& c, double f) {
    std::size_t i = 0;
    while (i + 2 < c.size() && f > c[i + 1].frame) ++i;
    const Control& a = c[i];
    const Control& b = c[i + 1];
    auto tangent = [&](std::size_t k) {
        const std::size_t lo = k == 0 ? 0 : k - 1, hi = std::min(k + 1, c.size() - 1);
        return (c[hi].p - c[lo].p) * (1.0 / (c[hi].frame - c[lo].frame));
    };
    const double h = b.frame - a.frame, t = std::clamp((f - a.frame) / h, 0.0, 1.0);
    const double t2 = t * t, t3 = t2 * t;
    return a.p * (2 * t3 - 3 * t2 + 1) + tangent(i) * ((t3 - 2 * t2 + t) * h) + b.p * (-2 * t3 + 3 * t2) +
           tangent(i + 1) * ((t3 - t2) * h);
}

// Eased steps between held points: the camera looks at one board, then turns smoothly to the next.
Vec easedSteps(const std::vector<Control>& c, double f) {
    std::size_t i = 0;
    while (i + 2 < c.size() && f > c[i + 1].frame) ++i;
    const double t = std::clamp((f - c[i].frame) / (c[i + 1].frame - c[i].frame), 0.0, 1.0);
    const double s = t * t * (3 - 2 * t);
    return c[i].p * (1 - s) + c[i + 1].p * s;
}

// The camera reads each board from across the lane, passes it on the far side and swoops over the title.
const std::vector<Control> kCameraPath = {{0, {0, 60, -620}},     {45, {0, 36, -60}},     {75, {10, 260, 250}},
                                          {110, {-70, 22, 520}},  {135, {70, 36, 680}},   {165, {70, 28, 1020}},
                                          {190, {-70, 36, 1180}}, {220, {-70, 14, 1520}}, {245, {70, 36, 1680}},
                                          {275, {70, 28, 2020}},  {300, {-70, 32, 2230}}, {340, {0, 24, 2560}},
                                          {450, {0, 22, 2640}}};

struct Board {
    const char* name;
    Vec centre;
    double size;
};
const Board kBoards[] = {{"zemrik", {0, 34, 300}, 120},    {"code", {-110, 12, 800}, 120},
                         {"music", {110, 24, 1300}, 120},  {"gfx", {-110, 4, 1800}, 120},
                         {"greets", {110, 24, 2300}, 120}, {"thanks", {0, 22, 2900}, 170}};

// The final board is read from frame 340 on, through the fade (the credits row ends near frame 343).
const std::vector<Control> kTargetPath = {{0, kBoards[0].centre},   {50, kBoards[0].centre},  {80, kBoards[1].centre},
                                          {115, kBoards[1].centre}, {140, kBoards[2].centre}, {170, kBoards[2].centre},
                                          {195, kBoards[3].centre}, {225, kBoards[3].centre}, {250, kBoards[4].centre},
                                          {280, kBoards[4].centre}, {310, kBoards[5].centre}, {450, kBoards[5].centre}};

std::vector<Key> sampledTrack(Vec (*curve)(const std::vector<Control>&, double), const std::vector<Control>& c) {
    std::vector<Key> keys;
    for (int f = 0; f <= kFrameCount; f += 5) keys.push_back({f, curve(c, f)});
    return keys;
}

// --- 3DS chunk writing ---
class ChunkWriter {
public:
    Bytes bytes;

    void begin(std::uint16_t id) {
        open_.push_back(bytes.size());
        u16(id);
        u32(0);  // patched by end()
    }
    void end() {
        const std::size_t start = open_.back();
        open_.pop_back();
        const auto length = static_cast<std::uint32_t>(bytes.size() - start);
        for (int k = 0; k < 4; ++k) bytes[start + 2 + k] = static_cast<std::uint8_t>(length >> (8 * k));
    }
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void string(const std::string& s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        u8(0);
    }
    // A world point in the file's axis order.
    void point(Vec p) {
        f32(static_cast<float>(p.x));
        f32(static_cast<float>(p.z));
        f32(static_cast<float>(p.y));
    }

private:
    std::vector<std::size_t> open_;
};

void writeMaterial(ChunkWriter& w, const Material& m) {
    w.begin(0xAFFF);
    w.begin(0xA000);
    w.string(m.name);
    w.end();
    // Byte colours only: readers disagree on the scale of float colours.
    w.begin(0xA020);
    w.begin(0x0011);
    w.u8(static_cast<std::uint8_t>(m.colour >> 16));
    w.u8(static_cast<std::uint8_t>(m.colour >> 8));
    w.u8(static_cast<std::uint8_t>(m.colour));
    w.end();
    w.end();
    w.begin(0xA100);
    w.u16(1);  // flat shading
    w.end();
    if (!m.texture.empty()) {
        w.begin(0xA200);
        w.begin(0x0030);
        w.u16(100);  // map strength, percent
        w.end();
        w.begin(0xA300);
        w.string(m.texture);
        w.end();
        w.end();
    }
    w.end();
}

void writeMesh(ChunkWriter& w, const Mesh& m) {
    w.begin(0x4000);
    w.string(m.name);
    w.begin(0x4100);
    w.begin(0x4110);
    w.u16(static_cast<std::uint16_t>(m.vertices.size()));
    for (const Vec& v : m.vertices) w.point(v);
    w.end();
    w.begin(0x4140);
    w.u16(static_cast<std::uint16_t>(m.uvs.size()));
    for (const auto& uv : m.uvs) {
        w.f32(uv[0]);
        w.f32(1.0f - uv[1]);  // the file counts v from the bottom row
    }
    w.end();
    // Vertices are stored around the object's origin, so its frame is the identity at the origin; the position
    // track places it.
    w.begin(0x4160);
    for (int k = 0; k < 12; ++k) w.f32(k == 0 || k == 4 || k == 8 ? 1.0f : 0.0f);  // rows of the 3x3, then 0
    w.end();
    w.begin(0x4120);
    w.u16(static_cast<std::uint16_t>(m.faces.size()));
    for (const auto& f : m.faces) {
        w.u16(f[0]);
        w.u16(f[1]);
        w.u16(f[2]);
        w.u16(7);  // edge visibility flags
    }
    w.begin(0x4130);
    w.string(m.material);
    w.u16(static_cast<std::uint16_t>(m.faces.size()));
    for (std::size_t k = 0; k < m.faces.size(); ++k) w.u16(static_cast<std::uint16_t>(k));
    w.end();
    w.end();
    w.end();
    w.end();
}

void writeTrackHeader(ChunkWriter& w, std::size_t keys) {
    w.u16(0);  // flags
    w.u32(0);
    w.u32(0);
    w.u32(static_cast<std::uint32_t>(keys));
}

void writePositionTrack(ChunkWriter& w, const std::vector<Key>& keys) {
    w.begin(0xB020);
    writeTrackHeader(w, keys.size());
    for (const Key& k : keys) {
        w.u32(static_cast<std::uint32_t>(k.frame));
        w.u16(0);  // no spline parameters follow
        w.point(k.position);
    }
    w.end();
}

void writeNodeHeader(ChunkWriter& w, std::uint16_t id, const std::string& name) {
    w.begin(0xB030);
    w.u16(id);
    w.end();
    w.begin(0xB010);
    w.string(name);
    w.u16(0);
    w.u16(0);
    w.u16(0xFFFF);  // no parent
    w.end();
}

void writeObjectNode(ChunkWriter& w, std::uint16_t id, const Mesh& m) {
    w.begin(0xB002);
    writeNodeHeader(w, id, m.name);
    w.begin(0xB013);  // pivot
    w.point({});
    w.end();
    writePositionTrack(w, m.track);
    w.begin(0xB021);  // no rotation: angle 0 about the up axis
    writeTrackHeader(w, 1);
    w.u32(0);
    w.u16(0);
    w.f32(0);
    w.f32(0);
    w.f32(0);
    w.f32(1);
    w.end();
    w.begin(0xB022);
    writeTrackHeader(w, 1);
    w.u32(0);
    w.u16(0);
    w.f32(1);
    w.f32(1);
    w.f32(1);
    w.end();
    w.end();
}

// --- the scene ---
struct Scene {
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
};

Mesh& addMesh(Scene& s, std::string name, std::string material, Vec at) {
    s.meshes.push_back({});
    Mesh& m = s.meshes.back();
    m.name = std::move(name);
    m.material = std::move(material);
    m.track = {{0, at}};
    return m;
}

Scene buildScene() {
    Scene s;
    s.materials = {{"zemrik", 0xFFFFFF, "zemrik.tga"},
                   {"code", 0xFFFFFF, "code.tga"},
                   {"music", 0xFFFFFF, "music.tga"},
                   {"gfx", 0xFFFFFF, "gfx.tga"},
                   {"greets", 0xFFFFFF, "greets.tga"},
                   {"thanks", 0xFFFFFF, "thanks.tga"},
                   {"delft", 0xFFFFFF, "delft.tga"},
                   {"orange", 0xFF7A00, ""},
                   {"red", 0xE63946, ""},
                   {"yellow", 0xFFD23F, ""},
                   {"pink", 0xF78FB3, ""},
                   {"blue", 0x1D3F8F, ""},
                   {"cream", 0xFDF0D5, ""}};

    // Credit boards: a textured face cut into a 2x2 grid (the texture filler is affine: quarters keep the lettering
    // straight even as the camera swoops past; finer grids only add spans), framed by four orange bars.
    for (const Board& b : kBoards) {
        Mesh& face = addMesh(s, b.name, b.name, b.centre);
        const double h = b.size / 2;
        const int n = 2;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                const double x0 = -h + b.size * i / n, x1 = -h + b.size * (i + 1) / n;
                const double y0 = h - b.size * j / n, y1 = h - b.size * (j + 1) / n;
                const float u0 = static_cast<float>(i) / n, u1 = static_cast<float>(i + 1) / n;
                const float v0 = static_cast<float>(j) / n, v1 = static_cast<float>(j + 1) / n;
                face.quad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {0, 0, -1}, {u0, v0}, {u1, v0}, {u1, v1},
                          {u0, v1});
            }
        }
        Mesh& frame = addMesh(s, std::string(b.name) + "fr", "orange", b.centre);
        const double t = 7;
        // Flush with the face and open where a bar meets the face or another bar: sides nobody sees cost spans.
        const unsigned sideBar = Mesh::kAllSides & ~(Mesh::kTop | Mesh::kBottom);
        frame.box({0, h + t, 6}, {h + 2 * t, t, 6}, 0, Mesh::kAllSides & ~Mesh::kBottom);
        frame.box({0, -h - t, 6}, {h + 2 * t, t, 6}, 0, Mesh::kAllSides & ~Mesh::kTop);
        frame.box({-h - t, 0, 6}, {t, h, 6}, 0, sideBar & ~Mesh::kFacingRight);
        frame.box({h + t, 0, 6}, {t, h, 6}, 0, sideBar & ~Mesh::kFacingLeft);
    }

    // The colonnade: Delft-tiled pillars with blue caps on both sides of the flight.
    for (int k = 0; k < 7; ++k) {
        for (int side = -1; side <= 1; side += 2) {
            const Vec at{side * 270.0, 40, k * 540.0 - 100};
            const std::string id = std::to_string(k * 2 + (side > 0));
            const unsigned inner = side < 0 ? Mesh::kFacingRight : Mesh::kFacingLeft;
            const unsigned outer = side < 0 ? Mesh::kFacingLeft : Mesh::kFacingRight;
            // The tile texture holds two square tiles one above the other: half the pieces for the same wall. The
            // sides facing the flight are plain Delft blue: at a glancing angle they showed the tiles squeezed into
            // streaks, and a squeezed texture is the slowest to draw. The ends are hidden under the caps.
            Mesh& pillar = addMesh(s, "pillar" + id, "delft", at);
            pillar.box({0, 0, 0}, {25, 150, 25}, 100, outer | Mesh::kFacingNear | Mesh::kFacingFar);
            Mesh& plain = addMesh(s, "pillarside" + id, "blue", at);
            plain.box({0, 0, 0}, {25, 150, 25}, 0, inner);
            Mesh& cap = addMesh(s, "cap" + id, "blue", at);
            cap.box({0, 160, 0}, {35, 10, 35});
            cap.box({0, -160, 0}, {35, 10, 35});
        }
    }

    // Rings just past each board: each rises from below into the flight path shortly before the camera passes.
    const char* ringColour[4] = {"orange", "red", "yellow", "pink"};
    for (int r = 0; r < 4; ++r) {
        const double z = 950 + 500 * r;
        int pass = 0;
        while (pass < kFrameCount && catmullRom(kCameraPath, pass).z < z) ++pass;
        const Vec centre{catmullRom(kCameraPath, pass).x, 34, z};
        Mesh& ring = addMesh(s, "ring" + std::to_string(r + 1), ringColour[r], centre);
        const int segments = 10;
        const double radius = 118;
        for (int k = 0; k < segments; ++k) {
            const double a0 = 2 * 3.14159265358979 * k / segments, a1 = 2 * 3.14159265358979 * (k + 1) / segments;
            const Vec o0{std::cos(a0) * radius, std::sin(a0) * radius, 0},
                o1{std::cos(a1) * radius, std::sin(a1) * radius, 0};
            const Vec i0 = o0 * 0.8, i1 = o1 * 0.8;
            const Vec d{0, 0, 10};
            const Vec mid = (o0 + o1) * 0.5;
            ring.quad(o0 - d, o1 - d, i1 - d, i0 - d, {0, 0, -1});
            ring.quad(o0 + d, o1 + d, i1 + d, i0 + d, {0, 0, 1});
            ring.quad(o0 - d, o1 - d, o1 + d, o0 + d, mid);
            ring.quad(i0 - d, i1 - d, i1 + d, i0 + d, mid * -1);
        }
        const Vec below = centre + Vec{0, -1500, 0};
        ring.track = {
            {0, below}, {std::max(1, pass - 80), below}, {std::max(2, pass - 20), centre}, {kFrameCount, centre}};
    }

    // Cubes darting across the path, in and out through the edges of the view.
    const char* cubeColour[4] = {"red", "yellow", "pink", "orange"};
    for (int c = 0; c < 6; ++c) {
        const int start = 30 + c * 48;
        const Vec camera = catmullRom(kCameraPath, start + 25);
        const double z = camera.z + 260 + (c % 3) * 60;
        const double dir = c % 2 == 0 ? 1 : -1;
        const Vec from{camera.x - dir * 420, camera.y + 60 - (c % 4) * 40, z};
        const Vec to{camera.x + dir * 420, camera.y - 40 + (c % 3) * 50, z + 120};
        Mesh& cube = addMesh(s, "cube" + std::to_string(c + 1), cubeColour[c % 4], from);
        cube.box({0, 0, 0}, {16, 16, 16});
        cube.track = {{0, from}, {start, from}, {start + 55, to}, {kFrameCount, to}};
    }

    // Tulip beds far below: four long beds between the colonnades, one per colour, in chunks along the flight so
    // that whole chunks can be culled. Flat, so that no chunk overlaps the next on screen: in the distance
    // overlapping steps would stack row over row, many thin spans for little to see. Beds outside the
    // colonnades were seen only through the gaps between pillars, as slivers.
    const char* bedColour[4] = {"red", "yellow", "pink", "orange"};
    for (int chunk = 0; chunk < 5; ++chunk) {
        const double z0 = -700 + chunk * 800.0;
        for (int b = 0; b < 4; ++b) {
            Mesh& bed = addMesh(s, "field" + std::to_string(chunk) + std::to_string(b), bedColour[(b + 2) % 4],
                                {0, -200, z0 + 400});
            const double x0 = (b - 2) * 100.0 + 10, x1 = x0 + 80;
            bed.quad({x0, 0, -400}, {x1, 0, -400}, {x1, 0, 400}, {x0, 0, 400}, {0, 1, 0});
        }
    }
    return s;
}

}  // namespace

void drawCreditsMap(cairo_t* cr, double left, double top, double width, double height) {
    // Seen from above: z (the flight) runs to the right, x (the camera's right) runs down the page.
    const double zMin = -700, zMax = 3300, xMin = -350, xMax = 350;
    const double scale = std::min(width / (zMax - zMin), height / (xMax - xMin));
    auto at = [&](Vec p) { return std::pair{left + (p.z - zMin) * scale, top + (p.x - xMin) * scale}; };
    cairo_save(cr);
    cairo_rectangle(cr, left, top, (zMax - zMin) * scale, (xMax - xMin) * scale);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.12);
    cairo_fill_preserve(cr);
    cairo_clip(cr);
    const Scene scene = buildScene();
    auto colourOf = [&](const std::string& material) {
        for (const Material& m : scene.materials) {
            if (m.name == material) return m.texture.empty() ? m.colour : 0xFDF0D5u;
        }
        return 0xFFFFFFu;
    };
    // Every object but the tulip beds as its footprint at its last key (rings and cubes where their moves end),
    // the boards with their names.
    for (const Mesh& m : scene.meshes) {
        if (m.name.rfind("field", 0) == 0) continue;
        double x0 = 1e9, x1 = -1e9, z0 = 1e9, z1 = -1e9;
        for (const Vec& v : m.vertices) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
        }
        const Vec o = m.track.back().position;
        const auto [ax, ay] = at({o.x + x0, 0, o.z + z0});
        const auto [bx, by] = at({o.x + x1, 0, o.z + z1});
        cairo_rectangle(cr, ax, ay, std::max(bx - ax, 1.5), std::max(by - ay, 1.5));
        setColour(cr, colourOf(m.material), 0.9);
        cairo_fill(cr);
        for (const Board& b : kBoards) {
            if (m.name != b.name) continue;
            cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
            cairo_set_font_size(cr, 12);
            cairo_move_to(cr, ax + 6, b.centre.x < 0 ? ay + 12 : by - 4);
            setColour(cr, 0xFDF0D5);
            cairo_show_text(cr, b.name);
        }
        if (m.track.size() > 1) {
            cairo_set_line_width(cr, 1);
            const auto [sx, sy] = at(m.track.front().position);
            const auto [ex, ey] = at(o);
            cairo_move_to(cr, sx, sy);
            cairo_line_to(cr, ex, ey);
            setColour(cr, colourOf(m.material), 0.5);
            cairo_stroke(cr);
        }
    }
    // The camera's path with a dot each second of the credits, and where it looks at each whole second.
    const std::vector<Key> camera = sampledTrack(catmullRom, kCameraPath);
    const std::vector<Key> target = sampledTrack(easedSteps, kTargetPath);
    cairo_set_line_width(cr, 2);
    setColour(cr, 0xFFFFFF);
    for (std::size_t k = 0; k < camera.size(); ++k) {
        const auto [px, py] = at(camera[k].position);
        if (k == 0) {
            cairo_move_to(cr, px, py);
        } else {
            cairo_line_to(cr, px, py);
        }
    }
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    double lastLabel = -1e9;
    for (std::size_t k = 0; k < camera.size(); k += 5) {
        const auto [px, py] = at(camera[k].position);
        const auto [tx, ty] = at(target[k].position);
        cairo_set_line_width(cr, 0.8);
        cairo_move_to(cr, px, py);
        cairo_line_to(cr, px + (tx - px) * 0.25, py + (ty - py) * 0.25);
        setColour(cr, 0xFFD23F, 0.8);
        cairo_stroke(cr);
        cairo_arc(cr, px, py, 3, 0, 2 * kPi);
        setColour(cr, 0xFFFFFF);
        cairo_fill(cr);
        if (px - lastLabel < 40) continue;  // the camera slows at the end: labels would pile up
        lastLabel = px;
        char label[16];
        std::snprintf(label, sizeof label, "%.0f s", 50.3 + camera[k].frame / 25.0);
        cairo_move_to(cr, px - 12, py - 8);
        cairo_show_text(cr, label);
    }
    cairo_restore(cr);
}

Bytes makeCreditsScene() {
    const Scene scene = buildScene();
    const std::vector<Key> cameraKeys = sampledTrack(catmullRom, kCameraPath);
    const std::vector<Key> targetKeys = sampledTrack(easedSteps, kTargetPath);

    ChunkWriter w;
    w.begin(0x4D4D);
    w.begin(0x0002);
    w.u32(3);  // file version
    w.end();
    w.begin(0x3D3D);
    w.begin(0x3D3E);
    w.u32(3);  // mesh version
    w.end();
    w.begin(0x0100);
    w.f32(1.0f);  // master scale
    w.end();
    for (const Material& m : scene.materials) writeMaterial(w, m);
    for (const Mesh& m : scene.meshes) writeMesh(w, m);
    w.begin(0x4000);
    w.string("camera");
    w.begin(0x4700);
    w.point(cameraKeys.front().position);
    w.point(targetKeys.front().position);
    w.f32(0.0f);   // bank
    w.f32(28.8f);  // lens in mm: 36 mm film over 640 pixels at a focal length of 512 pixels
    w.end();
    w.end();
    w.end();

    w.begin(0xB000);
    w.begin(0xB008);
    w.u32(0);
    w.u32(kFrameCount);
    w.end();
    std::uint16_t id = 0;
    for (const Mesh& m : scene.meshes) writeObjectNode(w, id++, m);
    w.begin(0xB003);
    writeNodeHeader(w, id++, "camera");
    writePositionTrack(w, cameraKeys);
    w.begin(0xB024);  // roll: none
    writeTrackHeader(w, 1);
    w.u32(0);
    w.u16(0);
    w.f32(0);
    w.end();
    w.end();
    w.begin(0xB004);
    writeNodeHeader(w, id++, "camera");
    writePositionTrack(w, targetKeys);
    w.end();
    w.end();
    w.end();
    return w.bytes;
}

}  // namespace datagen
