// Joining a class from the players' panel, and the title screen's line about the sync, with a
// scripted transport standing in for the network (the real server is met in tests/e2e).
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "host/LoopPost.hpp"
#include "host/TextInput.hpp"
#include "host/Widgets.hpp"
#include "learning/LearningRecord.hpp"
#include "learning/stores/memory/MemoryStore.hpp"
#include "menus/PlayerPanelBehavior.hpp"
#include "platform/headless/HeadlessDriver.hpp"
#include "screens/SceneTestKit.hpp"
#include "sync/SyncService.hpp"

namespace {

using Mode = PlayerPanelBehavior::Mode;

// Answers each request with the next scripted reply (none left: no network), at the next Deliver.
class ScriptedTransport : public classsync::Transport {
  public:
    void Post(classsync::Request request, std::function<void(classsync::Reply)> done) override {
        requests->push_back(request.url + " " + request.body);
        classsync::Reply reply;
        if (!replies->empty()) {
            reply = replies->front();
            replies->pop_front();
        }
        (hold ? held_ : ready_).emplace_back(std::move(done), std::move(reply));
    }
    /// The answers held back come in, waking the loop as a real answer does.
    void Release() {
        for (auto& r : held_) ready_.push_back(std::move(r));
        held_.clear();
        host::PostToLoop({});
    }
    void Deliver() override {
        auto ready = std::move(ready_);
        ready_.clear();
        for (auto& [done, reply] : ready) done(reply);
    }
    bool WaitForReply(std::chrono::milliseconds) override { return !ready_.empty(); }
    bool KeepsCertificates() const override { return keepsCertificates; }

    bool keepsCertificates = true;
    /// Answers wait for Release, as on a slow network.
    bool hold = false;
    std::shared_ptr<std::vector<std::string>> requests = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::deque<classsync::Reply>> replies = std::make_shared<std::deque<classsync::Reply>>();

  private:
    std::vector<std::pair<std::function<void(classsync::Reply)>, classsync::Reply>> ready_, held_;
};

class TitleJoinClass : public scene_test::GameScenesTest {
  protected:
    void SetUp() override { Start(true); }
    /// The title screen with a sync service whose transport keeps certificates (the desktop) or not
    /// (the browser). `before` runs on the service before the first frame.
    void Start(bool keepsCertificates, const std::function<void(classsync::SyncService&)>& before = {}) {
        GameScenesTest::SetUp();
        record =
            &learning::LearningRecord::Install(driver.Engine(), std::make_unique<learning::MemoryStore>());
        auto transport = std::make_unique<ScriptedTransport>();
        transport->keepsCertificates = keepsCertificates;
        scripted = transport.get();
        requests = transport->requests;
        replies = transport->replies;
        service = &classsync::SyncService::Install(driver.Engine(), std::move(transport));
        if (before) before(*service);
        ASSERT_TRUE(driver.Engine().LoadSceneNow("Title Screen"));
        driver.RunSeconds(1.0f);
    }
    void Press(const std::string& name) {
        Click(name);
        driver.Frames(1);
    }
    void Enter(const std::string& text) {
        for (std::size_t i = host::TextInput::Text().size(); i > 0; --i)
            driver.PressKey(host::Key::Backspace);
        driver.Queue(host::InputEvent::Typed(text));
        driver.Frame();
        driver.PressKey(host::Key::Return);
        driver.Frames(2);
    }
    /// The label's text, its lines joined by spaces.
    std::string Text(const std::string& path) {
        host::SceneObject* o = driver.Engine().Find(path);
        host::Label* l = o ? o->GetComponent<host::Label>() : nullptr;
        std::string text = l ? l->text : "<none>";
        for (char& c : text)
            if (c == '\n') c = ' ';
        return text;
    }
    PlayerPanelBehavior& Panel() {
        return *driver.Engine().Find("Title Screen")->GetComponent<PlayerPanelBehavior>();
    }
    std::optional<learning::Enrolment> Enrolment() {
        return record->Store().EnrolmentOf(record->Current().id).value();
    }

