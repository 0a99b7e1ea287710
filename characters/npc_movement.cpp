// A character's movement on the walk grid: the tick of the server and of a client, path
// following with its waits and replanning, steps and slides, doors on the way, steering with
// cube tests, facing, wandering, the party in the way, the chase and the path planning.
#include <algorithm>
#include <cmath>

#include "characters/alert_board.h"
#include "characters/npc.h"
#include "characters/npc_manager.h"
#include "core/animation_manager.h"
#include "core/message_box.h"
#include "net/game_messages.h"
#include "net/net_players.h"
#include "net/net_queue.h"
#include "platform/random.h"
#include "world/cell_manager.h"
#include "world/cube_manager.h"
#include "world/map.h"
#include "world/region_manager.h"

namespace {

constexpr int kCell = 64;
constexpr int kHelpRequest = 3;       // alert kind
constexpr int kFollowCells = 191;     // a follower this near its target stops
constexpr int kNearBudgetPixels = 1024;
constexpr int kNpcBudget = 4096;
constexpr int kMemberBudget = 8192;
constexpr int kNearMemberBudget = 256;
constexpr int kWaitTicks = 8;         // a wait lasts 8 to 15 ticks
constexpr int kReach = 64;
constexpr int kStopChance = 30;

bool IsWalking(int action) {
  return action == kActionWalk || action == kActionFightWalk || action == kActionRun ||
         action == kActionFightRun;
}

int CellK(int px, int py) { return (px + py) / kCell; }
int CellR(int py) { return py / kCell; }
// The centre of the grid cell (k, r) in pixels.
int CentreX(int k, int r) { return kCell * (k - r); }
int CentreY(int r) { return kCell * r + kCell / 2; }

int WaitTicks() { return plat::Random() % 8 + kWaitTicks; }

// A client (a multiplayer machine without the players list) tells the server its steering.
bool OnClient() { return gPlayers == nullptr && gOutQueue != nullptr; }

}  // namespace

// --- The tick

void CNpc::Tick() {
  // 1. The recent foot points, newest first.
  for (int i = 2; i > 0; --i) {
    recentFootX[i] = recentFootX[i - 1];
    recentFootY[i] = recentFootY[i - 1];
  }
  recentFootX[0] = FootX();
  recentFootY[0] = FootY();
  DoorTick();
  // 2. Walkers that mark cells watch for the party, and centre in their cell between steps.
  if (MarksCells() && IsWalking(action)) {
    AvoidParty();
    if (!InStep()) CentreInCell();
  }
  // 3. A slide takes the tick.
  if (slideTargetX != -1) {
    Slide();
    return;
  }
  // 4. The chase.
  if (chaseTarget != -1) ChaseStep();
  if (InStep()) {
    // 5. One tick of the step or action.
    StepTick();
  } else if (!EndActionUnderWay()) {
    // 6. Between steps.
    if (HasPath())
      FollowPath();
    else if (walkTargetX == -1)
      GoIdle();
    else {
      PlanPath();
      GoIdle();
    }
  }
  // 7. Watching the house region.
  if (!InStep() && (flags & kNpcWatchesHouse) && gRegions) {
    if (gRegions->Contains(houseRegion, FootX(), FootY()))
      flags |= kNpcInHouse;
    else
      flags &= ~kNpcInHouse;
  }
}

void CNpc::ClientTick() {
  if (InStep())
    StepTick();
  else if (!EndActionUnderWay())
    GoIdle();
}

void CNpc::StepTick() {
  x += stepDx;
  y += stepDy;
  --stepTicks;
  FireDueAction();
}

int CNpc::EndActionUnderWay() {
  if (flags & kNpcDying)
    FinishDeath();
  else if (flags & kNpcHit)
    EndHit();
  else if (flags & kNpcCastDue)
    EndCast();
  else
    return 0;
  return 1;
}

// The door a step opened is used again (closed) when its countdown runs out, once nobody
// stands in its cell and it is open. The countdown runs every tick, so the door closes
// (64 / speed) x 2 - 1 ticks after the step in, also when the walk ends beside it.
void CNpc::DoorTick() {
  if (doorCountdown == -1) return;
  const int was = doorCountdown--;
  if (was != 1) return;
  const uint16_t cell = links_.cells ? links_.cells->FlagsAt(doorColumn, doorRow) : 0;
  if (cell & (kCellDoor | kCellBusy)) {
    doorCountdown = 1;
    return;
  }
  SendUseObject(gOutQueue, number_, doorX, doorY, doorSlot);
  doorCountdown = -1;
}

