/*
 * Applies one colour theme to the scene by copying its mesh, light and backdrop values into
 * whichever targets are assigned; missing ones are skipped. The pig material is only reset here,
 * on destruction.
 */
#include "feedback/EnviroManager.h"

#include "flow/AssetsConfiguration.h"
#include "flow/ColorThemeSO.h"

void EnviroManager::ShowThemeSet(const ColorThemeSO& theme) {
    if (AssetsConfiguration* assets = AssetsConfiguration::instance().get())
        for (const auto& other : assets->ColorThemes)
            if (other && other.get() != &theme && other->SetObject) other->SetObject->SetActive(false);
    // Runs after the loop, so a set object shared with another theme still ends up active.
    if (theme.SetObject) theme.SetObject->SetActive(true);
    // A theme without a table mesh leaves the floor's current one.
    if (Floor && theme.TableMesh) Floor->mesh = theme.TableMesh;
    const ThemeSet& set = theme.Set;
    if (SceneLight) {
        SceneLight->toLight = set.LightDirection;
        SceneLight->color = host::Vector3(set.LightColor);
        SceneLight->ambient = host::Vector3(set.AmbientColor);
    }
    if (BackdropCamera) {
        BackdropCamera->backgroundTop = set.BackdropTop;
        BackdropCamera->backgroundBottom = set.BackdropBottom;
        BackdropCamera->vignette = set.Vignette;
        BackdropCamera->backgroundShapes = set.BackdropShapes;
    }
}

void EnviroManager::OnDestroy() {
    if (PigMaterial) PigMaterial->color = host::Colors::White;
}