    classsync::Reply Joined() {
        return {
            201,
            R"({"child_id":"c0ffee00c0ffee00c0ffee00c0ffee00","device_id":"d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1","device_token":")" +
                std::string(64, 'a') + R"("})",
            "", ""};
    }

    learning::LearningRecord* record = nullptr;
    classsync::SyncService* service = nullptr;
    ScriptedTransport* scripted = nullptr;
    std::shared_ptr<std::vector<std::string>> requests;
    std::shared_ptr<std::deque<classsync::Reply>> replies;
};

TEST_F(TitleJoinClass, TheAddressThenTheCodeJoinAndTheTitleSaysWhereTheAnswersStand) {
    EXPECT_EQ(Text("Sync Status"), "") << "a player in no class";
    Press("Player Chip");
    driver.RunSeconds(0.4f);
    Press("Join Class");
    EXPECT_EQ(Panel().CurrentMode(), Mode::Naming);
    EXPECT_EQ(Text("Name Title"), "Server address");

    // Plain http off this computer is refused before anything is sent.
    Enter("http://192.168.1.20:8080");
    EXPECT_EQ(Text("Name Problem"), "A server on another computer needs https.");
    EXPECT_EQ(Text("Name Title"), "Server address");
    Enter("127.0.0.1:8080");
    EXPECT_EQ(Text("Name Title"), "Class code");
    EXPECT_TRUE(requests->empty());

    // Not a class code: tried as a link code, which the server takes.
    replies->push_back({404, R"({"error":"no such code"})", "", ""});
    replies->push_back(
        {201,
         R"({"child_id":"c0ffee00c0ffee00c0ffee00c0ffee00","device_id":"d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1","device_token":")" +
             std::string(64, 'a') + R"("})",
         "", ""});
    Enter("K7QM2XWP");
    ASSERT_GE(requests->size(), 2u);
    EXPECT_EQ((*requests)[0], R"(http://127.0.0.1:8080/api/v1/join {"code":"K7QM2XWP"})");
    EXPECT_EQ((*requests)[1], R"(http://127.0.0.1:8080/api/v1/link {"code":"K7QM2XWP"})");
    EXPECT_EQ(Panel().CurrentMode(), Mode::List);
    const std::optional<learning::Enrolment> e = Enrolment();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->server, "http://127.0.0.1:8080");
    EXPECT_EQ(e->deviceId, "d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1");

    // The first pass, with no card yet, sends the player's fluency time alone and finds no server:
    // the title says so, and the record keeps everything.
    driver.RunSeconds(1.5f);
    ASSERT_GE(requests->size(), 3u);
    EXPECT_EQ((*requests)[2],
              R"(http://127.0.0.1:8080/api/v1/sync/upload {"cards":[],"settings":{"fluency_ms":3000}})");
    EXPECT_EQ(Text("Sync Status"), "Class: offline, trying again");
}

TEST_F(TitleJoinClass, ACodeTheServerDoesNotKnowIsSaidAndTheFieldAsksAgain) {
    Press("Player Chip");
    driver.RunSeconds(0.4f);
    Press("Join Class");
    Enter("127.0.0.1:8080");
    replies->push_back({404, R"({"error":"no such code"})", "", ""});
    replies->push_back({404, R"({"error":"no such code"})", "", ""});
    Enter("ABCDEFGH");
    EXPECT_EQ(Panel().CurrentMode(), Mode::Naming);
    EXPECT_EQ(Text("Name Title"), "Class code");
    EXPECT_EQ(Text("Name Problem"), "No such code, or it has expired.");
    EXPECT_FALSE(Enrolment());
    Press("Name Cancel");
    EXPECT_EQ(Panel().CurrentMode(), Mode::List);
    EXPECT_EQ(Text("Sync Status"), "");
}

