// The whole game in the window back end on a real display: the window's events reach the game as a
// player's would (one pointer, the back key, pause on leaving, quit on closing, with the progress
// saved), and the screens a player sees are drawn where the interface puts them. Without a display
// (ctest's dummy video driver) these skip; BREAKBANK_REQUIRE_WINDOW=1 turns the skip into a failure,
// for the run under a virtual X server.
#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/AutoplayBot.h"
#include "content/MainScene.h"
#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"
#include "flow/GameManager.h"
#include "flow/PlayerProgressHelper.h"
#include "gameplay/Coin.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/DestroyableObstacle.h"
#include "gameplay/LevelManager.h"
#include "host/platform/Storage.h"
#include "host/platform/sdl/SdlPlatform.h"
#include "host/render/Camera.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/render/gl/GlRenderer.h"
#include "host/ui/Button.h"
#include "interface/GUIPanel.h"
#include "interface/GUISystem.h"
#include "support/GameFixture.h"
#include "support/WindowSupport.h"

namespace {

using windowtest::DisplayAvailable;

// Records every pause and resume the application hears.
class PauseProbe : public host::Component {
public:
    std::vector<bool> calls;
    void OnPause(bool paused) override { calls.push_back(paused); }
};

struct Rgb {
    int r, g, b;
};

class WindowGameTest : public GameFixture {
protected:
    // The game in a hidden 540 x 960 window; skips (or fails, when a window is required) without one.
    void StartWindowGame() {
        if (!DisplayAvailable()) return NoWindow("DISPLAY is unset or the video driver is dummy");
        host::SdlPlatform::Settings settings;
        settings.hidden = true;
        settings.vsync = false;
        // The pictures are the same on any machine: the scene at full resolution however slow it is.
        settings.autoResolution = false;
        settings.makeRenderer = host::GlRenderer::Open;
        std::string error;
        auto opened = host::SdlPlatform::Open(settings, error);
        if (!opened) return NoWindow(error);
        window = opened.get();
        runtime.reset();
        runtime = std::make_unique<host::Runtime>(std::move(opened));
        ASSERT_TRUE(host::Storage::SetDataDir(dataDir.string()));
        content::BuildMainScene(runtime->scene());
    }
    void NoWindow(const std::string& why) { REQUIRE_DISPLAY_OR_SKIP(why); }
    // Level 3 in play in the window, past the tutorial: a save that points at it, then the menu's
    // first level.
    void StartPlayAtLevelThree() {
        PlayerProgress start;
        start.Level = 2;
        start.tutorialDone = true;
        PlayerProgressHelper::SavePlayerProgress(start);
        StartWindowGame();
        if (!window) return;
        Until([&] { return Shown(PanelNameID::Menu); }, 5, "the menu shows");
        GameManager::instance().StartFirstLevel();
        Until([&] { return Shown(PanelNameID::Gameplay); }, 5, "play shows");
    }

    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    void PushWindowEvent(Uint8 event, Uint32 windowId = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = windowId ? windowId : window->windowId();
        Push(e);
    }
    void PushType(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        Push(e);
    }

    // Runs frames until `done` holds; fails after `seconds` of game time.
    void Until(const std::function<bool()>& done, float seconds, const char* what) {
        const float end = host::Time().time() + seconds;
        while (!done() && host::Time().time() < end)
            Frames(1);
        ASSERT_TRUE(done()) << what;
    }
    host::PixelImage Capture() {
        window->CaptureNextFrame();
        Frames(1);
        return window->lastCapture();
    }
    static Rgb PixelAt(const host::PixelImage& image, int x, int yFromBottom) {
        const std::uint32_t p = image.At(x, image.height - 1 - yFromBottom);
        return {int(p >> 24), int((p >> 16) & 0xFF), int((p >> 8) & 0xFF)};
    }
    // The share of the pixels inside `rect` (screen pixels from the bottom left) that pass `test`.
    static float ShareIn(const host::PixelImage& image, host::ScreenRect rect,
                         const std::function<bool(Rgb)>& test) {
        int hits = 0, all = 0;
        for (int y = int(std::ceil(rect.min.y)); y < int(rect.max().y); ++y)
            for (int x = int(std::ceil(rect.min.x)); x < int(rect.max().x); ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
                ++all;
                hits += test(PixelAt(image, x, y));
            }
        return all ? float(hits) / float(all) : 0.0f;
    }
    // Near `colour` in hue and saturation, whatever the lighting did to its brightness.
    static bool Tinted(Rgb c, host::Color colour) {
        const double dot = c.r * colour.x + c.g * colour.y + c.b * colour.z;
        const double a = std::sqrt(double(c.r) * c.r + double(c.g) * c.g + double(c.b) * c.b);
        const double b = std::sqrt(colour.x * colour.x + colour.y * colour.y + colour.z * colour.z);
        return a > 60 && dot / (a * b) > 0.995;
    }
    GUIPanel& Panel(PanelNameID id) {
        for (const auto& panel : GUISystem::instance->allGuiPanels)
            if (panel && panel->nameID == id) return *panel;
        throw std::runtime_error("no panel " + ToString(id));
    }
    bool Shown(PanelNameID id) {
        GUIPanel& p = Panel(id);
        return p.viewGO->activeInHierarchy() && p.viewCG->alpha == 1 && p.isPanelVisible;
    }
    host::ScreenRect RectOf(const std::string& name) {
        for (host::RectTransform* r : runtime->scene().FindObjectsOfType<host::RectTransform>())
            if (r->gameObject().name == name) return r->GetDrawnRect();
        throw std::runtime_error("no interface element " + name);
    }

