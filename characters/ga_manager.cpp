// The genetic-algorithm manager stand-in.
#include "characters/ga_manager.h"

#include "core/call_log.h"

CGaManager* gGeneticAlgorithms = nullptr;

CGaManager::CGaManager() { RecordCall("CGaManager"); }
void CGaManager::Run(int ms) { RecordCall("CGaManager::Run(%d)", ms); }