void CNpc::FireDueAction() {
  const TAnimationDescriptor* animation = GetAnimation();
  if (!animation || stepTicks != animation->strike) return;
  if (flags & kNpcStrikeDue)
    MeleeBlow();
  else if (flags & kNpcShotDue)
    Shoot();
  else if (flags & kNpcCastDue)
    CastStep();
}

void CNpc::WithdrawHelpRequests() {
  if (gMessageBoard) gMessageBoard->RemoveFrom(number_, kHelpRequest);
}

// --- Paths

void CNpc::FreePath() {
  path.reset();
  pathLength = 0;
  pathIndex = 0;
}

void CNpc::WalkTo(int targetX, int targetY) {
  if (links_.cells && links_.cells->GetParkedSearchOwner() == number_) links_.cells->DropParkedSearch(number_);
  FreePath();
  walkTargetX = targetX;
  walkTargetY = targetY;
  pathMask = 1;
}

int CNpc::PlanPath() {
  CCellManager* cells = links_.cells;
  if (!cells || walkTargetX == -1) return 0;
  // 1. Another's search waits.
  const int parked = cells->GetParkedSearchOwner();
  if (parked != -1 && parked != number_) return 1;
  // 2. From the step's end to a free cell near the target's foot point.
  const int sx = StepEndFootX(), sy = StepEndFootY();
  int gx = walkTargetX + footOffsetX, gy = walkTargetY + footOffsetY;
  if (!cells->FindFreeCellToward(&gx, &gy, static_cast<uint16_t>(pathMask), sx, sy)) {
    walkTargetX = -1;
    return 0;
  }
  // 3. The budget.
  int budget = kNpcBudget;
  if (flags & kNpcPartyMember) {
    const double distance = std::hypot(double(gx - sx), double(gy - sy));
    budget = (flags & kNpcFollowing) && distance < kNearBudgetPixels ? kNearMemberBudget : kMemberBudget;
  }
  // 4. The search; a goal in the own cell is reached already.
  const int sk = CellK(sx, sy), sr = CellR(sy), gk = CellK(gx, gy), gr = CellR(gy);
  if (sk == gk && sr == gr) {
    walkTargetX = -1;
    return 0;
  }
  cells->SetSearchBudget(budget);
  int count = 0;
  std::unique_ptr<TPathStep[]> found = cells->FindPath(sk, sr, gk, gr, &count, static_cast<uint16_t>(pathMask), number_);
  if (found) {
    path = std::move(found);
    pathLength = count;
    pathIndex = 1;
    finalTargetX = walkTargetX;
    finalTargetY = walkTargetY;
    walkTargetX = -1;
    pauseDepth = 0;
    return 2;
  }
  if (cells->GetParkedSearchOwner() != -1) return 1;
  finalTargetX = x;
  finalTargetY = y;
  walkTargetX = -1;
  return 0;
}

