// 3DS scenes from other programs made into what the show reads. The file is rewritten chunk by
// chunk: only the chunks named below change, every other byte is kept as it was.
#include "scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>

#include "base/datafiles.h"
#include "base/pendingfile.h"
#include "scenes/datarules.h"
#include "world/chunks.h"
#include "world/load3ds.h"
#include "world/world.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A chunk as read: containers the rewrite walks into keep their leading data and their children,
// every other chunk its whole content untouched.
struct Chunk {
    std::uint16_t id = 0;
    Bytes data;  // a container's leading data, or a leaf's whole content
    std::vector<Chunk> children;
    bool container = false;
};

// How many bytes of leading data a container has before its subchunks; -1 for a leaf; -2 for a
// name ended by a zero byte.
int leadingBytes(std::uint16_t id) {
    switch (id) {
        case 0x4D4D:  // main
        case 0x3D3D:  // editor data
        case 0xAFFF:  // material block
        case 0xA020:  // diffuse colour
        case 0x4100:  // triangle mesh
        case 0xB000:  // keyframer data
        case 0xB002:  // object node
        case 0xB003:  // camera node
        case 0xB004:  // target node
        case 0xB005:  // light node
            return 0;
        case 0x4000:
            return -2;  // named object: its name, then the object
        default:
            return -1;
    }
}

// Containers nest a few levels deep in any real scene; a file nesting them deeper is refused
// rather than walked down to the bottom of the stack.
constexpr int kDeepestChunk = 32;

bool parseChunks(const Bytes& file, std::size_t begin, std::size_t end, std::vector<Chunk>& out, std::string& error,
                 int depth = 0) {
    if (depth > kDeepestChunk) {
        error = "chunks nested more than " + std::to_string(kDeepestChunk) + " deep";
        return false;
    }
    ByteReader reader(file.data(), file.size());
    std::size_t at = begin;
    while (end - at >= kChunkHeaderBytes) {
        reader.setRange(at, end);
        std::uint16_t id = 0;
        std::uint32_t length = 0;
        reader.readU16(id);
        reader.readU32(length);
        if (length < kChunkHeaderBytes || length > end - at) {
            char text[80];
            std::snprintf(text, sizeof text, "chunk 0x%04X at offset %zu overruns its parent", id, at);
            error = text;
            return false;
        }
        Chunk chunk;
        chunk.id = id;
        const std::size_t contentStart = at + kChunkHeaderBytes, contentEnd = at + length;
        int leading = leadingBytes(id);
        if (leading == -2) {
            const auto* zero =
                static_cast<const std::uint8_t*>(std::memchr(file.data() + contentStart, 0, contentEnd - contentStart));
            leading = zero ? static_cast<int>(zero - (file.data() + contentStart)) + 1 : -1;
        }
        if (leading >= 0 && static_cast<std::size_t>(leading) <= contentEnd - contentStart) {
            chunk.container = true;
            chunk.data.assign(file.begin() + static_cast<std::ptrdiff_t>(contentStart),
                              file.begin() + static_cast<std::ptrdiff_t>(contentStart + leading));
            if (!parseChunks(file, contentStart + leading, contentEnd, chunk.children, error, depth + 1)) return false;
        } else {
            chunk.data.assign(file.begin() + static_cast<std::ptrdiff_t>(contentStart),
                              file.begin() + static_cast<std::ptrdiff_t>(contentEnd));
        }
        out.push_back(std::move(chunk));
        at = contentEnd;
    }
    return true;
}

void put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putF32(Bytes& out, float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    put32(out, bits);
}
float getF32(const Bytes& data, std::size_t at) {
    float f = 0.0f;
    std::memcpy(&f, data.data() + at, 4);
    return f;
}
void setF32(Bytes& data, std::size_t at, float f) {
    std::memcpy(data.data() + at, &f, 4);
}

void writeChunk(const Chunk& chunk, Bytes& out) {
    const std::size_t start = out.size();
    put16(out, chunk.id);
    put32(out, 0);
    out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    for (const Chunk& child : chunk.children) writeChunk(child, out);
    const auto length = static_cast<std::uint32_t>(out.size() - start);
    for (int i = 0; i < 4; ++i) out[start + 2 + i] = static_cast<std::uint8_t>(length >> (8 * i));
}

