#pragma once
// What a screen reader should find on the canvas: one node for each button, toggle and label that is
// shown and not covered, with its role, name, state and box. The browser side mirrors these nodes as
// invisible page elements over their widgets, so assistive technology (and browser tests) can find
// and press what is drawn only as pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/UiService.hpp"
#include "host/Widgets.hpp"

namespace platform::web {

enum class AccessibleRole { Button, CheckBox, Text };

/// "button", "checkbox" or "text".
const char* AccessibleRoleName(AccessibleRole role);

struct AccessibleNode {
    /// Stable for the widget's lifetime, never reused, so the page can keep one element per widget.
    std::uint32_t id = 0;
    AccessibleRole role = AccessibleRole::Text;
    std::string name;
    bool disabled = false;  ///< a button or toggle that is shown but cannot be pressed
    bool checked = false;   ///< a toggle that is on
    /// Canvas units (origin bottom-left, y up), rounded to whole units; rotation ignored.
    host::Rect rect;
    bool operator==(const AccessibleNode&) const = default;
};

/// The accessible name of a button or toggle: its accessibleName when it has one, else the rest of
/// its object's name when that name starts with "Key " (a pad key "Key 7" reads as "7"), else the first
/// non-empty label on its object or beneath it, else the object's name. Names read the multiplication "x" as
/// "×", as it is drawn, and a line break as a space.
std::string AccessibleName(const host::Selectable& selectable);

/// Keeps the node list of one UI service between frames.
class AccessibilityTree {
  public:
    /// Brings the nodes up to date with the widgets in draw order. Left out: widgets off the canvas,
    /// fully transparent or empty labels, labels that caption a button or toggle (they are its name),
    /// and anything whose centre lies beneath another widget that catches the pointer (under a fade
    /// or a dimmed panel), since a press there would not reach it. Returns whether the list changed.
    ///
    /// Cheap when nothing it reads has changed: every input of the list (each drawn widget, its box
    /// and turn, its text, name and state, the hierarchy and the canvas) is compared with the last
    /// build's, and only a difference rebuilds the nodes and their hit tests.
    bool Update(host::UiService& ui);
    const std::vector<AccessibleNode>& Nodes() const { return nodes_; }
    /// The id of the node that mirrors this widget in the current list, 0 when it has none.
    std::uint32_t NodeIdOf(const host::Widget& w) const;

    /// The nodes as a compact JSON array of {"id","role","name","disabled","checked","x","y","w","h"}
    /// (x, y the centre, all four whole canvas units), the form the page reads.
    std::string ToJson() const;

  private:
    std::uint32_t IdOf(host::Widget& w);
    /// What one drawn widget gives the list, exactly.
    struct Input {
        host::Widget* widget;
        host::Rect rect;
        float rotation;
        std::uint8_t flags;  // kind and state bits
        bool operator==(const Input&) const = default;
    };
    /// Every input of the list; equal inputs give equal nodes.
    struct Inputs {
        std::uint64_t hierarchy = 0;
        host::Vec2 canvas{0, 0};
        std::vector<Input> widgets;
        std::string
            texts;  // label texts, selectable object names and accessible names, each behind its length
        bool operator==(const Inputs&) const = default;
    };
    void Collect(host::UiService& ui, Inputs& out);
    void Rebuild();

    Inputs inputs_, scratch_;
    bool built_ = false;
    std::vector<host::Widget*> drawn_;  // storage kept between frames
    std::vector<AccessibleNode> nodes_;
    struct Known {
        host::Ref<host::Widget> widget;
        std::uint32_t id;
    };
    std::vector<Known> known_;
    std::uint32_t nextId_ = 1;
};

}  // namespace platform::web