    host::SdlPlatform* window = nullptr;
};

using WindowGameSave = WindowGameTest;

TEST_F(WindowGameSave, ClosingTheWindowQuitsAndSavesTheProgress) {
    for (bool closeEvent : {false, true}) {
        SCOPED_TRACE(closeEvent ? "the window's close event" : "the quit event");
        StartWindowGame();
        if (!window) return;
        Frames(3);
        GameManager::instance().Progress.coins = 1234;
        GameManager::instance().Progress.Level = 3;
        ASSERT_NE(PlayerProgressHelper::ReadPlayerProgress().coins, 1234) << "not saved before the quit";

        if (closeEvent)
            PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        else
            PushType(SDL_QUIT);
        // The game's own loop: frames until a quit is asked for, then the quit.
        for (int i = 0; i < 5 && !runtime->quitRequested(); ++i)
            Frames(1);
        ASSERT_TRUE(runtime->quitRequested());
        runtime->Quit();

        const PlayerProgress saved = PlayerProgressHelper::ReadPlayerProgress();
        EXPECT_EQ(saved.coins, 1234);
        EXPECT_EQ(saved.Level, 3);
        std::filesystem::remove(PlayerProgressHelper::SaveFilePath());
        runtime.reset();
        window = nullptr;
    }
}

TEST_F(WindowGameSave, LosingFocusSavesWhileTheGameRunsOnAndRegainingItResumes) {
    StartWindowGame();
    if (!window) return;
    auto& probe = runtime->scene().CreateObject("probe").AddComponent<PauseProbe>();
    Frames(3);
    GameManager::instance().Progress.coins = 777;

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frames(1);
    EXPECT_TRUE(runtime->paused());
    EXPECT_EQ(PlayerProgressHelper::ReadPlayerProgress().coins, 777) << "saved on losing the focus";
    const auto frame = host::Time().frameCount();
    const float time = host::Time().time();
    Frames(10);
    EXPECT_EQ(host::Time().frameCount(), frame + 10);
    EXPECT_GT(host::Time().time(), time) << "the game runs on behind other windows";
    EXPECT_FALSE(runtime->quitRequested());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frames(1);
    EXPECT_FALSE(runtime->paused());
    EXPECT_EQ(probe.calls, (std::vector<bool>{true, false}));
}

// Each step is one event in one frame, then whether the app is paused after it. Every pause and
// resume is heard once, however many reasons to be away overlap.
TEST_F(WindowGameSave, AwayReasonsOverlapIntoOnePauseAndOneResume) {
    enum Event { FocusLost, FocusGained, Minimised, Restored, Background, Foreground, OtherWindowFocusLost };
    struct Step {
        Event event;
        bool paused;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"focus", {{FocusLost, true}, {FocusLost, true}, {FocusGained, false}}},
        {"minimised after losing focus",
         {{FocusLost, true}, {Minimised, true}, {Restored, true}, {FocusGained, false}}},
        {"focus comes back without a restore", {{Minimised, true}, {FocusGained, false}}},
        {"background outlasts the focus",
         {{Background, true}, {FocusLost, true}, {FocusGained, true}, {Foreground, false}}},
        {"another window's events", {{OtherWindowFocusLost, false}, {Restored, false}}},
    };
    StartWindowGame();
    if (!window) return;
    auto& probe = runtime->scene().CreateObject("probe").AddComponent<PauseProbe>();
    Frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        probe.calls.clear();
        std::vector<bool> expected;
        bool paused = false;
        for (const Step& step : c.steps) {
            switch (step.event) {
            case FocusLost:
                PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
                break;
            case FocusGained:
                PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
                break;
            case Minimised:
                PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
                break;
            case Restored:
                PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
                break;
            case Background:
                PushType(SDL_APP_WILLENTERBACKGROUND);
                break;
            case Foreground:
                PushType(SDL_APP_DIDENTERFOREGROUND);
                break;
            case OtherWindowFocusLost:
                PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, window->windowId() + 100);
                break;
            }
            Frames(1);
            EXPECT_EQ(runtime->paused(), step.paused) << "after step " << int(step.event);
            if (step.paused != paused) expected.push_back(step.paused);
            paused = step.paused;
        }
        EXPECT_EQ(probe.calls, expected);
        ASSERT_FALSE(runtime->paused());
    }
}

using WindowInput = WindowGameTest;

SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID finger = 1, SDL_TouchID touch = 5) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    return e;
}