void CNpc::FollowPath() {
  CCellManager* cells = links_.cells;
  CNpcManager* npcs = links_.npcs;
  if (!cells) return;
  // 1. The end of the path.
  if (pathIndex >= pathLength) {
    FreePath();
    GoIdle();
    if (flags & kNpcWalkingAway) {
      WithdrawHelpRequests();
      flags &= ~kNpcWalkingAway;
    }
    return;
  }
  bool replan = false;
  // 2. Walks on an order stop by the way: a pause, a target in reach, a follower near.
  if ((flags & kNpcOnOrder) && pathIndex > 1) {
    if (stats.fightWalkPause > 0 && plat::Random() % 100 < kStopChance) {
      FreePath();
      GoIdle();
      Pause(stats.fightWalkPause);
      return;
    }
    const CNpc* target = npcs ? npcs->GetNpc(attackTarget) : nullptr;
    if ((flags & kNpcFightMode) && target && target->IsAlive()) {
      const int ax = StepEndFootX(), ay = StepEndFootY(), bx = target->StepEndFootX(), by = target->StepEndFootY();
      const bool near = std::abs(ax - bx) <= kReach && std::abs(ay - by) <= kReach;
      if (near || ((flags & kNpcShooter) && npcs->CanSeeWithin(FootX(), FootY(), target->FootX(), target->FootY(), this))) {
        FreePath();
        GoIdle();
        return;
      }
    }
    const CNpc* followed = npcs ? npcs->GetNpc(followTarget) : nullptr;
    if ((flags & kNpcFollowing) && followed) {
      const int dk = CellK(followed->StepEndFootX(), followed->StepEndFootY()) - CellK(StepEndFootX(), StepEndFootY());
      const int dr = CellR(followed->StepEndFootY()) - CellR(StepEndFootY());
      if (dk * dk + dr * dr <= kFollowCells * kFollowCells) {
        FreePath();
        GoIdle();
        return;
      }
      replan = true;
    }
  }
  // 3. Free walkers notice the party on the way.
  if (!replan && !(flags & (kNpcOnOrder | kNpcWalkingAway | kNpcFollowing)) && NoticeParty(finalTargetX, finalTargetY)) {
    FreePath();
    GoIdle();
    return;
  }
  // 4. A busy next cell: wait while a search is parked, else plan again.
  const TPathStep next = path[pathIndex];
  if (!replan && (cells->FlagsAt(next.k, next.r) & kCellBusy)) {
    if (cells->GetParkedSearchOwner() != -1) {
      Pause(WaitTicks());
      return;
    }
    replan = true;
  }
  if (replan) {
    const int k0 = CellK(FootX(), FootY()), r0 = CellR(FootY());
    int gx = finalTargetX + footOffsetX, gy = finalTargetY + footOffsetY;
    TCell* own = cells->CellAt(k0, r0);
    const bool lifted = MarksCells() && own && (own->flags & kCellBusy);
    if (lifted) own->flags &= static_cast<uint16_t>(~kCellBusy);
    const int free = cells->FindFreeCellToward(&gx, &gy, kMoveMask, FootX(), FootY());
    if (lifted) own->flags |= kCellBusy;
    if (!free) {
      if (flags & kNpcWalkingAway) {
        FreePath();
        GoIdle();
        flags &= ~kNpcWalkingAway;
        walkTargetX = -1;
      } else {
        Pause(WaitTicks());
      }
      return;
    }
    if (CellK(gx, gy) == k0 && CellR(gy) == r0) {
      FreePath();
      GoIdle();
      walkTargetX = -1;
      return;
    }
    walkTargetX = gx - footOffsetX;
    walkTargetY = gy - footOffsetY;
    pathMask = kPathReplanMask;
    // The old path, kept aside while the new one is searched.
    std::unique_ptr<TPathStep[]> oldPath = std::move(path);
    const int oldLength = pathLength, oldIndex = pathIndex, oldFinalX = finalTargetX, oldFinalY = finalTargetY;
    FreePath();
    auto keepOld = [&] {
      path = std::move(oldPath);
      pathLength = oldLength;
      pathIndex = oldIndex;
      finalTargetX = oldFinalX;
      finalTargetY = oldFinalY;
    };
    switch (PlanPath()) {
      case 2:
        GoIdle();
        SetAction(kActionWalk);
        break;  // the new path's node is taken below
      case 1:
        if (cells->GetParkedSearchOwner() != number_) {
          keepOld();
          Pause(WaitTicks());
          walkTargetX = -1;
        } else {
          GoIdle();
        }
        return;
      default:
        walkTargetX = -1;
        if (pauseDepth > kMaxPauseDepth || (flags & kNpcWalkingAway)) {
          GoIdle();
          if (flags & kNpcWalkingAway) WithdrawHelpRequests();
          flags &= ~kNpcWalkingAway;
        } else {
          keepOld();
          Pause(WaitTicks());
        }
        return;
    }
  }
  // 5. Into the next node.
  const TPathStep from = path[pathIndex - 1], to = path[pathIndex];
  SetAction(kActionWalk);
  FaceStep(from.k, from.r, to.k, to.r);
  StartStep();
  ++pathIndex;
  EnterCell(to.k, to.r, true);
  x += stepDx;
  y += stepDy;
  if (stepTicks > 0) --stepTicks;
}

// The busy mark, seen cells and (with openDoor) a closed door of a step into the cell (k, r).
void CNpc::EnterCell(int k, int r, bool openDoor) {
  CCellManager* cells = links_.cells;
  if (!cells) return;
  if (MarksCells()) MoveBusyMark(CellK(FootX(), FootY()), CellR(FootY()), k, r);
  if (openDoor && (cells->FlagsAt(k, r) & kCellDoor)) OpenDoorAt(k, r);
  if (flags & kNpcPartyMember) cells->MarkSeen(CentreX(k, r), CentreY(r), stats.sight.current);
}

