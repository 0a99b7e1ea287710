// The character stand-in.
#include "characters/npc.h"

#include "core/call_log.h"

void CNpc::Say(int ticks, const char* text) {
  RecordCall("CNpc::Say(%d,%d,%s)", number_, ticks, text);
}
void CNpc::PlaySound(int kind, int forced) {
  RecordCall("CNpc::PlaySound(%d,%d,%d)", number_, kind, forced);
}
void CNpc::DropCarried() {
  RecordCall("CNpc::DropCarried(%d)", number_);
  carriedType = -1;
}
void CNpc::ConsumeCarried() {
  RecordCall("CNpc::ConsumeCarried(%d)", number_);
  carriedType = -1;
}
void CNpc::FinishUse() { RecordCall("CNpc::FinishUse(%d)", number_); }
void CNpc::GoIdle() { RecordCall("CNpc::GoIdle(%d)", number_); }
void CNpc::SetAction(int action) { RecordCall("CNpc::SetAction(%d,%d)", number_, action); }
void CNpc::AdvanceAnimation() { RecordCall("CNpc::AdvanceAnimation(%d)", number_); }
void CNpc::StartShooting() { RecordCall("CNpc::StartShooting(%d)", number_); }
void CNpc::FacePoint(int px, int py) { RecordCall("CNpc::FacePoint(%d,%d,%d)", number_, px, py); }
void CNpc::MoveShootPosition(int dx, int dy) { RecordCall("CNpc::MoveShootPosition(%d,%d,%d)", number_, dx, dy); }
void CNpc::SetTarget(int targetX, int targetY) { RecordCall("CNpc::SetTarget(%d,%d,%d)", number_, targetX, targetY); }
void CNpc::SetOffset(int dx, int dy) { RecordCall("CNpc::SetOffset(%d,%d,%d)", number_, dx, dy); }
void CNpc::InsertProgramLine(const char* line) { RecordCall("CNpc::InsertProgramLine(%d,%s)", number_, line); }

void GoRetouchCreateObject(CNpc* npc, int retouch) {
  RecordCall("GoRetouchCreateObject(%d,%d)", npc ? npc->GetNumber() : -1, retouch);
}
void goretouchuseobject(CNpc* npc, int retouch) {
  RecordCall("goretouchuseobject(%d,%d)", npc ? npc->GetNumber() : -1, retouch);
}
