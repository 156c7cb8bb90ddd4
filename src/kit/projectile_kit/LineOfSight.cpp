/*
 * Redraws the sight line in each Update from a fresh ray test, then lets the held button drag the
 * target.
 */
#include "projectile_kit/LineOfSight.hpp"

#include "host/Engine.hpp"
#include "projectile_kit/DemoShared.hpp"
#include "projectile_kit/ProjectileUtils2D.hpp"

void LineOfSight::Start() {
    lr = Object().GetComponent<host::LineRenderer>();
}

void LineOfSight::Update() {
    DrawLOS();
    // Moved after drawing, so a frame's line uses the target where it stood the frame before.
    if (host::Input::GetMouseButton(0)) {
        mouseWorldLocation = projectile_demo::MouseWorldPosition();
        if (target) target->SetPosition(mouseWorldLocation);
    }
}

void LineOfSight::DrawLOS() {
    // The null checks must come first, since the call dereferences both references. When one is
    // missing the test is not run, and hitLoc and points keep their earlier values.
    const bool seen = spawnPoint && target && Zintra::ProjectileUtils2D::LOS(*spawnPoint, *target, hitLoc);
    if (!seen) {
        if (lr) lr->SetPositionCount(0);
        return;
    }
    points = {spawnPoint->Position(), host::Vec3(hitLoc.x, hitLoc.y, 0.0f)};
    if (lr) lr->SetPositions({points[0], points[1]});
}
