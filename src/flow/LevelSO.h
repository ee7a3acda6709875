#pragma once
// One authored level: its kind, the coin values to make or the countdown, the hidden coins.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/Configuration.h"

enum class LevelType : int32_t { GetCoins = 0, Timed = 1 };

class LevelSO : public DataAsset {
public:
    static constexpr std::string_view kTypeName = "LevelSO";

    // Written "GetCoins" or "Timed" in the file.
    LevelType Type = LevelType::GetCoins;
    // GetCoins levels: the values that must be formed, one entry per coin (a value may repeat).
    std::vector<int32_t> CoinValuesToGet;
    // Timed levels: the countdown in seconds.
    float TimeInSeconds = 0;
    // The coins hidden in the piggy bank, one entry per coin.
    std::vector<int32_t> CoinValuesOnLvl;
    // Optional: this level's own objective text, in place of the one for its kind ({0} as there);
    // empty for the usual one. A level that teaches a rule says it here.
    std::string Objective;

    // The sum of CoinValuesOnLvl.
    int32_t Sum() const;
    bool _isGetCoins() const { return Type == LevelType::GetCoins; }
    bool _isTimed() const { return Type == LevelType::Timed; }

    std::string_view TypeName() const override { return kTypeName; }
    void Read(AssetReader& reader) override;
};