Chunk leaf(std::uint16_t id, Bytes data) {
    return Chunk{id, std::move(data), {}, false};
}

// Diffuse colours stored as floats from 0 to 1 become byte colours scaled to 0..255: the show
// takes a float colour's whole number part as the byte.
int rewriteFloatColours(Chunk& chunk) {
    int count = 0;
    for (Chunk& child : chunk.children) {
        if (chunk.id == 0xA020 && child.id == 0x0010 && child.data.size() >= 12) {
            Bytes rgb;
            bool unit = true;
            for (int c = 0; c < 3; ++c) {
                const float v = getF32(child.data, 4 * static_cast<std::size_t>(c));
                unit = unit && v >= 0.0f && v <= 1.0f;
                rgb.push_back(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
            }
            if (unit) {
                child = leaf(0x0011, rgb);
                ++count;
            }
        }
        if (child.container) count += rewriteFloatColours(child);
    }
    return count;
}

// The camera's bank angle (the seventh float of a camera chunk): other programs write degrees,
// the show turns the view by it in radians. A scene this import wrote has its mark instead.
int rewriteBank(Chunk& chunk, std::string& note) {
    int count = 0;
    for (Chunk& child : chunk.children) {
        if (child.id == 0x4700 && child.data.size() >= 32) {
            const float degrees = getF32(child.data, 24);
            if (degrees != 0.0f) {
                const float radians = static_cast<float>(degrees * std::numbers::pi / 180.0);
                setF32(child.data, 24, radians);
                char text[96];
                std::snprintf(text, sizeof text, "camera bank %g degrees rewritten as %.4f radians", degrees, radians);
                note = text;
                ++count;
            }
        }
        if (child.container) count += rewriteBank(child, note);
    }
    return count;
}

// The mark the import leaves in a scene it converted, so that importing that file again changes
// nothing: a chunk the show's reader skips (it knows no such id), inside the main chunk, holding
// "zemrik-import", a zero byte and a 16-bit set of what was converted.
constexpr std::uint16_t kImportMark = 0x5A4B;
constexpr char kImportMarkText[] = "zemrik-import";
enum : std::uint16_t {
    kBankInRadians = 1,  // the camera bank is in radians already
    kZUp = 2,            // the scene was turned to have its third axis up
};

std::uint16_t importMarks(const Chunk& main) {
    for (const Chunk& child : main.children) {
        if (child.id == kImportMark && child.data.size() == sizeof kImportMarkText + 2 &&
            std::memcmp(child.data.data(), kImportMarkText, sizeof kImportMarkText) == 0) {
            return static_cast<std::uint16_t>(child.data[sizeof kImportMarkText] |
                                              child.data[sizeof kImportMarkText + 1] << 8);
        }
    }
    return 0;
}

void setImportMarks(Chunk& main, std::uint16_t marks) {
    std::erase_if(main.children, [](const Chunk& c) { return c.id == kImportMark; });
    Bytes data(kImportMarkText, kImportMarkText + sizeof kImportMarkText);
    put16(data, marks);
    main.children.push_back(leaf(kImportMark, data));
}

// The show draws every scene through one lens: focal length 512 pixels over a view 640 wide.
double showViewDegrees() {
    return 2.0 * std::atan(320.0 / 512.0) * 180.0 / std::numbers::pi;
}
// A 3DS camera's lens in millimetres as the angle it takes in across (36 mm film).
double lensDegrees(double millimetres) {
    return 2.0 * std::atan(18.0 / millimetres) * 180.0 / std::numbers::pi;
}

// The values of every key of a track chunk: a 10-byte header, a 32-bit key count, then per key
// a 32-bit frame, a flag word whose low five bits each announce one spline float, those floats and
// `floats` values. Keys that run past the chunk are left out.
std::vector<std::vector<float>> trackKeys(const Bytes& d, int floats) {
    std::vector<std::vector<float>> keys;
    if (d.size() < 14) return keys;
    const std::size_t count = static_cast<std::size_t>(d[10] | d[11] << 8);
    std::size_t at = 14;
    for (std::size_t k = 0; k < count; ++k) {
        if (d.size() - at < 6) break;
        const int flags = d[at + 4] | d[at + 5] << 8;
        at += 6;
        for (int bit = 0; bit < 5; ++bit) at += (flags >> bit & 1) * 4;
        if (at > d.size() || d.size() - at < 4 * static_cast<std::size_t>(floats)) break;
        std::vector<float> values;
        for (int f = 0; f < floats; ++f) values.push_back(getF32(d, at + 4 * static_cast<std::size_t>(f)));
        at += 4 * static_cast<std::size_t>(floats);
        keys.push_back(values);
    }
    return keys;
}

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string degreesText(double degrees) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f degrees", degrees);
    return text;
}

