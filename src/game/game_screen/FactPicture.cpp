// In this file, in order:
//   the picture of a fact (ten frames, a number line, an array, groups) and its text;
//   the family's strategy line and the key it is read from;
//   the FactPicture component: showing and hiding, and drawing the picture with the host's drawing.
#include "game_screen/FactPicture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "event_bus/GameEvents.hpp"
#include "game_screen/FlashCardGraphics.hpp"
#include "language/Sentences.hpp"
#include "language/TextFit.hpp"
#include "rules/Families.hpp"

namespace fact_picture {

namespace {

// Two ten frames hold 20; an array wider or taller than 12 would need dots too small to count.
constexpr int32_t kFramesHold = 20;
constexpr int32_t kMaxSide = 12;

int64_t Quotient(int64_t a, int64_t b) {
    return b == 0 ? 0 : a / b;
}

/// Marks and jumps of an open number line for a − b. Counting up from b to a, through the ten
/// between when there is one, is how a difference is thought as an addition; a line that would
/// have to run backwards (a negative answer, a negative number) jumps back from a by b instead.
void NumberLineOf(int32_t a, int32_t b, Picture& p) {
    p.kind = Kind::NumberLine;
    if (b >= 0 && a >= b) {
        p.marks.push_back(b);
        const int32_t ten = (b / 10 + 1) * 10;  // the first ten past b
        if (b % 10 != 0 && ten < a) {
            p.marks.push_back(ten);
            p.jumps.push_back({b, ten});
            p.jumps.push_back({ten, a});
        } else if (a > b) {
            p.jumps.push_back({b, a});
        }
        if (a != b) p.marks.push_back(a);
        return;
    }
    const int64_t end = int64_t{a} - b;
    if (end < INT32_MIN || end > INT32_MAX) {
        p = Picture{};
        return;
    }
    const auto to = static_cast<int32_t>(end);
    p.marks = {std::min(a, to), std::max(a, to)};
    p.jumps.push_back({a, to});
}

}  // namespace

Picture PictureOf(int32_t first, int32_t op, int32_t second) {
    Picture p;
    switch (op) {
        case kAdd:
            if (first >= 0 && second >= 0 && int64_t{first} + second <= kFramesHold) {
                p.kind = Kind::TenFrames;
                p.firstDots = first;
                p.secondDots = second;
            } else {
                // A sum past the frames is seen as a jump up from the first number.
                const int64_t end = int64_t{first} + second;
                if (end >= INT32_MIN && end <= INT32_MAX) {
                    p.kind = Kind::NumberLine;
                    const auto to = static_cast<int32_t>(end);
                    p.marks = {std::min(first, to), std::max(first, to)};
                    if (second != 0) p.jumps.push_back({first, to});
                }
            }
            break;
        case kSubtract:
            NumberLineOf(first, second, p);
            break;
        case kMultiply:
            if (first >= 0 && second >= 0 && first <= kMaxSide && second <= kMaxSide) {
                p.kind = Kind::Array;
                p.rows = first;
                p.columns = second;
            }
            break;
        case kDivide:
            if (first >= 0 && second > 0 && second <= kMaxSide && Quotient(first, second) <= kMaxSide) {
                p.kind = Kind::Groups;
                p.rows = static_cast<int32_t>(Quotient(first, second));
                p.columns = second;
                p.rest = first - p.rows * second;
            }
            break;
        default:
            break;
    }
    return p;
}

std::string FactText(int32_t first, int32_t op, int32_t second) {
    std::string sign = "?";
    int64_t answer = 0;
    const int64_t a = first, b = second;
    switch (op) {
        case kAdd:
            sign = "+", answer = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
            break;
        case kSubtract:
            sign = "-", answer = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
            break;
        case kMultiply:
            sign = "x", answer = static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
            break;
        case kDivide:
            // As the card counts it: 0 for a zero divisor, and the one quotient past the range wraps.
            sign = "\xC3\xB7", answer = b == 0 ? 0 : (a == INT32_MIN && b == -1 ? a : a / b);
            break;
        default:
            break;
    }
    return std::to_string(first) + " " + sign + " " + std::to_string(second) + " = " + std::to_string(answer);
}

namespace {

/// The times table a multiplication family is built on (0 for families of no one table).
int32_t TableOf(rules::FamilyId id) {
    using rules::FamilyId;
    switch (id) {
        case FamilyId::MulTwo:
            return 2;
        case FamilyId::MulThree:
            return 3;
        case FamilyId::MulFour:
            return 4;
        case FamilyId::MulFive:
            return 5;
        case FamilyId::MulSix:
            return 6;
        case FamilyId::MulSeven:
            return 7;
        case FamilyId::MulEight:
            return 8;
        case FamilyId::MulNine:
            return 9;
        case FamilyId::MulTen:
            return 10;
        case FamilyId::MulEleven:
            return 11;
        case FamilyId::MulTwelve:
            return 12;
        default:
            return 0;
    }
}

}  // namespace

std::string StrategyKey(int32_t first, int32_t op, int32_t second) {
    if (op < kAdd || op > kDivide) return "";
    const rules::Family& family = rules::FamilyOf(op, first, second);
    const std::string key = std::string("picture.") + family.key;
    // Times 0 and times 1 are two rules a child learns apart. (A key never ends in ".zero" or ".one",
    // which name the forms of a plural.)
    if (family.id == rules::FamilyId::MulZeroOne)
        return key + (std::min(first, second) == 0 ? ".times_zero" : ".times_one");
    return key + ".line";
}

std::string StrategyLine(language::Language language, int32_t first, int32_t op, int32_t second,
                         language::NumberForm form) {
    const std::string key = StrategyKey(first, op, second);
    if (key.empty()) return "";
    const int64_t a = first, b = second;
    language::TextArgs args{{"a", a}, {"b", b}};
    // The addition behind a sum or a difference (b and the answer make a), in its easier order.
    auto addition = [&](int64_t x, int64_t y, int64_t sum) {
        // Counting on from the larger number, unless a negative number makes "larger" misleading.
        const bool plain = x >= 0 && y >= 0;
        const int64_t big = plain ? std::max(x, y) : x, small = plain ? std::min(x, y) : y;
        args.insert(args.end(), {{"answer", op == kAdd ? sum : x},
                                 {"big", big},
                                 {"small", small},
                                 {"double", 2 * small},
                                 {"fill", 10 - big},
                                 {"rest", small - (10 - big)}});
    };
    switch (op) {
        case kAdd:
            addition(a, b, a + b);
            break;
        case kSubtract:
            addition(a - b, b, a);
            // Counting up from the number taken away: to 10, then on to the first number.
            args.insert(args.end(), {{"up", 10 - b}, {"on", a - 10}});
            break;
        case kMultiply: {
            const rules::Family& family = rules::FamilyOf(op, first, second);
            int64_t table = TableOf(family.id);
            if (family.id == rules::FamilyId::MulSquares) table = a;
            const int64_t n = table == a ? b : a;
            args.insert(args.end(), {{"answer", a * b},
                                     {"n", n},
                                     {"ten", 10 * n},
                                     {"five", 5 * n},
                                     {"four", 4 * n},
                                     {"two", 2 * n}});
            break;
        }
        case kDivide:
            args.insert(args.end(), {{"answer", Quotient(a, b)}});
            break;
        default:
            break;
    }
    const std::string times = form == language::NumberForm::Words
                                  ? language::OperatorWord(language, FlashCard::OperatorType::multiply)
                                  : std::string("\xC3\x97");
    args.emplace_back("x", times);
    // The numbers a line names itself ("10 × 6") are placeholders too, so the voice says them as
    // words like the rest.
    for (int n : {0, 1, 2, 4, 5, 10}) args.emplace_back("n" + std::to_string(n), n);
    return language::Text(language, key, args, form);
}

}  // namespace fact_picture

