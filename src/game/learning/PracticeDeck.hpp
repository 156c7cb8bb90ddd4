#pragma once
// The practice round: up to 20 of the current profile's facts that need it most, dealt in order of
// need (the first card first): the facts still being learned, then those due for review, then the
// slow ones, all within the numbers and operators the child last chose.
//
//   learning  most wrong answers in the last three meetings first; then a fact whose latest meeting
//             was missed; then the one met longest ago; then Fact order.
//   due       fluent facts whose review box is due today (FactState.hpp): the longest overdue first,
//             then the lower box, then Fact order.
//   slow      slow facts, whatever their box: the slowest median first, then Fact order.
// Fluent facts that are not due, and facts never met, are not practised.
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "card_model/FlashCard.hpp"
#include "learning/FactRules.hpp"
#include "learning/FactState.hpp"
#include "learning/RecordStore.hpp"

namespace learning {

/// Which facts a round may hold: the last normal game's numbers (a fact's BaseNumber, so a division's
/// divisor), operators and negative-answers choice; every fact (negative answers too) when the
/// profile has no last game.
struct PracticeScope {
    std::vector<std::int32_t> numbers;
    std::vector<FlashCard::OperatorType> operators;
    bool allowNegative = true;
    bool Contains(const Fact& fact) const;
};
PracticeScope ScopeOf(const std::optional<LastChoice>& last);

enum class PracticeGroup { Learning, Due, Slow };

struct PracticeCard {
    Fact fact;
    PracticeGroup group = PracticeGroup::Learning;
    bool operator==(const PracticeCard&) const = default;
};

enum class PracticeOutcome {
    /// The cards are chosen.
    Ready,
    /// The profile has met no fact of the scope yet: play a game first.
    NothingPlayed,
    /// Every fact met in the scope is fluent and not due.
    NothingToPractise,
    /// The record could not be read: no round is dealt from what it said before failing.
    Unreadable,
};

struct PracticeChoice {
    std::vector<PracticeCard> cards;
    PracticeOutcome outcome = PracticeOutcome::NothingPlayed;
};

/// Every fact's meetings, the most recent first, each list reaching back as BoxOf needs it.
using FactHistories = std::vector<std::pair<Fact, std::vector<Meeting>>>;

/// The round for these histories on local day `today`.
PracticeChoice ChoosePractice(const FactHistories& histories, const PracticeScope& scope, std::int64_t today,
                              const FactRules& rules = kFactRules);

/// The profile's histories as ChoosePractice needs them: its recent meetings of every fact, read
/// further back only for the facts whose recent ones hold no miss. None when a read failed.
Read<FactHistories> ReadFactHistories(RecordStore& store, ProfileId profile);

/// The round for the profile, read from its record; no cards and Unreadable when a read failed.
PracticeChoice ChoosePractice(RecordStore& store, ProfileId profile, const PracticeScope& scope,
                              std::int64_t today, const FactRules& rules = kFactRules);

/// Round after round for one profile, as ChoosePractice(store, ...) gives them, each replaying only
/// the meetings recorded since the round before: for a caller that asks a long record for many
/// rounds (the simulated class), where every round replaying every fact's whole history since its
/// last miss grows with every day played. The record is only ever added to between rounds.
class PracticeRounds {
  public:
    explicit PracticeRounds(ProfileId profile) : profile_(profile) {}
    PracticeChoice Choose(RecordStore& store, const PracticeScope& scope, std::int64_t today,
                          const FactRules& rules = kFactRules);

  private:
    struct Replayed {
        std::optional<ReviewBox> box;  // after the meetings up to `last`
        FactState state = FactState::Unseen;
        Meeting last;
    };
    ProfileId profile_;
    std::map<Fact, Replayed> boxes_;
};

/// The round's cards as the deck deals them, in dealing order, with no counters.
FlashCardList PracticeCards(const PracticeChoice& choice);

}  // namespace learning
