// The alert board stand-in: boards are told apart in the call record by the order they were made in.
#include "characters/alert_board.h"

#include "core/call_log.h"

CAlertBoard* gMessageBoard = nullptr;
CAlertBoard* gRumorBoard = nullptr;

namespace {
int gBoardsMade = 0;
}

CAlertBoard::CAlertBoard() : id_(++gBoardsMade) { RecordCall("CAlertBoard(%d)", id_); }
void CAlertBoard::Tick() { RecordCall("CAlertBoard::Tick(%d)", id_); }
void CAlertBoard::Post(int kind, int sender, int receiver, int timeToLive, int extra1, int extra2) {
  RecordCall("CAlertBoard::Post(%d,%d,%d,%d,%d,%d,%d)", id_, kind, sender, receiver, timeToLive, extra1, extra2);
}
void CAlertBoard::RemoveFrom(int character, int kind) {
  RecordCall("CAlertBoard::RemoveFrom(%d,%d,%d)", id_, character, kind);
}
void CAlertBoard::Age(int ticks) { RecordCall("CAlertBoard::Age(%d,%d)", id_, ticks); }
void CAlertBoard::Dump() { RecordCall("CAlertBoard::Dump(%d)", id_); }
