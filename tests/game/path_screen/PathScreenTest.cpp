// The path screen on the headless driver with the real scenes and a known record: the steps of the
// operation being worked on with their stars, the days played this week, the celebration of a
// family all fluent today, the certificate of a whole operation and its file, the way in from the
// title's star and back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "card_model/GameInfo.hpp"
#include "host/FileOffer.hpp"
#include "host/Log.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "path_screen/PathBehavior.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "scenes/SceneNames.hpp"
#include "screens/GameScenes.hpp"

namespace {

using learning::Fact;
using rules::FamilyId;
using Op = FlashCard::OperatorType;

constexpr learning::LocalMillis kDay = 86'400'000;

class PathScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        host::Log::SetConsoleEnabled(false);
        GameInfo::Reset();
        RegisterGameScenes();
        today = learning::LocalDay(learning::LocalNow());
        auto store = std::make_unique<learning::MemoryStore>();
        store_ = store.get();
        record_ = &learning::LearningRecord::Install(driver.Engine(), std::move(store));
    }
    void TearDown() override {
        GameInfo::Reset();
        host::Log::SetConsoleEnabled(true);
    }
    /// A card right first time in `seconds`, `daysAgo`.
    void Card(Fact fact, int daysAgo, double seconds = 1.2) {
        const learning::LocalMillis at = (today - daysAgo) * kDay + 9 * 3'600'000;
        const auto game = *store_->BeginGame(record_->Current().id, learning::GameKind::Normal, at);
        FlashCard f;
        f.SetFirstNumber(fact.first);
        f.SetOperator(fact.op);
        f.SetSecondNumber(fact.second);
        ASSERT_TRUE(store_->RecordCard({game, fact, at, {{f.Answer(), true, seconds}}, seconds}));
    }
    /// Every fact of a family answered right first time on these days.
    void Family(Op op, FamilyId id, std::initializer_list<int> daysAgo, double seconds = 1.2) {
        for (auto [first, second] : rules::FactsOf(id, rules::kMaxFactor))
            for (int d : daysAgo) Card({first, op, second}, d, seconds);
    }
    void Open() {
        ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kPathScene));
        driver.Frames(2);
    }
    host::SceneObject* Find(const std::string& path) { return driver.Engine().Find(path); }
    std::string Text(const std::string& path) {
        host::SceneObject* o = Find(path);
        host::Label* l = o ? o->GetComponent<host::Label>() : nullptr;
        return l ? l->text : "<none: " + path + ">";
    }
    bool Shown(const std::string& path) {
        host::SceneObject* o = Find(path);
        return o && o->ActiveInHierarchy();
    }
    path_screen::PathBehavior& View() { return *Find("Path")->GetComponent<path_screen::PathBehavior>(); }
    /// The stars a step's row shows earned, by their colour.
    int StarsShown(int step) {
        int n = 0;
        for (int k = 1; k <= 3; ++k) {
            host::SceneObject* o =
                Find("Path/Steps/Step " + std::to_string(step) + "/Star " + std::to_string(k));
            if (o && o->GetComponent<host::Label>()->color == View().starOn) ++n;
        }
        return n;
    }

    platform::HeadlessDriver driver;
    learning::MemoryStore* store_ = nullptr;
    learning::LearningRecord* record_ = nullptr;
    std::int64_t today = 0;
};

TEST_F(PathScreen, TheStepsOfTheOperationBeingLearntWithTheirStars) {
    Family(Op::multiply, FamilyId::MulZeroOne, {3, 2, 1});
    Family(Op::multiply, FamilyId::MulTwo, {2, 1, 0});  // its last fact fluent today
    Card({7, Op::multiply, 10}, 0);                     // x10 started
    Open();
    EXPECT_EQ(View().ShownOperator(), 2) << "the operation being worked on";
    EXPECT_TRUE(Find("Path/Tabs/Multiplication")->GetComponent<host::Toggle>()->isOn);
    EXPECT_EQ(Text("Path/Steps/Step 1/Name"),
              "\xC3\x97"
              "0 and \xC3\x97"
              "1");
    EXPECT_EQ(StarsShown(1), 3);
    EXPECT_EQ(Text("Path/Steps/Step 2/Name"),
              "\xC3\x97"
              "2");
    EXPECT_EQ(StarsShown(2), 3);
    EXPECT_EQ(Text("Path/Steps/Step 3/Name"),
              "\xC3\x97"
              "10");
    EXPECT_EQ(StarsShown(3), 1);
    EXPECT_EQ(Text("Path/Steps/Step 3/Count"),
              "0/" + std::to_string(rules::FactsOf(FamilyId::MulTen, 10).size()));
    EXPECT_EQ(Text("Path/Steps/Step 3/Says"),
              "\xC3\x97"
              "10: 1 of 3 stars");
    EXPECT_EQ(StarsShown(4), 0);
    const std::size_t steps = View().Steps(2).size();
    EXPECT_TRUE(Shown("Path/Steps/Step " + std::to_string(steps)));
    EXPECT_FALSE(Shown("Path/Steps/Step " + std::to_string(steps + 1)));
    EXPECT_LT(steps, rules::FamiliesOf(2).size()) << "x11 and x12 are not on a path up to 10";
    EXPECT_FALSE(Shown("Path/Certificate"));

    // Today and no other day of this week was played: a count of the days there were, nothing of
    // the days missed.
    EXPECT_EQ(View().DaysThisWeek(), 1);
    EXPECT_EQ(Text("Path/Days"), "1 day played this week");

    // x2 became all fluent with today's answers (x0 and x1 were already): celebrated, for a moment.
    EXPECT_EQ(View().Celebrated(), std::vector<FamilyId>{FamilyId::MulTwo});
    ASSERT_TRUE(Shown("Path/Celebration"));
    EXPECT_EQ(Text("Path/Celebration/Text"),
              "All fluent: \xC3\x97"
              "2!");
    driver.RunSeconds(View().celebrationSeconds + 0.5f);
    EXPECT_FALSE(Shown("Path/Celebration"));

    // Another tab shows that operation's steps.
    ASSERT_TRUE(driver.Click("Path/Tabs/Addition"));
    driver.Frames(1);
    EXPECT_EQ(View().ShownOperator(), 0);
    EXPECT_EQ(Text("Path/Steps/Step 1/Name"), "+0");
    EXPECT_EQ(StarsShown(1), 0);
    EXPECT_FALSE(Shown("Path/Steps/Step 10"));
}