// Each frame gets its events, then the pointer's state in that frame is checked. Positions are
// drawable pixels from the bottom left; the window is 540 x 960 and Xvfb draws at one pixel a point.
TEST_F(WindowInput, MouseAndTouchAreOnePointerThatCountsEachTapOnce) {
    struct Frame {
        std::vector<SDL_Event> events;
        bool pressed, held, released;
        host::Vector2 at{-1};
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    const Uint32 down = SDL_MOUSEBUTTONDOWN, up = SDL_MOUSEBUTTONUP;
    const std::vector<Case> cases = {
        {"a click shorter than a frame",
         {{{MouseButton(down, 100, 200), MouseButton(up, 100, 200)}, true, true, true, {100, 760}},
          {{}, false, false, false, {100, 760}}}},
        {"a tap shorter than a frame",
         {{{Finger(SDL_FINGERDOWN, 0.25f, 0.75f), Finger(SDL_FINGERUP, 0.25f, 0.75f)},
           true,
           true,
           true,
           {135, 240}},
          {{}, false, false, false}}},
        {"a touch with the mouse events made from it",
         {{{Finger(SDL_FINGERDOWN, 0.5f, 0.5f), MouseButton(down, 270, 480, SDL_TOUCH_MOUSEID)},
           true,
           true,
           false},
          {{Finger(SDL_FINGERUP, 0.5f, 0.5f)}, false, false, true},
          {{MouseButton(down, 270, 480, SDL_TOUCH_MOUSEID)}, false, false, false},
          {{MouseButton(up, 270, 480, SDL_TOUCH_MOUSEID)}, false, false, false}}},
        {"a click with the touches made from it",
         {{{Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID)}, false, false, false},
          {{MouseButton(down, 54, 96)}, true, true, false, {54, 864}},
          {{MouseButton(up, 54, 96), Finger(SDL_FINGERUP, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID)},
           false,
           false,
           true},
          {{Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 0, SDL_MOUSE_TOUCHID)}, false, false, false}}},
        {"a second finger while the first is down",
         {{{Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1)}, true, true, false},
          {{Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 2), Finger(SDL_FINGERMOTION, 0.9f, 0.8f, 2)},
           false,
           true,
           false,
           {54, 864}},
          {{Finger(SDL_FINGERUP, 0.9f, 0.8f, 2)}, false, true, false},
          {{Finger(SDL_FINGERUP, 0.1f, 0.1f, 1)}, false, false, true}}},
        {"the right button",
         {{{[] {
               SDL_Event e = MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10);
               e.button.button = SDL_BUTTON_RIGHT;
               return e;
           }()},
           false,
           false,
           false}}},
    };
    StartWindowGame();
    if (!window) return;
    ASSERT_EQ(window->ScreenSize(), host::Vector2(540, 960));
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            for (const SDL_Event& e : f.events)
                Push(e);
            Frames(1);
            const host::Input& input = runtime->input();
            EXPECT_EQ(input.pointerPressed(), f.pressed) << "frame " << i;
            EXPECT_EQ(input.pointerHeld(), f.held) << "frame " << i;
            EXPECT_EQ(input.pointerReleased(), f.released) << "frame " << i;
            if (f.at.x >= 0) {
                EXPECT_NEAR(input.pointerPosition().x, f.at.x, 0.5f) << "frame " << i;
                EXPECT_NEAR(input.pointerPosition().y, f.at.y, 0.5f) << "frame " << i;
            }
        }
        ASSERT_FALSE(runtime->input().pointerHeld()) << "each case lets go";
    }
}

TEST_F(WindowInput, EscapeAndTheBackKeyAreBackAndAFingerHeldAsTheAppLeavesIsLetGo) {
    StartWindowGame();
    if (!window) return;
    Frames(1);
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Push(Key(key));
        Frames(1);
        EXPECT_TRUE(runtime->input().backPressed()) << key;
        Frames(1);
        EXPECT_FALSE(runtime->input().backPressed()) << key;
    }
    Push(Key(SDLK_ESCAPE, true));
    Push(Key(SDLK_SPACE));
    Frames(1);
    EXPECT_FALSE(runtime->input().backPressed()) << "a held key's repeats and other keys";

    // The lift of a finger held while the app goes away never arrives: the pointer lets go, and the
    // next touch after coming back is a press.
    Push(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 3));
    Frames(1);
    ASSERT_TRUE(runtime->input().pointerPressed());
    PushType(SDL_APP_WILLENTERBACKGROUND);
    Frames(1);
    EXPECT_TRUE(runtime->input().pointerReleased());
    EXPECT_FALSE(runtime->input().pointerHeld());
    PushType(SDL_APP_DIDENTERFOREGROUND);
    Push(Finger(SDL_FINGERDOWN, 0.3f, 0.3f, 4));
    Frames(1);
    EXPECT_TRUE(runtime->input().pointerPressed());
    Push(Finger(SDL_FINGERUP, 0.3f, 0.3f, 4));
    Frames(1);
    EXPECT_TRUE(runtime->input().pointerReleased());
}

