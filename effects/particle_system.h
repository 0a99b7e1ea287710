// CParticleSystem: the particle emitters in play (a stand-in until particles are built).
#pragma once

class CSpriteEngine;
class CVideoMem;

class CParticleSystem {
 public:
  CParticleSystem();
  void Update();
  void PrepareDraw(CSpriteEngine* engine, CVideoMem* videoMem, int is565);
  void Draw(CSpriteEngine* engine, CVideoMem* videoMem, int is565);
};
