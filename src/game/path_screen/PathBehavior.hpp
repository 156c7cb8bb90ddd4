#pragma once
// "Path": the child's way forward. For the player now playing, the families of the chosen operation
// as steps with their stars, the days played this week (a count of the days that were, never of the
// days left or missed), a short celebration with a sound for each family that became all fluent
// today, and, once a whole operation is fluent, a certificate that a parent can save where the
// platform hands files over. It reads the record once, when the screen is made. Back (or Escape)
// returns to the title screen through the fade.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"
#include "path_screen/PathSteps.hpp"
#include "scenes/SceneNames.hpp"

namespace path_screen {

/// The most steps an operation has (× and ÷ with 11 and 12).
inline constexpr int kMaxSteps = 14;

class PathBehavior : public host::Component {
  public:
    std::string backScene = scenes::kTitleScreenScene;
    /// The stars' colours: earned, still to earn.
    host::Color starOn = host::Color::FromRGBA8(176, 128, 0);
    host::Color starOff = host::Color::FromRGBA8(190, 198, 212);
    /// How long the celebration stays, seconds.
    float celebrationSeconds = 3.0f;

    struct Row {
        host::Ref<host::SceneObject> object;
        host::Ref<host::Label> name;
        host::Ref<host::Label> count;
        std::array<host::Ref<host::Label>, 3> stars;
        /// What a screen reader says of the step.
        host::Ref<host::Label> says;
    };
    // Scene wiring.
    void SetRow(int i, Row row) { rows_.at(static_cast<std::size_t>(i)) = row; }
    void SetTab(std::int32_t op, host::Ref<host::Toggle> tab) {
        tabs_.at(static_cast<std::size_t>(op)) = tab;
    }
    void SetDays(host::Ref<host::Label> label, std::array<host::Ref<host::Image>, 7> dots) {
        days_ = label;
        dayDots_ = dots;
    }
    void SetProfileLabel(host::Ref<host::Label> label) { profile_ = label; }
    void SetCelebration(host::Ref<host::SceneObject> banner, host::Ref<host::Label> text) {
        banner_ = banner;
        bannerText_ = text;
    }
    void SetCertificate(host::Ref<host::SceneObject> panel, host::Ref<host::Label> title,
                        host::Ref<host::Label> text, host::Ref<host::Button> save) {
        certificate_ = panel;
        certificateTitle_ = title;
        certificateText_ = text;
        save_ = save;
    }

    /// Shows the steps of `op` (0 +, 1 -, 2 x, 3 ÷).
    void ShowOperator(std::int32_t op);
    /// Offers the shown operation's certificate as a picture file (where the platform can).
    bool SaveCertificate();
    void OnBack();

    // What the screen shows, for tests and tools.
    std::int32_t ShownOperator() const { return shown_; }
    const std::vector<Step>& Steps(std::int32_t op) const { return steps_.at(static_cast<std::size_t>(op)); }
    int DaysThisWeek() const { return daysThisWeek_; }
    /// The families celebrated when the screen was made.
    const std::vector<rules::FamilyId>& Celebrated() const { return celebrated_; }
    bool Unreadable() const { return unreadable_; }
    /// The certificate of the shown operation as an SVG picture ("" while it is not all fluent).
    std::string CertificateSvg() const;

    void Awake() override;
    void Update() override;
    /// Every frame while the celebration pulses; otherwise it follows input (Escape) alone.
    double UpdateDue() const override { return celebrationEnds_ >= 0 ? kEveryFrame : kOnChange; }

  private:
    void Read();

    std::array<Row, kMaxSteps> rows_;
    std::array<host::Ref<host::Toggle>, 4> tabs_;
    host::Ref<host::Label> days_;
    std::array<host::Ref<host::Image>, 7> dayDots_;
    host::Ref<host::Label> profile_;
    host::Ref<host::SceneObject> banner_;
    host::Ref<host::Label> bannerText_;
    host::Ref<host::SceneObject> certificate_;
    host::Ref<host::Label> certificateTitle_;
    host::Ref<host::Label> certificateText_;
    host::Ref<host::Button> save_;

    std::array<std::vector<Step>, 4> steps_;
    std::int32_t shown_ = 0;
    int daysThisWeek_ = 0;
    std::int64_t weekStart_ = 0;
    std::vector<std::int64_t> daysPlayed_;
    std::vector<rules::FamilyId> celebrated_;
    std::string playerName_;
    bool unreadable_ = false;
    bool read_ = false;
    double celebrationEnds_ = -1;
};

/// The caption of a family's step ("Doubles", "×9"), in the current language.
std::string FamilyName(rules::FamilyId id);

}  // namespace path_screen