TEST_F(WindowInput, AScriptedTapOnTheBankBreaksItInTheWindowBuildToo) {
    StartWindowGame();
    if (!window) return;
    Until([&] { return LevelManager::instance().CurrentLevel() != nullptr; }, 5, "the level is prepared");
    const host::Vector3 bank = host::Camera::main()->WorldToScreenPoint({0, 1.2f, 0});
    const double now = runtime->clock().gameTimeExact();
    window->script().Schedule({{0, now + 0.1, {host::PointerEvent::Kind::Down, {bank.x, bank.y}}},
                               {0, now + 0.2, {host::PointerEvent::Kind::Up, {bank.x, bank.y}}}});
    Until([&] { return LevelManager::instance().IsPiggyBankDestroyed; }, 5,
          "the scripted tap breaks the bank");
    Until([&] { return GameManager::instance().GameState() == GameState::Gameplay; }, 1,
          "the same tap started the level");
}

using WindowGameScreens = WindowGameTest;

TEST_F(WindowGameScreens, ALostGraphicsContextIsMadeAgainAndDrawsTheSameFrame) {
    StartWindowGame();
    if (!window) return;
    Until([&] { return Shown(PanelNameID::Menu); }, 5, "the menu shows");
    // Two frames in a row of the menu set the change to expect from one frame to the next.
    const host::PixelImage first = Capture(), second = Capture();
    ASSERT_FALSE(second.empty());
    PushType(SDL_RENDER_DEVICE_RESET);
    const host::PixelImage after = Capture();
    EXPECT_TRUE(Logged("Graphics context lost: made a new one"));
    ASSERT_EQ(after.width, second.width);
    ASSERT_EQ(after.height, second.height);
    // Pixels that differ by more than the text's edges do: the new context draws the glyphs anew,
    // and their edges come out up to about 40 of 255 apart in a channel.
    auto differ = [](const host::PixelImage& a, const host::PixelImage& b) {
        int n = 0;
        for (int y = 0; y < a.height; y += 3)
            for (int x = 0; x < a.width; x += 3) {
                const std::uint32_t p = a.At(x, y), q = b.At(x, y);
                int most = 0;
                for (int shift = 8; shift < 32; shift += 8)
                    most = std::max(most, std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF)));
                n += most > 64;
            }
        return n;
    };
    const int samples = (after.width / 3) * (after.height / 3);
    EXPECT_LE(differ(second, after), differ(first, second) + samples / 100)
        << "the new context draws the frame the old one would have";
    EXPECT_FALSE(runtime->quitRequested());
}

// The three moments a player knows: the menu over the whole bank, play just after a merge, the win.
TEST_F(WindowGameScreens, MenuPlayAfterAMergeAndTheWinScreenShowWhatTheyShould) {
    // The third level: four 5¢ coins, two merges, so coins lie on the field after the first.
    PlayerProgress start;
    start.Level = 2;
    PlayerProgressHelper::SavePlayerProgress(start);
    StartWindowGame();
    if (!window) return;
    Until([&] { return Shown(PanelNameID::Menu); }, 5, "the menu shows");
    const host::PixelImage menu = Capture();
    ASSERT_FALSE(menu.empty());

    // The level's number in white, big, in its place.
    const host::ScreenRect levelText = RectOf("LevelText");
    const float white = ShareIn(menu, levelText, [](Rgb c) { return c.r > 220 && c.g > 220 && c.b > 220; });
    EXPECT_GT(white, 0.03f) << "the level text is written in its rect";
    EXPECT_EQ(ShareIn(menu, {{0, 0}, {menu.width * 1.0f, menu.height * 0.1f}},
                      [](Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }),
              0.0f)
        << "no text at the bottom of the menu";
    // The whole bank in the middle of the screen, in the theme's pink (under the menu's blackout).
    host::Camera* camera = host::Camera::main();
    ASSERT_NE(camera, nullptr);
    const host::Vector3 bank = camera->WorldToScreenPoint({0, 0.8f, 0});
    const host::ScreenRect middle{{bank.x - 30, bank.y - 30}, {60, 60}};
    EXPECT_GT(ShareIn(menu, middle, [](Rgb c) { return c.r > 110 && c.r > c.g + 35 && c.b > c.g; }), 0.5f)
        << "pink at " << bank.x << "," << bank.y;

    // The bot plays; the picture is taken in the frame after the first merge shows its result.
    auto& bot = runtime->scene().CreateObject("bot").AddComponent<breakbank::AutoplayBot>();
    host::TextLabel& tray = *CoinMerger::instance().TrayText;
    Until([&] { return tray.text == "OK"; }, 30, "the first merge succeeds");
    const host::PixelImage play = Capture();
    ASSERT_EQ(tray.text, "OK");
    const host::Color okColour = tray.color;
    const host::ScreenRect label = tray.gameObject().GetComponent<host::RectTransform>()->GetDrawnRect();
    EXPECT_GT(ShareIn(play, label, [&](Rgb c) { return Tinted(c, okColour); }), 0.05f)
        << "\"OK\" in its colour under the tray";
    // Every coin on the field shows its face colour around its middle (the value printed there
    // covers much of the middle, so a good part of the box, not most of it). A coin lying in front
    // of the tray, under the tray's label, is covered by the label.
    int coins = 0;
    for (Coin* coin : runtime->scene().FindObjectsOfType<Coin>()) {
        if (!coin->gameObject().activeInHierarchy()) continue;
        const host::Vector3 at = camera->WorldToScreenPoint(coin->transform().position());
        if (at.z <= 0 || at.x < 0 || at.y < 0 || at.x >= play.width || at.y >= play.height) continue;
        const bool underTheLabel = at.x + 6 > label.min.x && at.x - 6 < label.max().x &&
                                   at.y + 6 > label.min.y && at.y - 6 < label.max().y;
        if (underTheLabel) continue;
        ++coins;
        const host::Color face =
            LevelManager::instance().CurrentTheme->CoinDescriptions.at(std::size_t(coin->Index)).FaceColor;
        EXPECT_GT(ShareIn(play, {{at.x - 6, at.y - 6}, {12, 12}}, [&](Rgb c) { return Tinted(c, face); }),
                  0.15f)
            << coin->gameObject().name << " at " << at.x << "," << at.y;
    }
    EXPECT_GE(coins, 2) << "coins left on the field after the first merge";

    Until([&] { return Shown(PanelNameID::GameoverWin); }, 60, "the level is won and the win screen shows");
    const host::PixelImage win = Capture();
    ASSERT_TRUE(Shown(PanelNameID::GameoverWin)) << "still up when drawn";
    EXPECT_GT(bot.levelsFinished(), 0);
    // The green Next button, filling its rect around its white caption.
    const host::ScreenRect next = RectOf("NextButton");
    EXPECT_GT(ShareIn(win, next, [](Rgb c) { return c.g > 140 && c.g > c.r + 60 && c.g > c.b + 50; }), 0.6f)
        << "the Next button at " << next.min.x << "," << next.min.y;
    EXPECT_GT(ShareIn(win, RectOf("NextButton Caption"), [](Rgb c) { return c.r > 220 && c.b > 220; }), 0.02f)
        << "its caption";
}

