// The world editor stand-in: keeps its view position.
#include "editor/world_editor.h"

#include "characters/mouse_cursor.h"
#include "core/call_log.h"

// Owns a mouse cursor as its input device and stores the scroll position in public fields; the
// other calls only leave a trace in the call record.
CWorldEditor* gWorldEditor = nullptr;

CWorldEditor::CWorldEditor(CMap*, CSpriteEngine*, CImageManager*, CCubeManager*, CSpriteSorter*, CObjectManager*,
                           CLocationList*, CNpcManager*, CEggManager*, CEffectProcessor*)
    : input_(new CMouseCursor) {
  RecordCall("CWorldEditor");
}
// Has to stay in this file: unique_ptr needs the complete CMouseCursor to delete it, and the
// header only forward-declares that class.
CWorldEditor::~CWorldEditor() = default;

void CWorldEditor::ScrollTo(int x, int y) {
  RecordCall("CWorldEditor::ScrollTo(%d,%d)", x, y);
  viewX = x;
  viewY = y;
}
// This call and those below change no state; overviewMap keeps its value here too.
void CWorldEditor::ShowOverviewMap() { RecordCall("CWorldEditor::ShowOverviewMap"); }
void CWorldEditor::HandleInput() { RecordCall("CWorldEditor::HandleInput"); }
void CWorldEditor::DrawStatus(CSpriteEngine*) { RecordCall("CWorldEditor::DrawStatus"); }
void CWorldEditor::DrawMarking() { RecordCall("CWorldEditor::DrawMarking"); }
void CWorldEditor::UpdateObjects() { RecordCall("CWorldEditor::UpdateObjects"); }