// Notes on what of the scene the show does not draw as its program did: its camera lens (the
// show's view is fixed) and key tracks the show does not play (it plays position keys only).
void viewNotes(const Chunk& main, std::vector<std::string>& notes) {
    const Chunk* camera = nullptr;
    std::function<void(const Chunk&)> findCamera = [&](const Chunk& chunk) {
        for (const Chunk& child : chunk.children) {
            if (child.id == 0x4700 && child.data.size() >= 32) camera = &child;  // the last one, as the show reads
            if (child.container) findCamera(child);
        }
    };
    findCamera(main);
    const double show = showViewDegrees();
    if (camera) {
        const double lens = getF32(camera->data, 28);
        if (std::isfinite(lens) && lens > 0.0 && std::abs(lensDegrees(lens) - show) > 1.0) {
            char text[200];
            std::snprintf(text, sizeof text,
                          "the camera's %g mm lens takes in %s across; the show always draws %s across "
                          "(a %.1f mm lens), so the scene looks %s than in its program",
                          lens, degreesText(lensDegrees(lens)).c_str(), degreesText(show).c_str(),
                          18.0 / std::tan(show / 2.0 * std::numbers::pi / 180.0),
                          lensDegrees(lens) < show ? "smaller and wider" : "larger and closer");
            notes.push_back(text);
        }
    }
    // Counts of nodes whose track of each kind would move something, as 3D Studio plays it.
    int rollNodes = 0, fovNodes = 0, rotationNodes = 0, scaleNodes = 0, hideNodes = 0, morphNodes = 0;
    for (const Chunk& keyframer : main.children) {
        if (keyframer.id != 0xB000) continue;
        for (const Chunk& node : keyframer.children) {
            for (const Chunk& track : node.children) {
                const auto any = [&](int floats, const std::function<bool(const std::vector<float>&)>& moves) {
                    for (const auto& key : trackKeys(track.data, floats)) {
                        if (moves(key)) return true;
                    }
                    return false;
                };
                switch (track.id) {
                    case 0xB024:
                        rollNodes += any(1, [](const std::vector<float>& k) { return k[0] != 0.0f; });
                        break;
                    case 0xB023:
                        fovNodes += any(1, [&](const std::vector<float>& k) { return std::abs(k[0] - show) > 1.0; });
                        break;
                    case 0xB021:  // angle, then the axis
                        rotationNodes += any(4, [](const std::vector<float>& k) { return k[0] != 0.0f; });
                        break;
                    case 0xB022:
                        scaleNodes += any(3, [](const std::vector<float>& k) {
                            return k[0] != 1.0f || k[1] != 1.0f || k[2] != 1.0f;
                        });
                        break;
                    case 0xB029:
                        hideNodes += !trackKeys(track.data, 0).empty();
                        break;
                    case 0xB026:
                        ++morphNodes;
                        break;
                    default:
                        break;
                }
            }
        }
    }
    std::vector<std::string> unplayed;
    if (rollNodes) unplayed.push_back("roll keys (the camera keeps the bank of its camera chunk)");
    if (fovNodes) unplayed.push_back("field-of-view keys (the view stays " + degreesText(show) + " across)");
    if (rotationNodes) unplayed.push_back("rotation keys on " + plural(rotationNodes, "node", "nodes"));
    if (scaleNodes) unplayed.push_back("scale keys on " + plural(scaleNodes, "node", "nodes"));
    if (hideNodes) unplayed.push_back("hide keys on " + plural(hideNodes, "node", "nodes"));
    if (morphNodes) unplayed.push_back("morph keys on " + plural(morphNodes, "node", "nodes"));
    if (!unplayed.empty()) {
        std::string text = "the show plays position keys only; not played: ";
        for (std::size_t i = 0; i < unplayed.size(); ++i) text += (i ? ", " : "") + unplayed[i];
        notes.push_back(text);
    }
}