// Luminance of a pixel as light, not as stored: 0 black, 1 white.
double Luminance(Rgb c) {
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

// A coin's value reads at a glance in play at 540 x 960: the coin is big on screen, its print is
// dark ink that stands out against the metal around it, and a coin lying face down shows its value
// too. Each coin lies still where nothing else is drawn, one face up and one face down.
TEST_F(WindowGameScreens, ACoinsValueIsLegibleOnEitherFace) {
    StartPlayAtLevelThree();
    if (!window || HasFatalFailure()) return;
    host::Camera* camera = host::Camera::main();
    ASSERT_NE(camera, nullptr);

    struct Case {
        int32_t value;
        host::Vector3 at;
        bool faceDown;
    };
    // Copper, the plainest silver and a two-metal coin, on both sides of the bank.
    const Case cases[] = {{1, {-2.6f, 0, 1.5f}, false},
                          {10, {2.6f, 0, 1.5f}, true},
                          {25, {-2.6f, 0, -1.5f}, true},
                          {5, {2.6f, 0, -1.5f}, false},
                          {500, {0, 0, -2.4f}, true}};
    LevelManager& level = LevelManager::instance();
    std::vector<Coin*> placed;
    for (const Case& c : cases) {
        Coin* tpl = level.FindTemplate(c.value);
        ASSERT_NE(tpl, nullptr) << c.value;
        const host::Quaternion turn =
            c.faceDown ? glm::angleAxis(glm::pi<float>(), host::Vector3(0, 0, 1)) : host::IdentityRotation();
        const CoinDescription* d = level.CurrentTheme->FindCoinDescription(c.value);
        Coin& coin = runtime->scene().Instantiate(*tpl, c.at + host::Vector3(0, d->Thickness / 2, 0), turn,
                                                  &level.transform());
        coin.Rigidbody->SetKinematic(true);
        placed.push_back(&coin);
    }
    Frames(2);
    const host::PixelImage picture = Capture();
    ASSERT_EQ(picture.width, 540);

    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(placed[i]->DisplayName + (c.faceDown ? " face down" : " face up"));
        const CoinDescription* d = level.CurrentTheme->FindCoinDescription(c.value);
        const host::Vector3 centre = camera->WorldToScreenPoint(placed[i]->transform().position());
        const host::Vector3 edge =
            camera->WorldToScreenPoint(placed[i]->transform().position() + host::Vector3(d->Radius, 0, 0));
        const float radius = std::abs(edge.x - centre.x);
        EXPECT_GE(2 * radius, 45) << "a coin wide enough to read on a phone, even at the back of the table";
        // The print lies within the middle of the face: dark ink there, bright metal around it.
        const float half = radius * 0.55f;
        double inkSum = 0, metalSum = 0;
        int ink = 0, metal = 0, all = 0;
        for (int y = int(centre.y - half); y <= int(centre.y + half); ++y)
            for (int x = int(centre.x - half); x <= int(centre.x + half); ++x) {
                const double l = Luminance(PixelAt(picture, x, y));
                ++all;
                if (l < 0.05) {
                    ++ink;
                    inkSum += l;
                } else if (l > 0.15) {
                    ++metal;
                    metalSum += l;
                }
            }
        ASSERT_GT(all, 0);
        EXPECT_GT(double(ink) / all, 0.04) << "the value is printed on the face the camera sees";
        EXPECT_GT(double(metal) / all, 0.3) << "on metal";
        if (ink == 0 || metal == 0) continue;
        const double contrast = (metalSum / metal + 0.05) / (inkSum / ink + 0.05);
        EXPECT_GE(contrast, 4.5) << "ink " << inkSum / ink << " on metal " << metalSum / metal;
    }
}

