#pragma once
// The deck controller of the game screen: builds the deck from GameInfo, deals the cards one at a
// time in a resumable task, judges the number pad's answers, flings right cards off the screen,
// drops wrong ones for a fresh view of the same card, and hands the results to the game-over panel.
//
// Feedback a child can follow: a dropped card keeps the answer that was typed, marked wrong; the
// card shown again says "try again" (FlashCardFeedback) and, from the second miss on, gives its
// answer, which the child then types. Each moment has its sound (GameSound). Digits typed in the
// pause after a right answer start the next answer: the pad is cleared as the card flies, the
// flying card keeps the right answer, and what was typed meanwhile is shown on the next card
// instead of being cleared away.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "card_model/FlashCardDeck.hpp"
#include "card_model/FlashCardSaveStats.hpp"
#include "event_bus/TypedEvent.hpp"
#include "game_screen/FillMeterBehavior.hpp"
#include "game_screen/FlashCardFeedback.hpp"
#include "game_screen/FlashCardGraphics.hpp"
#include "host/Math.hpp"
#include "host/Physics2D.hpp"
#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Task.hpp"

class FlashCardDeckBehavior : public host::Component {
  public:
    /// How WriteFile opens its file. Every mode replaces an existing file; the mode is accepted for
    /// callers that pass one and changes nothing.
    enum class FileMode { CreateNew = 1, Create = 2, Open = 3, OpenOrCreate = 4, Truncate = 5, Append = 6 };

    /// submittedAnswer while the current card has had no answer.
    static constexpr int32_t kNoAnswer = -9999;
    /// A quick-play game is cut to this many cards.
    static constexpr int32_t kRandomGameCards = 20;
    /// Views that were flung or replaced are removed this long afterwards.
    static constexpr float kViewLifetime = 5.0f;
    /// From this many wrong answers on, the card shown again gives its answer.
    static constexpr int32_t kMissesBeforeHint = 2;

    /// Host time when the game began.
    float startTime = 0.0f;
    /// Template of a card view: a FlashCardGraphics on its root or a descendant, a Rigidbody2D and a
    /// collider on its root.
    host::Template fcGraphicPrefab;
    /// Template of the game-over panel.
    host::Template gameOverPrefab;
    /// Last value submitted for the current card; kNoAnswer when none.
    int32_t submittedAnswer = kNoAnswer;
    /// The cards still to deal; the top is the end of the list.
    FlashCardDeck deck;
    /// The cards completed so far, in completion order. Shared: it becomes GameInfo::gameResults.
    std::shared_ptr<FlashCardSaveStats> saveStats = std::make_shared<FlashCardSaveStats>();
    /// Impulse given to a right card's view; x flips sign after every right card.
    host::Vec2 flingCardForce{10.0f, 10.0f};
    /// Angular impulse given to a right card's view; flips sign after every right card.
    float flingCardTorque = -10.0f;
    /// Pause between a right answer and the next card, seconds.
    float nextCardDelay = 2.0f;

    /// The 13 cards n op 0 ... n op 12 for each n of testNumbers, in list order.
    static FlashCardList GenerateFlashCardDeck(const std::vector<int32_t>& testNumbers,
                                               FlashCard::OperatorType op);
    /// Writes `data` (UTF-8, no byte-order mark) as the whole file `path` + `fileName`, creating the
    /// directory `path` and its parents when missing (no separator is inserted between the two).
    /// Returns false when the directory cannot be made (nothing logged) or the file cannot be
    /// written (error "File Write Error\n<reason>"); never throws.
    static bool WriteFile(const std::string& path, const std::string& fileName, const std::string& data,
                          FileMode mode = FileMode::Create);

    /// Scene wiring: the progress meter.
    void SetFillMeter(host::Ref<FillMeterBehavior> meter) { fillMeter = meter; }

    // Read access for the scene's tools and tests.
    const std::shared_ptr<FlashCard>& CurrentFlashCard() const { return currentFlashCard; }
    FlashCardGraphics* CurrentFlashCardGraphic() const { return currentFlashCardGraphic.Get(); }
    /// True while the current card waits for its right answer; submissions count only then.
    bool WaitingForAnswer() const { return waitingForAnswer_; }
    /// Wrong answers given to the current card so far.
    int32_t MissesOnCurrentCard() const { return misses_; }
    /// The feedback part of the current view, if its template has one.
    FlashCardFeedback* CurrentFlashCardFeedback() const { return currentFeedback_.Get(); }

    /// Today's practice: seconds its cards had been on screen when the last card was completed
    /// (pauses in, fades out), and the session's length; 0 for every other game.
    float SessionSeconds() const { return sessionElapsed_; }
    float SessionLength() const { return sessionLength_; }

    void Awake() override;
    /// No Update: the deck moves on by its tasks' waits and the pad's events, and reads the session's
    /// time from the clock when a card is completed, so it never keeps the loop awake.
    void Start() override;
    void OnDestroy() override;

  private:
    /// Deals today's session when the setup names one; false when there is none to deal.
    bool DealSession();
    void OnSumbitValue(int32_t argValue);
    void OnUpdateValue(int32_t argValue);
    void UpdateGraphics(const std::shared_ptr<FlashCard>& argFC);
    host::Task DrawCards();

    host::Ref<FillMeterBehavior> fillMeter;
    std::shared_ptr<FlashCard> currentFlashCard;
    host::Ref<FlashCardGraphics> currentFlashCardGraphic;
    host::Ref<host::Rigidbody2D> currentFlashCardGraphicRigidbody;
    host::Ref<host::Collider2D> currentFlashCardGraphicCollider;
    host::Ref<host::SceneObject> currentView_;  // root of the current view's copy
    host::Ref<FlashCardFeedback> currentFeedback_;
    bool waitingForAnswer_ = false;
    int32_t misses_ = 0;
    // The pause after a right answer: what the pad says meanwhile is kept for the next card.
    bool pausing_ = false;
    bool carrying_ = false;
    int32_t padValue_ = 0;  // the last value the pad announced
    Subscription onSubmit_;
    Subscription onUpdate_;
    // Today's practice: the group of each of its cards, and its clock.
    std::map<const FlashCard*, int32_t> sessionGroups_;
    bool warmUp_ = false;
    bool dealing_ = false;
    float sessionLength_ = 0.0f;
    float sessionElapsed_ = 0.0f;
    double sessionTick_ = -1;  // the time TickSession last looked at; negative until the fade-in ends
    void TickSession();
    host::Task StartSessionClock();
};
