#include "content/Interface.h"

#include "content/ScreenControls.h"
#include "core/Palette.h"
#include "feedback/AudioManager.h"
#include "feedback/HapticsManager.h"
#include "flow/GameManager.h"
#include "gameplay/CoinMerger.h"
#include "gameplay/LostLevelJudge.h"
#include "host/Runtime.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/EventSystem.h"
#include "host/ui/Graphic.h"
#include "interface/BestCoinMarker.h"
#include "interface/GUIEventSystemLock.h"
#include "interface/GUIGameplayPanel.h"
#include "interface/GUIManager.h"
#include "interface/GUIPanel.h"
#include "interface/GUISystem.h"
#include "interface/GUIWinPanel.h"
#include "interface/GuiLevelPanel.h"
#include "interface/GuiMenuPanel.h"
#include "interface/TrayLabelEffects.h"
#include "interface/WorldToUIPanel.h"

using host::Vector2;

namespace content {
namespace {

const Vector2 kTop(0.5f, 1), kTopLeft(0, 1), kTopRight(1, 1), kCenter(0.5f, 0.5f), kBottom(0.5f, 0);
constexpr host::Color kGold = palette::Gold, kInk = palette::Ink, kPaper = palette::Paper;
constexpr host::Color kGreen = palette::Success, kBlue = palette::Action, kRed = palette::Refusal;
constexpr host::Color kCard = palette::Card, kShade = palette::Shade;
// How far below its place (reference pixels) a sliding panel comes up from.
constexpr float kPanelSlide = 140;

host::TextLabel& Label(host::Scene& scene, std::string name, host::Transform& parent, Vector2 anchor,
                       Vector2 position, Vector2 size, float fontSize, std::string text = {},
                       host::Color color = host::Colors::White) {
    host::GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.AddComponent<host::RectTransform>().Place(anchor, position, size);
    auto& label = o.AddComponent<host::TextLabel>();
    label.fontSize = fontSize;
    label.text = std::move(text);
    label.color = color;
    return label;
}

host::Image& Picture(host::Scene& scene, std::string name, host::Transform& parent, Vector2 anchor,
                     Vector2 position, Vector2 size, host::Color color,
                     host::Image::Shape shape = host::Image::Shape::RoundedRectangle) {
    host::GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.AddComponent<host::RectTransform>().Place(anchor, position, size);
    auto& image = o.AddComponent<host::Image>();
    image.color = color;
    image.shape = shape;
    image.raycastTarget = false;
    return image;
}

// Stretches an element across its parent's top, this far in from the left and the right edges, its
// centre this far below the top.
void SpanTopRow(host::Graphic& element, float fromLeft, float fromRight, float y, float height) {
    host::RectTransform& rect = *element.rectTransform();
    rect.anchorMin = Vector2(0, 1);
    rect.anchorMax = Vector2(1, 1);
    rect.pivot = Vector2(0.5f);
    rect.sizeDelta = Vector2(-(fromLeft + fromRight), height);
    rect.anchoredPosition = Vector2((fromLeft - fromRight) * 0.5f, y);
}

// A rounded button with a caption; the caption takes no hits, so a press anywhere on the button is
// the button's.
host::Button& MakeButton(host::Scene& scene, std::string name, host::Transform& parent, Vector2 anchor,
                         Vector2 position, Vector2 size, host::Color color, std::string caption,
                         float fontSize = 64) {
    host::Image& back = Picture(scene, name, parent, anchor, position, size, color);
    back.raycastTarget = true;
    auto& button = back.gameObject().AddComponent<host::Button>();
    // A press lands with a bounce; a bounce under way is finished first, so quick presses never
    // leave the button at another size.
    button.onClick.Add([t = host::Ref<host::Transform>(back.transform())] {
        if (!t) return;
        host::Tweens().KillTweensOf(t->gameObject(), true);
        host::Tweens().PunchScale(*t, host::Vector3(0.12f), 0.3f, 5, 0.5f).SetUpdate(true);
    });
    Label(scene, name + " Caption", back.transform(), kCenter, {0, 0}, size, fontSize, std::move(caption));
    return button;
}

// A panel: the root keeps the panel's components (it stays active, so the screens' own behaviours
// keep running and can be found), the view under it is what shows and hides.
struct Screen {
    host::GameObject& root;
    host::Transform& view;
    GUIPanel& panel;
};

Screen MakeScreen(host::Scene& scene, std::string name, host::Transform& canvas, GUISystem& system,
                  PanelNameID id, PanelType type) {
    host::GameObject& root = scene.CreateObject(name, &canvas);
    root.AddComponent<host::RectTransform>().Stretch();
    host::GameObject& view = scene.CreateObject(name + " View", &root.transform());
    view.AddComponent<host::RectTransform>().Stretch();
    view.AddComponent<host::CanvasGroup>();
    auto& panel = root.AddComponent<GUIPanel>();
    panel.nameID = id;
    panel.panelType = type;
    // The screens over the level and the popups come up into place as they fade in; the menu and
    // the HUD, which frame the table, only fade and pop.
    if (type == PanelType::Popup || id == PanelNameID::GameoverWin || id == PanelNameID::GameoverLose)
        panel.SlideDistance = kPanelSlide;
    // Listed up front, so the first state change of the game already finds every panel.
    system.allGuiPanels.emplace_back(panel);
    return {root, view.transform(), panel};
}

// A popup's card over a shade that takes every press: nothing behind a popup is touched through it.
host::Transform& PopupCard(host::Scene& scene, const Screen& screen, Vector2 size, const std::string& title) {
    host::Image& shade = Picture(scene, "Shade", screen.view, kCenter, {0, 0}, {1080 * 3, 1920 * 3}, kShade,
                                 host::Image::Shape::Rectangle);
    shade.raycastTarget = true;
    host::Image& card = Picture(scene, "Card", screen.view, kCenter, {0, 0}, size, kCard);
    Label(scene, "Title", card.transform(), kTop, {0, -110}, {size.x - 60, 130}, 96, title, kInk);
    return card.transform();
}

// Every click also locks the interface's input for a moment, so a double tap acts once: the
// panel's handler runs after the button's own actions.
void LockOnClick(host::Button& button, GUIPanel& panel) {
    button.onClick.Add(panel, &GUIPanel::ButtonOnClick);
}

// What every screen's builder puts its screen into.
struct Ui {
    host::Scene& scene;
    host::GameObject& canvasObject;
    host::Transform& canvas;
    GUISystem& system;
    GUIManager& flow;
};

Ui MakeCanvas(host::Scene& scene) {
    host::GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<host::Canvas>();
    canvasObject.AddComponent<host::RectTransform>();
    auto& system = canvasObject.AddComponent<GUISystem>();
    auto& flow = canvasObject.AddComponent<GUIManager>();
    canvasObject.AddComponent<PauseWhenAway>();

    host::GameObject& events = scene.CreateObject("EventSystem");
    events.AddComponent<host::EventSystem>();
    events.AddComponent<GUIEventSystemLock>();
    return {scene, canvasObject, canvasObject.transform(), system, flow};
}

// The tray's label follows the tray on screen, under every screen: just below the point it is
// given (the tray's near rim), so the sum, "OK" and "X" lie beside the coins, not over them.
void BuildTrayLabel(const Ui& ui, CoinMerger& tray, host::Transform& trayTransform) {
    host::GameObject& trayLabel = ui.scene.CreateObject("TrayLabel", &ui.canvas);
    // Tall enough for the refusal's larger "X".
    trayLabel.AddComponent<host::RectTransform>().Place(kCenter, {0, 0}, {300, 150});
    host::TextLabel& trayText = trayLabel.AddComponent<host::TextLabel>();
    trayText.fontSize = 90;
    tray.TrayText = host::Ref<host::TextLabel>(trayText);
    auto& follower = ui.canvasObject.AddComponent<WorldToUIPanel>();
    follower.UiPanel = host::Ref<host::RectTransform>(trayLabel.GetComponent<host::RectTransform>());
    follower.Offset = Vector2(0, -82);
    follower.Content = host::Ref<host::TextLabel>(trayText);
    follower.Show(true, trayTransform);
    // Why the tray refuses, one line under its label while it does.
    tray.ReasonText = host::Ref<host::TextLabel>(
        Label(ui.scene, "TrayReason", trayLabel.transform(), kCenter, {0, -103}, {900, 54}, 46, {}, kPaper));
    // The value a coin made for the stack adds, beside the coin (placed at each merge); hidden
    // between merges.
    host::TextLabel& pop = Label(ui.scene, "MergePop", ui.canvas, kCenter, {0, 0}, {230, 100}, 84, {}, kGold);
    pop.gameObject().SetActive(false);
    auto& trayEffects = ui.canvasObject.AddComponent<TrayLabelEffects>();
    trayEffects.Follower = host::Ref<WorldToUIPanel>(follower);
    trayEffects.PopLabel = host::Ref<host::TextLabel>(pop);
    tray.LabelEffects = host::Ref<TrayLabelEffects>(trayEffects);
}

// A timed level's mark over its most valuable coin, what the clock's end pays; under every screen,
// shown only while the clock runs.
void BuildBestCoinMark(const Ui& ui) {
    host::GameObject& bestMark = ui.scene.CreateObject("BestCoinMark", &ui.canvas);
    bestMark.AddComponent<host::RectTransform>().Place(kCenter, {0, 0}, {190, 66});
    host::Image& bestBack = bestMark.AddComponent<host::Image>();
    bestBack.color = kGold;
    bestBack.shape = host::Image::Shape::RoundedRectangle;
    bestBack.raycastTarget = false;
    Label(ui.scene, "BestCoinMarkText", bestMark.transform(), kCenter, {0, 0}, {180, 60}, 46, "Best", kInk);
    auto& bestFollower = ui.canvasObject.AddComponent<WorldToUIPanel>();
    bestFollower.UiPanel = host::Ref<host::RectTransform>(bestMark.GetComponent<host::RectTransform>());
    bestFollower.Offset = Vector2(0, 95);
    bestFollower.Hide();
    auto& bestMarker = ui.canvasObject.AddComponent<BestCoinMarker>();
    bestMarker.Follower = host::Ref<WorldToUIPanel>(bestFollower);
}

// Gameplay HUD: the wallet with its coin icon at the top left, the level number beside it, the
// objective below (two lines for a long list), restart and pause at the top right. Returns the
// pause button, where the menu's gear stands too.
host::Button& BuildHud(const Ui& ui) {
    host::Scene& scene = ui.scene;
    Screen hud =
        MakeScreen(scene, "GameplayPanel", ui.canvas, ui.system, PanelNameID::Gameplay, PanelType::Screen);
    auto& gameplay = hud.root.AddComponent<GUIGameplayPanel>();
    hud.panel.PreShowEvent.Add(gameplay, &GUIGameplayPanel::OnShow);
    Picture(scene, "WalletBack", hud.view, kTopLeft, {225, -90}, {380, 110}, kPaper);
    host::Image& icon = Picture(scene, "CoinIcon", hud.view, kTopLeft, {90, -90}, {84, 84}, kGold,
                                host::Image::Shape::Circle);
    gameplay.CoinIcon = host::Ref<host::RectTransform>(icon.gameObject().GetComponent<host::RectTransform>());
    gameplay.CoinsCountText =
        host::Ref<host::TextLabel>(Label(scene, "CoinsCount", hud.view, kTopLeft, {265, -90}, {280, 90}, 64,
                                         GUIGameplayPanel::WalletText(0), kInk));
    // The level's pill fills the gap between the wallet and the restart button, so on a tall narrow
    // phone it narrows (its text shrinks) instead of running under the button.
    const float levelFromLeft = 425, levelFromRight = 300;
    SpanTopRow(Picture(scene, "LevelBack", hud.view, kTopLeft, {0, 0}, {0, 0}, kPaper), levelFromLeft,
               levelFromRight, -90, 110);
    auto& levelNumber = hud.root.AddComponent<LevelNumberLabel>();
    host::TextLabel& levelText =
        Label(scene, "LevelNumber", hud.view, kTopLeft, {0, 0}, {0, 0}, 56, {}, kInk);
    SpanTopRow(levelText, levelFromLeft + 8, levelFromRight + 8, -90, 90);
    levelNumber.Label = host::Ref<host::TextLabel>(levelText);
    hud.panel.PreShowEvent.Add(levelNumber, &LevelNumberLabel::Refresh);
    gameplay.ObjectiveBack = host::Ref<host::Image>(
        Picture(scene, "ObjectiveBack", hud.view, kTop, {0, -250}, {700, 140}, kPaper));
    host::TextLabel& objective =
        Label(scene, "Objective", hud.view, kTop, {0, -250}, {670, 130}, 72, {}, kInk);
    objective.maxLines = 2;
    gameplay.ObjectiveText = host::Ref<host::TextLabel>(objective);
    host::Button& pauseButton =
        MakeButton(scene, "PauseButton", hud.view, kTopRight, {-90, -90}, {120, 120}, kBlue, "II", 60);
    pauseButton.onClick.Add(&PauseLevel);
    LockOnClick(pauseButton, hud.panel);
    hud.panel.backButton = host::Ref<host::Button>(pauseButton);
    host::Button& restart =
        MakeButton(scene, "RestartButton", hud.view, kTopRight, {-230, -90}, {120, 120}, kBlue, "\u21BB", 72);
    restart.onClick.Add(&RestartLevelInPlay);
    LockOnClick(restart, hud.panel);
    return pauseButton;
}

// The menu's level number over its objective, in a block kept clear of the goal on the table (on a
// squat screen the table sits higher under the same layout).
void BuildMenuTitle(const Ui& ui, const Screen& menuScreen, GuiMenuPanel& menu, host::Vector3 goalFarEdge) {
    host::GameObject& title = ui.scene.CreateObject("MenuTitle", &menuScreen.view);
    auto& titleRect = title.AddComponent<host::RectTransform>();
    titleRect.Place(kTop, {0, -500}, {900, 330});
    auto& aboveGoal = title.AddComponent<AboveTheGoal>();
    aboveGoal.Block = host::Ref<host::RectTransform>(titleRect);
    aboveGoal.GoalFarEdge = goalFarEdge;
    menu.LevelText = host::Ref<host::TextLabel>(
        Label(ui.scene, "LevelText", title.transform(), kTop, {0, -75}, {800, 150}, 110));
    host::TextLabel& levelObjective =
        Label(ui.scene, "LevelObjective", title.transform(), kTop, {0, -240}, {900, 180}, 64);
    levelObjective.maxLines = 2;
    menu.LevelObjective = host::Ref<host::TextLabel>(levelObjective);
}

// Menu: the level number, its objective, the tap-to-play prompt and the settings button.
void BuildMenu(const Ui& ui, host::Button& pauseButton, host::Vector3 goalFarEdge) {
    host::Scene& scene = ui.scene;
    Screen menuScreen =
        MakeScreen(scene, "MenuPanel", ui.canvas, ui.system, PanelNameID::Menu, PanelType::Screen);
    // The menu comes up as the game starts or at the player's tap (Menu on the pause popup), never
    // under a finger meant for something else: the gear works as soon as it is drawn.
    menuScreen.panel.interactableAtShow = true;
    auto& menu = menuScreen.root.AddComponent<GuiMenuPanel>();
    host::Image& blackout = Picture(scene, "Blackout", menuScreen.view, kCenter, {0, 0}, {1080 * 3, 1920 * 3},
                                    host::Color(0, 0, 0, 0.25f), host::Image::Shape::Rectangle);
    menu.Blackout = host::Ref<host::GameObject>(blackout.gameObject());
    BuildMenuTitle(ui, menuScreen, menu, goalFarEdge);
    host::TextLabel& prompt =
        Label(scene, "TapToPlay", menuScreen.view, kBottom, {0, 420}, {800, 140}, 72, "Tap the bank to play");
    menu.TapToPlayPanel = host::Ref<host::GameObject>(prompt.gameObject());
    // A dark strip that reads over the floor and the tray; a press on it still plays.
    host::Image& saveWarning =
        Picture(scene, "SaveWarning", menuScreen.view, kBottom, {0, 300}, {820, 100}, kShade);
    saveWarning.raycastTarget = false;
    menu.SaveWarningText = host::Ref<host::TextLabel>(
        Label(scene, "SaveWarningText", saveWarning.transform(), kCenter, {0, 0}, {780, 80}, 52,
              "Progress cannot be saved", host::Color(1, 0.6f, 0.55f, 1)));
    saveWarning.gameObject().SetActive(false);
    menu.SaveWarning = host::Ref<host::GameObject>(saveWarning.gameObject());
    host::Button& gear = MakeButton(scene, "SettingsButton", menuScreen.view, kTopRight, {-90, -90},
                                    {120, 120}, kBlue, "\u2699", 80);
    gear.onClick.Add(ui.flow, &GUIManager::OpenSettingsPanel);
    LockOnClick(gear, menuScreen.panel);
    // The gear stands where the HUD's pause button does: it waits for the pause button to be gone.
    gear.gameObject().AddComponent<host::CanvasGroup>();
    auto& givesWay = gear.gameObject().AddComponent<GivesWayTo>();
    givesWay.Other = host::Ref<host::GameObject>(pauseButton.gameObject());
    pauseButton.gameObject().AddComponent<CueOnEnable>().Cues.Add(givesWay, &GivesWayTo::GiveWay);
}

// Win screen: the title, the reward just paid, the prize bar and Next.
void BuildWinScreen(const Ui& ui) {
    host::Scene& scene = ui.scene;
    Screen win =
        MakeScreen(scene, "WinPanel", ui.canvas, ui.system, PanelNameID::GameoverWin, PanelType::Screen);
    auto& winPanel = win.root.AddComponent<GUIWinPanel>();
    auto& reward = win.root.AddComponent<WinRewardLabel>();
    win.panel.PreShowEvent.Add(winPanel, &GUIWinPanel::PreShowEvent);
    win.panel.PreShowEvent.Add(reward, &WinRewardLabel::Refresh);
    win.panel.PostShowEvent.Add(winPanel, &GUIWinPanel::PostShowEvent);
    win.panel.PreShowEvent.Add([] {
        AudioManager::instance().PlaySfxOneShot(sfx::Win);
        HapticsManager::instance().PlayWinVibration();
    });
    Picture(scene, "Shade", win.view, kCenter, {0, 0}, {1080 * 3, 1920 * 3}, host::Color(0, 0, 0, 0.3f),
            host::Image::Shape::Rectangle);
    Label(scene, "WinTitle", win.view, kCenter, {0, 420}, {1000, 170}, 130, "Bank broken!", kGold);
    reward.Label =
        host::Ref<host::TextLabel>(Label(scene, "Reward", win.view, kCenter, {0, 250}, {800, 130}, 100));
    Label(scene, "PrizeCaption", win.view, kCenter, {0, 110}, {800, 80}, 52, "Next prize");
    Picture(scene, "PrizeBarBack", win.view, kCenter, {0, 20}, {820, 70}, host::Color(0, 0, 0, 0.45f));
    host::Image& bar = Picture(scene, "PrizeBar", win.view, kCenter, {0, 20}, {800, 54}, kGold,
                               host::Image::Shape::Rectangle);
    bar.filled = true;
    winPanel.ProgressBar = host::Ref<host::Image>(bar);
    host::Button& next =
        MakeButton(scene, "NextButton", win.view, kCenter, {0, -260}, {520, 170}, kGreen, "Next", 88);
    next.onClick.Add(GameManager::instance(), &GameManager::StartLevel);
    LockOnClick(next, win.panel);
    win.panel.backButton = host::Ref<host::Button>(next);
}

// Lose screen: the title, why, and Retry.
void BuildLoseScreen(const Ui& ui) {
    host::Scene& scene = ui.scene;
    Screen lose =
        MakeScreen(scene, "LosePanel", ui.canvas, ui.system, PanelNameID::GameoverLose, PanelType::Screen);
    Picture(scene, "Shade", lose.view, kCenter, {0, 0}, {1080 * 3, 1920 * 3}, host::Color(0, 0, 0, 0.4f),
            host::Image::Shape::Rectangle);
    Label(scene, "LoseTitle", lose.view, kCenter, {0, 300}, {1000, 170}, 120, "Out of luck!", kRed);
    // Why, in one line: written by the judge that called the level lost.
    LostLevelJudge::instance().ReasonText =
        host::Ref<host::TextLabel>(Label(scene, "LoseReason", lose.view, kCenter, {0, 130}, {1000, 100}, 64));
    host::Button& retry =
        MakeButton(scene, "RetryButton", lose.view, kCenter, {0, -160}, {520, 170}, kBlue, "Retry", 88);
    retry.onClick.Add(GameManager::instance(), &GameManager::RestartLevel);
    LockOnClick(retry, lose.panel);
    lose.panel.backButton = host::Ref<host::Button>(retry);
}

// A switch of the settings: a button whose caption and face show its state.
host::Button& MakeSwitch(host::Scene& scene, std::string name, host::Transform& card, Vector2 position,
                         std::string caption, host::Ref<host::TextLabel>& label,
                         host::Ref<host::Image>& face) {
    host::Button& button =
        MakeButton(scene, std::move(name), card, kCenter, position, {620, 140}, kGreen, std::move(caption));
    label = host::Ref<host::TextLabel>(
        *button.transform().GetChild(0).gameObject().GetComponent<host::TextLabel>());
    face = host::Ref<host::Image>(*button.gameObject().GetComponent<host::Image>());
    return button;
}

// Settings: the sound-effect, vibration and automatic resolution switches, and close.
void BuildSettings(const Ui& ui) {
    host::Scene& scene = ui.scene;
    Screen settings =
        MakeScreen(scene, "SettingsPanel", ui.canvas, ui.system, PanelNameID::Settings, PanelType::Popup);
    settings.panel.interactableAtShow = true; // opened by the gear's tap
    host::Transform& settingsCard = PopupCard(scene, settings, {820, 930}, "Settings");
    auto& switches = settings.root.AddComponent<SettingsSwitches>();
    host::Button& sfx = MakeSwitch(scene, "SfxSwitch", settingsCard, {0, 175}, "Sound: On", switches.SfxLabel,
                                   switches.SfxFace);
    sfx.onClick.Add(switches, &SettingsSwitches::ToggleSfx);
    LockOnClick(sfx, settings.panel);
    host::Button& vibration = MakeSwitch(scene, "VibrationSwitch", settingsCard, {0, 5}, "Vibration: On",
                                         switches.VibrationLabel, switches.VibrationFace);
    vibration.onClick.Add(switches, &SettingsSwitches::ToggleVibration);
    LockOnClick(vibration, settings.panel);
    host::Button& autoResolution =
        MakeSwitch(scene, "AutoResolutionSwitch", settingsCard, {0, -165}, "Auto quality: On",
                   switches.AutoResolutionLabel, switches.AutoResolutionFace);
    autoResolution.onClick.Add(switches, &SettingsSwitches::ToggleAutoResolution);
    LockOnClick(autoResolution, settings.panel);
    host::Button& closeSettings =
        MakeButton(scene, "CloseSettingsButton", settingsCard, kBottom, {0, 110}, {400, 130}, kBlue, "Close");
    closeSettings.onClick.Add(ui.flow, &GUIManager::CloseSettingsPanel);
    LockOnClick(closeSettings, settings.panel);
    settings.panel.backButton = host::Ref<host::Button>(closeSettings);
}

// Pause: resume, or leave for the menu.
void BuildPause(const Ui& ui) {
    host::Scene& scene = ui.scene;
    GameManager& game = GameManager::instance();
    Screen pause =
        MakeScreen(scene, "PausePanel", ui.canvas, ui.system, PanelNameID::Pause, PanelType::Popup);
    // Opened by the pause button's tap or the back key, or waiting for a player who comes back.
    pause.panel.interactableAtShow = true;
    host::Transform& pauseCard = PopupCard(scene, pause, {820, 640}, "Paused");
    // Closing the popup shows the HUD again; the game state goes back to play with it.
    host::Button& resume =
        MakeButton(scene, "ResumeButton", pauseCard, kCenter, {0, 40}, {560, 150}, kGreen, "Resume");
    resume.onClick.Add(ui.flow, &GUIManager::ClosePausePanel);
    resume.onClick.Add([&game] { game.SetGameState(GameState::Gameplay); });
    LockOnClick(resume, pause.panel);
    pause.panel.backButton = host::Ref<host::Button>(resume);
    host::Button& menu =
        MakeButton(scene, "MenuButton", pauseCard, kCenter, {0, -150}, {560, 150}, kBlue, "Menu");
    menu.onClick.Add(game, &GameManager::GoToMenu);
    LockOnClick(menu, pause.panel);
}

// Level panel: a holder of the level's elements; nothing writes them during play.
void BuildLevelPanel(const Ui& ui) {
    host::GameObject& levelObject = ui.scene.CreateObject("LevelPanel", &ui.canvas);
    levelObject.AddComponent<host::RectTransform>().Stretch();
    levelObject.AddComponent<host::CanvasGroup>();
    auto& levelPanel = levelObject.AddComponent<GuiLevelPanel>();
    levelPanel.LevelText = host::Ref<host::TextLabel>(
        Label(ui.scene, "Level", levelObject.transform(), kTopRight, {-170, -200}, {280, 90}, 56));
}

} // namespace

void BuildInterface(host::Scene& scene, CoinMerger& tray, host::Transform& trayTransform,
                    host::Vector3 goalFarEdge) {
    const Ui ui = MakeCanvas(scene);
    BuildTrayLabel(ui, tray, trayTransform);
    BuildBestCoinMark(ui);
    host::Button& pauseButton = BuildHud(ui);
    BuildMenu(ui, pauseButton, goalFarEdge);
    BuildWinScreen(ui);
    BuildLoseScreen(ui);
    BuildSettings(ui);
    BuildPause(ui);
    BuildLevelPanel(ui);
}

} // namespace content