// The stack pad lies on the floor without the two fighting for depth: seen from two cameras a
// hair apart (as two frames of a small shake are), every pixel inside the pad is the pad's colour,
// with none of the floor showing through, at each window size.
TEST_F(WindowGameScreens, TheStackPadIsDrawnCleanlyOverTheFloor) {
    StartWindowGame();
    if (!window) return;
    Until([&] { return Shown(PanelNameID::Menu); }, 5, "the menu shows");
    GameManager::instance().StartFirstLevel();
    Until([&] { return Shown(PanelNameID::Gameplay); }, 5, "play shows");
    host::MeshRenderer* pad = nullptr;
    for (host::MeshRenderer* r : runtime->scene().FindObjectsOfType<host::MeshRenderer>())
        if (r->sharedMaterial && r->sharedMaterial->name == "StackPlate") pad = r;
    ASSERT_NE(pad, nullptr);
    const host::Color padColour = pad->sharedMaterial->color;
    host::Camera* camera = host::Camera::main();
    host::Transform& eye = camera->transform();
    const host::Vector3 home = eye.position();
    for (const host::Vector2 size :
         {host::Vector2(540, 960), host::Vector2(768, 1024), host::Vector2(1080, 1920)}) {
        SDL_SetWindowSize(SDL_GetWindowFromID(window->windowId()), int(size.x), int(size.y));
        Frames(3);
        for (const host::Vector3 nudge : {host::Vector3(0), host::Vector3(0.013f, -0.007f, 0.011f)}) {
            SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) +
                         (nudge.x == 0 ? " still" : " nudged"));
            eye.SetPosition(home + nudge);
            const host::PixelImage picture = Capture();
            ASSERT_EQ(picture.width, int(size.x));
            // The pad's top, less a margin for its edges (more by the left wall), the stacked coins' place
            // and the ghosts of the needed values that lie on it.
            const host::Bounds b = pad->worldBounds();
            float right = b.max().x - 1.3f;
            for (host::Transform* child : pad->transform().parent()->children())
                if (auto* ghost = child->gameObject().GetComponent<host::MeshRenderer>();
                    ghost && ghost != pad)
                    right = std::min(right, ghost->worldBounds().min().x - 0.15f);
            const host::Vector3 a =
                camera->WorldToScreenPoint({b.min().x + 0.6f, b.max().y, b.min().z + 0.15f});
            const host::Vector3 c = camera->WorldToScreenPoint({right, b.max().y, b.max().z - 0.15f});
            const host::ScreenRect inside{{std::min(a.x, c.x), std::min(a.y, c.y)},
                                          {std::abs(c.x - a.x), std::abs(c.y - a.y)}};
            ASSERT_GT(inside.size.x * inside.size.y, 100) << "a good patch of the pad to look at";
            const host::Color floor = LevelManager::instance().CurrentTheme->BackgroundMaterial->color;
            EXPECT_EQ(ShareIn(picture, inside, [&](Rgb p) { return Tinted(p, floor); }), 0.0f)
                << "floor showing through the pad";
            EXPECT_GT(ShareIn(picture, inside,
                              [&](Rgb p) {
                                  return std::abs(p.r * padColour.y - p.g * padColour.x) < 12 && p.r < 120 &&
                                         p.r > p.b;
                              }),
                      0.97f)
                << "the pad's own colour throughout";
        }
    }
    eye.SetPosition(home);
}

