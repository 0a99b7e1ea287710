// The first editor's menu tables and dialog layouts.
#include "tools/tavlina/resources.h"

#include "platform/menus/menu.h"
#include "tools/tavlina/menu_ids.h"

namespace tavlina {

using plat::MenuCommand;
using plat::MenuPopup;
using plat::MenuSeparator;

// Builds the menus and dialogs as tables of captions and ids, with no behaviour of their own. The
// two menu trees are assembled on the stack and passed to the platform layer in one call, under
// the names by which windows ask for them. The dialog templates are function-local statics
// instead: built on the first call, constant afterwards and returned by reference, so a caller can
// hold one for as long as it needs. An id listed here is the only link to the code that answers
// it.
void InstallMenus() {
  // The ampersand marks the access key, which has to be free within its own popup: "R&un Script"
  // takes u because "&Replace" holds r there, and "S&ystem" takes y beside "&Scrollspeed". An id
  // may stand in two places: kCmdOpenTarga is under both Targa and List, and both items send the
  // same command.
  plat::MenuTemplate main{
      "MENU_1",
      {MenuPopup("&File", {MenuPopup("&Targa", {MenuCommand(kCmdOpenTarga, "&Open"),
                                                MenuCommand(kCmdOpenComposite, "Open &Composite")}),
                           MenuCommand(kCmdCellEditing, "&Cell editing"),
                           MenuCommand(kCmdClearAnimation, "Clear &animation"), MenuSeparator(),
                           MenuCommand(kCmdQuit, "&Quit")}),
       MenuPopup("&Edit", {MenuCommand(kCmdEditPictures, "&Picture list"), MenuCommand(kCmdEditAnimation, "&Animation"),
                           MenuCommand(kCmdEditAnimationList, "&Animation List")}),
       MenuPopup("&Selection",
                 {MenuCommand(kCmdGrabSelection, "&Grab selection"), MenuCommand(kCmdSelectAll, "&Select all")}),
       MenuPopup("&Operation", {MenuCommand(114, "&Insert before"), MenuCommand(115, "Insert &after"),
                                MenuCommand(116, "&Replace"), MenuCommand(117, "&Delete"), MenuCommand(118, "&View"),
                                MenuCommand(119, "&No operation"), MenuCommand(120, "&Bounding Box"),
                                MenuCommand(kCmdRunScript, "R&un Script")}),
       MenuPopup("&List", {MenuCommand(kCmdOpenTarga, "Item")}),
       MenuPopup("O&ptions",
                 {MenuPopup("&Framecolor", {MenuCommand(103, "&Red"), MenuCommand(104, "&Green"),
                                            MenuCommand(105, "&Blue"), MenuCommand(106, "&White"),
                                            MenuCommand(107, "&Black")}),
                  MenuPopup("&Tilemode", {MenuCommand(kCmdTileNone, "&None"), MenuCommand(kCmdTile64, "&64x64"),
                                          MenuCommand(kCmdTile32, "&32x32"), MenuCommand(kCmdTile16, "&16x16")}),
                  MenuPopup("&Warnings", {MenuCommand(145, "&None"), MenuCommand(146, "&Delete"),
                                          MenuCommand(147, "&Replace"), MenuCommand(148, "&All")}),
                  MenuPopup("&Scrollspeed", {MenuCommand(123, "&Slow"), MenuCommand(124, "&Normal"),
                                             MenuCommand(125, "&Fast")}),
                  MenuPopup("S&ystem", {MenuCommand(kCmdFileNames, "&Filenames")}), MenuSeparator(),
                  MenuCommand(kCmdRefresh, "&Refresh"), MenuCommand(kCmdAbout, "&About")})}};
  // The four Speed ids run from 138 to 141, slowest first, the same order as the step delays
  // listed for CAnimationWindow. Done sits on the bar itself, so one click sends its command
  // without opening a popup.
  plat::MenuTemplate animation{
      "MENU_2",
      {MenuPopup("&Play", {MenuCommand(kCmdGo, "&Go"),
                           MenuPopup("&Speed", {MenuCommand(138, "&Very slow"), MenuCommand(139, "&Slow"),
                                                MenuCommand(140, "&Normal"), MenuCommand(141, "&Fast")})}),
       MenuPopup("P&osition", {MenuCommand(kCmdPositionStill, "...&without playing"),
                               MenuCommand(kCmdPositionPlaying, "...while &playing")}),
       MenuCommand(kCmdDone, "&Done")}};
  plat::SetMenuTemplates({main, animation});
}

const plat::DialogTemplate& AboutTemplate() {
  using plat::ControlKind;
  // Labels carry the id -1 since nothing has to find them again; only the button needs a real one.
  // Size and control rectangles are left at zero or out of the table, so a line can be added
  // without working out coordinates.
  static const plat::DialogTemplate about{
      "DIALOG_ABOUT",
      "A bout and a moer",
      0,
      0,
      {{ControlKind::Static, -1, "TavLina Editor"},
       {ControlKind::Static, -1, "Version 1.0"},
       {ControlKind::Static, -1, "Part of the Ostravel (RYN) project:"},
       {ControlKind::Static, -1, "the first picture-list editor, written anew for Linux."},
       {ControlKind::DefaultButton, kIdAboutClose, "The beuk in it"}}};
  return about;
}

const plat::DialogTemplate& FileNamesTemplate() {
  using plat::ControlKind;
  // The rows lie 16 units apart: row k has its label at 6 + 16k and its field 2 higher, so the
  // cube row (k = 4) stands at 70 and 68. The buttons at 88 end at 102 in a height of 106, and a
  // sixth row would have to push both down by 16. The fields start blank, so the dialog's user
  // fills them.
  static const plat::DialogTemplate names{
      "DIALOG_FILENAMES",
      "Edit list filenames",
      252,
      106,
      {{ControlKind::Static, -1, "Listname", 4, 6, 80, 10},
       {ControlKind::Edit, kIdListName, "", 88, 4, 160, 12, plat::kEditAutoScroll},
       {ControlKind::Static, -1, "Binary data filename", 4, 22, 80, 10},
       {ControlKind::Edit, kIdDataName, "", 88, 20, 160, 12, plat::kEditAutoScroll},
       {ControlKind::Static, -1, "Index filename", 4, 38, 80, 10},
       {ControlKind::Edit, kIdIndexName, "", 88, 36, 160, 12, plat::kEditAutoScroll},
       {ControlKind::Static, -1, "Icon filename", 4, 54, 80, 10},
       {ControlKind::Edit, kIdIconName, "", 88, 52, 160, 12, plat::kEditAutoScroll},
       {ControlKind::Static, -1, "Cube filename", 4, 70, 80, 10},
       {ControlKind::Edit, kIdCubeName, "", 88, 68, 160, 12, plat::kEditAutoScroll},
       {ControlKind::PushButton, kIdPrevious, "< <", 4, 88, 40, 14},
       {ControlKind::PushButton, kIdNext, "> >", 48, 88, 40, 14},
       {ControlKind::PushButton, kIdSave, "&Save", 120, 88, 60, 14},
       {ControlKind::DefaultButton, kIdOk, "&OK", 188, 88, 60, 14}}};
  return names;
}

const plat::DialogTemplate& ScriptDirTemplate() {
  using plat::ControlKind;
  // The folder field borrows kIdListName from the file names dialog; that works because ids are
  // looked up within one dialog, but ScriptDirProc must use the same one. Its four zeros are there
  // only to reach the style argument behind the rectangle.
  static const plat::DialogTemplate folder{
      "DIALOG_GETSCRIPTDIR",
      "Script directory",
      0,
      0,
      {{ControlKind::Static, -1, "Please type the directory containing targas and .asc script :"},
       {ControlKind::Edit, kIdListName, "", 0, 0, 0, 0, plat::kEditAutoScroll},
       {ControlKind::DefaultButton, kIdOk, "&Ok"},
       {ControlKind::PushButton, kIdCancel, "&Cancel"}}};
  return folder;
}

}  // namespace tavlina
