// flashcards-speech: eSpeak NG for the game, in a process of its own. The library reads its voice
// data from disk and trusts it: damaged data can crash it or make it loop, and a slow disk can keep
// it waiting. Whatever happens here, only this process goes down; the game notices and plays on
// without speech. The library is loaded at run time, so a machine without it still plays.
//
// Questions come on standard input and answers go out on standard output (see SpeechProtocol.hpp).
//   flashcards-speech [--data FOLDER] [--library NAME]
// --data: eSpeak NG's data folder instead of the installed one; --library: the file dlopen loads
// instead of libespeak-ng.so.1.
#include <dlfcn.h>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/espeak/SpeechProtocol.hpp"

namespace {

using platform::speech::Frame;

/// eSpeak NG's speed, in words per minute: slower than its brisk default of 175, for children.
constexpr int kWordsPerMinute = 150;

/// The few functions of the library the helper calls, found by name once it is loaded.
struct Library {
    decltype(&espeak_ng_InitializePath) InitializePath = nullptr;
    decltype(&espeak_ng_Initialize) Initialize = nullptr;
    decltype(&espeak_ng_ClearErrorContext) ClearErrorContext = nullptr;
    decltype(&espeak_ng_InitializeOutput) InitializeOutput = nullptr;
    decltype(&espeak_ng_GetSampleRate) GetSampleRate = nullptr;
    decltype(&espeak_ng_GetStatusCodeMessage) GetStatusCodeMessage = nullptr;
    decltype(&espeak_SetSynthCallback) SetSynthCallback = nullptr;
    decltype(&espeak_ng_SetParameter) SetParameter = nullptr;
    decltype(&espeak_ListVoices) ListVoices = nullptr;
    decltype(&espeak_ng_SetVoiceByProperties) SetVoiceByProperties = nullptr;
    decltype(&espeak_ng_Synthesize) Synthesize = nullptr;
};

template <class F>
bool Find(void* handle, const char* name, F& out, std::string& why) {
    out = reinterpret_cast<F>(::dlsym(handle, name));
    if (!out) why = std::string(name) + " is missing from the library";
    return out != nullptr;
}

bool Load(const std::string& file, Library& lib, std::string& why) {
    void* h = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* error = ::dlerror();
        why = error ? error : file + " could not be loaded";
        return false;
    }
    return Find(h, "espeak_ng_InitializePath", lib.InitializePath, why) &&
           Find(h, "espeak_ng_Initialize", lib.Initialize, why) &&
           Find(h, "espeak_ng_ClearErrorContext", lib.ClearErrorContext, why) &&
           Find(h, "espeak_ng_InitializeOutput", lib.InitializeOutput, why) &&
           Find(h, "espeak_ng_GetSampleRate", lib.GetSampleRate, why) &&
           Find(h, "espeak_ng_GetStatusCodeMessage", lib.GetStatusCodeMessage, why) &&
           Find(h, "espeak_SetSynthCallback", lib.SetSynthCallback, why) &&
           Find(h, "espeak_ng_SetParameter", lib.SetParameter, why) &&
           Find(h, "espeak_ListVoices", lib.ListVoices, why) &&
           Find(h, "espeak_ng_SetVoiceByProperties", lib.SetVoiceByProperties, why) &&
           Find(h, "espeak_ng_Synthesize", lib.Synthesize, why);
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Primary(const std::string& tag) {
    return platform::speech::PrimaryLanguage(tag);
}

/// Synthesised samples arrive here in pieces; the caller's buffer rides in the event's user data.
int Collect(short* samples, int count, espeak_EVENT* events) {
    if (!samples || count <= 0 || !events) return 0;
    auto* out = static_cast<std::vector<int16_t>*>(events->user_data);
    if (out) out->insert(out->end(), samples, samples + count);
    return 0;
}

class Engine {
  public:
    Engine(std::string data, std::string library) : data_(std::move(data)), library_(std::move(library)) {}

