// Lobber: a launcher lobs a shot at a target placed at random, round after round. The kit's random
// numbers place the target, its projectile maths aims the shot, the host's 2D physics flies it, and
// the event bus tells the scoreboard how each round ended. Every line a round prints goes to stdout,
// so a headless run can be compared with another.
//
//   lobber                 in a window (Escape quits); headless when there is no display
//   lobber --headless      no window: plays --rounds rounds (5 by default) and prints the score
//   --seed N               where the targets fall (the default seed is 1)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <zintra/Zintra.hpp>

namespace {

using host::Vec2;
using host::Vec3;

// Bus events: the round's number and where the shot was when the round ended.
const std::string kShotHit = "LobberShotHit";
const std::string kShotMissed = "LobberShotMissed";
using RoundEnded = Messenger<int, Vec3>;

constexpr Vec3 kLauncherPosition{-4, -5, 0};
constexpr float kMuzzleSpeed = 14.0f;
constexpr float kHitRadius = 0.5f;
constexpr float kFloor = -9.0f;       // below the camera's view: the shot is lost
constexpr float kFlightLimit = 5.0f;  // seconds
constexpr float kPause = 0.5f;        // between rounds

host::Image& Box(host::SceneObject& o, Vec2 size, host::Color color) {
    auto& image = o.AddComponent<host::Image>();
    image.worldSpace = true;
    image.size = size;
    image.color = color;
    return image;
}

host::SceneObject& BuildShot(host::Scene& scene) {
    host::SceneObject& shot = scene.CreateObject("Shot");
    auto& body = shot.AddComponent<host::Rigidbody2D>();
    body.mass = 1.0f;
    body.linearDamping = 0.0f;
    body.angularDamping = 0.0f;
    shot.AddComponent<host::CircleCollider2D>();
    Box(shot, {0.3f, 0.3f}, {0.85f, 0.35f, 0.1f, 1});
    return shot;
}

// Places the target, aims, fires, and watches the shot until it reaches the target or is lost.
class Launcher : public host::Component {
  public:
    host::Ref<host::SceneObject> target;
    int rounds = 0;  // 0: no end

    void Update() override {
        const float now = host::Clock::Time();
        if (!inFlight_) {
            if (now >= nextRound_ && (rounds == 0 || round_ < rounds)) StartRound(now);
            return;
        }
        host::SceneObject* shot = shot_.Get();
        const Vec3 at = shot ? shot->Position() : Vec3{};
        const Vec3 gap = at - target->Position();
        if (shot && gap.x * gap.x + gap.y * gap.y <= kHitRadius * kHitRadius) {
            EndRound(now, kShotHit, at);
        } else if (!shot || at.y < kFloor || now - firedAt_ > kFlightLimit) {
            EndRound(now, kShotMissed, at);
        }
    }

  private:
    void StartRound(float now) {
        ++round_;
        const Vec3 aim{Zintra::Utils::Random(0.0f, 4.0f), Zintra::Utils::Random(-5.0f, 1.0f), 0};
        const bool lobbed = Zintra::Utils::Random(0, 2) == 1;
        target->SetPosition(aim);
        float angle = 0;
        if (!Zintra::ProjectileUtils2D::CalculateProjectileFiringSolution(angle, Object().Position(), aim,
                                                                          kMuzzleSpeed, lobbed)) {
            std::printf("round %d: target (%.2f, %.2f) out of reach\n", round_, aim.x, aim.y);
            RoundEnded::Broadcast(kShotMissed, round_, Object().Position());
            nextRound_ = now + kPause;
            return;
        }
        Object().SetRotation(angle);
        std::printf("round %d: target (%.2f, %.2f), %s at %.1f degrees\n", round_, aim.x, aim.y,
                    lobbed ? "lobbed" : "direct", angle);
        host::SceneObject& shot = host::Instantiate(BuildShot);
        shot.SetPosition(Object().Position());
        const Vec3 right = Object().Right();
        shot.GetComponent<host::Rigidbody2D>()->AddForce(Vec2(right.x, right.y) * kMuzzleSpeed,
                                                         host::ForceMode2D::Impulse);
        shot_ = shot;
        inFlight_ = true;
        firedAt_ = now;
    }

    void EndRound(float now, const std::string& event, Vec3 at) {
        if (host::SceneObject* shot = shot_.Get()) host::Destroy(*shot);
        shot_ = nullptr;
        inFlight_ = false;
        nextRound_ = now + kPause;
        RoundEnded::Broadcast(event, round_, at);
    }

    host::Ref<host::SceneObject> shot_;
    bool inFlight_ = false;
    int round_ = 0;
    float firedAt_ = 0;
    float nextRound_ = 0;
};

// Hears how the rounds end; it knows nothing of the launcher.
class Scoreboard : public host::Component {
  public:
    host::Ref<host::Label> label;

    int Rounds() const { return rounds_; }
    int Hits() const { return hits_; }