// What a file that is no 3DS scene looks like, by its first bytes: "a PNG picture".
std::string otherFileKind(const Bytes& b) {
    const auto starts = [&](const char* magic, std::size_t n) {
        return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
    };
    if (starts("\x89PNG", 4)) return "a PNG picture";
    if (starts("\xFF\xD8\xFF", 3)) return "a JPEG picture";
    if (starts("GIF8", 4)) return "a GIF picture";
    if (starts("BM", 2)) return "a BMP picture";
    if (starts("RIFF", 4)) return "a RIFF (WAV) file";
    if (starts("ID3", 3) || (b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0)) return "an MP3 file";
    if (starts("v ", 2) || starts("# ", 2) || starts("o ", 2) || starts("mtllib", 6)) return "an OBJ file, perhaps";
    if (starts("glTF", 4) || starts("{", 1)) return "a glTF file, perhaps";
    if (starts("Kaydara FBX", 11)) return "an FBX file";
    return "";
}

// Applies move to every point of the scene given as three floats in the file's axes: vertices,
// mesh origins, the camera and light chunks' positions, position keys; and, when directions are
// to turn as well (a rotation, not a scaling), the mesh matrices' axes.
void movePoints(Chunk& chunk, const std::function<void(float p[3])>& move, bool directions) {
    const auto points = [&](Bytes& data, std::size_t at, std::size_t count) {
        for (std::size_t i = 0; i < count && at + 12 * i + 12 <= data.size(); ++i) {
            const std::size_t o = at + 12 * i;
            float p[3] = {getF32(data, o), getF32(data, o + 4), getF32(data, o + 8)};
            move(p);
            for (int c = 0; c < 3; ++c) setF32(data, o + 4 * static_cast<std::size_t>(c), p[c]);
        }
    };
    for (Chunk& child : chunk.children) {
        Bytes& d = child.data;
        const std::size_t count = d.size() >= 2 ? static_cast<std::size_t>(d[0] | d[1] << 8) : 0;
        switch (child.id) {
            case 0x4110:
                points(d, 2, count);
                break;    // vertex list
            case 0x4160:  // mesh matrix: three axes, then the origin
                if (directions) points(d, 0, 3);
                points(d, 36, 1);
                break;
            case 0x4600:
                points(d, 0, 1);
                break;  // light position
            case 0x4700:
                points(d, 0, 2);
                break;    // camera position and target
            case 0xB020:  // position track: keys of frame, 4 bytes, X, Y, Z
                if (d.size() >= 14) {
                    const std::size_t keys = static_cast<std::size_t>(d[10] | d[11] << 8);
                    for (std::size_t k = 0; k < keys; ++k) points(d, 14 + 18 * k + 6, 1);
                }
                break;
            default:
                break;
        }
        if (child.container) movePoints(child, move, directions);
    }
}

// Half the diagonal of the box round every vertex, and its middle.
double sceneBox(const World& world, double centre[3]) {
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const auto& object : world.objects) {
        for (const Vec4& v : object->vertices) {
            const float p[3] = {v.x, v.y, v.z};
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], p[a]);
                hi[a] = std::max(hi[a], p[a]);
            }
        }
    }
    if (lo[0] > hi[0]) return 0.0;
    for (int a = 0; a < 3; ++a) centre[a] = (lo[a] + hi[a]) / 2.0;
    return 0.5 * std::hypot(hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]);
}

double sceneRadius(const World& world) {
    double centre[3] = {};
    return sceneBox(world, centre);
}

