// The file transfer stand-in.
#include "net/file_transfer.h"

#include "core/call_log.h"

CFileTransfer* gTransferList = nullptr;

CFileTransfer::CFileTransfer() { RecordCall("CFileTransfer"); }
void CFileTransfer::Pump() { RecordCall("CFileTransfer::Pump"); }
