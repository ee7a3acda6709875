#include "flow/LevelSO.h"

#include "flow/AssetReader.h"

// Level kinds are written by name.
template <> struct FieldKind<LevelType> {
    static constexpr const char* kExpected = "\"GetCoins\" or \"Timed\"";
    static bool Read(const nlohmann::json& json, LevelType& out) {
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
    for (int32_t value : CoinValuesOnLvl)
        sum += static_cast<uint32_t>(value);
    return static_cast<int32_t>(sum);
}

void LevelSO::Read(AssetReader& reader) {
    reader.Required("Type", Type);
    // Each kind needs only its own field; the other may be left out.
    if (_isGetCoins()) {
        reader.Required("CoinValuesToGet", CoinValuesToGet);
        reader.Optional("TimeInSeconds", TimeInSeconds);
        if (CoinValuesToGet.empty()) throw reader.Error("CoinValuesToGet", "at least one coin value to make");
    } else {
        reader.Optional("CoinValuesToGet", CoinValuesToGet);
        reader.Required("TimeInSeconds", TimeInSeconds);
        if (TimeInSeconds <= 0) throw reader.Error("TimeInSeconds", "a number of seconds above 0");
    }
    reader.Required("CoinValuesOnLvl", CoinValuesOnLvl);
    if (CoinValuesOnLvl.empty()) throw reader.Error("CoinValuesOnLvl", "at least one coin");
    for (std::size_t i = 0; i < CoinValuesToGet.size(); ++i)
        if (CoinValuesToGet[i] <= 0) throw reader.ElementError("CoinValuesToGet", i, "a coin value above 0");
    for (std::size_t i = 0; i < CoinValuesOnLvl.size(); ++i)
        if (CoinValuesOnLvl[i] <= 0) throw reader.ElementError("CoinValuesOnLvl", i, "a coin value above 0");
}
