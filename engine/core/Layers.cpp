/*
 * Keeps one process-wide table of layer names, seeded on first use, and turns names into indices
 * and masks.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine::Layers {
namespace {
std::array<std::string, kCount>& Names() {
  static std::array<std::string, kCount> names = [] {
    std::array<std::string, kCount> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}
}  // namespace

void Define(int index, std::string_view name) {
  if (index >= 0 && index < kCount) Names()[index] = std::string(name);
}

int NameToLayer(std::string_view name) {
  // Scans upwards, so the lowest index wins when two layers share a name.
  for (int i = 0; i < kCount; ++i)
    if (!name.empty() && Names()[i] == name) return i;
  return -1;
}

const std::string& LayerToName(int index) {
  static const std::string empty;
  return index >= 0 && index < kCount ? Names()[index] : empty;
}

LayerMask GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m = 0;
  // An unknown name gives -1, which Bit turns into 0, so it adds nothing; "Water" and "UI"
  // together give 0x30.
  for (auto n : names) m |= Bit(NameToLayer(n));
  return m;
}
}  // namespace engine::Layers
