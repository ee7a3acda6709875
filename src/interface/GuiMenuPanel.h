#pragma once
#include "core/SingletonBehaviour.h"
#include "host/ui/Graphic.h"
class GuiMenuPanel : public SingletonBehaviour<GuiMenuPanel> {
public:
    host::Ref<host::GameObject> TapToPlayPanel, Blackout;
    host::Ref<host::TextLabel> LevelText, LevelObjective;
    void OnUpdate() override;
};
