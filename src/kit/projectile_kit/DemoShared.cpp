/*
 * Gives the demo components a pointer position in the z = 0 plane and one way to launch a
 * projectile.
 */
#include "projectile_kit/DemoShared.hpp"

#include "host/Engine.hpp"
#include "host/Physics2D.hpp"

namespace projectile_demo {

host::Vec3 MouseWorldPosition() {
    host::Vec3 world = host::Camera::ScreenToWorldPoint(host::Input::MousePosition());
    world.z = 0.0f;
    return world;
}

host::SceneObject* FireProjectile(host::SceneObject& spawner, const host::Template& projectilePrefab,
                                  float muzzleVelocity) {
    if (!projectilePrefab) return nullptr;
    host::SceneObject& copy = host::Instantiate(projectilePrefab, &spawner);
    // Right after the copy is made under the spawner its local scale is still the template's own.
    const host::Vec3 templateScale = copy.LocalScale();
    // Detaching with the world placement kept folds the spawner's scale into the copy: under a
    // spawner scaled by 2, a template of scale 1 would come out as 2. The saved local scale
    // therefore has to be put back afterwards, not before.
    copy.SetParent(nullptr, true);
    copy.SetLocalScale(templateScale);
    if (auto* body = copy.GetComponent<host::Rigidbody2D>()) {
        const host::Vec3 right = copy.Right();
        body->AddForce(host::Vec2(right.x, right.y) * muzzleVelocity, host::ForceMode2D::Impulse);
        body->AddTorque(10.0f, host::ForceMode2D::Force);
    }
    host::Destroy(copy, 4.0f);
    return &copy;
}

}  // namespace projectile_demo