    void OnEnable() override {
        RoundEnded::AddListener(kShotHit, RoundEnded::Handler(this, &Scoreboard::OnHit));
        RoundEnded::AddListener(kShotMissed, RoundEnded::Handler(this, &Scoreboard::OnMiss));
    }
    void OnDisable() override {
        RoundEnded::RemoveListener(kShotHit, RoundEnded::Handler(this, &Scoreboard::OnHit));
        RoundEnded::RemoveListener(kShotMissed, RoundEnded::Handler(this, &Scoreboard::OnMiss));
    }
    void Update() override {
        if (host::Input::GetKeyDown(host::Key::Escape)) host::Application::Quit();
    }

  private:
    void OnHit(int round, Vec3 at) { Count(round, at, true); }
    void OnMiss(int round, Vec3 at) { Count(round, at, false); }
    void Count(int round, Vec3 at, bool hit) {
        ++rounds_;
        if (hit) ++hits_;
        std::printf("round %d: %s at (%.2f, %.2f)\n", round, hit ? "hit" : "missed", at.x, at.y);
        host::Log::Info(ExtensionMethods::DebugClassName(*this) + std::to_string(hits_) + " of " +
                        std::to_string(rounds_));
        if (host::Label* text = label.Get())
            text->text = "Hits: " + std::to_string(hits_) + " of " + std::to_string(rounds_);
    }

    int rounds_ = 0;
    int hits_ = 0;
};

struct Options {
    bool headless = false;
    int rounds = 5;
    int seed = 1;
};

void BuildLobber(host::Scene& scene, int rounds) {
    host::Engine& engine = host::Engine::Current();
    engine.cameraCenter = {0, 0};
    engine.unitsPerMetre = 48.0f;

    host::SceneObject& target = scene.CreateObject("Target");
    Box(target, {2 * kHitRadius, 2 * kHitRadius}, {0.9f, 0.75f, 0.1f, 1});

    host::SceneObject& launcher = scene.CreateObject("Launcher");
    launcher.SetPosition(kLauncherPosition);
    Box(launcher, {0.6f, 0.6f}, {0.2f, 0.4f, 0.85f, 1});
    host::SceneObject& barrel = launcher.CreateChild("Barrel");  // along the launcher's right axis
    barrel.SetLocalPosition({0.4f, 0, 0});
    Box(barrel, {0.8f, 0.2f}, {0.2f, 0.4f, 0.85f, 1});
    auto& launch = launcher.AddComponent<Launcher>();
    launch.target = target;
    launch.rounds = rounds;

    host::SceneObject& score = scene.CreateObject("Scoreboard");
    score.SetPosition({host::kCanvasWidth / 2, 800, 0});
    auto& label = score.AddComponent<host::Label>();
    label.size = {400, 40};
    label.fontSize = 24;
    label.color = {0.15f, 0.15f, 0.2f, 1};
    label.text = "Hits: 0 of 0";
    score.AddComponent<Scoreboard>().label = label;
}

int RunHeadless(const Options& options) {
    platform::HeadlessDriver driver;
    host::Engine::RegisterScene("Lobber", [&](host::Scene& scene) { BuildLobber(scene, options.rounds); });
    if (!driver.Engine().LoadSceneNow("Lobber")) return 1;
    auto* board = host::Find("Scoreboard")->GetComponent<Scoreboard>();
    const int frames = static_cast<int>((kFlightLimit + 2 * kPause) * 60) * options.rounds + 60;
    driver.RunUntil([&] { return board->Rounds() >= options.rounds; }, frames);
    std::printf("hits %d of %d\n", board->Hits(), board->Rounds());
    return board->Rounds() == options.rounds ? 0 : 1;
}

int RunWindow() {
    platform::SdlAppConfig config;
    config.title = "Lobber";
    config.growCanvas = false;
    config.audio = false;
    config.launchCommand = "lobber";
    return platform::RunSdlApp(config, [](host::Engine& engine) {
        host::Engine::RegisterScene("Lobber", [](host::Scene& scene) { BuildLobber(scene, 0); });
        engine.LoadSceneNow("Lobber");
    });
}

bool ReadInt(std::string_view text, int& out) {
    char* end = nullptr;
    const std::string s(text);
    const long value = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || value < 0 || value > 1000000) return false;
    out = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each round's line as it happens, even into a pipe
    Options options;
    options.headless = !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--headless") {
            options.headless = true;
        } else if ((arg == "--rounds" || arg == "--seed") && i + 1 < argc) {
            if (!ReadInt(argv[++i], arg == "--rounds" ? options.rounds : options.seed)) {
                std::fprintf(stderr, "lobber: %s wants a whole number from 0 to 1000000, not \"%s\"\n",
                             argv[i - 1], argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "usage: lobber [--headless] [--rounds N] [--seed N]\n");
            return 2;
        }
    }
    Zintra::Utils::RandomSeed(options.seed);
    return options.headless ? RunHeadless(options) : RunWindow();
}
