#pragma once
// Settings of the authoring tools; the game reads none.
#include <string_view>

#include "flow/Configuration.h"

class EditorConfiguration : public SharedConfiguration<EditorConfiguration> {
public:
    static constexpr std::string_view kTypeName = "EditorConfiguration";

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader&) override {}
};
