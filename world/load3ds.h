// Reading a 3D Studio scene file into a prepared World.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "base/problem.h"
#include "world/world.h"

// Reads the file at path (a native path, e.g. from dataPath) into a new World with its meshes
// prepared and its polygon buffers sized. On failure world is left empty and the message names
// the file and the problem ("data/creds.3ds: vertex list chunk (0x4110) at offset 120: ...").
// Any well-formed file loads, with or without camera and keyframer data.
Result loadWorld(const std::string& path, std::unique_ptr<World>& world);

// The same from bytes already in memory; name only names them in messages.
Result loadWorld(std::span<const std::uint8_t> bytes, const std::string& name, std::unique_ptr<World>& world);

// Whether the world has what rendering it samples: position keys for the camera, its target and
// every object, and a non-zero keyframer segment end. The message names what is missing
// ("data/creds.3ds: camera has no position track").
Result checkRenderable(const World& world, const std::string& fileName);
