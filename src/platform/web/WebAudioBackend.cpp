/*
 * Plays clips by passing them to JavaScript functions, under buffer ids and voice numbers handed
 * out here. Play gets a buffer from BufferFor, which uploads a clip once and reuses it while the
 * clip lives, then returns a voice that the other calls pass back to the page. No state of a voice
 * is kept on this side. An instance exists only after Open has opened the page's audio, and its
 * destructor closes it.
 */
#include "platform/web/WebAudioBackend.hpp"

#include <algorithm>
#include <cmath>

extern "C" {
int fc_js_audio_open();
int fc_js_audio_buffer(int id, const std::int16_t* samples, int frames, int channels, int rate);
void fc_js_audio_free(int id);
int fc_js_audio_play(double voice, int buffer, float volume, int loop);
void fc_js_audio_stop(double voice);
void fc_js_audio_pause(double voice);
void fc_js_audio_resume(double voice);
void fc_js_audio_volume(double voice, float volume);
void fc_js_audio_loop(double voice, int loop);
int fc_js_audio_playing(double voice);
void fc_js_audio_close();
}

namespace platform::web {
namespace {
float ClampVolume(float v) {
    // NaN fails the comparison too; 1.5 becomes 1 and -0.2 becomes 0.
    return v > 0 ? std::min(v, 1.0f) : 0.0f;
}  // NaN is 0
// Voice ids travel to JavaScript as doubles, exact up to 2^53.
double Id(host::AudioVoice v) {
    return static_cast<double>(v);
}
}  // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::Open() {
    if (!fc_js_audio_open()) return nullptr;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<WebAudioBackend>(new WebAudioBackend());
}

WebAudioBackend::~WebAudioBackend() {
    fc_js_audio_close();
}

int WebAudioBackend::BufferFor(const std::shared_ptr<host::AudioClip>& clip) {
    // Drop the buffers of clips that are gone, so an address reused by a new clip is not mistaken.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // The map holds weak pointers, so a cached buffer never keeps its clip alive. This sweep
        // runs only when something is played.
        if (it->second.clip.expired()) {
            fc_js_audio_free(it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = buffers_.find(clip.get()); it != buffers_.end()) return it->second.buffer;
    // The id is used up even if the upload fails; nothing is stored then, so the next Play of this
    // clip tries again.
    const int id = nextBuffer_++;
    if (!fc_js_audio_buffer(id, clip->Samples().data(), static_cast<int>(clip->FrameCount()),
                            clip->Channels(), clip->SampleRate()))
        return 0;
    buffers_[clip.get()] = {clip, id};
    return id;
}

host::AudioVoice WebAudioBackend::Play(const std::shared_ptr<host::AudioClip>& clip, float volume,
                                       bool loop) {
    if (!clip || clip->FrameCount() == 0) return host::kNoVoice;
    const int buffer = BufferFor(clip);
    if (buffer == 0) return host::kNoVoice;
    // Counts up even when the page refuses to play, so a voice number is not handed out twice.
    const host::AudioVoice voice = nextVoice_++;
    if (!fc_js_audio_play(Id(voice), buffer, ClampVolume(volume), loop ? 1 : 0)) return host::kNoVoice;
    return voice;
}

void WebAudioBackend::Stop(host::AudioVoice voice) {
    fc_js_audio_stop(Id(voice));
}
void WebAudioBackend::Pause(host::AudioVoice voice) {
    fc_js_audio_pause(Id(voice));
}
void WebAudioBackend::Resume(host::AudioVoice voice) {
    fc_js_audio_resume(Id(voice));
}
void WebAudioBackend::SetVolume(host::AudioVoice voice, float volume) {
    fc_js_audio_volume(Id(voice), ClampVolume(volume));
}
void WebAudioBackend::SetLoop(host::AudioVoice voice, bool loop) {
    fc_js_audio_loop(Id(voice), loop ? 1 : 0);
}
bool WebAudioBackend::IsPlaying(host::AudioVoice voice) {
    return fc_js_audio_playing(Id(voice)) != 0;
}

}  // namespace platform::web
