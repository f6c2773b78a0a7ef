/*
 * Reports where a piece's attachment points are, so that LevelGenerator can join pieces end to
 * end.
 */
#pragma once
// A terrain segment template with five attachment points; pieces chain left socket to right socket.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

class TerrainPiece : public engine::Behaviour<TerrainPiece> {
 public:
  engine::Ref<engine::SceneObject> rightSideSocket, leftSideSocket, frontSocket, upperSocket, lowerSocket;

  engine::Vec3 RightSideSocket() const { return At(rightSideSocket); }
  engine::Vec3 LeftSideSocket() const { return At(leftSideSocket); }
  engine::Vec3 FrontSocket() const { return At(frontSocket); }
  engine::Vec3 UpperSocket() const { return At(upperSocket); }
  engine::Vec3 LowerSocket() const { return At(lowerSocket); }

 private:
  // A socket that is not set counts as the piece's own position. The value is read on each call,
  // so ask again after moving or scaling the piece.
  engine::Vec3 At(const engine::Ref<engine::SceneObject>& s) const {
    return s ? s->GetTransform().Position() : GetTransform().Position();
  }
};
