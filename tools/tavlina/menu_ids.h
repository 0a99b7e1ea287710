// The first editor's command numbers: its main menu "MENU_1", the animation window's "MENU_2"
// and the controls of its dialogs.
#pragma once

namespace tavlina {

// MENU_1.
constexpr int kCmdOpenTarga = 101;  // also the List popup's placeholder "Item"
constexpr int kCmdQuit = 102;
constexpr int kCmdFrameRed = 103;  // 103-107: red, green, blue, white, black
constexpr int kCmdFrameBlack = 107;
constexpr int kCmdGrabSelection = 108;
constexpr int kCmdTileNone = 110;  // 110 none, 111 64x64, 113 32x32, 112 16x16
constexpr int kCmdTile64 = 111;
constexpr int kCmdTile16 = 112;
constexpr int kCmdTile32 = 113;
constexpr int kCmdInsertBefore = 114;  // 114-121: the operations in menu order
constexpr int kCmdRunScript = 121;
constexpr int kCmdOpenComposite = 122;
constexpr int kCmdSpeedSlow = 123;  // 123-125: slow, normal, fast
constexpr int kCmdSpeedFast = 125;
constexpr int kCmdSelectAll = 126;
constexpr int kCmdEditPictures = 127;
constexpr int kCmdRefresh = 128;
constexpr int kCmdEditAnimation = 130;
constexpr int kCmdEditAnimationList = 131;
constexpr int kCmdFileNames = 132;
constexpr int kCmdAbout = 133;
constexpr int kCmdCellEditing = 134;
constexpr int kCmdClearAnimation = 144;
constexpr int kCmdWarningsNone = 145;  // 145-148: none, delete, replace, all
constexpr int kCmdWarningsAll = 148;
constexpr int kCmdList = 10000;  // 10000 + n: list n

// MENU_2.
constexpr int kCmdGo = 135;
constexpr int kCmdPositionStill = 136;
constexpr int kCmdDone = 137;
constexpr int kCmdVerySlow = 138;  // 138-141: very slow, slow, normal, fast
constexpr int kCmdStepFast = 141;
constexpr int kCmdPositionPlaying = 143;

// Dialog controls.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdListName = 101;  // DIALOG_FILENAMES, and DIALOG_GETSCRIPTDIR's folder
constexpr int kIdDataName = 102;
constexpr int kIdIndexName = 103;
constexpr int kIdPrevious = 105;
constexpr int kIdNext = 106;
constexpr int kIdSave = 107;
constexpr int kIdIconName = 108;
constexpr int kIdCubeName = 109;
constexpr int kIdAboutClose = 1;

}  // namespace tavlina
