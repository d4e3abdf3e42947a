// The list of loaded worlds and the texture files their materials name, each loaded once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/problem.h"
#include "world/world.h"

// Starts a new, empty world list.
void initWorldList();
// Appends world to the list; a null world (nothing loaded) adds nothing.
void registerWorld(World* world);
// Gathers the distinct texture names of every registered textured material, in order of first
// appearance; names differing only in letter case are distinct. Run after the last registerWorld.
void collectTextureNames();
// Loads one file per collected name from folder + name (folder carries its own trailing
// backslash, "data\\"; the path is resolved with dataPath) and binds every textured material of
// the registered worlds to the texels of its name. A file holds an 18-byte header that is not
// read, then 3 bytes per pixel (blue, green, red); texel = b0 + b1 * 256 + b2 * 65536. A file
// that cannot be read or holds fewer than 65536 pixels, or a name with a ".." part, fails the load,
// and then no material is bound. The message names the world's file, the material and the texture
// ("data/creds.3ds: material \"pillar\" names texture \"del\\xc6t.tga\", which cannot be opened (...)").
Result loadTextures(const std::string& folder);

constexpr std::size_t kTextureHeaderBytes = 18;

// The name table and the texel table (same index), for inspection.
const std::vector<std::string>& textureNames();
const std::vector<std::vector<std::uint32_t>>& textureTexels();