// ---- The component ----

namespace {
using host::Vec2;

// The picture's area on the card, in the widget's lengths (metres on a 7 x 6.2 card), between the
// fact above it and the strategy line below.
constexpr float kPictureY = 0.05f;
constexpr Vec2 kPictureArea{6.4f, 3.0f};

host::Color Lighter(host::Color c, float towardsWhite) {
    return {c.r + (1 - c.r) * towardsWhite, c.g + (1 - c.g) * towardsWhite, c.b + (1 - c.b) * towardsWhite,
            c.a};
}
}  // namespace

void FactPicture::OnEnable() {
    onUpdate_ = GameEvents::UpdateValue.Subscribe(this, &FactPicture::OnUpdateValue);
}

void FactPicture::OnDisable() {
    onUpdate_.Reset();
}

void FactPicture::Show() {
    FlashCardGraphics* view = view_.Get();
    std::shared_ptr<FlashCard> card = view ? view->CurrentFlashCard() : nullptr;
    if (!card) return;
    ShowFact(card->FirstNumber(), static_cast<int32_t>(card->Operator()), card->SecondNumber());
    card_ = std::move(card);
}

void FactPicture::ShowFact(int32_t first, int32_t op, int32_t second) {
    card_.reset();
    picture_ = fact_picture::PictureOf(first, op, second);
    dotColor_ = firstColor;
    if (FlashCardGraphics* view = view_.Get()) {
        const auto& colours = view->BackgroundColors();
        const auto colour = colours.find(static_cast<FlashCard::OperatorType>(op));
        if (colour != colours.end()) dotColor_ = colour->second;
    }
    lineText_ = fact_picture::StrategyLine(language::CurrentLanguage(), first, op, second,
                                           language::NumberForm::Digits);
    if (host::Label* fact = fact_.Get()) {
        fact->text = fact_picture::FactText(first, op, second);
        fact->color = inkColor;
    }
    if (host::Label* line = line_.Get()) {
        line->text = language::InLines(lineText_, line->size.x, line->fontSize, line->bold, 2);
        line->color = inkColor;
    }
    showing_ = true;
}

