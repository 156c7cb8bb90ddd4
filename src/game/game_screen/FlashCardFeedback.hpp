#pragma once
// The "try again" side of a card view. A card shown again after a wrong answer shakes, flashes red
// behind its edges and says so above itself; from the second miss on it also gives the right
// answer. A card dropped for a wrong answer keeps the answer that was typed and shows a cross. The
// deck controller decides when; this component only shows it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game_screen/FactPicture.hpp"
#include "host/Math.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class FlashCardFeedback : public host::Component {
  public:
    /// The caption of a card shown again ("Try again!").
    std::string tryAgainText;
    /// The caption of a card that gives its answer; "{answer}" stands for the answer in decimal.
    std::string hintText;
    /// The captions' colours.
    host::Color tryAgainColor{0.75f, 0.10f, 0.10f, 1.0f};
    host::Color hintColor{0.15f, 0.40f, 0.85f, 1.0f};
    /// The shake: its length in seconds, its width in metres either way, and its speed in swings a second.
    float shakeSeconds = 0.5f;
    float shakeAmplitude = 0.3f;
    float shakeFrequency = 9.0f;
    /// How long the red flash takes to fade, seconds.
    float flashSeconds = 0.8f;
    /// The draw order a dropped card takes: above the card shown again in its place (so it is seen
    /// sliding away with its cross) and, in the scene, below the pad it falls behind.
    int droppedSortOrder = 0;

    /// Scene wiring: the caption above the card, the red image behind it, and the cross (kept
    /// hidden until the card is marked wrong).
    void SetParts(host::Ref<host::Label> caption, host::Ref<host::Image> flash,
                  host::Ref<host::SceneObject> wrongMark) {
        _caption = caption;
        _flash = flash;
        _wrongMark = wrongMark;
    }

    /// Scene wiring: the picture of the fact, shown on the card when it is shown again.
    void SetPicture(host::Ref<FactPicture> picture) { _picture = picture; }

    /// This card is shown again after a wrong answer: shake, flash and the "try again" caption,
    /// or the hint caption when `hint` holds the answer to give; the fact's picture over its face.
    void ShowRetry(std::optional<int32_t> hint);
    /// This card was answered wrong and drops away: the cross shows, the caption goes, and the card
    /// is drawn at droppedSortOrder.
    void MarkWrong();

    bool Retrying() const { return retrying_; }
    /// The answer this card gives away, if it does.
    std::optional<int32_t> Hint() const { return hint_; }
    bool MarkedWrong() const { return markedWrong_; }
    /// Whether the shake or the flash is still running.
    bool Animating() const;

    void Update() override;
    /// Every frame while the shake or the flash runs.
    double UpdateDue() const override { return shownAt_ < 0 ? kOnChange : kEveryFrame; }

  private:
    void Place(float offset);
    static void SetSortOrder(host::SceneObject& o, int order);

    host::Ref<host::Label> _caption;
    host::Ref<host::Image> _flash;
    host::Ref<host::SceneObject> _wrongMark;
    host::Ref<FactPicture> _picture;
    bool retrying_ = false;
    bool markedWrong_ = false;
    std::optional<int32_t> hint_;
    double shownAt_ = -1;  // host time of ShowRetry; negative while nothing runs
    float flashAlpha_ = 1.0f;
    /// The resting local x of each part that shakes.
    struct Part {
        host::Ref<host::SceneObject> object;
        float x;
    };
    std::vector<Part> parts_;
};