// Each theme is a place of its own on screen, not only a floor colour: at 540 x 960, with the menu
// over a level of each theme, the sky above the room and a patch of the table both look different
// in every theme from every other, and the table is a surface with a pattern, not one flat colour.
TEST_F(WindowGameScreens, EachThemesSetDiffersInTheBackdropAsWellAsTheFloor) {
    struct Look {
        std::string theme;
        host::Vector3 sky, table;
        double tableDetail;
    };
    std::vector<Look> looks;
    const int perTheme = AssetsConfiguration::instance()->ChangeColorThemeAfterLevels;
    const std::size_t themes = AssetsConfiguration::instance()->ColorThemes.size();
    PlayerProgress start;
    start.tutorialDone = true;
    PlayerProgressHelper::SavePlayerProgress(start);
    StartWindowGame();
    if (!window) return;
    for (std::size_t i = 0; i < themes; ++i) {
        // The menu over the first level of each theme in turn, as after going home from a level.
        GameManager::instance().Progress.Level = int32_t(i) * perTheme;
        GameManager::instance().GoToMenu();
        Until(
            [&] {
                return Shown(PanelNameID::Menu) && LevelManager::instance().CurrentTheme ==
                                                       AssetsConfiguration::instance()->ColorThemes[i];
            },
            5, "the menu shows over a level of the theme");
        Frames(2);
        const std::string theme = LevelManager::instance().CurrentTheme->name;
        SCOPED_TRACE(theme);
        ASSERT_EQ(theme, AssetsConfiguration::instance()->ColorThemes[i]->name);
        const host::PixelImage picture = Capture();
        ASSERT_EQ(picture.width, 540);
        ASSERT_EQ(picture.height, 960);
        host::Camera* camera = host::Camera::main();

        // The sky: what shows above the back wall, left of the settings button.
        const float wallTop =
            camera
                ->WorldToScreenPoint({0, content::Layout::kWallHeight + 0.2f,
                                      content::Layout::kFieldBack + content::Layout::kWallThickness})
                .y;
        const host::ScreenRect sky{{10, wallTop + 4}, {360, float(picture.height) - 6 - (wallTop + 4)}};
        ASSERT_GT(sky.size.y, 15) << "a strip of sky above the room";
        // The table: left of the bank, clear of the texts and of the tray.
        const host::Vector3 a = camera->WorldToScreenPoint({-4.2f, 0, -1.5f});
        const host::Vector3 b = camera->WorldToScreenPoint({-2.8f, 0, 1.5f});
        const host::ScreenRect table{{std::min(a.x, b.x), std::min(a.y, b.y)},
                                     {std::abs(b.x - a.x), std::abs(b.y - a.y)}};
        ASSERT_GT(table.size.x * table.size.y, 1000);

        // The mean colour of a rectangle, and how much the light changes from one pixel to the
        // next across it (a share of its mean light): near 0 for a flat colour under smooth light,
        // more where a pattern has lines or grain.
        auto statistics = [&](host::ScreenRect rect, double& detail) {
            host::Vector3 sum(0);
            double light = 0, steps = 0;
            int pixels = 0, pairs = 0;
            for (int y = int(rect.min.y); y < int(rect.max().y); ++y)
                for (int x = int(rect.min.x); x < int(rect.max().x); ++x) {
                    const Rgb p = PixelAt(picture, x, y);
                    sum += host::Vector3(p.r, p.g, p.b);
                    light += Luminance(p);
                    ++pixels;
                    if (x + 1 < int(rect.max().x)) {
                        steps += std::abs(Luminance(PixelAt(picture, x + 1, y)) - Luminance(p));
                        ++pairs;
                    }
                }
            detail = (steps / pairs) / std::max(light / pixels, 1e-3);
            return sum / float(pixels);
        };
        Look look{theme, {}, {}, 0};
        double skyDetail = 0;
        look.sky = statistics(sky, skyDetail);
        look.table = statistics(table, look.tableDetail);
        looks.push_back(look);
    }
    ASSERT_EQ(looks.size(), themes);
    for (const Look& look : looks)
        // Planks, tiles or felt: the table's light changes from pixel to pixel (a plain table under
        // the same light measures about 0.0013, felt 0.007, tiles 0.017, wood 0.03).
        EXPECT_GT(look.tableDetail, 0.0035) << look.theme << "'s table is one flat colour";
    for (std::size_t i = 0; i < looks.size(); ++i)
        for (std::size_t j = i + 1; j < looks.size(); ++j) {
            SCOPED_TRACE(looks[i].theme + " and " + looks[j].theme);
            // Mean colours at least this far apart (0-255 a channel) read as different places.
            EXPECT_GT(glm::distance(looks[i].sky, looks[j].sky), 30.0f) << "the same sky";
            EXPECT_GT(glm::distance(looks[i].table, looks[j].table), 30.0f) << "the same table";
        }
}

