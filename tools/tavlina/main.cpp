// tavlina: the first picture-list editor, in the folder it is started in.
#include "tools/tavlina/editor.h"

int main() {
  tavlina::CEditor editor;
  return editor.Run();
}
