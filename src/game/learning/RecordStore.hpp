#pragma once
// The one storage interface of the learning record. Three stores implement it: MemoryStore (tests
// and the replay tool), the SQLite file of the desktop (SqliteStore.hpp) and the browser's
// IndexedDB (stores/indexeddb). They answer every call alike; the shared contract tests hold them
// to it.
//
// Every call runs on the main thread and returns at once. A write either happens whole or not at
// all: it returns false (or none) and leaves the record as it was when it cannot be made, for
// example on a full disk; the caller decides what to tell the player (LearningRecord warns once).
// Names given to AddProfile and RenameProfile must already be checked with CheckProfileName.
//
// A read either answers whole or says it failed: every read returns a Read (none when the record
// could not be read, for example a damaged page), and ForEachSubmission returns false. A failed read
// never passes for an empty record; LastError says why it failed.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "learning/RecordTypes.hpp"

namespace learning {

/// What a read gives: its answer, or none when the record could not be read (see LastError).
template <class T>
using Read = std::optional<T>;

class RecordStore {
  public:
    virtual ~RecordStore() = default;

    /// Why the last call that failed did so, for a warning ("disk full", "read-only file"...); ""
    /// when nothing failed or the store cannot tell.
    virtual std::string LastError() const { return ""; }
    /// What the player should hear about once although the calls went on: for example that the
    /// record was found damaged and was repaired or copied. "" when nothing; taking it clears it.
    virtual std::string TakeNotice() { return ""; }

    // Profiles.
    /// Every profile, oldest first. None: the profiles could not be read.
    virtual Read<std::vector<Profile>> Profiles() = 0;
    /// A new profile with default settings; none when it cannot be stored.
    virtual std::optional<ProfileId> AddProfile(std::string_view name) = 0;
    /// False for an unknown profile or a failed write.
    virtual bool RenameProfile(ProfileId id, std::string_view name) = 0;
    /// Removes the profile with its settings, games, cards and submissions, in one transaction.
    /// False for an unknown profile or a failed write.
    virtual bool DeleteProfile(ProfileId id) = 0;
    /// The profile that played last (kept across runs); an empty answer when never set or since
    /// deleted. None: it could not be read.
    virtual Read<std::optional<ProfileId>> CurrentProfile() = 0;
    /// False for an unknown profile or a failed write.
    virtual bool SetCurrentProfile(ProfileId id) = 0;

    // Settings.
    /// The profile's settings; the defaults for an unknown profile. None: they could not be read.
    virtual Read<ProfileSettings> Settings(ProfileId id) = 0;
    /// False for an unknown profile or a failed write.
    virtual bool SaveSettings(ProfileId id, const ProfileSettings& settings) = 0;

    // Games and cards.
    /// A new game of the profile, started at `startedAt`; none for an unknown profile or a failed write.
    virtual std::optional<GameId> BeginGame(ProfileId profile, GameKind kind, LocalMillis startedAt) = 0;
    /// Marks the game as played to its end. False for an unknown game or a failed write.
    virtual bool EndGame(GameId game, LocalMillis endedAt) = 0;
    /// Records one completed card and its submissions in one transaction; none for an unknown game,
    /// a card without submissions, or a failed write.
    virtual std::optional<CardId> RecordCard(const CardRecord& card) = 0;

    // Queries. Each answers none when the record could not be read, never the rows read so far.
    /// The profile's games, oldest first.
    virtual Read<std::vector<GameRecord>> Games(ProfileId profile) = 0;
    /// The profile's completed cards of one game, in completion order.
    virtual Read<std::vector<CardRecord>> Cards(GameId game) = 0;
    /// Every fact the profile has completed at least once, in Fact order, with its figures.
    virtual Read<std::vector<FactSummary>> FactSummaries(ProfileId profile) = 0;
    /// The profile's last `count` meetings with one fact, the most recent first.
    virtual Read<std::vector<Meeting>> LastMeetings(ProfileId profile, const Fact& fact, int count) = 0;
    /// For every fact of FactSummaries, in the same order, its last `perFact` meetings (most recent
    /// first): what a view of every fact at once needs, in one call.
    virtual Read<std::vector<std::pair<Fact, std::vector<Meeting>>>> RecentMeetings(ProfileId profile,
                                                                                    int perFact) = 0;
    /// The profile's completed cards per local day, for the days fromDay..toDay (both included) that
    /// have any, oldest first.
    virtual Read<std::vector<DayFigures>> DailyFigures(ProfileId profile, std::int64_t fromDay,
                                                       std::int64_t toDay) = 0;
    /// Calls `row` for every submission of the profile, in the order they were recorded. False when
    /// the record could not be read to the end: the rows already passed to `row` are then only a
    /// part, and the caller must not use them as the whole.
    virtual bool ForEachSubmission(ProfileId profile,
                                   const std::function<void(const SubmissionRow&)>& row) = 0;

    // Sync with a class server (src/game/sync). RecordCard gives every card an event id, and a
    // card of an enrolled profile the next seq of its enrolment's device id, in the card's own
    // transaction. Meetings (LastMeetings, RecentMeetings) come in the order the cards were shown
    // across devices, while one device's cards keep their own order even when its clock went back.
    /// The profile's place in a class; an empty answer when it has none.
    virtual Read<std::optional<Enrolment>> EnrolmentOf(ProfileId profile) = 0;
    /// Keeps `enrolment` for the profile and, in the same transaction, numbers its cards that have
    /// no seq yet, in record order, under enrolment.deviceId after the highest seq already there.
    /// False for an unknown profile, an empty device id, or a failed write.
    virtual bool Enrol(ProfileId profile, const Enrolment& enrolment) = 0;
    /// After a refused upload: the cards numbered under the current device id from `fromSeq` on are
    /// numbered again from 1, in their order, under `deviceId`, which with `token` becomes the
    /// current credential (held 0). Cards before `fromSeq` keep their device id and seq.
    virtual bool Renew(ProfileId profile, std::string_view deviceId, std::string_view token,
                       std::int64_t fromSeq) = 0;
    /// The server holds every card of the current device id up to `held` (never lowered).
    virtual bool Acknowledge(ProfileId profile, std::int64_t held) = 0;
    /// The child was erased from the class: the enrolment stays, marked left; the cards stay.
    virtual bool MarkLeft(ProfileId profile) = 0;
    /// Up to `limit` cards of the current device id the server does not hold yet, in seq order.
    virtual Read<std::vector<SyncCard>> Unsent(ProfileId profile, int limit) = 0;
    /// For every device id the profile's cards carry, the highest seq held here, by device id.
    virtual Read<std::vector<std::pair<std::string, std::int64_t>>> Seen(ProfileId profile) = 0;
    /// Adds cards another device of the child made (from the server), in one transaction, each
    /// keeping its event id, device id and seq, under a game of this record made for its origin
    /// game. A card whose (device id, seq) is here already is skipped. The number
    /// added; none for an unknown profile, a card without submissions or a bad id, or a failed
    /// write (then nothing is added).
    virtual std::optional<int> AddDownloaded(ProfileId profile, const std::vector<SyncCard>& cards) = 0;
    /// Every card of the profile with its sync columns, in record order.
    virtual Read<std::vector<SyncCard>> SyncCards(ProfileId profile) = 0;
};

}  // namespace learning