TEST_F(PathScreen, AWholeOperationFluentGivesACertificateToSave) {
    for (const rules::Family& f : rules::FamiliesOf(0)) Family(Op::add, f.id, {4, 3, 2});
    driver.Engine().Service<host::FileOffer>().SetAvailable(true);
    Open();
    ASSERT_TRUE(driver.Click("Path/Tabs/Addition"));
    driver.Frames(1);
    ASSERT_TRUE(Shown("Path/Certificate"));
    EXPECT_EQ(Text("Path/Certificate/Text"), "Player 1 knows every addition fact");
    EXPECT_TRUE(View().Celebrated().empty()) << "nothing became fluent today";
    EXPECT_FALSE(Shown("Path/Celebration"));
    EXPECT_EQ(View().DaysThisWeek(), 0) << "the days played were last week";

    ASSERT_TRUE(driver.Click("Path/Certificate/Save"));
    driver.Frames(1);
    const std::optional<host::OfferedFile> file = driver.Engine().Service<host::FileOffer>().Take();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->type, "image/svg+xml");
    EXPECT_EQ(file->name, "Player 1 addition certificate.svg");
    EXPECT_EQ(file->contents.rfind("<?xml", 0), 0u);
    EXPECT_NE(file->contents.find("Player 1 knows every addition fact"), std::string::npos);
    EXPECT_NE(file->contents.find("2024-01-01"), std::string::npos) << file->contents;

    // A name that is markup is written as text.
    ASSERT_TRUE(record_->RenameProfile(record_->Current().id, "Tom <b> & \"Jo\""));
    Open();
    ASSERT_TRUE(driver.Click("Path/Tabs/Addition"));
    EXPECT_NE(View().CertificateSvg().find("Tom &lt;b&gt; &amp; &quot;Jo&quot;"), std::string::npos);

    // Multiplication is not all fluent: no certificate there.
    ASSERT_TRUE(driver.Click("Path/Tabs/Multiplication"));
    driver.Frames(1);
    EXPECT_FALSE(Shown("Path/Certificate"));
    EXPECT_EQ(View().CertificateSvg(), "");
}

// The stars follow the player's own settings: their fluency time, and 11 and 12 when they take them.
TEST_F(PathScreen, ThePlayersFluencyTimeAndTablesToTwelve) {
    Family(Op::multiply, FamilyId::MulTwo, {3, 2, 1}, 2.5);
    learning::ProfileSettings s = record_->Settings();
    for (auto [millis, stars] : {std::pair{3000, 3}, std::pair{2000, 1}}) {
        s.fluencyMillis = millis;
        ASSERT_TRUE(record_->SaveSettings(s));
        Open();
        ASSERT_TRUE(driver.Click("Path/Tabs/Multiplication"));
        driver.Frames(1);
        ASSERT_EQ(Text("Path/Steps/Step 2/Name"),
                  "\xC3\x97"
                  "2");
        EXPECT_EQ(StarsShown(2), stars) << millis;
    }
    const std::size_t upToTen = View().Steps(2).size();
    s.upToTwelve = true;
    ASSERT_TRUE(record_->SaveSettings(s));
    Open();
    EXPECT_EQ(View().Steps(2).size(), upToTen + 2) << "x11 and x12";
    EXPECT_EQ(View().Steps(2)[upToTen].family, FamilyId::MulEleven);
}

TEST_F(PathScreen, FromTheTitlesStarAndBack) {
    ASSERT_TRUE(driver.Engine().LoadSceneNow(scenes::kTitleScreenScene));
    driver.RunSeconds(1.0f);
    ASSERT_TRUE(driver.Click("Path"));
    ASSERT_TRUE(driver.RunUntil([&] { return Find("Path/Steps") != nullptr; }, 600));
    driver.RunSeconds(1.0f);
    EXPECT_EQ(View().ShownOperator(), 0) << "a new player starts on addition";
    EXPECT_EQ(StarsShown(1), 0);
    ASSERT_TRUE(driver.Click("Path/Back"));
    EXPECT_TRUE(driver.RunUntil([&] { return Find("Number 7") != nullptr; }, 600));
}

}  // namespace
