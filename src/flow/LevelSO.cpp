#include "flow/LevelSO.h"

#include "flow/AssetLimits.h"
#include "flow/AssetReader.h"
#include "flow/AssetsConfiguration.h"

// Level kinds are written by name.
template <> struct FieldKind<LevelType> {
    static constexpr const char* kExpected = "\"GetCoins\" or \"Timed\"";
    static bool Read(const nlohmann::json& json, LevelType& out) {
        // A JSON value that is not a string equals neither name, so it ends in the false branch
        // with out unchanged.
        if (json == "GetCoins") {
            out = LevelType::GetCoins;
        } else if (json == "Timed") {
            out = LevelType::Timed;
        } else {
            return false;
        }
        return true;
    }
};

int32_t LevelSO::Sum() const {
    // Wraps like 32-bit arithmetic instead of overflowing.
    uint32_t sum = 0;
    // Two values of 2147483647 would give -2 here, where signed addition would be undefined
    // behaviour.
    for (int32_t value : CoinValuesOnLvl)
        sum += static_cast<uint32_t>(value);
    return static_cast<int32_t>(sum);
}

void LevelSO::Read(AssetReader& reader) {
    using namespace limits;
    reader.Required("Type", Type);
    // Each kind needs only its own field; the other may be left out.
    if (_isGetCoins()) {
        reader.Required("CoinValuesToGet", CoinValuesToGet);
        // Unused by a collect level (0 when left out), but never a value that would be wrong
        // anywhere it were read.
        reader.Optional("TimeInSeconds", TimeInSeconds);
        reader.CheckRange("TimeInSeconds", TimeInSeconds, 0.0f, kMaxLevelSeconds, "a number of seconds");
        reader.CheckCount("CoinValuesToGet", CoinValuesToGet.size(), 1, kMaxCoinsToGet,
                          "coin values to make");
    } else {
        reader.Optional("CoinValuesToGet", CoinValuesToGet);
        reader.Required("TimeInSeconds", TimeInSeconds);
        reader.CheckRange("TimeInSeconds", TimeInSeconds, kMinLevelSeconds, kMaxLevelSeconds,
                          "a number of seconds");
        reader.CheckCount("CoinValuesToGet", CoinValuesToGet.size(), 0, kMaxCoinsToGet,
                          "coin values to make");
    }
    reader.Required("CoinValuesOnLvl", CoinValuesOnLvl);
    reader.CheckCount("CoinValuesOnLvl", CoinValuesOnLvl.size(), 1, kMaxCoinsOnLevel, "coins");
    for (std::size_t i = 0; i < CoinValuesToGet.size(); ++i)
        reader.CheckElementRange("CoinValuesToGet", i, CoinValuesToGet[i], 1, kMaxCoinValue, "a coin value");
    for (std::size_t i = 0; i < CoinValuesOnLvl.size(); ++i)
        reader.CheckElementRange("CoinValuesOnLvl", i, CoinValuesOnLvl[i], 1, kMaxCoinValue, "a coin value");
    reader.Optional("Objective", Objective);
    if (std::string fault = ObjectivePlaceholderFault(Objective); !fault.empty())
        throw reader.Error("Objective", fault);
}
