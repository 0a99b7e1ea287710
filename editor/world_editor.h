// CWorldEditor: the world editor mode (a stand-in until the editor is built).
#pragma once

#include <memory>

class CMap;
class CSpriteEngine;
class CImageManager;
class CCubeManager;
class CSpriteSorter;
class CObjectManager;
class CLocationList;
class CNpcManager;
class CEggManager;
class CEffectProcessor;
class CMouseCursor;

class CWorldEditor {
 public:
  CWorldEditor(CMap* map, CSpriteEngine* engine, CImageManager* images, CCubeManager* cubes,
               CSpriteSorter* sorter, CObjectManager* objects, CLocationList* locations,
               CNpcManager* npcs, CEggManager* eggs, CEffectProcessor* effects);
  ~CWorldEditor();
  void ScrollTo(int x, int y);
  void ShowOverviewMap();
  void HandleInput();
  void DrawStatus(CSpriteEngine* engine);
  void DrawMarking();
  void UpdateObjects();
  CMouseCursor* GetInputDevice() const { return input_.get(); }

  int overviewMap = 0;  // the overview map is shown
  int viewX = 0;
  int viewY = 0;

 private:
  std::unique_ptr<CMouseCursor> input_;
};

// The world editor, made by the first F2 and never freed (null until then).
extern CWorldEditor* gWorldEditor;