void CNpc::MoveBusyMark(int fromK, int fromR, int toK, int toR) {
  CCellManager* cells = links_.cells;
  if (!cells) return;
  if (TCell* from = cells->CellAt(fromK, fromR)) from->flags &= static_cast<uint16_t>(~kCellBusy);
  if (TCell* to = cells->CellAt(toK, toR)) to->flags |= kCellBusy;
}

void CNpc::OpenDoorAt(int k, int r) {
  int dx = 0, dy = 0, slot = 0;
  if (!gMap || !gMap->FindNearestUnlockedDoor(CentreX(k, r), CentreY(r), &dx, &dy, &slot)) return;
  SendUseObject(gOutQueue, number_, dx, dy, slot);
  doorX = dx;
  doorY = dy;
  doorSlot = slot;
  doorColumn = k;
  doorRow = r;
  doorCountdown = walkSpeed ? (kCell / walkSpeed) * 2 - 1 : -1;
}

// --- Steps and slides

void CNpc::StartStep() {
  if (InStep() || walkSpeed == 0) return;
  SetStepOfDirection(kCell / walkSpeed);
  flags &= ~kNpcEnded;
}

void CNpc::CentreInCell() {
  // A character that stands nowhere yet stays where it was made, so it still counts as not
  // placed.
  if (slideTargetX != -1 || !IsPlaced()) return;
  const int fx = FootX(), fy = FootY();
  if (fx <= 128 || fy <= 128) return;
  const int k = CellK(fx, fy), r = CellR(fy);
  const int tx = CentreX(k, r), ty = CentreY(r);
  if (fx == tx && fy == ty) return;
  slideTargetX = tx;
  slideTargetY = ty;
  FaceSpot(tx, ty);
}

void CNpc::Slide() {
  auto toward = [this](int from, int to) {
    const int d = to - from;
    return std::abs(d) < walkSpeed ? d : (d < 0 ? -walkSpeed : walkSpeed);
  };
  x += toward(FootX(), slideTargetX);
  y += toward(FootY(), slideTargetY);
  if (FootX() == slideTargetX && FootY() == slideTargetY) slideTargetX = -1;
}

void CNpc::StepToward(int targetX, int targetY) {
  CCellManager* cells = links_.cells;
  if (InStep() || !cells) return;
  const int k0 = CellK(FootX(), FootY()), r0 = CellR(FootY());
  const int tx = targetX + footOffsetX, ty = targetY + footOffsetY;
  const int k1 = CellK(tx, ty), r1 = CellR(ty);
  const int d = TCellDirection::Find(k1 - k0, r1 - r0);
  if (d < 0) return;
  if (cells->GetParkedSearchOwner() == number_) cells->DropParkedSearch(number_);
  FreePath();
  if (!cells->CanStep(k0, r0, d, kMoveMask)) {
    FaceStep(k0, r0, k1, r1);
    GoIdle();
    return;
  }
  FaceStep(k0, r0, k1, r1);
  SetAction(kActionWalk);
  EnterCell(k1, r1, false);
  StartStep();
  walkTargetX = -1;
}

void CNpc::WanderStep() {
  CentreInCell();
  if (slideTargetX != -1) return;
  CCellManager* cells = links_.cells;
  if (!cells) return;
  const int k0 = CellK(FootX(), FootY()), r0 = CellR(FootY());
  const int start = plat::Random() % 8;
  for (int i = 0; i < 8; ++i) {
    const TCellDirection d((start + i) % 8);
    if (!cells->CanStep(k0, r0, d.Index(), kMoveMask)) continue;
    const int k1 = k0 + d.Dk(), r1 = r0 + d.Dr();
    FaceStep(k0, r0, k1, r1);
    SetAction(kActionWalk);
    EnterCell(k1, r1, true);
    StartStep();
    return;
  }
}

int CNpc::IsCellFree(int px, int py) const {
  const CCellManager* cells = links_.cells;
  if (!cells) return 0;
  constexpr uint16_t kTaken = kCellBlocked | kCellBusy;
  const int k = CellK(px, py), r = CellR(py);
  auto freeAt = [&](int ck, int cr) { return !(cells->FlagsAt(ck, cr) & kTaken); };
  if (!freeAt(k, r)) return 0;
  // A point on a border stands in the cells on both sides of it.
  const bool onSide = (px + py) % kCell == 0, onTop = py % kCell == 0;
  if (onSide && !freeAt(k - 1, r)) return 0;
  if (onTop && !freeAt(k, r - 1)) return 0;
  if (onSide && onTop && !freeAt(k - 1, r - 1)) return 0;
  return 1;
}

