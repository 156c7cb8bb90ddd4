/*
 * Keeps one process-wide backend, silent until replaced, and passes speech requests to it. Say
 * logs a missing voice once per language, while a separate atomic counter tells readers when to
 * ask about voices again.
 */
#include "host/Speech.hpp"

#include <atomic>
#include <set>

#include "host/Log.hpp"
#include "host/LoopPost.hpp"

namespace host {
namespace {

struct SpeechState {
    std::unique_ptr<SpeechBackend> backend = std::make_unique<SilentSpeechBackend>();
    std::set<std::string> warned;  // languages already reported as having no voice
};
// Never destroyed, as the audio backend: nothing said during static teardown finds it gone.
SpeechState& State() {
    static auto* state = new SpeechState;
    return *state;
}

}  // namespace

namespace {
std::atomic<std::uint64_t> g_voicesGeneration{1};
}

std::uint64_t Speech::VoicesGeneration() {
    return g_voicesGeneration.load();
}

void Speech::NoteVoicesChanged() {
    // Counted before the post, so the loop pass it wakes already reads the new number.
    ++g_voicesGeneration;
    PostToLoop({});
}

void Speech::SetBackend(std::unique_ptr<SpeechBackend> backend) {
    SpeechState& s = State();
    s.backend->Stop();
    s.backend = backend ? std::move(backend) : std::make_unique<SilentSpeechBackend>();
    // Another backend may have other voices, so a language can be reported afresh.
    s.warned.clear();
    ++g_voicesGeneration;
}

SpeechBackend& Speech::Backend() {
    return *State().backend;
}

SpeechResult Speech::Say(const std::string& text, const std::string& language) {
    SpeechState& s = State();
    if (text.empty()) {
        s.backend->Stop();
        return SpeechResult::Speaking;
    }
    const SpeechResult r = s.backend->Speak(text, language);
    // insert gives true only for a new language: a second "fr" request still returns NoVoice but
    // logs nothing.
    if (r == SpeechResult::NoVoice && s.warned.insert(language).second)
        Log::Warning("No voice reads \"" + language +
                     "\" aloud on this device; the game goes on without reading aloud.");
    return r;
}

}  // namespace host
