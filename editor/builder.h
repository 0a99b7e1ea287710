// CBuilder: the builder mode (a stand-in until the builder is built).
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

class CBuilder {
 public:
  CBuilder(CMap* map, CSpriteEngine* engine, CImageManager* images, CCubeManager* cubes,
           CSpriteSorter* sorter, CObjectManager* objects, CLocationList* locations, CNpcManager* npcs,
           CEggManager* eggs, CEffectProcessor* effects);
  ~CBuilder();
  void ScrollTo(int x, int y);
  CMouseCursor* GetInputDevice() const { return input_.get(); }

  int viewX = 0;
  int viewY = 0;
  int keyReleased = 1;

 private:
  std::unique_ptr<CMouseCursor> input_;
};

// The builder, made by the first F1 and never freed (null until then).
extern CBuilder* gBuilder;
