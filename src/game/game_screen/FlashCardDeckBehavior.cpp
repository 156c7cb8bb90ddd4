#include "game_screen/FlashCardDeckBehavior.hpp"

#include <algorithm>

#include "card_model/GameInfo.hpp"
#include "card_model/GameSetup.hpp"
#include "event_bus/GameEvents.hpp"
#include "game_sound/GameSound.hpp"
#include "host/Clock.hpp"
#include "host/Engine.hpp"
#include "host/FileSystem.hpp"
#include "host/Log.hpp"
#include "scene_control/SceneUtilsVisuals.hpp"

FlashCardList FlashCardDeckBehavior::GenerateFlashCardDeck(const std::vector<int32_t>& testNumbers,
                                                           FlashCard::OperatorType op) {
    return FlashCard::GenerateFlashCardRows(testNumbers, op);
}

bool FlashCardDeckBehavior::WriteFile(const std::string& path, const std::string& fileName,
                                      const std::string& data, FileMode /*mode*/) {
    try {
        if (!path.empty() && !host::FileSystem::DirectoryExists(path) &&
            !host::FileSystem::CreateDirectories(path))
            return false;
        std::string error;
        if (!host::FileSystem::WriteAllText(path + fileName, data, &error)) {
            host::Log::Error("File Write Error\n" + error);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        host::Log::Error(std::string("File Write Error\n") + e.what());
        return false;
    }
}

void FlashCardDeckBehavior::Awake() {
    onSubmit_ = GameEvents::SubmitValue.Subscribe(this, &FlashCardDeckBehavior::OnSumbitValue);
    onUpdate_ = GameEvents::UpdateValue.Subscribe(this, &FlashCardDeckBehavior::OnUpdateValue);
}

void FlashCardDeckBehavior::OnDestroy() {
    onSubmit_.Reset();
    onUpdate_.Reset();
}

bool FlashCardDeckBehavior::DealSession() {
    if (!GameInfo::todaySession) return false;
    std::optional<GameInfo::Session> session = GameInfo::todaySession();
    if (!session || session->cards.empty()) {
        host::Log::Warning(
            "Today's practice could not be built from the learning record; a game of +1 is dealt instead.");
        return false;
    }
    // Dealt in the order planned, the first card on top.
    for (std::size_t i = session->cards.size(); i-- > 0;) {
        const auto& card = session->cards[i];
        if (!card) continue;
        FlashCardList one = FlashCard::GenerateFlashCardList(card->SecondNumber(), card->SecondNumber(),
                                                             card->Operator(), card->FirstNumber());
        for (const auto& c : one)
            sessionGroups_[c.get()] = i < session->groups.size() ? session->groups[i] : -1;
        deck.Add(one);
    }
    warmUp_ = session->warmUp;
    sessionLength_ = session->seconds;
    sessionElapsed_ = 0.0f;
    sessionTick_ = -1;
    return true;
}

host::Task FlashCardDeckBehavior::StartSessionClock() {
    // The first card is dealt under the fade-in, which is no time of the session's (not even when a
    // card was completed through it: keys reach the pad during a fade).
    co_await host::WaitWhile([] { return Zintra::SceneUtilsVisuals::IsFading(); });
    sessionTick_ = host::Clock::Time();
}

void FlashCardDeckBehavior::TickSession() {
    // The session's time runs while its cards are on screen, the pauses between them too, but not
    // while the screen fades. Only the card just completed asks for it, so it is added up then, from
    // `time`, which a loop asleep at rest moves on by the whole sleep (where deltaTime is clamped).
    const double now = host::Clock::Time();
    if (sessionTick_ >= 0 && dealing_ && sessionLength_ > 0.0f && !Zintra::SceneUtilsVisuals::IsFading())
        sessionElapsed_ += static_cast<float>(now - sessionTick_);
    sessionTick_ = now;
}

void FlashCardDeckBehavior::Start() {
    startTime = host::Clock::Time();
    GameInfo::gameDuration = 0.0f;

    const bool today = DealSession();
    const bool practice = !today && !GameInfo::practiceCards.empty();
    if (today) {
        // Already dealt, in the session's order.
    } else if (practice) {
        // A practice round is dealt in the order it was chosen (the neediest card first, so on top),
        // each card a fresh one.
        for (auto it = GameInfo::practiceCards.rbegin(); it != GameInfo::practiceCards.rend(); ++it)
            if (*it)
                deck.Add(FlashCard::GenerateFlashCardList((*it)->SecondNumber(), (*it)->SecondNumber(),
                                                          (*it)->Operator(), (*it)->FirstNumber()));
    } else if (!GameInfo::operators.empty() && !GameInfo::numbers.empty()) {
        for (FlashCard::OperatorType op : GameInfo::operators)
            deck.Add(GenerateFlashCardDeck(GameInfo::numbers, op));
    } else {
        deck.Add(GenerateFlashCardDeck({1}, FlashCard::OperatorType::add));
    }
    if (!GameInfo::allowNegative && !today) deck.RemoveNegativeAnswerCards();
    if (!practice && !today) deck.Shuffle();

    if (GameInfo::randomGame && !practice && !today) {
        // A deck smaller than the cut is kept whole rather than drawn past its end.
        FlashCardDeck cut;
        while (cut.Count() < kRandomGameCards && deck.Count() > 0) cut.Add(deck.DrawCard());
        deck = FlashCardDeck();
        deck.Add(cut);
    }

    host::Log::Info("Shuffeled Deck: " + deck.ToJsonString(true));
    if (FillMeterBehavior* meter = fillMeter.Get()) meter->SetMaxValue(deck.Count());
    const auto kind = today      ? (warmUp_ ? GameEvents::GameKind::Placement : GameEvents::GameKind::Today)
                      : practice ? GameEvents::GameKind::Practice
                      : GameInfo::randomGame ? GameEvents::GameKind::QuickPlay
                                             : GameEvents::GameKind::Normal;
    GameEvents::GameStarted.Broadcast(static_cast<int32_t>(kind), GameSetup::Current());
    StartTask(DrawCards());
    if (today) StartTask(StartSessionClock());
}

host::Task FlashCardDeckBehavior::DrawCards() {
    dealing_ = true;
    while (deck.Count() > 0) {
        currentFlashCard = deck.DrawCard();
        misses_ = 0;
        UpdateGraphics(currentFlashCard);
        GameEvents::CardShown.Broadcast(currentFlashCard->FirstNumber(),
                                        static_cast<int32_t>(currentFlashCard->Operator()),
                                        currentFlashCard->SecondNumber());
        waitingForAnswer_ = true;
        if (carrying_) {
            // Digits typed during the pause belong on this card; its view blanks its answer when
            // it starts (next frame), so they are shown once it has.
            co_await host::WaitUntil({});
            if (carrying_)
                if (FlashCardGraphics* view = currentFlashCardGraphic.Get()) view->SetAnswer(padValue_);
            carrying_ = false;
        }
        co_await host::WaitUntil(
            [this] { return currentFlashCard && submittedAnswer == currentFlashCard->Answer(); });
        waitingForAnswer_ = false;

        if (FillMeterBehavior* meter = fillMeter.Get()) meter->SetCurrentValue(meter->CurrentValue() + 1.0f);
        currentFlashCard->PresentCard();
        saveStats->Add(currentFlashCard);
        host::Log::Info("Correct Answer: " + currentFlashCard->ToString());
        GameEvents::CardCompleted.Broadcast();
        // Today's practice ends at the first card completed after its time: the deck is emptied so
        // the game ends as any other.
        TickSession();
        if (sessionLength_ > 0.0f && sessionElapsed_ >= sessionLength_ && deck.Count() > 0) {
            host::Log::Info("Today's practice: time is up after " +
                            std::to_string(saveStats->GetDeck()->size()) + " cards");
            deck = FlashCardDeck();
        }
        submittedAnswer = kNoAnswer;
        if (host::Rigidbody2D* body = currentFlashCardGraphicRigidbody.Get()) {
            body->AddForce(flingCardForce, host::ForceMode2D::Impulse);
            body->AddTorque(flingCardTorque, host::ForceMode2D::Impulse);
        }
        if (host::SceneObject* view = currentView_.Get()) host::Destroy(*view, kViewLifetime);
        flingCardForce.x = -flingCardForce.x;
        flingCardTorque = -flingCardTorque;
        GameSound::RightAnswer();
        // The flying card keeps the answer it was given, and the pad starts afresh at once, so
        // what is typed during the pause is a new answer rather than digits added to the old one.
        pausing_ = true;
        carrying_ = false;
        GameEvents::ClearValue.Broadcast();
        co_await host::WaitForSeconds(nextCardDelay);
        pausing_ = false;

        // What was typed during the pause goes on the next card; with nothing typed (or no next
        // card) the pad is cleared as ever.
        if (!carrying_ || deck.Count() == 0) {
            carrying_ = false;
            GameEvents::ClearValue.Broadcast();
        }
    }

    dealing_ = false;
    int32_t retried = 0;
    for (const auto& card : *saveStats->GetDeck())
        if (card && card->TimesAnsweredIncorrect() > 0) ++retried;
    host::Log::Info("Game Over. Number of retries: " + std::to_string(retried));
    GameInfo::gameDuration = host::Clock::Time() - startTime;
    GameInfo::gameResults = saveStats;
    GameSound::GameOver();
    GameEvents::GameEnded.Broadcast();
    if (gameOverPrefab)
        host::Instantiate(gameOverPrefab);
    else
        host::Log::Error("FlashCardDeckBehavior: no game-over template to show the results");
}

void FlashCardDeckBehavior::OnSumbitValue(int32_t argValue) {
    // Only a card that waits for its answer is judged: during the pause after a right answer and
    // after the game is over, a submission would otherwise count against a card already done.
    if (!currentFlashCard || !waitingForAnswer_) return;
    submittedAnswer = argValue;
    const bool right = currentFlashCard->GuessAnswer(argValue);
    GameEvents::CardAnswered.Broadcast(argValue, right);
    if (right) {
        waitingForAnswer_ = false;
        return;
    }
    ++misses_;
    carrying_ = false;
    // A miss in the warm-up: the harder samples of that card's group are not asked.
    if (warmUp_ && misses_ == 1) {
        const auto group = sessionGroups_.find(currentFlashCard.get());
        if (group != sessionGroups_.end() && group->second >= 0) {
            auto& cards = *deck.GetDeck();
            const auto before = cards.size();
            cards.erase(std::remove_if(cards.begin(), cards.end(),
                                       [&](const std::shared_ptr<FlashCard>& c) {
                                           const auto g = sessionGroups_.find(c.get());
                                           return g != sessionGroups_.end() && g->second == group->second;
                                       }),
                        cards.end());
            if (FillMeterBehavior* meter = fillMeter.Get())
                meter->SetMaxValue(meter->MaxValue() - static_cast<int32_t>(before - cards.size()));
        }
    }
    // The dropped view keeps the answer that was typed: it stops following the pad before the
    // pad is cleared.
    FlashCardGraphics* dropped = currentFlashCardGraphic.Get();
    currentFlashCardGraphic.Reset();
    if (dropped) dropped->SetAnswer(argValue);
    if (FlashCardFeedback* feedback = currentFeedback_.Get()) feedback->MarkWrong();
    GameSound::WrongAnswer();
    GameEvents::ClearValue.Broadcast();
    if (host::Collider2D* collider = currentFlashCardGraphicCollider.Get()) collider->SetEnabled(false);
    if (host::SceneObject* view = currentView_.Get()) host::Destroy(*view, kViewLifetime);
    UpdateGraphics(currentFlashCard);
    if (FlashCardFeedback* feedback = currentFeedback_.Get())
        feedback->ShowRetry(misses_ >= kMissesBeforeHint ? std::optional<int32_t>(currentFlashCard->Answer())
                                                         : std::nullopt);
}

void FlashCardDeckBehavior::OnUpdateValue(int32_t argValue) {
    padValue_ = argValue;
    if (pausing_) {
        // Typed while the right card flies away: kept for the next card (0 is nothing typed).
        carrying_ = argValue != 0;
        return;
    }
    if (FlashCardGraphics* view = currentFlashCardGraphic.Get()) view->SetAnswer(argValue);
}

void FlashCardDeckBehavior::UpdateGraphics(const std::shared_ptr<FlashCard>& argFC) {
    currentView_.Reset();
    currentFlashCardGraphic.Reset();
    currentFlashCardGraphicRigidbody.Reset();
    currentFlashCardGraphicCollider.Reset();
    currentFeedback_.Reset();
    if (!fcGraphicPrefab) {
        host::Log::Error("FlashCardDeckBehavior: no card view template; the card cannot be shown");
        return;
    }
    host::SceneObject& copy = host::Instantiate(fcGraphicPrefab);
    currentView_ = copy;
    currentFlashCardGraphic = copy.GetComponentInChildren<FlashCardGraphics>();
    currentFlashCardGraphicRigidbody = copy.GetComponent<host::Rigidbody2D>();
    currentFlashCardGraphicCollider = copy.GetComponent<host::Collider2D>();
    currentFeedback_ = copy.GetComponentInChildren<FlashCardFeedback>();
    if (FlashCardGraphics* view = currentFlashCardGraphic.Get()) view->SetFlashCard(argFC);
}
