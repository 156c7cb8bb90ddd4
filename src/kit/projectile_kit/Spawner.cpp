/*
 * Aims at the pointer while the button is held and takes the launch speed from how far away the
 * pointer is, previewing the shot through the tracer. Release fires with the rotation and speed
 * stored by the last held frame.
 */
#include "projectile_kit/Spawner.hpp"

#include <cmath>

#include "host/Engine.hpp"
#include "projectile_kit/DemoShared.hpp"

void Spawner::Update() {
    ProjectileTracer* tracer = pt.Get();
    if (tracer) tracer->maxTime = traceDuration;
    if (host::Input::GetMouseButton(0)) {
        // The aim is taken on screen, so it follows the pointer whatever the camera's scale.
        const host::Vec3 screen = host::Camera::WorldToScreenPoint(Object().Position());
        const host::Vec3 mouse = host::Input::MousePosition();
        const float angle = std::atan2(mouse.y - screen.y, mouse.x - screen.x);
        Object().SetRotation(angle * host::kRadToDeg);

        mouseWorldLocation = projectile_demo::MouseWorldPosition();
        if (tracer) tracer->traceEnabled = true;
        // Distance is measured in world units, unlike the aim: a pointer 5 units away with a
        // factor of 2 gives speed 10.
        muzzleVelocity = host::Vec3::Distance(mouseWorldLocation, Object().Position()) * velocityScaleFactor;
        if (tracer) tracer->muzzleVelocity = muzzleVelocity;
    } else if (host::Input::GetMouseButtonUp(0)) {
        if (tracer) tracer->traceEnabled = false;
        projectile_demo::FireProjectile(Object(), projectilePrefab, muzzleVelocity);
    }
}
