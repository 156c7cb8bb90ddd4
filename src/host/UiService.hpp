#pragma once
// The user-interface service: keeps the widgets and lines of an engine, routes the frame's pointer
// events to the topmost widget that catches them, and emits everything visible into the draw list.
//
// Draw order: lower `sortOrder` first; ties go in hierarchy order (depth-first over the live scenes,
// the active scene then the kept objects, objects in creation order, parent before children,
// components of one object in the order they were added). Hit tests walk the same order backwards.
//
// The order is kept between frames and rebuilt only when the hierarchy changed (HierarchyVersion),
// an element came or went, or a drawn element's sortOrder changed, so a static screen is not walked
// and sorted each frame. Draw commands that lie wholly outside the canvas, and those beneath an opaque
// rectangle over the whole canvas (HidesCanvas), are left out: what cannot be seen never makes a
// frame differ from the one on screen.
#include <functional>
#include <string_view>
#include <vector>

#include "host/Engine.hpp"

namespace host {

class UiService;
class Widget;
class Selectable;

/// Anything the UI service draws: widgets and lines. Registers with the service when it awakes and
/// leaves it when destroyed, so Awake and OnDestroy are taken here.
class UiElement : public Component {
  public:
    /// Draw order key: lower first; equal keys keep hierarchy order.
    int sortOrder = 0;

    ~UiElement() override;
    void Awake() final;
    void OnDestroy() final;

    /// The service this element is registered with (nullptr before Awake and after destruction).
    UiService* Service() const { return ui_; }

  protected:
    friend class UiService;
    /// Appends this element's draw commands.
    virtual void Emit(DrawList& out) const = 0;
    /// Called on every visible element before any is drawn (buttons tint their graphic here). An
    /// element that does not override it is called once and then no more.
    virtual void BeforeDraw() { noBeforeDraw_ = true; }
    /// Whether a pointer press at this canvas point lands on this element.
    virtual bool CatchesPointerAt(Vec2) const { return false; }

  public:
    /// The widget side of this element, if any (avoids dynamic casts in the per-frame paths).
    virtual Widget* AsWidget() { return nullptr; }
    virtual Selectable* AsSelectable() { return nullptr; }

  protected:
    /// Camera of the engine this element lives in: canvas units per metre and the view centre.
    struct CameraView {
        Vec2 center{0, 0};
        float unitsPerMetre = 48.0f;
        Vec2 canvas{kCanvasWidth, kCanvasHeight};
        Vec2 ToCanvas(Vec3 world) const {
            return {(world.x - center.x) * unitsPerMetre + canvas.x / 2,
                    (world.y - center.y) * unitsPerMetre + canvas.y / 2};
        }
    };
    CameraView View() const;

  private:
    UiService* ui_ = nullptr;
    bool noBeforeDraw_ = false;
};

class UiService : public EngineService {
  public:
    UiService();
    ~UiService() override;

    void OnInput(const InputEvents& events) override;
    void OnDraw(DrawList& out) override;

    /// The widgets that would be drawn now (active object, enabled component), in draw order.
    std::vector<Widget*> WidgetsInDrawOrder();
    /// The same into `out` (cleared first), reusing its storage.
    void WidgetsInDrawOrder(std::vector<Widget*>& out);
    /// The topmost widget catching the pointer at this canvas point, or nullptr.
    Widget* HitTest(Vec2 canvasPoint);
    /// The first drawn widget on the first active object found by this name or '/'-path: a button or
    /// toggle when the object has one, else a pointer-catching widget, else any widget; nullptr when
    /// there is none. The replay tool presses at its ScreenCenter().
    Widget* FindWidget(std::string_view nameOrPath);

    /// Whether the press being handled now (inside a widget's click) came from assistive technology
    /// rather than a pointer (InputEvent::assistive).
    bool AssistivePress() const { return assistivePress_; }

    /// Number of registered elements (awake and not destroyed), drawn or not.
    std::size_t RegisteredCount() const { return registered_.size(); }
    Engine* Owner() const { return engine_; }

  private:
    friend class UiElement;
    void Register(UiElement* e);
    void Unregister(UiElement* e);
    bool IsRegistered(const Component* c) const;
    /// Brings `order_` up to date (every visible element, in draw order), rebuilding it only when the
    /// hierarchy, the registered elements or a drawn element's sortOrder changed since it was built.
    void CollectVisible();
    void Visit(SceneObject& o);
    /// The button or toggle that a press at `p` goes to: the topmost pointer-catching element, then
    /// the first selectable on its object or the nearest ancestor having one. Nullptr when the
    /// topmost catcher belongs to none (it blocks the press) or nothing is hit.
    Selectable* PressTargetAt(Vec2 p);
    /// Like HitTest, reusing the current order when it is still fresh.
    Widget* TopmostCatcher(Vec2 p);
    Selectable* SelectableOn(SceneObject& o) const;
    void SetHovered(Selectable* s);

    struct Entry {
        int sortOrder;
        uint32_t sequence;
        UiElement* element;
    };
    struct ByAddress {
        bool operator()(const Component* a, const Component* b) const {
            return std::less<const Component*>{}(a, b);
        }
    };
    Engine* engine_ = nullptr;
    std::vector<Component*> registered_;  // sorted by address
    bool orderValid_ = false;             // `order_` was built and no element came or went since
    std::uint64_t orderVersion_ = 0;      // HierarchyVersion() when `order_` was built
    std::vector<Entry> order_;
    std::vector<UiElement*> prepare_;  // the drawn elements that may have a BeforeDraw of their own
    uint32_t sequence_ = 0;
    Ref<Selectable> pressed_;
    Ref<Selectable> hovered_;
    bool assistivePress_ = false;
};

}  // namespace host
