// A whole frame of a small scene with a known answer: a textured rectangle (cut by the view's left
// edge) and a flat-shaded cube, against a reference image and against pixels worked out here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/capture/imagefiles.h"
#include "support/png.h"
#include "tests/pipeline/world_builder.h"

namespace {

using pipelinetest::TestMesh;

const std::string kFixture = std::string(ZEMRIK_FIXTURES_DIR) + "/render/square_and_cube.png";
constexpr std::uint32_t kBackground = 0x00101010;
const Vec3 kEye{6, 5, -12};
const Vec3 kTarget{0, 0, 0};
const Vec3 kRectangleCentre{-10, 0, 0};
constexpr float kHalfWidth = 4.5f, kHalfHeight = 3.5f;
const Vec3 kCubeCentre{4, 0, 2};
constexpr float kCubeHalf = 1.5f;
constexpr std::uint8_t kCubeRed = 200, kCubeGreen = 120, kCubeBlue = 60;

// The texture: 32 x 32 texel blocks of distinct colours, so a texel off by one rarely changes colour.
std::uint32_t blockColour(int column, int row) {
    const int bx = column / 32, by = row / 32;
    return static_cast<std::uint32_t>(bx * 32 + 16) << 16 | static_cast<std::uint32_t>(by * 32 + 16) << 8 |
           (((bx + by) & 1) ? 0xe0u : 0x30u);
}

std::vector<std::uint32_t> makeTexture() {
    std::vector<std::uint32_t> texels(kTextureTexels);
    for (int r = 0; r < kTextureSize; ++r) {
        for (int c = 0; c < kTextureSize; ++c) texels[r * kTextureSize + c] = blockColour(c, r);
    }
    return texels;
}

TestMesh rectangle() {
    TestMesh mesh;
    mesh.name = "rectangle";
    // Bottom left, bottom right, top right, top left; counter-clockwise as the camera sees them.
    mesh.vertices = {{-kHalfWidth, -kHalfHeight, 0},
                     {kHalfWidth, -kHalfHeight, 0},
                     {kHalfWidth, kHalfHeight, 0},
                     {-kHalfWidth, kHalfHeight, 0}};
    mesh.faces = {{0, 1, 2}, {0, 2, 3}};
    mesh.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // row 0 of the texture at the top
    mesh.position = kRectangleCentre;
    mesh.material = 0;
    return mesh;
}

Vec3 sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec3& a, const Vec3& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

// Two triangles per side, each wound so that its normal (a - b) x (c - b) points out of the cube.
TestMesh cube() {
    TestMesh mesh;
    mesh.name = "cube";
    for (int k = 0; k < 8; ++k) {
        mesh.vertices.push_back(
            {k & 4 ? kCubeHalf : -kCubeHalf, k & 2 ? kCubeHalf : -kCubeHalf, k & 1 ? kCubeHalf : -kCubeHalf});
    }
    const int sides[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& side : sides) {
        Vec3 centre{0, 0, 0};
        for (int i : side)
            centre = {centre.x + mesh.vertices[i].x, centre.y + mesh.vertices[i].y, centre.z + mesh.vertices[i].z};
        for (const auto& tri :
             {std::array<int, 3>{side[0], side[1], side[2]}, std::array<int, 3>{side[0], side[2], side[3]}}) {
            Face face{tri[0], tri[1], tri[2]};
            const Vec3 n = cross(sub(mesh.vertices[face.a], mesh.vertices[face.b]),
                                 sub(mesh.vertices[face.c], mesh.vertices[face.b]));
            if (dot(n, centre) < 0) std::swap(face.b, face.c);
            mesh.faces.push_back(face);
        }
    }
    mesh.position = kCubeCentre;
    mesh.material = 1;
    return mesh;
}

std::vector<std::uint32_t> renderScene() {
    static const std::vector<std::uint32_t> texture = makeTexture();
    auto world = pipelinetest::makeWorld(
        {rectangle(), cube()},
        {pipelinetest::texturedMaterial(texture.data()), pipelinetest::flatMaterial(kCubeRed, kCubeGreen, kCubeBlue)},
        kEye, kTarget);
    std::vector<std::uint32_t> view(kViewPixels, kBackground);
    world->render(view.data(), 0.0f);
    return view;
}

// ZEMRIK_WRITE_RENDER_FIXTURE=1 writes the reference instead of comparing (look at it before committing).
TEST(RenderScene, MatchesTheReferenceImagePixelForPixel) {
    const std::vector<std::uint32_t> view = renderScene();
    if (std::getenv("ZEMRIK_WRITE_RENDER_FIXTURE") != nullptr) {
        std::string error;
        ASSERT_TRUE(writePng(kFixture, view.data(), kViewWidth, kViewHeight, error)) << error;
        GTEST_SKIP() << "wrote " << kFixture;
    }
    const testsupport::RgbImage image = testsupport::readPng(kFixture);
    ASSERT_TRUE(image.ok()) << image.error;
    ASSERT_EQ(image.width, kViewWidth) << kFixture;
    ASSERT_EQ(image.height, kViewHeight) << kFixture;
    const std::vector<std::uint32_t> reference = image.pixels();
    int mismatches = 0;
    for (int i = 0; i < kViewPixels; ++i) {
        if (view[i] != reference[i] && mismatches++ < 5) {
            ADD_FAILURE() << "pixel (" << i % kViewWidth << ", " << i / kViewWidth << "): " << std::hex << view[i]
                          << " instead of " << reference[i];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The camera and projection worked out directly: basis vectors of the look-at camera (world +y up),
// focal length 512, view centre (320, 180).
struct Camera {
    Vec3 right, down, forward;
    Camera() {
        forward = sub(kTarget, kEye);
        const double f = std::sqrt(dot(forward, forward));
        forward = {float(forward.x / f), float(forward.y / f), float(forward.z / f)};
        right = cross(forward, Vec3{0, -1, 0});
        const double r = std::sqrt(dot(right, right));
        right = {float(right.x / r), float(right.y / r), float(right.z / r)};
        down = cross(right, forward);
    }
    // Screen position (pixels) of a world point.
    void project(const Vec3& p, double& sx, double& sy) const {
        const Vec3 q = sub(p, kEye);
        const double z = dot(q, forward);
        sx = dot(q, right) * 512.0 / z + 320.0;
        sy = dot(q, down) * 512.0 / z + 180.0;
    }
};

TEST(RenderScene, CubeSidesCarryTheirShadeWorkedOutByHand) {
    const std::vector<std::uint32_t> view = renderScene();
    const Camera camera;
    const double eyeLength = std::sqrt(dot(kEye, kEye));
    struct Side {
        Vec3 normal;
    };
    // The three sides the camera sees: towards -z, +y and +x.
    for (const Vec3& normal : {Vec3{0, 0, -1}, Vec3{0, 1, 0}, Vec3{1, 0, 0}}) {
        const Vec3 centre{kCubeCentre.x + normal.x * kCubeHalf, kCubeCentre.y + normal.y * kCubeHalf,
                          kCubeCentre.z + normal.z * kCubeHalf};
        double sx, sy;
        camera.project(centre, sx, sy);
        const double s = (dot(normal, kEye) / eyeLength + 1.0) * 0.5;  // the light runs from the target to the eye
        const std::uint32_t expected = static_cast<std::uint32_t>(kCubeRed * s) << 16 |
                                       static_cast<std::uint32_t>(kCubeGreen * s) << 8 |
                                       static_cast<std::uint32_t>(kCubeBlue * s);
        const int column = static_cast<int>(std::lround(sx)), row = static_cast<int>(std::lround(sy));
        EXPECT_EQ(view[row * kViewWidth + column], expected)
            << "side (" << normal.x << ", " << normal.y << ", " << normal.z << ") at " << column << ", " << row;
    }
}

TEST(RenderScene, RectangleTexelsFollowTheAffineScreenMapping) {
    const std::vector<std::uint32_t> view = renderScene();
    const Camera camera;
    // The triangle bottom left, bottom right, top right lies wholly inside the view; its texture
    // coordinates (times 255) run linearly in screen space between its projected corners.
    const Vec3 corners[3] = {{kRectangleCentre.x - kHalfWidth, -kHalfHeight, 0},
                             {kRectangleCentre.x + kHalfWidth, -kHalfHeight, 0},
                             {kRectangleCentre.x + kHalfWidth, kHalfHeight, 0}};
    const double cu[3] = {0, 255, 255}, cv[3] = {255, 255, 0};
    double px[3], py[3];
    for (int k = 0; k < 3; ++k) camera.project(corners[k], px[k], py[k]);
    int checked = 0;
    for (const auto& [u, v] : {std::pair{0.7, 0.6}, {0.9, 0.9}, {0.55, 0.8}, {0.8, 0.3}, {0.95, 0.15}, {0.4, 0.75}}) {
        const Vec3 point{float(kRectangleCentre.x - kHalfWidth + 2 * kHalfWidth * u),
                         float(kHalfHeight - 2 * kHalfHeight * v), 0};
        double sx, sy;
        camera.project(point, sx, sy);
        const double column = std::round(sx), row = std::round(sy);
        // Barycentric weights of the pixel's sample point in the screen triangle.
        const double d = (py[1] - py[2]) * (px[0] - px[2]) + (px[2] - px[1]) * (py[0] - py[2]);
        const double w0 = ((py[1] - py[2]) * (column - px[2]) + (px[2] - px[1]) * (row - py[2])) / d;
        const double w1 = ((py[2] - py[0]) * (column - px[2]) + (px[0] - px[2]) * (row - py[2])) / d;
        const double w2 = 1 - w0 - w1;
        const double tu = w0 * cu[0] + w1 * cu[1] + w2 * cu[2];
        const double tv = w0 * cv[0] + w1 * cv[1] + w2 * cv[2];
        // Only texels well inside a block: the fillers' fixed point may differ by a fraction of a texel.
        const auto margin = [](double t) { return std::min(std::fmod(t, 32.0), 32.0 - std::fmod(t, 32.0)); };
        if (margin(tu) < 2.0 || margin(tv) < 2.0) continue;
        ++checked;
        EXPECT_EQ(view[static_cast<int>(row) * kViewWidth + static_cast<int>(column)],
                  blockColour(static_cast<int>(tu), static_cast<int>(tv)))
            << "u " << u << " v " << v << " at " << column << ", " << row << ": texel " << tu << ", " << tv;
    }
    EXPECT_GE(checked, 3);
}

TEST(RenderScene, LeftEdgeCutsTheRectangleAndTheRestIsBackground) {
    const std::vector<std::uint32_t> view = renderScene();
    // The rectangle's top left corner lies beyond the view's left edge: the cut runs down column 2,
    // while the frustum's margin keeps column 0 clear.
    int cutRows = 0, edgeRows = 0;
    for (int row = 0; row < kViewHeight; ++row) {
        cutRows += view[row * kViewWidth + 2] != kBackground;
        edgeRows += view[row * kViewWidth] != kBackground;
    }
    EXPECT_GT(cutRows, 20);
    EXPECT_EQ(edgeRows, 0);
    EXPECT_EQ(view[350 * kViewWidth + 630], kBackground);
    EXPECT_EQ(view[5 * kViewWidth + 630], kBackground);
}

}  // namespace
