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

// The game's particle system, made by the loading sequence (null until then).
extern CParticleSystem* gParticleSystem;