    /// Starts eSpeak NG on the first question; the answer to "which voices" (or why there are none).
    Frame Voices() {
        Start();
        if (!running_) return {platform::speech::kNoSpeech, why_};
        std::string list = std::to_string(rate_);
        for (const std::string& l : languages_) list += "\n" + l;
        return {platform::speech::kVoiceList, list};
    }

    Frame Synthesise(const std::string& payload) {
        Start();
        if (!running_) return {platform::speech::kNoSpeech, why_};
        const std::size_t nul = payload.find('\0');
        if (nul == std::string::npos) return {platform::speech::kFailed, "the request names no language"};
        std::string wanted = Lower(payload.substr(0, nul));
        const std::string text = payload.substr(nul + 1);
        std::replace(wanted.begin(), wanted.end(), '_', '-');
        espeak_VOICE voice{};
        voice.languages = wanted.c_str();
        if (lib_.SetVoiceByProperties(&voice) != ENS_OK) {
            const std::string primary = Primary(wanted);
            voice.languages = primary.c_str();
            if (lib_.SetVoiceByProperties(&voice) != ENS_OK)
                return {platform::speech::kFailed, "no voice reads \"" + wanted + "\""};
        }
        std::vector<int16_t> samples;
        const espeak_ng_STATUS status = lib_.Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                                                        espeakCHARS_UTF8, nullptr, &samples);
        if (status != ENS_OK) return {platform::speech::kFailed, Message(status)};
        Frame answer{platform::speech::kSamples, {}};
        answer.payload.assign(reinterpret_cast<const char*>(samples.data()),
                              samples.size() * sizeof(int16_t));
        return answer;
    }

  private:
    std::string Message(espeak_ng_STATUS status) {
        char text[256] = {};
        lib_.GetStatusCodeMessage(status, text, sizeof text);
        return text;
    }

    void Start() {
        if (tried_) return;
        tried_ = true;
        if (!Load(library_, lib_, why_)) return;
        lib_.InitializePath(data_.empty() ? nullptr : data_.c_str());
        espeak_ng_ERROR_CONTEXT context = nullptr;
        espeak_ng_STATUS status = lib_.Initialize(&context);
        lib_.ClearErrorContext(&context);
        if (status == ENS_OK) status = lib_.InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
        if (status != ENS_OK || lib_.GetSampleRate() <= 0) {
            why_ = Message(status);
            return;
        }
        lib_.SetSynthCallback(&Collect);
        lib_.SetParameter(espeakRATE, kWordsPerMinute, 0);
        rate_ = lib_.GetSampleRate();
        const espeak_VOICE** voices = lib_.ListVoices(nullptr);
        for (std::size_t i = 0; voices && voices[i]; ++i) {
            // A list of (priority byte, name, NUL), ended by an empty name.
            for (const char* p = voices[i]->languages; p && p[0] && p[1]; p += std::strlen(p + 1) + 2)
                languages_.insert(Primary(p + 1));
        }
        running_ = true;
    }

    std::string data_, library_;
    Library lib_;
    bool tried_ = false, running_ = false;
    std::string why_;
    int rate_ = 0;
    std::set<std::string> languages_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string data, library = "libespeak-ng.so.1";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--data") {
            data = argv[i + 1];
        } else if (flag == "--library") {
            library = argv[i + 1];
        }
    }
    // The answers get a descriptor of their own; whatever the library prints goes to standard error
    // and cannot break a frame.
    const int answers = ::dup(STDOUT_FILENO);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return 1;

    Engine engine(data, library);
    Frame question;
    while (platform::speech::ReadFrame(STDIN_FILENO, question)) {
        Frame answer;
        if (question.kind == platform::speech::kVoices) {
            answer = engine.Voices();
        } else if (question.kind == platform::speech::kSynthesise) {
            answer = engine.Synthesise(question.payload);
        } else {
            answer = {platform::speech::kFailed, std::string("unknown question '") + question.kind + "'"};
        }
        if (!platform::speech::WriteFrame(answers, answer)) break;
    }
    // Nothing to flush or free: the game closed its end, or went away.
    ::_exit(0);
}