void FactPicture::Hide() {
    showing_ = false;
    card_.reset();
    lineText_.clear();
    if (host::Label* fact = fact_.Get()) fact->text.clear();
    if (host::Label* line = line_.Get()) line->text.clear();
}

Vec2 FactPicture::ToCanvas(Vec2 local) const {
    const Vec2 k = LengthScale();
    const Vec2 d{local.x * k.x, local.y * k.y};
    const float a = ScreenRotation() * host::kDegToRad;
    const float c = std::cos(a), s = std::sin(a);
    return ScreenCenter() + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
}

void FactPicture::Rect(host::DrawList& out, Vec2 at, Vec2 size, host::Color c, float corner,
                       host::Color outline, float outlineWidth) const {
    const Vec2 k = LengthScale();
    host::DrawRect r;
    r.center = ToCanvas(at);
    r.size = {size.x * k.x, size.y * k.y};
    r.rotation = ScreenRotation();
    r.color = c;
    r.cornerRadius = corner * k.y;
    r.outline = outline;
    r.outlineWidth = outlineWidth * k.y;
    out.commands.emplace_back(r);
}

void FactPicture::Text(host::DrawList& out, Vec2 at, Vec2 box, const std::string& text, float font) const {
    const Vec2 k = LengthScale();
    host::DrawText t;
    t.center = ToCanvas(at);
    t.box = {box.x * k.x, box.y * k.y};
    t.text = text;
    t.size = font * k.y;
    t.color = inkColor;
    t.rotation = ScreenRotation();
    t.bold = true;
    out.commands.emplace_back(std::move(t));
}

void FactPicture::Line(host::DrawList& out, const std::vector<Vec2>& points, float width,
                       host::Color c) const {
    host::DrawPolyline l;
    l.points.reserve(points.size());
    for (Vec2 p : points) l.points.push_back(ToCanvas(p));
    l.width = width * LengthScale().y;
    l.color = c;
    out.commands.emplace_back(std::move(l));
}

void FactPicture::Emit(host::DrawList& out) const {
    if (!showing_) return;
    Rect(out, {0, 0}, size, faceColor, 0.5f, dotColor_, 0.14f);
    EmitPicture(out);
}

