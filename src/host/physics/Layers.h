#pragma once
// Layer names and masks. A layer is a number 0..31; a mask is a set of layers, one bit each, as
// physics queries and collision groups take it. Each runtime has its own name table (LayerNames),
// which starts with the built-in layers (0 "Default", 1 "TransparentFX", 2 "Ignore Raycast",
// 4 "Water", 5 "UI"); the game names its own. Without a runtime the built-in names are read.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

class LayerMask {
public:
    static constexpr int kLayerCount = 32;

    constexpr LayerMask() = default;
    constexpr explicit LayerMask(std::uint32_t bits)
        : bits_(bits) {}
    // Every layer.
    static constexpr LayerMask All() { return LayerMask(~std::uint32_t{0}); }
    // Just `layer` (0..31).
    static constexpr LayerMask Of(int layer) { return LayerMask(std::uint32_t{1} << layer); }

    constexpr std::uint32_t value() const { return bits_; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < kLayerCount && (bits_ >> layer) & 1u;
    }
    constexpr LayerMask operator|(LayerMask other) const { return LayerMask(bits_ | other.bits_); }
    constexpr LayerMask operator&(LayerMask other) const { return LayerMask(bits_ & other.bits_); }
    constexpr bool operator==(const LayerMask&) const = default;

    // The layer of that name, or -1 when no layer has it.
    static int NameToLayer(std::string_view name);
    // The name of `layer`; empty when unnamed or outside 0..31.
    static std::string LayerToName(int layer);
    // A mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // Names `layer` (0..31; std::out_of_range otherwise) in the running runtime's table
    // (std::logic_error without one). An empty name unnames it.
    static void SetLayerName(int layer, std::string name);

private:
    std::uint32_t bits_ = 0;
};

// A runtime's table of layer names.
class LayerNames {
public:
    LayerNames();
    const std::string& operator[](int layer) const { return names_[static_cast<std::size_t>(layer)]; }
    void Set(int layer, std::string name);

private:
    std::array<std::string, LayerMask::kLayerCount> names_;
};

} // namespace host
