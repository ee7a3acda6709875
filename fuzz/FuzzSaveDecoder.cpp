// Fuzz target: the save file's decoder. Any bytes a save can hold are decoded the way the game
// reads a save (Base64, then the record's JSON) and also read as JSON directly, since mutated
// Base64 rarely decodes to JSON at all. A record that decodes must survive its own encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "flow/Encryptor.h"
#include "flow/PlayerProgressHelper.h"

namespace {

bool SameRecord(const PlayerProgress& a, const PlayerProgress& b) {
    return a.Level == b.Level && a.globalLevelDoneCount == b.globalLevelDoneCount &&
           a.tutorialDone == b.tutorialDone && a.coins == b.coins && a.prizeProgress == b.prizeProgress &&
           a.musicOn == b.musicOn && a.sfxOn == b.sfxOn && a.hapticOn == b.hapticOn &&
           a.appQuitTime == b.appQuitTime && a.finishedTutorials == b.finishedTutorials;
}

void DecodeAndRoundTrip(const std::string& json) {
    PlayerProgress record;
    if (!PlayerProgressHelper::FromJson(json, record)) return;
    // What the game writes back must read back as the same record, through the same file format,
    // with nothing to bring into range.
    const std::string saved = Encryptor::EncryptBase64(PlayerProgressHelper::ToJson(record));
    PlayerProgress again;
    std::vector<std::string> clamped;
    if (!PlayerProgressHelper::FromJson(Encryptor::DecryptBase64(saved), again, &clamped) ||
        !SameRecord(record, again) || !clamped.empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    DecodeAndRoundTrip(Encryptor::DecryptBase64(bytes));
    DecodeAndRoundTrip(bytes);

    // Plain ASCII text survives Base64 both ways unchanged.
    bool ascii = true;
    for (unsigned char c : bytes)
        ascii = ascii && c < 0x80;
    if (ascii && Encryptor::DecryptBase64(Encryptor::EncryptBase64(bytes)) != bytes) std::abort();
    return 0;
}