// --- Steering

// Where one tick of a step in the octant would put the current cube: the cube it runs into
// there, or -1. The cube is put back afterwards.
int CNpc::TestSteer(TFacingOctant octant) const {
  CCubeManager* cubes = links_.cubes;
  TLiveCube* live = cubes ? cubes->GetCube(currentCube) : nullptr;
  if (!live) return -1;
  const TLiveCube saved = *live;
  const TStepIndex step = octant.Step();
  const int d = octant.Direction().AnimationIndex();
  const TAnimationSlot& slot = slots[action];
  const int wx = links_.npcs ? links_.npcs->GetWindowX() : 0, wy = links_.npcs ? links_.npcs->GetWindowY() : 0;
  const int px = x + slot.cubeOffsetX[d] + walkSpeed * step.Dx() + live->cube.depth / 2 - wx;
  const int py = y + slot.cubeOffsetY[d] + z + walkSpeed * step.Dy() - live->cube.depth / 2 - wy;
  const int hit = cubes->MoveCube(currentCube, px, py, 0);
  *live = saved;
  return hit;
}

int CNpc::SteerToward(int targetX, int targetY) {
  // 1.
  if (InStep()) return 1;
  flags &= ~kNpcDueActions;
  FreePath();
  auto stop = [this] {
    Stop();
    if (OnClient()) RequestNpcUpdate(gOutQueue, static_cast<uint16_t>(number_));
    return 0;
  };
  // 2. The wanted octant.
  const int wanted = OctantBetween(FootX(), FootY(), targetX, targetY, false);
  if (wanted < 0) return stop();
  TFacingOctant octant(wanted);
  SetDirection(octant.Direction().Byte());
  const TAnimationSlot& slot = slots[action];
  cubeOffsetX = slot.cubeOffsetX[Direction().AnimationIndex()];
  cubeOffsetY = slot.cubeOffsetY[Direction().AnimationIndex()];
  // 3 and 4. Into cubes: the nearer of the two beside it, then two away, else stop.
  bool collided = false;
  if (TestSteer(octant) != -1) {
    collided = true;
    const TFacingOctant left = octant.Turned(1), right = octant.Turned(-1);
    const bool leftFree = TestSteer(left) == -1, rightFree = TestSteer(right) == -1;
    auto distanceAhead = [&](TFacingOctant o) {
      const int64_t ax = FootX() + 32 * o.Step().Dx() - targetX, ay = FootY() + 32 * o.Step().Dy() - targetY;
      return ax * ax + ay * ay;
    };
    if (leftFree && rightFree)
      octant = distanceAhead(left) <= distanceAhead(right) ? left : right;
    else if (leftFree)
      octant = left;
    else if (rightFree)
      octant = right;
    else if (TestSteer(octant.Turned(2)) == -1)
      octant = octant.Turned(2);
    else if (TestSteer(octant.Turned(-2)) == -1)
      octant = octant.Turned(-2);
    else
      return stop();
    SetDirection(octant.Direction().Byte());
  }
  // 5. One tick of a step; after a collision, a step back onto a recent point is stuck.
  if (collided) {
    const TStepIndex step = TStepIndex::Of(Direction());
    const int ex = FootX() + step.Dx() * walkSpeed, ey = FootY() + step.Dy() * walkSpeed;
    for (int i = 0; i < 3; ++i)
      if (ex == recentFootX[i] && ey == recentFootY[i]) return stop();
  }
  SetStepOfDirection(1);
  // 6.
  flags &= ~kNpcEnded;
  walkTargetX = -1;
  SetAction(kActionWalk);
  if (OnClient()) RequestNpcUpdateValue(gOutQueue, static_cast<uint16_t>(number_), direction);
  return 1;
}

void CNpc::StepInDirection(int directionByte) {
  SetAction(kActionWalk);
  flags &= ~(kNpcDueActions | kNpcEnded);
  FreePath();
  SetDirection(directionByte);
  SetStepOfDirection(1);
}

void CNpc::Stop() {
  flags &= ~kNpcDueActions;
  FreePath();
  GoIdle();
}

void CNpc::ChaseStep() {
  if (chaseCountdown <= 0) {
    chaseTarget = -1;
    return;
  }
  --chaseCountdown;
  const CNpc* target = links_.npcs ? links_.npcs->GetNpc(chaseTarget) : nullptr;
  if (target && target->IsAlive() &&
      !(std::abs(target->FootX() - FootX()) <= kReach && std::abs(target->FootY() - FootY()) <= kReach) &&
      SteerToward(target->FootX(), target->FootY()) == 1) {
    SetRunning(1);
    return;
  }
  chaseTarget = -1;
}

