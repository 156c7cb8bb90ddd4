#pragma once
// The browser's learning record: the page's IndexedDB database (web/record.js) behind the record's
// store interface. The whole record is read before the game starts and held in memory, so every
// query answers at once; each change is applied in memory and handed to the page, which keeps it in
// one IndexedDB transaction without the game waiting. Emscripten builds only.
#include <memory>
#include <string>

#include "learning/stores/memory/MemoryStore.hpp"

namespace learning {

class IndexedDbStore : public learning::MemoryStore {
  public:
    /// The record of the page's database `handle` (FlashRecord.open's result, already loaded).
    /// `warning` receives what the page or the load has to say (moved aside, rows left out,
    /// nothing kept), or "".
    IndexedDbStore(int handle, std::string& warning);

    std::optional<learning::ProfileId> AddProfile(std::string_view name) override;
    bool RenameProfile(learning::ProfileId id, std::string_view name) override;
    bool DeleteProfile(learning::ProfileId id) override;
    bool SetCurrentProfile(learning::ProfileId id) override;
    bool SaveSettings(learning::ProfileId id, const learning::ProfileSettings& settings) override;
    std::optional<learning::GameId> BeginGame(learning::ProfileId profile, learning::GameKind kind,
                                              learning::LocalMillis startedAt) override;
    bool EndGame(learning::GameId game, learning::LocalMillis endedAt) override;
    std::optional<learning::CardId> RecordCard(const learning::CardRecord& card) override;

    // The page's load calls, one per kept row (see web_record.js); each checks its row.
    void LoadWarning(const char* text);
    /// The kept record could not be read at all: its history reads fail, saying `text`, for the run.
    void LoadUnreadable(const char* text);
    void LoadProfileRow(double id, const char* name);
    void LoadSettingsRow(double profile, double sound, double readAloud, const char* language, double hasLast,
                         const char* numbers, const char* operators, double allowNegative,
                         double sessionMinutes, double fluencyMillis, double upToTwelve, double warmUpAgain);
    void LoadGameRow(double id, double profile, double kind, double start, double end);
    void LoadCardBegin(double id, double game, double op, double first, double second, double at,
                       double done);
    void LoadSubmissionRow(double value, double right, double ms);
    void LoadCardEnd();
    void LoadCurrentRow(double id);

  private:
    void Send(const std::string& change);
    void Skipped() { ++skipped_; }
    void SendGame(learning::GameId id);

    int handle_;
    std::string warning_;
    int skipped_ = 0;
    bool loading_ = false;
    learning::CardId loadingCardId_ = 0;
    std::unique_ptr<learning::CardRecord> loadingCard_;
};

}  // namespace learning
