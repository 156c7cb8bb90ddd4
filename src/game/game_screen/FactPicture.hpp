#pragma once
// A missed fact drawn as a child learns to see it, with one line of its family's strategy: two ten
// frames for a sum up to 20 (the first number's dots, then the second's, filling the first frame
// before the second, so "make ten" can be seen), an open number line for a difference (counting up
// from the number taken away, through the ten between), an array of dots for a product (rows by
// columns) and, for a quotient, the array in groups of the divisor. Drawn on the card shown again, in
// the host's own shapes; it leaves at the next key, so the card itself is in view while the child
// types.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "event_bus/TypedEvent.hpp"
#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Widgets.hpp"
#include "language/Language.hpp"
#include "language/Texts.hpp"

class FlashCardGraphics;

namespace fact_picture {

/// The operators' values as the record stores them (÷ is 3).
inline constexpr int32_t kAdd = 0;
inline constexpr int32_t kSubtract = 1;
inline constexpr int32_t kMultiply = 2;
inline constexpr int32_t kDivide = 3;

enum class Kind { None, TenFrames, NumberLine, Array, Groups };

/// One jump of an open number line: from `from` to `to` (a jump back when `to` < `from`).
struct Jump {
    int32_t from;
    int32_t to;
    bool operator==(const Jump&) const = default;
};

/// What the picture of a fact shows.
struct Picture {
    Kind kind = Kind::None;
    /// Ten frames: the first number's dots, then the second's (together at most 20).
    int32_t firstDots = 0;
    int32_t secondDots = 0;
    /// Number line: the marks, left to right, and the jumps between them.
    std::vector<int32_t> marks;
    std::vector<Jump> jumps;
    /// Array: rows of columns. Groups: `rows` groups of `columns` dots, then `rest` dots left over.
    int32_t rows = 0;
    int32_t columns = 0;
    int32_t rest = 0;
};

/// The picture of `first op second`. Facts no picture suits (a negative number in a sum, a product
/// or a quotient, a sum past 20 drawn as frames would need a third, a product past 12 rows or
/// columns, a zero divisor) get the number line for sums and differences and nothing otherwise.
Picture PictureOf(int32_t first, int32_t op, int32_t second);

/// The fact written out with its answer: "7 + 8 = 15", "56 ÷ 8 = 7".
std::string FactText(int32_t first, int32_t op, int32_t second);

/// The language key of the strategy line of a fact: its family's ("picture.add.near_doubles.line"),
/// or for × 0 and × 1 the rule's; empty for an operator outside the four.
std::string StrategyKey(int32_t first, int32_t op, int32_t second);

/// The strategy line of a fact in `language`, its numbers filled in ("Double 7 is 14, and one more
/// is 15"), in digits for the screen or in words for the voice.
std::string StrategyLine(language::Language language, int32_t first, int32_t op, int32_t second,
                         language::NumberForm form);

}  // namespace fact_picture

/// The picture on a card view. Hidden until Show(); hidden again at the next value the pad
/// announces (every key, the clear key too) and when the card is marked wrong.
class FactPicture : public host::Widget {
  public:
    /// The panel's face and edge, the ink of its texts and marks, the second number's dots.
    host::Color faceColor{1, 1, 1, 1};
    host::Color edgeColor{0.16f, 0.20f, 0.33f, 1};
    host::Color inkColor{0.16f, 0.20f, 0.33f, 1};
    host::Color secondColor{0.15f, 0.40f, 0.85f, 1};
    /// The first number's dots when the card view has no colour for the operator.
    host::Color firstColor{0.08f, 0.50f, 0.26f, 1};
    /// The texts' sizes, in the widget's lengths (metres on a card).
    float factFont = 0.85f;
    float lineFont = 0.46f;
    float markFont = 0.5f;

    /// Scene wiring: the card view whose card is drawn, the label of the fact and that of the line.
    void SetParts(host::Ref<FlashCardGraphics> view, host::Ref<host::Label> fact,
                  host::Ref<host::Label> line) {
        view_ = view;
        fact_ = fact;
        line_ = line;
    }

    /// Draws the view's current card, in the current language.
    void Show();
    /// Draws `first op second` (a fact the view's card cannot hold yet, as a tool may).
    void ShowFact(int32_t first, int32_t op, int32_t second);
    void Hide();
    bool Showing() const { return showing_; }
    /// What is drawn while showing.
    const fact_picture::Picture& Shown() const { return picture_; }
    /// The strategy line while showing ("" when hidden).
    const std::string& Line() const { return lineText_; }
    /// The colour of the first number's dots, the jumps and the arrays: the card's own.
    host::Color DotColor() const { return dotColor_; }
    /// The card drawn, while showing.
    const std::shared_ptr<FlashCard>& Card() const { return card_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    void Emit(host::DrawList& out) const override;

  private:
    void OnUpdateValue(int32_t) { Hide(); }
    /// Appends what the picture area shows, in the widget's own lengths around its centre.
    void EmitPicture(host::DrawList& out) const;
    void Rect(host::DrawList& out, host::Vec2 at, host::Vec2 size, host::Color c, float corner,
              host::Color outline = {0, 0, 0, 0}, float outlineWidth = 0) const;
    void Text(host::DrawList& out, host::Vec2 at, host::Vec2 box, const std::string& text, float font) const;
    void Line(host::DrawList& out, const std::vector<host::Vec2>& points, float width, host::Color c) const;
    host::Vec2 ToCanvas(host::Vec2 local) const;

    host::Ref<FlashCardGraphics> view_;
    host::Ref<host::Label> fact_;
    host::Ref<host::Label> line_;
    bool showing_ = false;
    fact_picture::Picture picture_;
    std::shared_ptr<FlashCard> card_;
    std::string lineText_;
    host::Color dotColor_{0, 0, 0, 1};
    Subscription onUpdate_;
};