// The light casts real shadows. A coin held up over the table throws its shadow along the floor
// away from the light, while the floor as far toward the light is lit like open floor (not a dark
// ring all round); a coin standing on its rim is dark on the floor right at its foot (the shadow
// does not float off the caster); open floor away from everything looks the same with shadows on
// as with them off (no speckled self-shadowing); with shadows switched off the shadow's place is lit
// like open floor.
TEST_F(WindowGameScreens, ACoinCastsItsShadowAwayFromTheLightAndTheSwitchTurnsItOff) {
    StartPlayAtLevelThree();
    if (!window || HasFatalFailure()) return;
    auto* renderer = dynamic_cast<host::GlRenderer*>(window->renderer());
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->shadows()) << "on unless switched off";
    // The bank (a big caster) out of the way, so the middle of the table is open floor.
    for (DestroyableObstacle* bank : runtime->scene().FindObjectsOfType<DestroyableObstacle>())
        bank->gameObject().SetActive(false);
    host::Camera* camera = host::Camera::main();
    LevelManager& level = LevelManager::instance();
    const CoinDescription* d = level.CurrentTheme->FindCoinDescription(10);
    ASSERT_NE(d, nullptr);
    // A light from high on the left and behind the table, so shadows fall toward the camera.
    host::Light* light = host::Light::main();
    ASSERT_NE(light, nullptr);
    light->toLight = glm::normalize(host::Vector3(-0.4f, 1.0f, 0.25f));
    // Along the floor away from the light, and how far a shadow falls per unit of height.
    const host::Vector3 toLight = light->toLight;
    const host::Vector3 away = glm::normalize(host::Vector3(-toLight.x, 0, -toLight.z));
    const float run = glm::length(host::Vector2(toLight.x, toLight.z)) / toLight.y;

    const float height = 1.6f;
    const host::Vector3 below(-0.6f, 0, -1.2f);
    const host::Vector3 rimFoot(1.6f, 0, 0.4f);
    const host::Vector3 openFloor(-1.2f, 0, 1.6f);
    auto place = [&](host::Vector3 at, host::Quaternion turn) {
        Coin& coin = runtime->scene().Instantiate(*level.FindTemplate(10), at, turn, &level.transform());
        coin.Rigidbody->SetKinematic(true);
        return &coin;
    };
    place(below + host::Vector3(0, height, 0), host::IdentityRotation());
    // On its rim, its faces toward and away from the light.
    const host::Quaternion upright =
        glm::angleAxis(glm::half_pi<float>(), glm::normalize(glm::cross(host::Vector3(0, 1, 0), away)));
    place(rimFoot + host::Vector3(0, d->Radius, 0), upright);
    Frames(2);

    // Mean luminance of 7 x 7 pixels around a floor point.
    auto patch = [&](const host::PixelImage& picture, host::Vector3 at) {
        const host::Vector3 p = camera->WorldToScreenPoint(at);
        double sum = 0;
        int n = 0;
        for (int y = int(p.y) - 3; y <= int(p.y) + 3; ++y)
            for (int x = int(p.x) - 3; x <= int(p.x) + 3; ++x) {
                sum += Luminance(PixelAt(picture, x, y));
                ++n;
            }
        return sum / n;
    };
    // The largest change of luminance between two pictures over 41 x 41 pixels around a floor
    // point.
    auto largestChange = [&](const host::PixelImage& a, const host::PixelImage& b, host::Vector3 at) {
        const host::Vector3 p = camera->WorldToScreenPoint(at);
        double largest = 0;
        for (int y = int(p.y) - 20; y <= int(p.y) + 20; ++y)
            for (int x = int(p.x) - 20; x <= int(p.x) + 20; ++x)
                largest =
                    std::max(largest, std::abs(Luminance(PixelAt(a, x, y)) - Luminance(PixelAt(b, x, y))));
        return largest;
    };
    // Inside the held coin's shadow on its far side (nearer it the coin hides the floor from the
    // camera), and the same point mirrored toward the light.
    const host::Vector3 shadowOfHeld = below + away * (height * run + 0.75f * d->Radius);
    const host::Vector3 mirrorOfIt = below - away * (height * run + 0.75f * d->Radius);
    const host::Vector3 atTheFoot = rimFoot + away * (d->Thickness * 0.5f + 0.15f);
    // Each point is floor the camera sees, not the coin drawn over it.
    const host::Vector3 heldOnScreen = camera->WorldToScreenPoint(below + host::Vector3(0, height, 0));
    const float heldPixels =
        std::abs(camera->WorldToScreenPoint(below + host::Vector3(d->Radius, height, 0)).x - heldOnScreen.x);
    for (const host::Vector3& at : {shadowOfHeld, mirrorOfIt}) {
        const host::Vector3 p = camera->WorldToScreenPoint(at);
        ASSERT_GT(glm::distance(host::Vector2(p), host::Vector2(heldOnScreen)), heldPixels + 6);
    }

    const host::PixelImage lit = Capture();
    EXPECT_GT(window->renderer()->lastFrameStats().shadowCasters, 0);
    renderer->SetShadows(false);
    const host::PixelImage unlit = Capture();
    EXPECT_EQ(window->renderer()->lastFrameStats().shadowCasters, 0);
    renderer->SetShadows(true);

    // The table may have a pattern, so each point is measured against itself without shadows.
    for (const host::Vector3& at : {shadowOfHeld, atTheFoot}) {
        const double off = patch(unlit, at);
        EXPECT_LT(patch(lit, at), 0.8 * off) << "in shadow at " << at.x << "," << at.z;
    }
    EXPECT_NEAR(patch(lit, mirrorOfIt), patch(unlit, mirrorOfIt), 0.03 * patch(unlit, mirrorOfIt))
        << "as far from the held coin toward the light: lit";
    EXPECT_LT(largestChange(lit, unlit, openFloor), 0.01)
        << "open floor: no pixel darkened by the shadow map";
}

TEST_F(WindowGameScreens, TheTrayLabelStaysOnTheTrayWhenTheWindowIsResized) {
    StartWindowGame();
    if (!window) return;
    Until([&] { return Shown(PanelNameID::Menu); }, 5, "the menu shows");
    SDL_SetWindowSize(SDL_GetWindowFromID(window->windowId()), 768, 1024);
    Frames(3);
    host::TextLabel& tray = *CoinMerger::instance().TrayText;
    tray.text = "OK";
    tray.color = host::Colors::Green;
    const host::PixelImage picture = Capture();
    ASSERT_EQ(picture.width, 768);
    ASSERT_EQ(picture.height, 1024);
    // Where the camera shows the tray's near rim: the label is drawn just under its middle.
    const host::Vector3 rim = host::Camera::main()->WorldToScreenPoint(
        CoinMerger::instance().transform().position() + host::Vector3(0, 0, -1.1f));
    const host::ScreenRect underTray{{rim.x - 80, rim.y - 110}, {160, 110}};
    EXPECT_GT(ShareIn(picture, underTray, [&](Rgb c) { return Tinted(c, host::Colors::Green); }), 0.05f)
        << "\"OK\" under the tray at " << rim.x << "," << rim.y;
}

} // namespace
