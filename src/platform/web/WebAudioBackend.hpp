#pragma once
// Audio sources through the page's Web Audio context: each clip becomes an AudioBuffer once, each
// play a buffer source behind its own gain node. Web Audio has no pause, so a paused voice remembers
// its position and a resume starts a fresh source there. Emscripten builds only.
#include <cstdint>
#include <map>
#include <memory>

#include "host/Audio.hpp"

namespace platform::web {

class WebAudioBackend : public host::AudioBackend {
  public:
    /// The backend, or nullptr when the browser offers no Web Audio (the game then stays silent).
    static std::unique_ptr<WebAudioBackend> Open();
    ~WebAudioBackend() override;

    host::AudioVoice Play(const std::shared_ptr<host::AudioClip>& clip, float volume, bool loop) override;
    void Stop(host::AudioVoice voice) override;
    void Pause(host::AudioVoice voice) override;
    void Resume(host::AudioVoice voice) override;
    void SetVolume(host::AudioVoice voice, float volume) override;
    void SetLoop(host::AudioVoice voice, bool loop) override;
    bool IsPlaying(host::AudioVoice voice) override;

  private:
    WebAudioBackend() = default;
    /// The page's buffer id for this clip, uploading it on first use; 0 when it cannot be made.
    int BufferFor(const std::shared_ptr<host::AudioClip>& clip);

    struct Uploaded {
        std::weak_ptr<host::AudioClip> clip;
        int buffer;
    };
    std::map<const host::AudioClip*, Uploaded> buffers_;
    int nextBuffer_ = 1;
    host::AudioVoice nextVoice_ = 1;
};

}  // namespace platform::web