// The show's near plane is 10 units before the camera and its depth sort counts whole units, so
// scenes are brought to a size of a few hundred units.
constexpr double kSmallestRadius = 50.0, kLargestRadius = 10000.0, kImportedRadius = 200.0;

// A node (camera, target or object) with one position track of the given keys (file axes).
struct PositionKey {
    int frame;
    float x, y, z;
};
Chunk node(std::uint16_t id, const std::string& name, const std::vector<PositionKey>& keys) {
    Chunk n{id, {}, {}, true};
    Bytes header(name.begin(), name.end());
    header.push_back(0);
    put16(header, 0x4000);  // flags: as exporters write them, not read by the show
    put16(header, 0);
    put16(header, 0xFFFF);  // no parent
    n.children.push_back(leaf(0xB010, header));
    Bytes track;
    put16(track, 0);  // flags
    put32(track, 0);
    put32(track, 0);
    put32(track, static_cast<std::uint32_t>(keys.size()));  // key count, as 32 bits: count then 0
    for (const PositionKey& k : keys) {
        put32(track, static_cast<std::uint32_t>(k.frame));
        put16(track, 0);  // no spline parameters
        putF32(track, k.x);
        putF32(track, k.y);
        putF32(track, k.z);
    }
    n.children.push_back(leaf(0xB020, track));
    return n;
}

constexpr std::uint32_t kFlightFrames = 400;  // 16 s at 25 frames a second, then it loops
constexpr int kFlightKeys = 48;

// A keyframer in which the camera circles the whole scene once per loop, looking at its middle
// from a little above, and every object stays where the file puts it.
Chunk circlingFlight(const World& world) {
    double centre[3] = {0.0, 0.0, 0.0};
    sceneBox(world, centre);
    const double radius = std::max(sceneRadius(world), 1.0);
    // The view is 360 pixels high at focal length 512: the sphere round the scene fills most of it.
    const double distance = radius / std::sin(std::atan(180.0 / 512.0)) * 1.1;
    const double elevation = 20.0 * std::numbers::pi / 180.0;
    // World axes are the file's with the second and third exchanged; keys are written in the file's.
    std::vector<PositionKey> camera;
    for (int k = 0; k <= kFlightKeys; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / kFlightKeys;
        const double x = centre[0] + distance * std::cos(elevation) * std::sin(angle);
        const double y = centre[1] + distance * std::sin(elevation);
        const double z = centre[2] - distance * std::cos(elevation) * std::cos(angle);
        camera.push_back({static_cast<int>(kFlightFrames * k / kFlightKeys), static_cast<float>(x),
                          static_cast<float>(z), static_cast<float>(y)});
    }
    const PositionKey middle{0, static_cast<float>(centre[0]), static_cast<float>(centre[2]),
                             static_cast<float>(centre[1])};

    Chunk flight{0xB000, {}, {}, true};
    Bytes segment;
    put32(segment, 0);
    put32(segment, kFlightFrames);
    flight.children.push_back(leaf(0xB008, segment));
    flight.children.push_back(node(0xB003, "Camera", camera));
    flight.children.push_back(node(0xB004, "Camera", {middle}));
    for (const auto& object : world.objects) {
        const Vec4& o = object->localOrigin;
        flight.children.push_back(node(0xB002, object->name, {{0, o.x, o.z, o.y}}));
    }
    return flight;
}

}  // namespace