void FactPicture::EmitPicture(host::DrawList& out) const {
    using fact_picture::Kind;
    const fact_picture::Picture& p = picture_;
    const Vec2 centre{0, kPictureY};
    switch (p.kind) {
        case Kind::None:
            break;
        case Kind::TenFrames: {
            // Two frames of 5 x 2, one above the other; the dots fill the top frame first, row by row.
            const float cell = 0.64f, gap = 0.3f, dot = 0.46f;
            const host::Color second = secondColor;
            for (int frame = 0; frame < 2; ++frame) {
                const float frameY = centre.y + (frame == 0 ? 1 : -1) * (cell + gap / 2);
                Rect(out, {0, frameY}, {5 * cell, 2 * cell}, faceColor, 0.08f, inkColor, 0.06f);
                for (int i = 0; i < 10; ++i) {
                    const int row = i / 5, col = i % 5;
                    const Vec2 at{(col - 2) * cell, frameY + (row == 0 ? 0.5f : -0.5f) * cell};
                    if (col > 0) Rect(out, at - Vec2{cell / 2, 0}, {0.04f, cell}, inkColor, 0);
                    if (row == 1 && col == 0) Rect(out, {0, frameY}, {5 * cell, 0.04f}, inkColor, 0);
                    const int n = frame * 10 + i;
                    if (n < p.firstDots)
                        Rect(out, at, {dot, dot}, dotColor_, dot / 2);
                    else if (n < p.firstDots + p.secondDots)
                        Rect(out, at, {dot, dot}, second, dot / 2);
                }
            }
            break;
        }
        case Kind::NumberLine: {
            if (p.marks.empty()) break;
            const float lineY = centre.y - 0.5f, half = 2.7f;
            Line(out, {{-half - 0.3f, lineY}, {half + 0.3f, lineY}}, 0.07f, inkColor);
            // Marks spread over the line by value, kept far enough apart for their numbers.
            const int32_t lo = p.marks.front(), hi = p.marks.back();
            std::vector<float> xs;
            for (int32_t m : p.marks)
                xs.push_back(hi == lo ? 0.0f
                                      : -half + 2 * half * float(int64_t{m} - lo) / float(int64_t{hi} - lo));
            const float minGap = 1.3f;
            for (std::size_t i = 1; i < xs.size(); ++i) xs[i] = std::max(xs[i], xs[i - 1] + minGap);
            if (xs.size() > 1 && xs.back() > half) {
                const float shift = xs.back() - half;
                for (std::size_t i = 1; i + 1 < xs.size(); ++i)
                    xs[i] -= shift * float(i) / float(xs.size() - 1);
                xs.back() = half;
            }
            auto xOf = [&](int32_t v) {
                for (std::size_t i = 0; i < p.marks.size(); ++i)
                    if (p.marks[i] == v) return xs[i];
                return 0.0f;
            };
            for (std::size_t i = 0; i < p.marks.size(); ++i) {
                Rect(out, {xs[i], lineY}, {0.07f, 0.42f}, inkColor, 0);
                Text(out, {xs[i], lineY - 0.58f}, {1.3f, 0.62f}, std::to_string(p.marks[i]), markFont);
            }
            for (const fact_picture::Jump& j : p.jumps) {
                const float x0 = xOf(j.from), x1 = xOf(j.to);
                const float rise = std::min(1.35f, 0.45f + 0.3f * std::fabs(x1 - x0));
                std::vector<Vec2> arc;
                const int steps = 16;
                for (int s = 0; s <= steps; ++s) {
                    const float t = float(s) / steps;
                    arc.push_back({x0 + (x1 - x0) * t, lineY + 0.12f + rise * std::sin(3.1415927f * t)});
                }
                Line(out, arc, 0.09f, dotColor_);
                // The arrow's head, where the jump lands.
                const float dir = x1 >= x0 ? 1.0f : -1.0f;
                const Vec2 tip{x1, lineY + 0.12f};
                Line(out, {tip + Vec2{-dir * 0.28f, 0.2f}, tip, tip + Vec2{-dir * 0.06f, 0.32f}}, 0.09f,
                     dotColor_);
                const int64_t size = int64_t{j.to} - j.from;
                const std::string label = (size >= 0 ? "+" : "-") + std::to_string(std::llabs(size));
                Text(out, {(x0 + x1) / 2, lineY + 0.12f + rise + 0.34f}, {1.6f, 0.62f}, label, markFont);
            }
            break;
        }
        case Kind::Array: {
            if (p.rows <= 0 || p.columns <= 0) break;
            const float step =
                std::min({0.62f, kPictureArea.x / float(p.columns), kPictureArea.y / float(p.rows)});
            const float dot = step * 0.74f;
            for (int r = 0; r < p.rows; ++r)
                for (int c = 0; c < p.columns; ++c)
                    Rect(out,
                         {(c - (p.columns - 1) / 2.0f) * step, centre.y + ((p.rows - 1) / 2.0f - r) * step},
                         {dot, dot}, dotColor_, dot / 2);
            break;
        }
        case Kind::Groups: {
            const int lines = p.rows + (p.rest > 0 ? 1 : 0);
            if (lines == 0 || p.columns <= 0) break;
            // Each group of the divisor in a box of its own, a little apart from the next.
            const float step = std::min(
                {0.56f, (kPictureArea.x - 0.3f) / float(p.columns), kPictureArea.y / (float(lines) * 1.25f)});
            const float rowStep = step * 1.25f, dot = step * 0.7f;
            const host::Color box = Lighter(dotColor_, 0.82f);
            for (int r = 0; r < lines; ++r) {
                const float y = centre.y + ((lines - 1) / 2.0f - r) * rowStep;
                const int dots = r < p.rows ? p.columns : p.rest;
                if (r < p.rows)
                    Rect(out, {0, y}, {p.columns * step + 0.2f, step * 1.08f}, box, step * 0.3f, dotColor_,
                         0.05f);
                for (int c = 0; c < dots; ++c)
                    Rect(out, {(c - (p.columns - 1) / 2.0f) * step, y}, {dot, dot}, dotColor_, dot / 2);
            }
            break;
        }
    }
}
