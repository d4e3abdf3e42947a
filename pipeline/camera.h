// Frame setup helpers: the object matrix, and the switch to the plain order for tests (the methods
// themselves are declared with World, MeshObject and Frustum).
#pragma once

#include "geometry/vector.h"

// viewMatrix * M, M the object's model matrix: Rz(c) * Rx(a) * Ry(b) for rotation (a, b, c), then the
// translation to position.
Matrix4 objectMatrix(const Matrix4& viewMatrix, const Vec3& rotation, const Vec3& position);

// World::transformObjects normally tests each object's box before its vertices and leaves the
// vertices of a culled object untransformed (nothing reads them that frame). With reference set it
// runs the plain order instead, MeshObject::transform then the box test, for tests to compare.
void useReferenceFrameSetup(bool reference);
