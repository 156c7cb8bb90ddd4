#pragma once
// The title screen's options for the player now playing: as the screen opens it applies the current
// profile's settings (sound, language, reading aloud; see PlayerSettings), and every frame it shows
// who is playing on the player chip, the language on the language button, the read-aloud switch
// with a note beside it when this device has no voice for the language (or is still finding out
// which voices it has), and offers "Same as last time" only when the player has a last game to bring
// back.
#include <cstdint>
#include <string>

#include "host/Ref.hpp"
#include "host/Scene.hpp"
#include "host/Widgets.hpp"

class TitleOptionsBehavior : public host::Component {
  public:
    /// The next language on the language button's list, kept for the player.
    void NextLanguage();
    /// The read-aloud switch's new state, kept for the player.
    void ReadAloudChanged(bool on);

    // Texts the scene gives, by key (data/lang): the player chip's and the language button's names
    // for a screen reader ("{name}", "{language}"), the switch's caption, its no-voice caption and
    // its caption while the voices are still being looked for.
    std::string playerButtonKey;
    std::string languageButtonKey;
    std::string readAloudKey;
    std::string noVoiceKey;
    std::string checkingVoicesKey;
    /// Room for the player's name on the chip, in canvas units, and what follows it (a "▾").
    float chipNameWidth = 160.0f;
    std::string chipSuffix;
    /// How often the device is asked again whether it has a voice (a browser lists its voices late).
    float voiceCheckSeconds = 1.0f;

    // Scene wiring.
    /// The chip, its caption (the name) and the label of its badge (the name's first letter).
    void SetPlayerChip(host::Ref<host::Button> chip, host::Ref<host::Label> caption,
                       host::Ref<host::Label> initial) {
        chip_ = chip;
        chipCaption_ = caption;
        chipInitial_ = initial;
    }
    void SetLanguageButton(host::Ref<host::Button> button, host::Ref<host::Label> caption) {
        language_ = button;
        languageCaption_ = caption;
    }
    void SetReadAloudToggle(host::Ref<host::Toggle> toggle, host::Ref<host::Label> caption) {
        readAloud_ = toggle;
        readAloudCaption_ = caption;
    }
    void SetSameAsLastTime(host::Ref<host::Button> button) { sameAsLastTime_ = button; }
    /// Says checkingVoicesKey while the device is finding out which voices it has, then noVoiceKey
    /// while it has none for the language, else nothing.
    void SetVoiceNote(host::Ref<host::Label> note) { voiceNote_ = note; }

    void Awake() override;
    void Update() override;
    /// It follows the player, the language and the device's voices, each of which says when it
    /// changes (speech through host::Speech::VoicesGeneration).
    double UpdateDue() const override { return kOnChange; }

  private:
    void Show();

    host::Ref<host::Button> chip_;
    host::Ref<host::Label> chipCaption_;
    host::Ref<host::Label> chipInitial_;
    host::Ref<host::Button> language_;
    host::Ref<host::Label> languageCaption_;
    host::Ref<host::Toggle> readAloud_;
    host::Ref<host::Label> readAloudCaption_;
    host::Ref<host::Button> sameAsLastTime_;
    host::Ref<host::Label> voiceNote_;
    // What is shown, so texts are made again only when something changed.
    std::string shownName_;
    std::uint64_t shownLanguage_ = 0;
    bool shownVoice_ = true;
    bool shownChecking_ = false;
    bool checking_ = false;
    bool shown_ = false;
    bool hasVoice_ = true;
    double nextVoiceCheck_ = 0;
    std::uint64_t voices_ = 0;  // host::Speech::VoicesGeneration() at the last voice check
};