TEST_F(TitleJoinClass, AnEnrolledPlayersTitleRestsWhileAPassWaitsAndUntilTheNextOne) {
    ASSERT_TRUE(record->Store().Enrol(
        record->Current().id, {"http://127.0.0.1:8080", "c0ffee00c0ffee00c0ffee00c0ffee00",
                               "d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1", std::string(64, 'a'), "", 0, false}));
    scripted->hold = true;
    replies->push_back({200, R"({"held":0,"stored":0})", "", ""});
    replies->push_back({200, R"({"cards":[],"more":false})", "", ""});
    service->Wake();
    auto settle = [&] { return driver.RunUntil([&] { return driver.Engine().AtRest(); }, 120); };

    // The pass's first request is out: nothing is due until its answer comes.
    driver.Frame();
    ASSERT_TRUE(settle());
    ASSERT_EQ(requests->size(), 1u);
    EXPECT_EQ(Text("Sync Status"), "Class: sending…");
    EXPECT_EQ(driver.Engine().NextDeadline(), host::Component::kOnChange);
    EXPECT_NEAR(driver.SleepAtRest(50.0f), 50.0f, 1e-3) << "it sleeps the whole time";

    // The answers wake the loop; the line follows them, and the title sleeps until the next pass.
    scripted->hold = false;
    scripted->Release();
    EXPECT_FALSE(driver.Engine().AtRest());
    ASSERT_TRUE(settle());
    EXPECT_EQ(requests->size(), 2u);
    EXPECT_EQ(Text("Sync Status"), "Class: up to date");
    const double next = driver.Engine().NextDeadline() - driver.Engine().Time();
    EXPECT_GT(next, 0.9 * static_cast<double>(service->refreshAfter.count())) << "the service's next pass";
    EXPECT_LE(next, static_cast<double>(service->refreshAfter.count()));
}

// The browser: it trusts the certificates the device trusts, so no fingerprint is asked for, and
// the game served by the class server offers that server's address.
class BrowserJoinClass : public TitleJoinClass {
  protected:
    void SetUp() override {}
};

TEST_F(BrowserJoinClass, OverHttpsTheCodeJoinsWithNoFingerprintAndTheOwnServerIsOffered) {
    Start(false, [](classsync::SyncService& s) { s.suggestedServer = "https://school.example:8443"; });
    Press("Player Chip");
    driver.RunSeconds(0.4f);
    Press("Join Class");
    EXPECT_EQ(host::TextInput::Text(), "https://school.example:8443");
    driver.PressKey(host::Key::Return);
    driver.Frames(2);
    EXPECT_EQ(Text("Name Title"), "Class code");
    replies->push_back(Joined());
    Enter("K7QM2XWP");
    ASSERT_GE(requests->size(), 1u) << "joined with the code alone";
    EXPECT_EQ((*requests)[0], R"(https://school.example:8443/api/v1/join {"code":"K7QM2XWP"})");
    EXPECT_EQ(Panel().CurrentMode(), Mode::List);
    ASSERT_TRUE(Enrolment());
    EXPECT_EQ(Enrolment()->certificate, "") << "the browser keeps no certificate";
}

TEST_F(BrowserJoinClass, OfflineNoPassStartsAndTheNetworkComingBackStartsOneAtOnce) {
    auto online = std::make_shared<bool>(true);
    Start(false, [online](classsync::SyncService& s) {
        s.online = [online] { return *online; };
        s.retryAfter = std::chrono::seconds(3600);
    });
    Press("Player Chip");
    driver.RunSeconds(0.4f);
    Press("Join Class");
    Enter("127.0.0.1:8080");
    *online = false;
    replies->push_back(Joined());
    Enter("K7QM2XWP");
    ASSERT_TRUE(Enrolment());
    driver.RunSeconds(1.0f);
    EXPECT_EQ(requests->size(), 1u) << "only the join: offline, no pass starts";

    // A pass that finds no server waits out the retry delay, however often the network comes back,
    // unless the page says it has.
    *online = true;
    driver.RunSeconds(0.2f);
    ASSERT_EQ(requests->size(), 2u);
    driver.RunSeconds(1.0f);
    EXPECT_EQ(requests->size(), 2u) << "the retry delay holds";
    EXPECT_EQ(Text("Sync Status"), "Class: offline, trying again");
    service->Wake();
    driver.Frames(2);
    EXPECT_EQ(requests->size(), 3u) << "woken: the next frame syncs";
}

}  // namespace
