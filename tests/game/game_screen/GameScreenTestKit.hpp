#pragma once
// A card view template with real physics and the labels the view drives, for the game-screen tests.
#include <string>

#include "game_screen/FlashCardGraphics.hpp"
#include "host/Physics2D.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

namespace game_screen_test {

inline host::Label& AddTestLabel(host::SceneObject& parent, const std::string& name) {
    return parent.CreateChild(name).AddComponent<host::Label>();
}

/// "Flash Card": Rigidbody2D and BoxCollider2D on the root, the view on a child, as a scene may do.
inline host::Template CardViewTemplate() {
    return [](host::Scene& scene) -> host::SceneObject& {
        host::SceneObject& card = scene.CreateObject("Flash Card");
        card.SetLocalPosition({0, 3, 0});
        card.AddComponent<host::Rigidbody2D>();
        card.AddComponent<host::BoxCollider2D>().size = {6, 5};
        host::SceneObject& face = card.CreateChild("Face");
        auto& bg = face.CreateChild("Background").AddComponent<host::Image>();
        auto& first = AddTestLabel(face, "First Number");
        auto& second = AddTestLabel(face, "Second Number");
        auto& op = AddTestLabel(face, "Operator");
        auto& answer = AddTestLabel(face, "Answer");
        auto& view = face.AddComponent<FlashCardGraphics>();
        view.SetLabels(first, second, op, answer);
        view.SetBackground(bg);
        return card;
    };
}

inline std::string Text(const host::SceneObject& card, const std::string& child) {
    const host::SceneObject* o = card.Find(child);
    const host::Label* l = o ? o->GetComponent<host::Label>() : nullptr;
    return l ? l->text : "<none>";
}

}  // namespace game_screen_test
