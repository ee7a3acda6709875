#pragma once
#include "host/ui/Graphic.h"
class GUIWinPanel : public host::Component {
public:
    host::Ref<host::Image> ProgressBar;
};
