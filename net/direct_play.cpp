// The network session stand-in.
#include "net/direct_play.h"

#include "core/call_log.h"

CDirectPlay* gDirectPlay = nullptr;

CDirectPlay::CDirectPlay() { RecordCall("CDirectPlay"); }
CDirectPlay::~CDirectPlay() { RecordCall("~CDirectPlay"); }

int CDirectPlay::CreatePlayer(const char* name, uint32_t* playerId) {
  RecordCall("CDirectPlay::CreatePlayer(%s)", name);
  if (playerId) *playerId = 0;
  return 0;
}
