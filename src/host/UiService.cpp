#include "host/UiService.hpp"

#include <algorithm>
#include <exception>

#include "host/Log.hpp"
#include "host/Prefetch.hpp"
#include "host/Widgets.hpp"

namespace host {

// ---- UiElement ----

UiElement::~UiElement() {
    // Normally gone already through OnDestroy; this covers an object torn down without one.
    if (ui_) ui_->Unregister(this);
}

void UiElement::Awake() {
    Engine::Current().Service<UiService>().Register(this);
}

void UiElement::OnDestroy() {
    if (ui_) ui_->Unregister(this);
}

UiElement::CameraView UiElement::View() const {
    const Engine* e = ui_ && ui_->Owner() ? ui_->Owner() : Engine::TryCurrent();
    if (!e) return {};
    return {e->cameraCenter, e->unitsPerMetre, e->CanvasSize()};
}

// ---- UiService ----

UiService::UiService() : engine_(Engine::TryCurrent()) {}

UiService::~UiService() {
    for (Component* c : registered_) static_cast<UiElement*>(c)->ui_ = nullptr;
}

void UiService::Register(UiElement* e) {
    if (e->ui_ == this) return;
    if (e->ui_) e->ui_->Unregister(e);
    Component* c = e;
    registered_.insert(std::lower_bound(registered_.begin(), registered_.end(), c, ByAddress{}), c);
    e->ui_ = this;
    orderValid_ = false;
}

void UiService::Unregister(UiElement* e) {
    Component* c = e;
    auto it = std::lower_bound(registered_.begin(), registered_.end(), c, ByAddress{});
    if (it != registered_.end() && *it == c) registered_.erase(it);
    e->ui_ = nullptr;
    // Entries of `order_` may point at it: rebuild before the next use.
    order_.clear();
    prepare_.clear();
    orderValid_ = false;
}

bool UiService::IsRegistered(const Component* c) const {
    return std::binary_search(registered_.begin(), registered_.end(), c, ByAddress{});
}

void UiService::Visit(SceneObject& o) {
    if (!o.ActiveSelf()) return;
    for (const auto& c : o.Components())
        if (c->Enabled() && IsRegistered(c.get()))
            order_.push_back(
                {static_cast<UiElement*>(c.get())->sortOrder, sequence_++, static_cast<UiElement*>(c.get())});
    for (std::size_t i = 0; i < o.ChildCount(); ++i) Visit(*o.Child(i));
}

void UiService::CollectVisible() {
    if (orderValid_ && orderVersion_ == HierarchyVersion()) {
        // sortOrder is a plain field: a changed one on a drawn element is found here. An element that
        // is not drawn gets in only through a change of the hierarchy, which rebuilds anyway.
        const bool sorted = std::all_of(order_.begin(), order_.end(),
                                        [](const Entry& e) { return e.sortOrder == e.element->sortOrder; });
        if (sorted) return;
    }
    orderValid_ = true;
    orderVersion_ = HierarchyVersion();
    order_.clear();
    sequence_ = 0;
    if (!engine_ || registered_.empty()) return;
    // The live scenes in their order (active, then kept objects), without building a list each frame.
    if (Scene* active = engine_->ActiveScene())
        for (std::size_t i = 0; i < active->RootCount(); ++i) Visit(*active->Root(i));
    Scene& kept = engine_->PersistentScene();
    for (std::size_t i = 0; i < kept.RootCount(); ++i) Visit(*kept.Root(i));
    std::sort(order_.begin(), order_.end(), [](const Entry& a, const Entry& b) {
        return a.sortOrder != b.sortOrder ? a.sortOrder < b.sortOrder : a.sequence < b.sequence;
    });
    prepare_.clear();
    for (const Entry& e : order_)
        if (!e.element->noBeforeDraw_) prepare_.push_back(e.element);
}

std::vector<Widget*> UiService::WidgetsInDrawOrder() {
    std::vector<Widget*> out;
    WidgetsInDrawOrder(out);
    return out;
}

void UiService::WidgetsInDrawOrder(std::vector<Widget*>& out) {
    CollectVisible();
    out.clear();
    for (const Entry& e : order_)
        if (Widget* w = e.element->AsWidget()) out.push_back(w);
}

Widget* UiService::HitTest(Vec2 p) {
    CollectVisible();
    return TopmostCatcher(p);
}

Widget* UiService::TopmostCatcher(Vec2 p) {
    CollectVisible();
    for (auto it = order_.rbegin(); it != order_.rend(); ++it)
        if (it->element->CatchesPointerAt(p)) return it->element->AsWidget();
    return nullptr;
}

Selectable* UiService::SelectableOn(SceneObject& o) const {
    for (const auto& c : o.Components())
        if (c->IsActiveAndEnabled() && IsRegistered(c.get()))
            if (Selectable* s = static_cast<UiElement*>(c.get())->AsSelectable()) return s;
    return nullptr;
}

Selectable* UiService::PressTargetAt(Vec2 p) {
    Widget* hit = TopmostCatcher(p);
    if (!hit) return nullptr;
    if (Selectable* s = hit->AsSelectable()) return s;
    // An image over a button (its face, a check mark) passes the press to the button it belongs to.
    for (SceneObject* o = &hit->Object(); o; o = o->Parent())
        if (Selectable* s = SelectableOn(*o)) return s;
    return nullptr;
}

void UiService::SetHovered(Selectable* s) {
    if (hovered_.Get() == s) return;
    if (Selectable* old = hovered_.Get()) old->hovered_ = false;
    hovered_ = s;
    if (s) s->hovered_ = true;
}

void UiService::OnInput(const InputEvents& events) {
    // The first step of every frame: the widgets drawn at its end are out of the cache after the
    // window's sleep, so ask for all of them now and let their loads overlap with the frame's work.
    if (orderValid_ && orderVersion_ == HierarchyVersion())
        for (const Entry& e : order_) PrefetchBytes(e.element, 256);
    for (const InputEvent& ev : events) {
        switch (ev.type) {
            case InputEvent::Type::PointerMove:
                SetHovered(PressTargetAt(ev.position));
                break;
            case InputEvent::Type::PointerDown: {
                Selectable* target = PressTargetAt(ev.position);
                SetHovered(target);
                if (Selectable* old = pressed_.Get()) old->pressed_ = false;
                pressed_ = target;
                if (target) target->pressed_ = true;
                break;
            }
            case InputEvent::Type::PointerUp: {
                Selectable* target = PressTargetAt(ev.position);
                SetHovered(target);
                Selectable* down = pressed_.Get();
                pressed_.Reset();
                if (!down) break;
                down->pressed_ = false;
                if (down != target || !down->interactable) break;
                assistivePress_ = ev.assistive;
                try {
                    down->Click();
                } catch (const std::exception& e) {
                    Log::Error(down->Object().Name() + " click: " + e.what());
                } catch (...) {
                    Log::Error(down->Object().Name() + " click: unknown exception");
                }
                assistivePress_ = false;
                break;
            }
            default:
                break;
        }
    }
}

void UiService::OnDraw(DrawList& out) {
    CollectVisible();
    // Their objects (world transforms) next, all at once, while BeforeDraw runs.
    for (const Entry& e : order_) PrefetchBytes(&e.element->Object(), 320);
    for (UiElement* e : prepare_) e->BeforeDraw();
    prepare_.erase(std::remove_if(prepare_.begin(), prepare_.end(), [](UiElement* e) { return e->noBeforeDraw_; }),
                   prepare_.end());
    const std::size_t first = out.commands.size();
    for (const Entry& e : order_) e.element->Emit(out);
    const Vec2 canvas = engine_ ? engine_->CanvasSize() : Vec2{kCanvasWidth, kCanvasHeight};
    out.commands.erase(std::remove_if(out.commands.begin() + static_cast<std::ptrdiff_t>(first), out.commands.end(),
                                      [&](const DrawCommand& c) { return !MayBeSeen(c, canvas); }),
                       out.commands.end());
    // Beneath an opaque layer over the whole canvas (a fade at its darkest) nothing shows: what it
    // hides is left out, so that frame costs one rectangle to draw and to compare.
    for (std::size_t i = out.commands.size(); i-- > first;) {
        if (!HidesCanvas(out.commands[i], canvas)) continue;
        out.commands.erase(out.commands.begin() + static_cast<std::ptrdiff_t>(first),
                           out.commands.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
}

Widget* UiService::FindWidget(std::string_view nameOrPath) {
    if (!engine_) return nullptr;
    SceneObject* o = engine_->Find(nameOrPath);
    if (!o) return nullptr;
    Widget* catcher = nullptr;
    Widget* any = nullptr;
    for (const auto& c : o->Components()) {
        if (!c->IsActiveAndEnabled() || !IsRegistered(c.get())) continue;
        auto* e = static_cast<UiElement*>(c.get());
        Widget* w = e->AsWidget();
        if (!w) continue;
        if (e->AsSelectable()) return w;
        if (!catcher && e->CatchesPointerAt(w->ScreenCenter())) catcher = w;
        if (!any) any = w;
    }
    return catcher ? catcher : any;
}

}  // namespace host
