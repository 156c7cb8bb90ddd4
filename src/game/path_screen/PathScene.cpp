// "Path": Back and the title, who is playing, the days played this week, the operation tabs, the
// steps with their stars, the certificate at the foot and the celebration over the middle.
#include "path_screen/PathScene.hpp"

#include <array>
#include <string>

#include "language/Texts.hpp"
#include "path_screen/PathBehavior.hpp"
#include "scenes/FadeLoader.hpp"
#include "scenes/SceneKit.hpp"
#include "scenes/SceneNames.hpp"

namespace scenes {

namespace {
using Edge = CanvasAnchor::Edge;

// Layout, canvas units.
constexpr host::Vec2 kBackCenter{62, 822};
constexpr host::Vec2 kBackSize{104, 46};
constexpr float kTitleY = 822;
constexpr float kProfileY = 786;
constexpr float kDaysY = 754;
constexpr float kDotsY = 724;
constexpr float kDotPitch = 34;
constexpr float kDotSize = 20;
constexpr float kTabsY = 676;
// Centres 110 apart with tabs 100 wide leave gaps of 10, and the row runs from 25 to 455. The
// index is the operator number, as in the tables of names and signs below, so the three must
// change order together.
constexpr float kTabX[4] = {75, 185, 295, 405};
constexpr host::Vec2 kTabSize{100, 44};
constexpr float kFirstStepY = 624;
// Fourteen rows have to end above the certificate. The last centre is 624 - 13 * 36 = 156 and its
// face reaches down to 140, while the certificate's top edge is at 74 + 62 = 136. A larger pitch
// or one more row would make them overlap.
constexpr float kStepPitch = 36;
constexpr float kDiscX = 32;
constexpr float kNameX = 160;
constexpr host::Vec2 kNameBox{208, 30};
constexpr float kCountX = 302;
constexpr host::Vec2 kCountBox{64, 28};
// The columns share a face that spans 14 to 466: the name ends at 264, the count takes 270 to 334
// and the stars 338 to 450. Widening one box means moving its neighbours.
constexpr float kStarX[3] = {356, 394, 432};
constexpr host::Vec2 kStarBox{36, 34};
constexpr host::Vec2 kCertificateCenter{240, 74};
constexpr host::Vec2 kCertificateSize{448, 124};
constexpr host::Vec2 kSaveSize{124, 44};
constexpr host::Vec2 kBannerCenter{240, 420};
constexpr host::Vec2 kBannerSize{420, 120};

constexpr host::Color kStepFace = palette::kWhite;
constexpr host::Color kGold = host::Color::FromRGBA8(255, 236, 179);
// Object names, looked up by path, so they do not change with the language. The tab itself shows
// the sign, and its translated name goes to accessibleName.
const char* const kTabNames[4] = {"Addition", "Subtraction", "Multiplication", "Division"};
const char* const kTabSigns[4] = {"+", "\xE2\x88\x92", "\xC3\x97", "\xC3\xB7"};
}  // namespace

// Builds the objects and hands the behaviour the ones it has to change through its Set calls.
// Labels that depend on the player or the shown operation start empty here. A new part that the
// behaviour must fill needs to be passed on in the same way, or its reference stays unset.
void BuildPath(host::Scene& scene) {
    AddFadeLoader(scene);
    AddScreenBackdrop(scene);

    host::SceneObject& root = scene.CreateObject("Path");
    auto& view = root.AddComponent<path_screen::PathBehavior>();
    // The click callbacks outlive this function, so they copy this reference and test it before
    // calling the behaviour.
    host::Ref<path_screen::PathBehavior> ref = view;

    host::Button& backButton =
        AddButton(root, "Back", kBackCenter, kBackSize, "", palette::kCalm, {24, palette::kWhite, true});
    Localized(CaptionOf(backButton), "pathscreen.back");
    backButton.onClick = [ref] {
        if (ref) ref->OnBack();
    };
    Anchor(backButton.Object(), Edge::Top);
    Anchor(Localized(AddLabel(root, "Title", {270, kTitleY}, {300, 50}, "", {34, palette::kInk, true}),
                     "pathscreen.title")
               .Object(),
           Edge::Top);
    host::Label& profile =
        AddLabel(root, "Profile Name", {240, kProfileY}, {440, 26}, "", {18, palette::kSoftInk, false});
    Anchor(profile.Object(), Edge::Top);
    view.SetProfileLabel(profile);

    // The days played this week: a dot a day, Monday first, filled for the days there was play.
    host::Label& days = AddLabel(root, "Days", {240, kDaysY}, {440, 28}, "", {20, palette::kInk, true});
    // Index 0 is Monday, and SetDays keeps that order. The places are relative to the label: x
    // runs from -102 to 102 and y is 724 - 754 = -30.
    std::array<host::Ref<host::Image>, 7> dots;
    for (int i = 0; i < 7; ++i)
        dots[static_cast<std::size_t>(i)] =
            AddImage(days.Object(), "Day " + std::to_string(i + 1), {(i - 3) * kDotPitch, kDotsY - kDaysY},
                     {kDotSize, kDotSize}, palette::kTrack, kDotSize / 2);
    Anchor(days.Object(), Edge::Top);
    view.SetDays(days, dots);

    host::SceneObject& tabs = root.CreateChild("Tabs");
    for (int op = 0; op < 4; ++op) {
        host::Toggle& tab = AddToggle(tabs, kTabNames[op], {kTabX[op], kTabsY}, kTabSize, kTabSigns[op],
                                      palette::kChosen, 30);
        tab.accessibleName = language::Text("pathscreen.operation." + std::to_string(op));
        // `op` is copied into the callback, so the tab keeps its own number after the loop has
        // moved on.
        tab.onValueChanged = [ref, op](bool) {
            if (ref) ref->ShowOperator(op);
        };
        view.SetTab(op, tab);
    }
    AnchorChildren(tabs, Edge::Top);

    host::SceneObject& steps = root.CreateChild("Steps");
    // One set of rows serves the four operations, so it is made for the longest of them. The
    // behaviour's row array has the same size, and SetRow uses at(), which throws for an index
    // past its end.
    for (int i = 0; i < path_screen::kMaxSteps; ++i) {
        const float y = kFirstStepY - static_cast<float>(i) * kStepPitch;
        host::SceneObject& row = steps.CreateChild("Step " + std::to_string(i + 1));
        AddImage(row, "Face", {240, y}, {452, kStepPitch - 4}, kStepFace, 10);
        AddImage(row, "Disc", {kDiscX, y}, {26, 26}, palette::kCalm, 13);
        AddLabel(row, "Number", {kDiscX, y}, {26, 26}, std::to_string(i + 1), {16, palette::kWhite, true});
        path_screen::PathBehavior::Row parts;
        parts.object = row;
        parts.name = AddLabel(row, "Name", {kNameX, y}, kNameBox, "",
                              {20, palette::kInk, true, host::TextAlign::Left});
        parts.count = AddLabel(row, "Count", {kCountX, y}, kCountBox, "", {16, palette::kSoftInk, false});
        for (int k = 0; k < 3; ++k)
            parts.stars[static_cast<std::size_t>(k)] =
                AddLabel(row, "Star " + std::to_string(k + 1), {kStarX[k], y}, kStarBox, "\xE2\x98\x85",
                         {28, view.starOff, false});
        // What a screen reader says of the step; its stars are what the eye reads.
        parts.says = AddLabel(row, "Says", {240, y}, {452, kStepPitch - 4}, "", {10, {0, 0, 0, 0}, false});
        view.SetRow(i, parts);
        AnchorChildren(row, Edge::Top);
    }

    // The certificate, when the whole operation is fluent: its title, who knows what, and Save where
    // the platform hands files over.
    host::Image& certificate = AddImage(root, "Certificate", kCertificateCenter, kCertificateSize, kGold, 16);
    certificate.outlineColor = view.starOn;
    certificate.outlineWidth = 3;
    host::Label& certificateTitle =
        Localized(AddLabel(certificate.Object(), "Title", {0, 30}, {260, 34}, "", {24, palette::kInk, true}),
                  "pathscreen.certificate.title");
    host::Label& certificateText =
        AddLabel(certificate.Object(), "Text", {0, -22}, {420, 52}, "", {18, palette::kInk, true});
    host::Button& save = AddButton(certificate.Object(), "Save", {150, 30}, kSaveSize, "", palette::kGo,
                                   {20, palette::kWhite, true});
    Localized(CaptionOf(save), "pathscreen.certificate.save");
    save.onClick = [ref] {
        if (ref) ref->SaveCertificate();
    };
    Anchor(certificate.Object(), Edge::Bottom);
    view.SetCertificate(certificate.Object(), certificateTitle, certificateText, save);

    // The celebration, over the steps for a moment.
    host::Image& banner = AddImage(root, "Celebration", kBannerCenter, kBannerSize, kGold, 24);
    banner.outlineColor = view.starOn;
    banner.outlineWidth = 4;
    banner.sortOrder = 20;
    host::Label& bannerText = AddLabel(banner.Object(), "Text", {0, 0}, kBannerSize - host::Vec2{40, 20}, "",
                                       {24, palette::kInk, true});
    // One above the banner's 20, so the words are drawn over its face and not behind it.
    bannerText.sortOrder = 21;
    Anchor(banner.Object(), Edge::Middle);
    view.SetCelebration(banner.Object(), bannerText);
}

}  // namespace scenes
