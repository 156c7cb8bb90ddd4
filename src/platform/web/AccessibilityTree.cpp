#include "platform/web/AccessibilityTree.hpp"

#include <algorithm>
#include <cmath>

#include "host/DrawList.hpp"
#include "host/JsonWriter.hpp"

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

namespace {
enum InputFlag : std::uint8_t {
    kIsLabel = 1,
    kIsSelectable = 2,
    kIsToggle = 4,
    kCatches = 8,   // an image that catches the pointer (selectables always do)
    kVisible = 16,  // a label with some alpha
    kInteractable = 32,
    kOn = 64,
    kStandsFor = 128,  // a selectable that stands for what it covers
};

void AppendText(std::string& out, const std::string& text) {
    out += std::to_string(text.size());
    out += ':';
    out += text;
}
}  // namespace

void AccessibilityTree::Collect(host::UiService& ui, Inputs& out) {
    out.hierarchy = host::HierarchyVersion();
    out.canvas = ui.Owner() ? ui.Owner()->CanvasSize() : host::Vec2{host::kCanvasWidth, host::kCanvasHeight};
    out.texts.clear();
    std::vector<Widget*> drawn;
    drawn.swap(drawn_);
    ui.WidgetsInDrawOrder(drawn);
    out.widgets.clear();
    for (Widget* w : drawn) {
        Input in{w, w->ScreenRect(), w->ScreenRotation(), 0};
        if (Selectable* s = w->AsSelectable()) {
            in.flags |= kIsSelectable;
            if (s->interactable) in.flags |= kInteractable;
            if (s->standsForCovered) in.flags |= kStandsFor;
            if (Toggle* t = w->AsToggle()) {
                in.flags |= kIsToggle;
                if (t->isOn) in.flags |= kOn;
            }
            AppendText(out.texts, s->Object().Name());
            AppendText(out.texts, s->accessibleName);
        } else if (Label* l = w->AsLabel()) {
            in.flags |= kIsLabel;
            if (l->color.a > 0.0f) in.flags |= kVisible;
            AppendText(out.texts, l->text);
        } else if (host::Image* image = w->AsImage()) {
            if (image->raycastTarget) in.flags |= kCatches;
        }
        out.widgets.push_back(in);
    }
    drawn_.swap(drawn);
}

bool AccessibilityTree::Update(host::UiService& ui) {
    // Forget widgets that are gone, so the list stays as long as what is on screen.
    known_.erase(std::remove_if(known_.begin(), known_.end(), [](const Known& k) { return !k.widget; }),
                 known_.end());
    Collect(ui, scratch_);
    if (built_ && scratch_ == inputs_) return false;
    std::swap(scratch_, inputs_);
    built_ = true;
    const std::vector<AccessibleNode> before = std::move(nodes_);
    Rebuild();
    return nodes_ != before;
}

void AccessibilityTree::Rebuild() {
    nodes_.clear();
    const std::vector<Input>& widgets = inputs_.widgets;
    // The pointer catchers in draw order: a hit test is the last of them containing the point.
    // One that stands for what it covers is left out: what it covers is listed, a press at their
    // centre reaching them through it.
    std::vector<std::size_t> catchers;
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if ((widgets[i].flags & (kIsSelectable | kCatches)) && !(widgets[i].flags & kStandsFor))
            catchers.push_back(i);
    const auto topAt = [&](host::Vec2 p) -> std::ptrdiff_t {
        for (auto it = catchers.rbegin(); it != catchers.rend(); ++it)
            if (widgets[*it].widget->ContainsScreenPoint(p)) return static_cast<std::ptrdiff_t>(*it);
        return -1;
    };
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const Input& in = widgets[i];
        Widget* w = in.widget;
        if (!OnCanvas(in.rect, inputs_.canvas)) continue;
        AccessibleNode n;
        const std::ptrdiff_t top = topAt(in.rect.center);
        if (Selectable* s = w->AsSelectable()) {
            if (s->standsForCovered) continue;
            // Covered when a press at its centre would go elsewhere (or nowhere).
            if (top < 0 || OwningSelectable(*widgets[static_cast<std::size_t>(top)].widget) != s) continue;
            n.name = AccessibleName(*s);
            n.disabled = !s->interactable;
            if (Toggle* t = w->AsToggle()) {
                n.role = AccessibleRole::CheckBox;
                n.checked = t->isOn;
            } else {
                n.role = AccessibleRole::Button;
            }
        } else if (Label* l = w->AsLabel()) {
            if (l->text.empty() || !(l->color.a > 0.0f) || OwningSelectable(*l)) continue;
            // A label never catches the pointer itself: anything catching it at its centre and drawn
            // later lies on top of it.
            if (top > static_cast<std::ptrdiff_t>(i)) continue;
            n.role = AccessibleRole::Text;
            n.name = AsRead(l->text);
        } else {
            continue;
        }
        n.rect = Rounded(in.rect);
        n.id = IdOf(*w);
        nodes_.push_back(std::move(n));
    }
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
    // Boxes are whole canvas units already; held to a range any page number keeps exactly.
    const auto whole = [](float v) -> std::int64_t {
        if (!(v > -1e9f)) return v < 0 ? -1000000000 : 0;
        return v < 1e9f ? static_cast<std::int64_t>(v) : 1000000000;
    };
    host::JsonWriter out;
    out.BeginArray();
    for (const AccessibleNode& n : nodes_)
        out.BeginObject()
            .Member("id", n.id)
            .Member("role", AccessibleRoleName(n.role))
            .Member("name", n.name)
            .Member("disabled", n.disabled)
            .Member("checked", n.checked)
            .Member("x", whole(n.rect.center.x))
            .Member("y", whole(n.rect.center.y))
            .Member("w", whole(n.rect.size.x))
            .Member("h", whole(n.rect.size.y))
            .EndObject();
    out.EndArray();
    return out.Text();
}

}  // namespace platform::web
