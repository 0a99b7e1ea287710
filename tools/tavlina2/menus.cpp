// The editor's menu tables, handed to the layer at start.
#include "tools/tavlina2/menus.h"

#include "tools/tavlina2/menu_ids.h"

namespace tavlina2 {

using plat::MenuCommand;
using plat::MenuPopup;
using plat::MenuSeparator;

// Builds the editor's five menu bars as plain data and returns them by value, so each call makes a
// fresh set. A template pairs a menu's name with its popups and commands, and a window refers to
// it by that name, as the view window does when it registers its class with kViewMenu. The number
// in a command is what reaches the window's command handler, so an id has to stay in step with the
// code that switches on it. The ampersand in a label marks its mnemonic letter.
std::vector<plat::MenuTemplate> EditorMenus() {
  // List has to stay the fourth popup, since kListPopup counts from zero: File 0, Selection 1,
  // Operation 2, List 3, Options 4. A popup put before it would mean changing that constant, which
  // the animation list's menu shares. Its one entry is a placeholder whose id lies just below
  // kCmdFirstList, outside the ids that start there. The literal ids come in unbroken runs, such
  // as 103 to 107 for the error colours and 171 to 174 for the tile modes.
  plat::MenuTemplate listEdit{
      kListEditMenu,
      {MenuPopup("&File", {MenuPopup("&Open", {MenuCommand(kCmdOpenTarga, "&Targa")}),
                           MenuPopup("&Save", {MenuCommand(kCmdSaveTarga, "&Targa")}), MenuSeparator(),
                           MenuCommand(kCmdEditAnimation, "Edit a&nimation"),
                           MenuCommand(kCmdEditAnimationList, "Edit &animation list"), MenuSeparator(),
                           MenuCommand(kCmdQuit, "&Quit")}),
       MenuPopup("&Selection",
                 {MenuPopup("Show &errors", {MenuCommand(103, "&black"), MenuCommand(104, "&red"),
                                             MenuCommand(105, "&green"), MenuCommand(106, "&blue"),
                                             MenuCommand(107, "&white")}),
                  MenuCommand(kCmdExecute, "&Execute"), MenuSeparator(), MenuCommand(kCmdGrab, "&Grab"),
                  MenuCommand(kCmdSelectAll, "Select &all"), MenuSeparator(),
                  MenuPopup("&Tilemode", {MenuCommand(171, "&None"), MenuCommand(172, "&64x64"),
                                          MenuCommand(173, "&32x32"), MenuCommand(174, "&16x16")})}),
       MenuPopup("&Operation",
                 {MenuCommand(110, "&Insert before"), MenuCommand(111, "Insert &after"), MenuCommand(112, "&Replace"),
                  MenuCommand(113, "&Delete"), MenuCommand(114, "&Delete range"), MenuCommand(115, "&View"),
                  MenuCommand(116, "&Edit cube"), MenuCommand(117, "&None"), MenuSeparator(),
                  MenuCommand(kCmdGrabCube, "&Grab Cube"), MenuCommand(kCmdStoreCube, "&Store Cube"), MenuSeparator(),
                  MenuCommand(kCmdDumpIndex, "D&ump Index to File")}),
       MenuPopup("&List", {MenuCommand(kCmdFirstList - 1, kListPlaceholder)}),
       MenuPopup("O&ptions",
                 {MenuPopup("&Pencolor", {MenuCommand(118, "&Red"), MenuCommand(119, "&Green"), MenuCommand(120, "&Blue"),
                                          MenuCommand(121, "Blac&k"), MenuCommand(122, "&White")}),
                  MenuSeparator(), MenuCommand(kCmdWarnEditCube, "Warn &edit cube"),
                  MenuCommand(kCmdWarnView, "Warn &view"), MenuCommand(kCmdWarnDelete, "Warn &delete"),
                  MenuCommand(kCmdWarnReplace, "Warn &replace"), MenuCommand(kCmdWarnStoreCube, "Warn &store cube"),
                  MenuSeparator(), MenuCommand(kCmdAutograb, "&Autograb when autoselecting"),
                  MenuCommand(kCmdIgnoreAlpha, "&Ignore alpha when displaying"),
                  MenuCommand(kCmdDisableAutoselect, "&Disable autoselect if tilemode"), MenuSeparator(),
                  MenuCommand(kCmdRefresh, "&Refresh")})}};
  // Options comes before List here, unlike in the list editor's menu, so that List again lands at
  // index 3. The operations have ids of their own, 134 to 140, although their labels resemble 110
  // to 117 above; the id alone therefore tells which editor a command belongs to.
  plat::MenuTemplate animListEdit{
      kAnimListEditMenu,
      {MenuPopup("&File", {MenuCommand(kCmdAnimListEditTavlina, "Edit &tavlina"),
                           MenuCommand(kCmdAnimListEditAnimation, "Edit &animation"), MenuSeparator(),
                           MenuCommand(kCmdAnimListQuit, "&Quit")}),
       MenuPopup("&Operation",
                 {MenuCommand(134, "&Insert before"), MenuCommand(135, "Insert &after"), MenuCommand(136, "&Replace"),
                  MenuCommand(137, "&Delete"), MenuCommand(138, "Delete ra&nge"), MenuCommand(139, "&View"),
                  MenuCommand(140, "N&one"), MenuSeparator(), MenuCommand(kCmdAnimListDump, "D&ump anim to file")}),
       MenuPopup("O&ptions", {MenuCommand(kCmdAnimListWarnDelete, "Warning &delete"),
                              MenuCommand(kCmdAnimListAskFrames, "&Ask for animframe delete")}),
       MenuPopup("&List", {MenuCommand(kCmdFirstAnimationList - 1, kListPlaceholder)})}};
  // This bar has no List popup, so kListPopup does not apply to it. Its operations, 147 to 152,
  // follow the order of the animation list's but leave out View.
  plat::MenuTemplate animationEdit{
      kAnimationEditMenu,
      {MenuPopup("&File", {MenuCommand(kCmdAnimEditClear, "&Clear animation"),
                           MenuCommand(kCmdAnimEditCells, "C&ellediting"), MenuSeparator(),
                           MenuCommand(kCmdAnimEditTavlina, "Edit &tavlina"),
                           MenuCommand(kCmdAnimEditAnimationList, "Edit &animation list"), MenuSeparator(),
                           MenuCommand(kCmdAnimEditQuit, "&Quit")}),
       MenuPopup("&Operation",
                 {MenuCommand(147, "&Insert before"), MenuCommand(148, "Insert &after"), MenuCommand(149, "&Replace"),
                  MenuCommand(150, "&Delete"), MenuCommand(151, "Delete ra&nge"), MenuCommand(152, "N&one")})}};
  // Close sits on the bar itself as a command, not in a popup. The check mark of the as-is entry
  // is not part of the template: CView sets it when the window opens and at each toggle.
  plat::MenuTemplate view{
      kViewMenu,
      {MenuPopup("&Make", {MenuCommand(kCmdMakeSolid, "Make &Solid"), MenuCommand(kCmdMakeBlack, "Make &Black"),
                           MenuCommand(kCmdMakeTransparent, "Make &Transparent"), MenuSeparator(),
                           MenuCommand(kCmdAsIs, "&Always show as-is")}),
       MenuCommand(kCmdViewClose, "&Close")}};
  // Flip and Fast can share the letter F because a mnemonic has to be unique just within its own
  // popup.
  plat::MenuTemplate position{
      kPositionMenu,
      {MenuPopup("&Display", {MenuCommand(kCmdAnimated, "&Animated"), MenuCommand(kCmdStill, "&Still"),
                              MenuCommand(kCmdBlend, "&Blend with current frame"), MenuSeparator(),
                              MenuCommand(kCmdFlip, "&Flip")}),
       MenuPopup("S&peed", {MenuCommand(kCmdFast, "&Fast"), MenuCommand(kCmdNormal, "&Normal"),
                            MenuCommand(kCmdSlow, "&Slow")}),
       MenuCommand(kCmdPositionClose, "&Close")}};
  // The braces copy the local templates into the vector. A new template has to be named here too,
  // or the caller does not get it.
  return {listEdit, animListEdit, animationEdit, view, position};
}

}  // namespace tavlina2
