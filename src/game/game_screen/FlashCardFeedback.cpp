/*
 * Runs the timed shake and flash of a card shown again, and the instant change of look of a
 * dropped one. ShowRetry records the resting positions and stamps shownAt_; Update works out both
 * effects from the time since that stamp and resets it to -1 when both are over, which also ends
 * the per-frame updates.
 */
#include "game_screen/FlashCardFeedback.hpp"

#include <cmath>

#include "host/Clock.hpp"
#include "host/UiService.hpp"
#include "language/Texts.hpp"

void FlashCardFeedback::ShowRetry(std::optional<int32_t> hint) {
    retrying_ = true;
    hint_ = hint;
    if (host::Label* caption = _caption.Get()) {
        caption->text = hint
                            ? language::FormatText(language::CurrentLanguage(), hintText, {{"answer", *hint}})
                            : tryAgainText;
        caption->color = hint ? hintColor : tryAgainColor;
    }
    if (host::Image* flash = _flash.Get()) {
        // A colour with zero alpha would leave nothing to fade, so full opacity is used as the
        // peak instead.
        flashAlpha_ = flash->color.a > 0 ? flash->color.a : 1.0f;
        flash->Object().SetActive(true);
    }
    // Everything on the card shakes except what physics moves (the card itself).
    parts_.clear();
    // Place adds its offset to these stored values, not to the current x, so offsets do not pile
    // up from frame to frame.
    for (host::SceneObject* child : Object().Children()) parts_.push_back({*child, child->LocalPosition().x});
    if (FactPicture* picture = _picture.Get()) picture->Show();
    shownAt_ = host::Clock::Time();
    Update();
}

void FlashCardFeedback::MarkWrong() {
    markedWrong_ = true;
    if (host::Label* caption = _caption.Get()) caption->text = "";
    if (host::SceneObject* mark = _wrongMark.Get()) mark->SetActive(true);
    if (FactPicture* picture = _picture.Get()) picture->Hide();
    SetSortOrder(Object(), droppedSortOrder);
}

void FlashCardFeedback::SetSortOrder(host::SceneObject& o, int order) {
    for (const auto& c : o.Components())
        if (auto* e = dynamic_cast<host::UiElement*>(c.get())) e->sortOrder = order;
    for (host::SceneObject* child : o.Children()) SetSortOrder(*child, order);
}

bool FlashCardFeedback::Animating() const {
    return shownAt_ >= 0;
}

void FlashCardFeedback::Place(float offset) {
    for (const Part& p : parts_)
        if (host::SceneObject* o = p.object.Get()) {
            host::Vec3 at = o->LocalPosition();
            at.x = p.x + offset;
            o->SetLocalPosition(at);
        }
}

void FlashCardFeedback::Update() {
    if (shownAt_ < 0) return;
    const float t = static_cast<float>(host::Clock::Time() - shownAt_);
    if (t < shakeSeconds) {
        // A swing that dies away, starting at the rest position.
        const float fade = 1.0f - t / shakeSeconds;
        // With the defaults, t = 0.25 gives fade 0.5 and 2.25 swings, where the sine is 1, so the
        // offset is 0.15.
        Place(shakeAmplitude * fade * std::sin(6.2831855f * shakeFrequency * t));
    } else {
        Place(0);
    }
    if (host::Image* flash = _flash.Get()) {
        const float left = flashSeconds > 0 ? 1.0f - t / flashSeconds : 0.0f;
        flash->color.a = left > 0 ? flashAlpha_ * left : 0.0f;
        if (left <= 0) flash->Object().SetActive(false);
    }
    if (t >= shakeSeconds && t >= flashSeconds) {
        shownAt_ = -1;
        // The flash object is already inactive here, so restoring the peak alpha is not seen and
        // the next ShowRetry can read it.
        if (host::Image* flash = _flash.Get()) flash->color.a = flashAlpha_;
    }
}