void CNpc::AvoidParty() {
  CNpcManager* npcs = links_.npcs;
  CCubeManager* cubes = links_.cubes;
  const TLiveCube* own = cubes ? cubes->GetCube(currentCube) : nullptr;
  if (!npcs || !own) return;
  for (int member : npcs->PartyCharacters()) {
    const CNpc* other = npcs->GetNpc(member);
    if (!other || other == this || !other->IsAlive() || !(other->flags & kNpcMarksNoCells)) continue;
    const TLiveCube* theirs = cubes->GetCube(other->currentCube);
    if (!theirs) continue;
    if (own->cube.z > theirs->cube.z + theirs->cube.height || theirs->cube.z > own->cube.z + own->cube.height) continue;
    if (!cubes->Overlap(currentCube, other->currentCube, 0)) continue;
    // A step already leading out of the member's cell is giving way: ending it would only
    // centre the character back onto the member, and so on every tick.
    if (InStep() && links_.cells &&
        links_.cells->CellOfPixel(StepEndFootX(), StepEndFootY()) !=
            links_.cells->CellOfPixel(other->FootX(), other->FootY()))
      continue;
    // The step ends where the character stands: its mark leaves the step's end for the cell
    // under its feet (the member's own marks none), and a wander step may take it on from there.
    if (TCell* end = links_.cells ? links_.cells->CellOfPixel(StepEndFootX(), StepEndFootY()) : nullptr)
      end->flags &= static_cast<uint16_t>(~kCellBusy);
    if (TCell* here = links_.cells && MarksCells() ? links_.cells->CellOfPixel(FootX(), FootY()) : nullptr)
      here->flags |= kCellBusy;
    FreePath();
    stepTicks = 0;
    GoIdle();
    slideTargetX = -1;
    WanderStep();
    return;
  }
}

// --- Facing

int CNpc::OctantBetween(int fromX, int fromY, int toX, int toY, bool narrowed) {
  const double dx = toX - fromX, dy = toY - fromY;
  const double distance = std::sqrt(dx * dx + dy * dy);
  if (distance == 0) return -1;
  double a = std::acos(std::clamp(dx / distance, -1.0, 1.0)) * 180.0 / M_PI;
  if (fromY < toY) a = 360.0 - a;
  int k = static_cast<int>(std::trunc(a + 292.5)) % 360 / 45;
  if (narrowed) {
    if (k == 2) {
      if (a < 165) k = 1;
      else if (a > 200) k = 3;
    } else if (k == 6) {
      if (a > 15 && a < 90) k = 7;
      else if (a > 90 && a < 345) k = 5;
    }
  }
  return k;
}

namespace {
void FaceOctant(CNpc& npc, int k) {
  if (k >= 0) npc.SetDirection(TFacingOctant(k).Direction().Byte());
}
}  // namespace

void CNpc::FaceNpc(const CNpc* other) {
  if (other) FaceOctant(*this, OctantBetween(FootX(), FootY(), other->FootX(), other->FootY(), false));
}
void CNpc::AimAtNpc(const CNpc* other) {
  if (other) FaceOctant(*this, OctantBetween(FootX(), FootY(), other->FootX(), other->FootY(), true));
}
void CNpc::FaceSpot(int targetX, int targetY) {
  FaceOctant(*this, OctantBetween(StepEndFootX(), StepEndFootY(), targetX, targetY, false));
}
void CNpc::FacePoint(int targetX, int targetY) {
  FaceOctant(*this, OctantBetween(StepEndFootX(), StepEndFootY(), targetX, targetY, true));
}
TDirection CNpc::DirectionTo(const CNpc* other) const {
  if (!other) return Direction();
  const int k = OctantBetween(StepEndFootX(), StepEndFootY(), other->StepEndFootX(), other->StepEndFootY(), false);
  return k < 0 ? Direction() : TFacingOctant(k).Direction();
}

void CNpc::FaceStep(int column1, int row1, int column2, int row2) {
  const int d = TCellDirection::Find(column2 - column1, row2 - row1);
  if (d < 0) {
    NoticeBox("Wrong direction (%d,%d)-(%d,%d)", column1, row1, column2, row2);
    return;
  }
  SetDirection(TCellDirection(d).Step().Direction().Byte());
}
