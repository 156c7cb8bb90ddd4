/*
 * Turns text into 16-bit samples with eSpeak NG and plays them as a clip. All backend objects
 * share one process-wide Engine, which Start fills on first use; an object keeps only its data
 * path and the voice it is playing. Speak silences the old voice, checks engine and language,
 * synthesises, then plays. The voice id is used only while the audio backend generation it was
 * noted with is still current.
 */
#include "platform/espeak/EspeakSpeechBackend.hpp"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <vector>

#include "host/Log.hpp"

namespace platform {
namespace {

/// eSpeak NG is one engine per process, and starting it again after stopping it hangs: it is started
/// once, on first use, and left running until the process ends.
struct Engine {
    // Tells "not started yet" from "failed": running is false in both cases, but only the first
    // may lead to a start.
    bool tried = false;
    bool running = false;
    int rate = 0;
    std::set<std::string> languages;  // primary subtags of every voice, read once (it reads files)
};
Engine& TheEngine() {
    static Engine engine;
    return engine;
}

std::string Message(espeak_ng_STATUS status) {
    char text[256] = {};
    // The buffer begins as all zeros, so it reads as an empty string if no message is written.
    espeak_ng_GetStatusCodeMessage(status, text, sizeof text);
    return text;
}

/// Synthesised samples arrive here in pieces; the caller's buffer rides in the event's user data.
int Collect(short* samples, int count, espeak_EVENT* events) {
    // eSpeak NG also calls back without samples to mark the end of a text. Returning 0 lets the
    // synthesis go on.
    if (!samples || count <= 0 || !events) return 0;
    auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
    if (out) out->insert(out->end(), samples, samples + count);
    return 0;
}

std::string Lower(std::string s) {
    // tolower needs a value in the unsigned char range, and bytes above 0x7F could be negative as
    // plain char.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Primary(const std::string& tag) {
    // "fr-CA" and "fr_CA" both give "fr". A tag with no separator is taken whole.
    return Lower(tag.substr(0, tag.find_first_of("-_")));
}

bool Start(const std::string& dataPath) {
    Engine& e = TheEngine();
    if (e.tried) return e.running;
    // Set before the attempt, so a failure is remembered, the warning comes once and no later call
    // tries again. Only the first caller's dataPath has an effect.
    e.tried = true;
    espeak_ng_InitializePath(dataPath.empty() ? nullptr : dataPath.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    espeak_ng_ClearErrorContext(&context);
    // In synchronous mode the synthesis call returns after Collect has received everything, which
    // lets Synthesize read its local buffer straight away.
    if (status == ENS_OK) status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status != ENS_OK || espeak_ng_GetSampleRate() <= 0) {
        host::Log::Warning("Reading aloud is not available: eSpeak NG did not start (" + Message(status) +
                           "). The game goes on without reading aloud.");
        return false;
    }
    espeak_SetSynthCallback(&Collect);
    espeak_ng_SetParameter(espeakRATE, EspeakSpeechBackend::kWordsPerMinute, 0);
    e.rate = espeak_ng_GetSampleRate();
    const espeak_VOICE** voices = espeak_ListVoices(nullptr);
    // Each step skips the priority byte, the name and its NUL: for "en" that is strlen 2 plus 2,
    // so 4 bytes. The set folds "en-gb" and "en-us" into one "en".
    for (std::size_t i = 0; voices && voices[i]; ++i) {
        // A list of (priority byte, name, NUL), ended by an empty name.
        for (const char* p = voices[i]->languages; p && p[0] && p[1]; p += std::strlen(p + 1) + 2)
            e.languages.insert(Primary(p + 1));
    }
    e.running = true;
    return true;
}

}  // namespace

EspeakSpeechBackend::EspeakSpeechBackend(std::string dataPath) : dataPath_(std::move(dataPath)) {}

EspeakSpeechBackend::~EspeakSpeechBackend() {
    Stop();
}

bool EspeakSpeechBackend::Available() {
    return Start(dataPath_);
}

bool EspeakSpeechBackend::HasVoice(const std::string& language) {
    const std::string wanted = Primary(language);
    // The order matters: an empty tag is refused without starting the engine, and the language set
    // is read only after Available has filled it.
    return !wanted.empty() && Available() && TheEngine().languages.count(wanted) > 0;
}

std::shared_ptr<host::AudioClip> EspeakSpeechBackend::Synthesize(const std::string& text,
                                                                 const std::string& language) {
    if (!HasVoice(language)) return nullptr;
    std::string wanted = Lower(language);
    std::replace(wanted.begin(), wanted.end(), '_', '-');
    espeak_VOICE wantedVoice{};
    wantedVoice.languages = wanted.c_str();
    // The full tag is tried first, so a regional voice can be chosen, then the primary subtag
    // alone. wantedVoice holds bare pointers, so both strings must live until the calls return.
    if (espeak_ng_SetVoiceByProperties(&wantedVoice) != ENS_OK) {
        const std::string primary = Primary(language);
        wantedVoice.languages = primary.c_str();
        if (espeak_ng_SetVoiceByProperties(&wantedVoice) != ENS_OK) return nullptr;
    }
    std::vector<int16_t> samples;
    // The size includes the closing NUL. The address of samples is the user data that Collect
    // appends to.
    const espeak_ng_STATUS status = espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                                         espeakCHARS_UTF8, nullptr, &samples);
    if (status != ENS_OK) {
        host::Log::Warning("eSpeak NG could not read \"" + text + "\" aloud: " + Message(status) + ".");
        return nullptr;
    }
    return host::AudioClip::FromSamples("speech", std::move(samples), 1, TheEngine().rate);
}

host::SpeechResult EspeakSpeechBackend::Speak(const std::string& text, const std::string& language) {
    // Comes before the checks, so a request that fails still silences the previous text.
    Stop();
    if (!Available()) return host::SpeechResult::Unavailable;
    if (!HasVoice(language)) return host::SpeechResult::NoVoice;
    const std::shared_ptr<host::AudioClip> clip = Synthesize(text, language);
    if (!clip || clip->FrameCount() == 0) return host::SpeechResult::Unavailable;
    voice_ = host::Audio::Backend().Play(clip, 1.0f, false);
    // Noted together with the voice, because the id has meaning only for the backend that gave it.
    generation_ = host::Audio::BackendGeneration();
    return voice_ == host::kNoVoice ? host::SpeechResult::Unavailable : host::SpeechResult::Speaking;
}

void EspeakSpeechBackend::Stop() {
    // After a change of backend the same id could belong to another sound, so it is then just
    // forgotten.
    if (voice_ != host::kNoVoice && generation_ == host::Audio::BackendGeneration())
        host::Audio::Backend().Stop(voice_);
    voice_ = host::kNoVoice;
}

bool EspeakSpeechBackend::IsSpeaking() {
    return voice_ != host::kNoVoice && generation_ == host::Audio::BackendGeneration() &&
           host::Audio::Backend().IsPlaying(voice_);
}

}  // namespace platform
