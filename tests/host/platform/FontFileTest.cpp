// The interface font is checked before the rasteriser is given it: a file that is empty, cut
// short, corrupted or no font is refused with its reason, and what the check lets through the
// rasteriser can draw throughout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <unistd.h>

#include "host/platform/FontFile.h"
#include "host/render/TextAtlas.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("breakbank-font-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        font = ReadAll(host::TextAtlas::InterfaceFontPath());
        ASSERT_GT(font.size(), 10000u) << "the system font is installed";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path dir;
    std::string font;
};

TEST_F(FontFileTest, TheShippedFontPasses) {
    std::string error;
    EXPECT_TRUE(host::CheckFontFile(host::TextAtlas::InterfaceFontPath(), error)) << error;
}

TEST_F(FontFileTest, AFontThatIsMissingEmptyCutShortOrJunkIsRefusedWithItsReason) {
    std::mt19937 random(5);
    std::string junk(4096, '\0');
    for (char& c : junk)
        c = static_cast<char>(random());
    std::string otherJunk = junk;
    otherJunk.replace(0, 4, std::string("\0\1\0\0", 4)); // a TrueType version, then nonsense
    struct Case {
        std::string name, path, why;
    } cases[] = {
        {"missing", (dir / "missing.ttf").string(), "cannot be read: cannot open"},
        {"folder", dir.string(), "cannot be read: cannot read"},
        {"empty", Write("empty.ttf", ""), "cannot be used: empty"},
        {"text", Write("text.ttf", "This is not a font at all.\n"), "cannot be used: not a TrueType font"},
        {"junk", Write("junk.ttf", junk), "cannot be used: not a TrueType font"},
        {"junk after a TrueType version", Write("junk2.ttf", otherJunk), "cannot be used: "},
        {"header only", Write("12.ttf", font.substr(0, 12)), "cut short in its table directory"},
        {"directory only", Write("400.ttf", font.substr(0, 400)), "lies outside the file"},
        {"half", Write("half.ttf", font.substr(0, font.size() / 2)), "lies outside the file"},
        {"three quarters", Write("short.ttf", font.substr(0, font.size() * 3 / 4)), "lies outside the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(host::CheckFontFile(c.path, error));
        EXPECT_EQ(error.rfind(c.path + ": the interface font ", 0), 0u) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Corruptions in the tables the rasteriser reads and anywhere else: each is refused, or the font
// that passes draws every printable character and kerns every pair of them without fault.
TEST_F(FontFileTest, ACorruptedFontIsRefusedOrDrawsThroughout) {
    std::mt19937 random(11);
    int refused = 0, drawn = 0;
    for (int variant = 0; variant < 60; ++variant) {
        std::string bytes = font;
        const int flips = 1 + static_cast<int>(random() % 6);
        // Half of the variants hit the first 64 KiB (the table directory and the small tables).
        const std::size_t span = variant % 2 ? bytes.size() : std::min<std::size_t>(bytes.size(), 65536);
        for (int i = 0; i < flips; ++i)
            bytes[random() % span] = static_cast<char>(random());
        std::string error;
        if (!host::CheckFontData(bytes, error)) {
            ++refused;
            EXPECT_FALSE(error.empty());
            continue;
        }
        ++drawn;
        host::TextAtlas atlas(Write("variant.ttf", bytes));
        ASSERT_TRUE(atlas.ok()) << "variant " << variant << " passed the check: " << atlas.error();
        std::string text;
        for (char c = 32; c < 127; ++c)
            text += c;
        text += "\xC2\xA2"; // the cent sign
        atlas.LayOut({{text, {1, 1, 1, 1}}}, 10, 0.5f);
    }
    std::cout << refused << " corrupted fonts refused, " << drawn << " drawn\n";
    EXPECT_GT(refused, 0);
}

} // namespace
