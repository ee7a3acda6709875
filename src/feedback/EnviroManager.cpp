#include "feedback/EnviroManager.h"

void EnviroManager::OnDestroy() {
    if (PigMaterial) PigMaterial->color = host::Colors::White;
}
