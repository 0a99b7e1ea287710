// CCubeManager: a stand-in that accepts the calls and keeps nothing.
#include "world/cube_manager.h"

CCubeManager* gCubeManager = nullptr;

CCubeManager::CCubeManager(const char*, int, CImageManager*, uint32_t, uint32_t) {}

CCubeManager::~CCubeManager() = default;

int CCubeManager::AddTemplate(const TCube*, int) { return 0; }
