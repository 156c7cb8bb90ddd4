/*
 * Solves the launch angle towards the pointer while the button is held, turns the object to it and
 * hands speed and duration to the tracer, whose own Update draws the preview. Releasing the button
 * solves again for the pointer position stored during the hold and, if a solution exists, fires
 * along the rotation the object already has.
 */
#include "projectile_kit/CalcSpawner.hpp"

#include "host/Engine.hpp"
#include "projectile_kit/DemoShared.hpp"
#include "projectile_kit/ProjectileUtils2D.hpp"

void CalcSpawner::Update() {
    ProjectileTracer* tracer = pt.Get();
    if (tracer) tracer->maxTime = traceDuration;
    if (host::Input::GetMouseButton(0)) {
        mouseWorldLocation = projectile_demo::MouseWorldPosition();
        const bool reachable = Zintra::ProjectileUtils2D::CalculateProjectileFiringSolution(
            calculatedSolution, Object().Position(), mouseWorldLocation, muzzleVelocity, lobbed);
        // Out of reach, the object keeps its last rotation although calculatedSolution has already
        // been overwritten with 0.
        if (reachable) {
            Object().SetRotation(calculatedSolution);
            if (tracer) {
                tracer->traceEnabled = true;
                tracer->muzzleVelocity = muzzleVelocity;
            }
        } else if (tracer) {
            tracer->traceEnabled = false;
        }
    } else if (host::Input::GetMouseButtonUp(0)) {
        // The rotation set while the button was held is kept; only whether the shot exists is asked.
        const bool reachable = Zintra::ProjectileUtils2D::CalculateProjectileFiringSolution(
            calculatedSolution, Object().Position(), mouseWorldLocation, muzzleVelocity, lobbed);
        if (reachable) {
            if (tracer) tracer->traceEnabled = false;
            projectile_demo::FireProjectile(Object(), projectilePrefab, muzzleVelocity);
        }
    }
}
