// A stand-in for flashcards-speech that misbehaves on purpose, the ways eSpeak NG can inside the
// real helper: it crashes or hangs when starting or when asked to speak, ends without a word, or
// answers noise. Until then it speaks the protocol and offers an English voice.
//   fake-speech-helper MODE
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/espeak/SpeechProtocol.hpp"

namespace {

/// A segmentation fault as the library would have it, past any handler a sanitizer installed.
[[noreturn]] void Crash() {
    ::signal(SIGSEGV, SIG_DFL);
    ::raise(SIGSEGV);
    ::_exit(70);
}

[[noreturn]] void HangForever() {
    for (;;) ::pause();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[argc - 1] : "";
    platform::speech::Frame question;
    while (platform::speech::ReadFrame(STDIN_FILENO, question)) {
        const bool starting = question.kind == platform::speech::kVoices;
        if (mode == (starting ? "crash-at-start" : "crash-on-speak")) Crash();
        if (mode == (starting ? "hang-at-start" : "hang-on-speak")) HangForever();
        if (mode == (starting ? "exit-at-start" : "exit-on-speak")) ::_exit(3);
        if (mode == (starting ? "noise-at-start" : "noise-on-speak")) {
            const char noise[] = "\xff\xff\xff\xff?garbage";
            [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, noise, sizeof noise);
            HangForever();
        }
        platform::speech::Frame answer{platform::speech::kVoiceList, "22050\nen"};
        if (!starting) answer = {platform::speech::kSamples, std::string(2000, '\x10')};
        if (!platform::speech::WriteFrame(STDOUT_FILENO, answer)) return 1;
    }
    return 0;
}
