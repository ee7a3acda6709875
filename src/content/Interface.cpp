#include "content/Interface.h"

#include "gameplay/CoinMerger.h"
#include "host/ui/Canvas.h"
#include "host/ui/CanvasGroup.h"
#include "host/ui/Graphic.h"
#include "interface/GUIGameplayPanel.h"
#include "interface/GUIWinPanel.h"
#include "interface/GuiLevelPanel.h"
#include "interface/GuiMenuPanel.h"
#include "interface/WorldToUIPanel.h"

using host::Vector2;

namespace content {
namespace {

const Vector2 kTop(0.5f, 1), kTopLeft(0, 1), kTopRight(1, 1), kCenter(0.5f, 0.5f), kBottom(0.5f, 0);

host::GameObject& Panel(host::Scene& scene, std::string name, host::Transform& parent) {
    host::GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.AddComponent<host::RectTransform>().Stretch();
    o.AddComponent<host::CanvasGroup>();
    return o;
}

host::TextLabel& Label(host::Scene& scene, std::string name, host::Transform& parent, Vector2 anchor,
                       Vector2 position, Vector2 size, float fontSize, std::string text = {}) {
    host::GameObject& o = scene.CreateObject(std::move(name), &parent);
    o.AddComponent<host::RectTransform>().Place(anchor, position, size);
    auto& label = o.AddComponent<host::TextLabel>();
    label.fontSize = fontSize;
    label.text = std::move(text);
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
    return image;
}

} // namespace

void BuildInterface(host::Scene& scene, CoinMerger& tray, host::Transform& trayTransform) {
    host::GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<host::Canvas>();
    canvasObject.AddComponent<host::RectTransform>();
    host::Transform& canvas = canvasObject.transform();
    const host::Color gold(1.0f, 0.8f, 0.2f, 1), ink(0.15f, 0.1f, 0.05f, 1), paper(1, 1, 1, 0.85f);

    // Gameplay HUD: the wallet with its coin icon at the top left, the objective at the top.
    host::GameObject& hud = Panel(scene, "GameplayPanel", canvas);
    auto& gameplay = hud.AddComponent<GUIGameplayPanel>();
    Picture(scene, "WalletBack", hud.transform(), kTopLeft, {230, -90}, {400, 110}, paper);
    host::Image& icon = Picture(scene, "CoinIcon", hud.transform(), kTopLeft, {90, -90}, {84, 84}, gold,
                                host::Image::Shape::Circle);
    gameplay.CoinIcon = host::Ref<host::RectTransform>(icon.gameObject().GetComponent<host::RectTransform>());
    host::TextLabel& wallet = Label(scene, "CoinsCount", hud.transform(), kTopLeft, {270, -90}, {300, 90}, 64,
                                    "0.00<color=green>$</color>");
    wallet.color = ink;
    gameplay.CoinsCountText = host::Ref<host::TextLabel>(wallet);
    Picture(scene, "ObjectiveBack", hud.transform(), kTop, {0, -230}, {640, 120}, paper);
    host::TextLabel& objective = Label(scene, "Objective", hud.transform(), kTop, {0, -230}, {620, 110}, 72);
    objective.color = ink;
    gameplay.ObjectiveText = host::Ref<host::TextLabel>(objective);

    // The tray's label follows the tray on screen.
    host::GameObject& trayLabel = scene.CreateObject("TrayLabel", &canvas);
    trayLabel.AddComponent<host::RectTransform>().Place(kCenter, {0, 0}, {300, 140});
    host::TextLabel& trayText = trayLabel.AddComponent<host::TextLabel>();
    trayText.fontSize = 110;
    tray.TrayText = host::Ref<host::TextLabel>(trayText);
    auto& follower = canvasObject.AddComponent<WorldToUIPanel>();
    follower.UiPanel = host::Ref<host::RectTransform>(trayLabel.GetComponent<host::RectTransform>());
    follower.Offset = Vector2(0, 140);
    follower.Content = host::Ref<host::TextLabel>(trayText);
    follower.Show(true, trayTransform);

    // Menu: the level number, its objective and the tap-to-play prompt.
    host::GameObject& menuObject = Panel(scene, "MenuPanel", canvas);
    auto& menu = menuObject.AddComponent<GuiMenuPanel>();
    host::Image& blackout = Picture(scene, "Blackout", menuObject.transform(), kCenter, {0, 0}, {1080, 1920},
                                    host::Color(0, 0, 0, 0.25f), host::Image::Shape::Rectangle);
    blackout.raycastTarget = false;
    menu.Blackout = host::Ref<host::GameObject>(blackout.gameObject());
    menu.LevelText = host::Ref<host::TextLabel>(
        Label(scene, "LevelText", menuObject.transform(), kTop, {0, -420}, {800, 150}, 110));
    menu.LevelObjective = host::Ref<host::TextLabel>(
        Label(scene, "LevelObjective", menuObject.transform(), kTop, {0, -560}, {900, 110}, 64));
    host::GameObject& tapToPlay = scene.CreateObject("TapToPlay", &menuObject.transform());
    tapToPlay.AddComponent<host::RectTransform>().Place(kBottom, {0, 420}, {800, 140});
    tapToPlay.AddComponent<host::TextLabel>().text = "Tap the bank to play";
    tapToPlay.GetComponent<host::TextLabel>()->fontSize = 72;
    menu.TapToPlayPanel = host::Ref<host::GameObject>(tapToPlay);

    // Win screen: the prize bar.
    host::GameObject& winObject = Panel(scene, "WinPanel", canvas);
    auto& win = winObject.AddComponent<GUIWinPanel>();
    Label(scene, "WinTitle", winObject.transform(), kCenter, {0, 300}, {900, 160}, 120, "Bank broken!");
    Picture(scene, "PrizeBarBack", winObject.transform(), kCenter, {0, 100}, {820, 70},
            host::Color(0, 0, 0, 0.4f));
    host::Image& bar = Picture(scene, "PrizeBar", winObject.transform(), kCenter, {0, 100}, {800, 54}, gold,
                               host::Image::Shape::Rectangle);
    bar.filled = true;
    win.ProgressBar = host::Ref<host::Image>(bar);
    winObject.SetActive(false);

    // Level panel.
    host::GameObject& levelObject = Panel(scene, "LevelPanel", canvas);
    auto& levelPanel = levelObject.AddComponent<GuiLevelPanel>();
    levelPanel.LevelText = host::Ref<host::TextLabel>(
        Label(scene, "Level", levelObject.transform(), kTopRight, {-170, -90}, {280, 90}, 56));
    (void)levelPanel;
}

} // namespace content
