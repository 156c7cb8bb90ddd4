#include "platform/web/AccessibilityTree.hpp"

#include <algorithm>
#include <cmath>

#include "host/DrawList.hpp"
#include "host/Json.hpp"

namespace platform::web {
namespace {
using host::Label;
using host::Selectable;
using host::Toggle;
using host::Widget;

/// The button or toggle a press on this widget goes to, as the UI service routes presses: the
/// widget itself, or the first one on its object or the nearest ancestor.
Selectable* OwningSelectable(Widget& w) {
    for (host::SceneObject* o = &w.Object(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

bool OnCanvas(const host::Rect& r, host::Vec2 canvas) {
    return r.center.x + r.size.x / 2 > 0 && r.center.x - r.size.x / 2 < canvas.x &&
           r.center.y + r.size.y / 2 > 0 && r.center.y - r.size.y / 2 < canvas.y;
}

/// A text as it is read: an "x" that stands for multiplication (a lone "x", "7 x 8") becomes "×",
/// which screen readers say as "times", as the canvas draws it; one touching a letter stays a letter.
/// A line break (a caption drawn on two lines) reads as the space it stands for.
std::string AsRead(const std::string& text) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool touches = (i > 0 && letter(text[i - 1])) || (i + 1 < text.size() && letter(text[i + 1]));
        if (text[i] == 'x' && !touches)
            out += "\xC3\x97";
        else if (text[i] == '\n')
            out += ' ';
        else
            out += text[i];
    }
    return out;
}

host::Rect Rounded(host::Rect r) {
    return {{std::round(r.center.x), std::round(r.center.y)}, {std::round(r.size.x), std::round(r.size.y)}};
}
}  // namespace

const char* AccessibleRoleName(AccessibleRole role) {
    switch (role) {
        case AccessibleRole::Button:
            return "button";
        case AccessibleRole::CheckBox:
            return "checkbox";
        case AccessibleRole::Text:
            break;
    }
    return "text";
}

std::string AccessibleName(const Selectable& selectable) {
    if (!selectable.accessibleName.empty()) return AsRead(selectable.accessibleName);
    const std::string& objectName = selectable.Object().Name();
    if (objectName.size() > 4 && objectName.compare(0, 4, "Key ") == 0) return objectName.substr(4);
    std::vector<Label*> labels;
    selectable.Object().GetComponentsInChildren<Label>(labels);
    for (const Label* l : labels)
        if (l->IsActiveAndEnabled() && !l->text.empty()) return AsRead(l->text);
    return objectName;
}

std::uint32_t AccessibilityTree::IdOf(Widget& w) {
    for (const Known& k : known_)
        if (k.widget.Get() == &w) return k.id;
    known_.push_back({w, nextId_});
    return nextId_++;
}

bool AccessibilityTree::Update(host::UiService& ui) {
    // Forget widgets that are gone, so the list stays as long as what is on screen.
    known_.erase(std::remove_if(known_.begin(), known_.end(), [](const Known& k) { return !k.widget; }),
                 known_.end());

    std::vector<AccessibleNode> nodes;
    const host::Vec2 canvas =
        ui.Owner() ? ui.Owner()->CanvasSize() : host::Vec2{host::kCanvasWidth, host::kCanvasHeight};
    const std::vector<Widget*> widgets = ui.WidgetsInDrawOrder();
    for (Widget* w : widgets) {
        AccessibleNode n;
        const host::Rect rect = w->ScreenRect();
        if (!OnCanvas(rect, canvas)) continue;
        Widget* top = ui.HitTest(rect.center);
        if (auto* s = dynamic_cast<Selectable*>(w)) {
            // Covered when a press at its centre would go elsewhere (or nowhere).
            if (!top || OwningSelectable(*top) != s) continue;
            n.name = AccessibleName(*s);
            n.disabled = !s->interactable;
            if (auto* t = dynamic_cast<Toggle*>(s)) {
                n.role = AccessibleRole::CheckBox;
                n.checked = t->isOn;
            } else {
                n.role = AccessibleRole::Button;
            }
        } else if (auto* l = dynamic_cast<Label*>(w)) {
            if (l->text.empty() || !(l->color.a > 0.0f) || OwningSelectable(*l)) continue;
            // A label never catches the pointer itself: anything catching it at its centre and drawn
            // later lies on top of it.
            if (top) {
                const auto self = std::find(widgets.begin(), widgets.end(), w);
                const auto cover = std::find(widgets.begin(), widgets.end(), top);
                if (cover > self) continue;
            }
            n.role = AccessibleRole::Text;
            n.name = AsRead(l->text);
        } else {
            continue;
        }
        n.rect = Rounded(rect);
        n.id = IdOf(*w);
        nodes.push_back(std::move(n));
    }
    if (nodes == nodes_) return false;
    nodes_ = std::move(nodes);
    return true;
}

std::uint32_t AccessibilityTree::NodeIdOf(const Widget& w) const {
    std::uint32_t id = 0;
    for (const Known& k : known_)
        if (k.widget.Get() == &w) id = k.id;
    if (id == 0) return 0;
    for (const AccessibleNode& n : nodes_)
        if (n.id == id) return id;
    return 0;
}

std::string AccessibilityTree::ToJson() const {
    host::Json list = host::Json::array();
    for (const AccessibleNode& n : nodes_)
        list.push_back({{"id", n.id},
                        {"role", AccessibleRoleName(n.role)},
                        {"name", n.name},
                        {"disabled", n.disabled},
                        {"checked", n.checked},
                        {"x", n.rect.center.x},
                        {"y", n.rect.center.y},
                        {"w", n.rect.size.x},
                        {"h", n.rect.size.y}});
    return list.dump();
}

}  // namespace platform::web
