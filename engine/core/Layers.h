#pragma once
// The 32 named layers shared by physics queries and cameras. Built-in names occupy 0-5;
// the game names the rest at start-up.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;

namespace Layers {
constexpr int kCount = 32;
void Define(int index, std::string_view name);
int NameToLayer(std::string_view name);        // -1 when unknown
const std::string& LayerToName(int index);     // empty when unnamed
LayerMask GetMask(std::initializer_list<std::string_view> names);
inline LayerMask Bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }
}  // namespace Layers

}  // namespace engine
