#pragma once
// What the game and its speech helper (flashcards-speech) say to each other over a pair of pipes.
// Each message is a frame: a 4-byte little-endian payload length, one byte naming the kind, then
// the payload. The game asks one question at a time and waits for its answer before the next.
//   game -> helper  'V' which voices are there? (no payload)
//                   'S' synthesise: the language tag, a NUL, then the UTF-8 text
//   helper -> game  'L' the voices: the sample rate, then one primary language subtag a line
//                   'N' no speech on this machine: why, as text
//                   'P' the samples: 16-bit mono PCM in the machine's byte order
//                   'E' this text could not be said: why, as text
#include <chrono>
#include <cstdint>
#include <string>

namespace platform::speech {

enum Kind : char {
    kVoices = 'V',
    kSynthesise = 'S',
    kVoiceList = 'L',
    kNoSpeech = 'N',
    kSamples = 'P',
    kFailed = 'E',
};

struct Frame {
    char kind = 0;
    std::string payload;
};

/// Larger frames are taken for noise rather than speech (a minute of speech is 2.6 MB).
constexpr std::uint32_t kMaxPayload = 64u << 20;

/// The frame as it travels.
std::string Encode(const Frame& frame);

// The helper's side: blocking reads and writes. False at the end of the input, on an error or on a
// frame that breaks the rules.
bool ReadFrame(int fd, Frame& frame);
bool WriteFrame(int fd, const Frame& frame);

// The game's side: non-blocking descriptors, every wait bounded by a deadline and cut short when
// `wakeFd` becomes readable (the game is closing the channel).
enum class Io { Done, Closed, TimedOut, Woken, Malformed };
Io ReadFrameBy(int fd, int wakeFd, std::chrono::steady_clock::time_point deadline, Frame& frame);
Io WriteFrameBy(int fd, int wakeFd, std::chrono::steady_clock::time_point deadline, const Frame& frame);

/// The primary subtag of a language tag, in lower case: "fr" for "fr-CA", "FR_fr" or "fr". Both sides
/// match voices by it.
std::string PrimaryLanguage(const std::string& tag);

}  // namespace platform::speech
