// The command ids of the editor's menus.
#pragma once

namespace tavlina2 {

// MENU_1, the list editor's.
enum : int {
  kCmdOpenTarga = 101,
  kCmdQuit = 102,
  kCmdErrorsBlack = 103,  // 103-107: black, red, green, blue, white
  kCmdErrorsWhite = 107,
  kCmdExecute = 108,
  kCmdGrab = 109,
  kCmdInsertBefore = 110,  // 110-117: the operations 0-6 and 9
  kCmdNone = 117,
  kCmdPenRed = 118,  // 118-122: red, green, blue, black, white
  kCmdPenWhite = 122,
  kCmdSelectAll = 123,
  kCmdWarnEditCube = 128,
  kCmdWarnView = 129,
  kCmdWarnDelete = 130,
  kCmdWarnReplace = 131,
  kCmdRefresh = 132,
  kCmdEditAnimationList = 142,
  kCmdEditAnimation = 146,
  kCmdGrabCube = 154,
  kCmdStoreCube = 156,
  kCmdAutograb = 157,
  kCmdTileNone = 171,  // 171-174: none, 64, 32, 16
  kCmdTile16 = 174,
  kCmdIgnoreAlpha = 175,
  kCmdDisableAutoselect = 176,
  kCmdDumpIndex = 178,
  kCmdSaveTarga = 180,
  kCmdWarnStoreCube = 218,
  kCmdFirstList = 10000,  // 10000 + n: picture list n
};

// ANIMLISTEDITMENU.
enum : int {
  kCmdAnimListQuit = 133,
  kCmdAnimListInsertBefore = 134,  // 134-140: operations 0-5 and 7 (None)
  kCmdAnimListNone = 140,
  kCmdAnimListEditTavlina = 141,
  kCmdAnimListEditAnimation = 145,
  kCmdAnimListWarnDelete = 159,
  kCmdAnimListAskFrames = 160,
  kCmdAnimListDump = 179,
  kCmdFirstAnimationList = 20000,  // 20000 + i: animation list i
};

// ANIMATIONEDITMENU.
enum : int {
  kCmdAnimEditTavlina = 143,
  kCmdAnimEditAnimationList = 144,
  kCmdAnimEditInsertBefore = 147,  // 147-152: operations 0-5
  kCmdAnimEditNone = 152,
  kCmdAnimEditQuit = 153,
  kCmdAnimEditClear = 166,
  kCmdAnimEditCells = 167,
};

// VIEWMENU.
enum : int { kCmdMakeSolid = 124, kCmdMakeBlack = 125, kCmdMakeTransparent = 126, kCmdViewClose = 127, kCmdAsIs = 177 };

// POSITIONMENU.
enum : int {
  kCmdAnimated = 161,
  kCmdBlend = 162,
  kCmdPositionClose = 163,
  kCmdFlip = 164,
  kCmdStill = 165,
  kCmdFast = 168,
  kCmdNormal = 169,
  kCmdSlow = 170,
};

}  // namespace tavlina2