Result importScene(const std::string& source, const std::string& target, bool yUp, std::string& summary,
                   std::vector<std::string>& notes) {
    Bytes bytes;
    if (Result read = readFileBytes(source, bytes); !read) return read;
    if (bytes.size() < 6 || bytes[0] != 0x4D || bytes[1] != 0x4D) {
        const std::string other = otherFileKind(bytes);
        return Result::failure(source, "not a 3DS file (it does not start with the main chunk, 0x4D4D)" +
                                           (other.empty() ? "" : ": it looks like " + other));
    }
    std::unique_ptr<World> world;
    Result status = loadWorld(bytes, source, world);
    if (!status) return status;
    std::vector<Chunk> top;
    std::string error;
    if (!parseChunks(bytes, 0, bytes.size(), top, error) || top.empty() || top[0].id != 0x4D4D) {
        return Result::failure(source, "not a 3DS scene" + (error.empty() ? "" : ": " + error));
    }
    Chunk& main = top[0];
    std::vector<std::string> changes;
    if (const int n = rewriteFloatColours(main)) {
        changes.push_back(std::to_string(n) + " float colour" + (n == 1 ? "" : "s") + " rewritten as bytes 0..255");
    }
    std::uint16_t marks = importMarks(main);
    const std::uint16_t marksBefore = marks;
    std::string bankNote;
    if (!(marks & kBankInRadians) && rewriteBank(main, bankNote) > 0) {
        changes.push_back(bankNote);
        marks |= kBankInRadians;
    }
    if (yUp && (marks & kZUp)) {
        notes.push_back("--up y: already turned by the import that wrote this scene, left as it is");
    } else if (yUp) {
        marks |= kZUp;
        // A quarter turn about the first axis brings the second axis up to where the third was.
        movePoints(
            main, [](float p[3]) { std::swap(p[1], p[2]), p[1] = -p[1]; }, true);
        changes.push_back("turned from Y up to Z up");
        Bytes rewritten;
        writeChunk(main, rewritten);
        if (Result turned = loadWorld(rewritten, source, world); !turned) return turned;
    }
    const double radius = sceneRadius(*world);
    if (radius > 0.0 && (radius < kSmallestRadius || radius > kLargestRadius)) {
        const auto factor = static_cast<float>(kImportedRadius / radius);
        movePoints(
            main, [factor](float p[3]) { p[0] *= factor, p[1] *= factor, p[2] *= factor; }, false);
        char text[96];
        std::snprintf(text, sizeof text, "scaled by %g to %g units across", factor, 2.0 * kImportedRadius);
        changes.push_back(text);
    }

    if (marks != marksBefore) setImportMarks(main, marks);
    viewNotes(main, notes);

    Bytes out;
    writeChunk(main, out);
    std::unique_ptr<World> check;
    status = loadWorld(out, target, check);
    if (status && !checkRenderable(*check, target)) {
        // What the show samples is missing: replace the keyframer with a flight round the scene.
        const Result renderable = checkRenderable(*check, target);
        std::erase_if(main.children, [](const Chunk& c) { return c.id == 0xB000; });
        main.children.push_back(circlingFlight(*check));
        changes.push_back(renderable.problem.what + ": added a camera circling the scene every 16 s");
        out.clear();
        writeChunk(main, out);
        status = loadWorld(out, target, check);
    }
    if (status) status = checkRenderable(*check, target);
    if (!status) {
        return Result::failure({}, "the rewritten scene does not load: " + status.text());
    }

    std::uint64_t faces = 0;
    for (const auto& object : check->objects) faces += object->faceCount;
    summary = std::filesystem::path(target).filename().string() + ": " + plural(check->objectCount, "mesh", "meshes") +
              ", " + plural(faces, "face", "faces") + ", " + plural(check->materialCount, "material", "materials") +
              "; " + (changes.empty() ? std::string("kept as it is") : "");
    for (std::size_t i = 0; i < changes.size(); ++i) summary += (i ? "; " : "") + changes[i];

    if (faces > 65535) {
        notes.push_back(target + ": " + std::to_string(faces) +
                        " faces: the show sorts at most 65536 polygons a frame and drops the rest");
    }
    // Every texture must be beside the scene, as the show looks for it there.
    const std::filesystem::path folder = std::filesystem::path(target).parent_path();
    std::vector<std::string> seen;
    for (const Material& material : check->materials) {
        if (!material.hasTexture || std::find(seen.begin(), seen.end(), material.textureName) != seen.end()) continue;
        seen.push_back(material.textureName);
        const std::string path = pathInFolder(folder.string(), material.textureName);
        if (const Result texture = checkTextureFile(textureRule(material.textureName), path, true); !texture) {
            notes.push_back("material \"" + material.name + "\": " + texture.text());
        }
    }
    if (!writeWholeFile(target, out.data(), out.size(), error, PendingFile::Sync::toDisk)) {
        return Result::failure({}, error);  // the writer's message names the file
    }
    return Result::success();
}
