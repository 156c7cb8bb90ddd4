/*
 * Recomputes the predicted path on each Update while tracing is on, so the line follows changes in
 * rotation, speed or duration made by a spawner.
 */
#include "projectile_kit/ProjectileTracer.hpp"

#include "projectile_kit/ProjectileUtils2D.hpp"

void ProjectileTracer::Start() {
    lr = Object().GetComponent<host::LineRenderer>();
}

void ProjectileTracer::Update() {
    DrawTracer();
}

void ProjectileTracer::DrawTracer() {
    if (!traceEnabled) {
        if (lr) lr->SetPositionCount(0);
        return;
    }
    tmpProjectilePoints = Zintra::ProjectileUtils2D::TraceProjectile(muzzleVelocity, Object(), maxTime);
    if (lr) lr->SetPositions(tmpProjectilePoints);
}
