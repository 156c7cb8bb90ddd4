// Clips in memory and the RIFF/WAVE reader and writer behind them.
#include <cstring>
#include <filesystem>
#include <optional>

#include "host/Audio.hpp"
#include "host/FileSystem.hpp"
#include "host/Log.hpp"

namespace host {
namespace {

// Argument checks shared by FromSamples and WriteWav; empty when the arguments are fine.
std::optional<std::string> SamplesProblem(std::size_t count, int channels, int rate) {
    // The channel count is tested first because the frame test below divides by it, and dividing
    // by zero is undefined. Each text is a clause that the caller appends to its own message:
    // "Cannot make audio clip 'x': it has 3 channels (1 or 2 are supported)."
    if (channels != 1 && channels != 2)
        return "it has " + std::to_string(channels) + " channels (1 or 2 are supported)";
    if (rate <= 0) return "its sample rate " + std::to_string(rate) + " is not positive";
    // With one channel the remainder is zero for every count, so only stereo fails here: 7 samples
    // are three frames and half of a fourth.
    if (count % static_cast<std::size_t>(channels) != 0)
        return std::to_string(count) + " samples are not a whole number of stereo frames";
    return std::nullopt;
}

uint32_t U32(const unsigned char* p) {
    // Reads little-endian whatever the machine's byte order: 44 AC 00 00 gives 0xAC44, which is
    // 44100. Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more
    // shifted by 24 would not fit an int.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}

void PutU32(std::string& out, uint32_t v) {
    // Lowest byte first, the inverse of U32.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Sample rates a file may declare: from telephone-grade sound far below 8 kHz up to the highest that
// recording gear writes. Beyond them a file is damaged, and converting it for a sound device would
// take absurd amounts of memory.
constexpr uint32_t kMinWavRate = 1000;
constexpr uint32_t kMaxWavRate = 768000;

struct WavFormat {
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

// Parses the whole file; on failure returns nullptr with `why` set.
std::shared_ptr<AudioClip> ParseWav(const std::string& name, const std::vector<unsigned char>& b,
                                    std::string& why) {
    // The size test comes first so that both comparisons stay inside the buffer. The declared RIFF
    // size in bytes 4 to 7 is not checked; the walk below goes by the real length.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        why = "not a RIFF/WAVE file";
        return nullptr;
    }
    std::optional<WavFormat> fmt;
    const unsigned char* data = nullptr;
    std::size_t dataSize = 0;
    std::size_t at = 12;
    // Each chunk is an 8-byte header (id, then body size) and a body. The walk ends at the first
    // data chunk; chunks with other ids are stepped over by their declared size.
    while (at + 8 <= b.size() && !data) {
        const unsigned char* id = b.data() + at;
        const std::size_t size = U32(b.data() + at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            // The fixed fields read below reach byte 15 of the body, hence the minimum of 16.
            if (size < 16 || body + size > b.size()) {
                why = "its format chunk is truncated";
                return nullptr;
            }
            const unsigned char* f = b.data() + body;
            // An extensible chunk shorter than 40 bytes keeps its own tag and is refused below as
            // unsupported.
            uint16_t tag = U16(f);
            // The extensible form carries the real format in the first two bytes of its sub-format.
            if (tag == kFormatExtensible && size >= 40) tag = U16(f + 24);
            const uint32_t rate = U32(f + 4);
            WavFormat w{U16(f + 2), 0, U16(f + 14)};
            if (tag != kFormatPcm || (w.bits != 8 && w.bits != 16) || (w.channels != 1 && w.channels != 2)) {
                why = "unsupported format (format tag " + std::to_string(tag) + ", " +
                      std::to_string(w.bits) + " bits, " + std::to_string(w.channels) +
                      " channels); only 8- or 16-bit PCM, mono or stereo, is read";
                return nullptr;
            }
            // Compared while still unsigned: a declared rate above 2147483647 would not fit the
            // int it is stored in afterwards.
            if (rate < kMinWavRate || rate > kMaxWavRate) {
                why = "its sample rate of " + std::to_string(rate) + " Hz is not supported (" +
                      std::to_string(kMinWavRate) + " to " + std::to_string(kMaxWavRate) + " Hz are read)";
                return nullptr;
            }
            w.rate = static_cast<int>(rate);
            fmt = w;
        } else if (std::memcmp(id, "data", 4) == 0) {
            // The walk stops at the data chunk, so a format chunk after it would not be found.
            if (!fmt) {
                why = "its data chunk comes before a format chunk";
                return nullptr;
            }
            if (body + size > b.size()) {
                why = "its data chunk is truncated (" + std::to_string(size) + " bytes declared, " +
                      std::to_string(b.size() - body) + " present)";
                return nullptr;
            }
            // Points into `b` without copying, so `b` must stay unchanged until the samples are
            // converted. A data chunk of size 0 still sets the pointer and yields an empty clip,
            // not the "no data chunk" error.
            data = b.data() + body;
            dataSize = size;
        }
        // A body of 5 bytes moves on by 8 + 5 + 1 = 14 bytes from the chunk's start.
        at = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (!fmt) {
        why = "it has no format chunk";
        return nullptr;
    }
    if (!data) {
        why = "it has no data chunk";
        return nullptr;
    }
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes, 8-bit mono gives 1. The format check above rules
    // out zero, so the remainder below is defined.
    const std::size_t frameBytes = static_cast<std::size_t>(fmt->channels * fmt->bits / 8);
    if (dataSize % frameBytes != 0) {
        why = "its data chunk of " + std::to_string(dataSize) + " bytes is not a whole number of frames";
        return nullptr;
    }
    std::vector<int16_t> samples;
    // 8-bit WAV samples are unsigned with silence at 128, while clips hold signed 16-bit ones: 0
    // becomes -32768, 128 becomes 0 and 255 becomes 32512.
    if (fmt->bits == 8) {
        samples.reserve(dataSize);
        for (std::size_t i = 0; i < dataSize; ++i)
            samples.push_back(static_cast<int16_t>((data[i] - 128) * 256));
    } else {
        samples.reserve(dataSize / 2);
        for (std::size_t i = 0; i < dataSize; i += 2) samples.push_back(static_cast<int16_t>(U16(data + i)));
    }
    // The checks above already satisfy those of FromSamples. That matters because a null from
    // there would leave `why` empty for LoadWav's message.
    return AudioClip::FromSamples(name, std::move(samples), fmt->channels, fmt->rate);
}

}  // namespace

float AudioClip::Length() const {
    // Divides in double and narrows only the result: a float holds whole numbers exactly only up
    // to 16777216, about 380 seconds of frames at 44100 Hz.
    return static_cast<float>(static_cast<double>(FrameCount()) / rate_);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<int16_t> samples,
                                                  int channels, int rate) {
    if (auto problem = SamplesProblem(samples.size(), channels, rate)) {
        Log::Error("Cannot make audio clip '" + name + "': " + *problem + ".");
        return nullptr;
    }
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, rate));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!FileSystem::ReadAllBytes(path, bytes)) {
        Log::Error("Cannot load audio clip '" + path + "': the file cannot be opened.");
        return nullptr;
    }
    std::string why;
    // The clip is named after the file alone ("sounds/click.wav" gives "click"), while errors show
    // the full path.
    auto clip = ParseWav(std::filesystem::path(path).stem().string(), bytes, why);
    if (!clip) Log::Error("Cannot load audio clip '" + path + "': " + why + ".");
    return clip;
}

bool WriteWav(const std::string& path, const std::vector<int16_t>& samples, int channels, int rate) {
    if (auto problem = SamplesProblem(samples.size(), channels, rate)) {
        Log::Error("Cannot write WAV file '" + path + "': " + *problem + ".");
        return false;
    }
    // The header's byte rate is 32 bits wide (and rate * channels * 2 would overflow an int).
    const uint64_t byteRate = static_cast<uint64_t>(rate) * static_cast<uint64_t>(channels) * 2u;
    // Only stereo can exceed this: the largest int rate in mono gives 4294967294, which still
    // fits, but stereo stops at a rate of 1073741823.
    if (byteRate > 0xFFFFFFFFu) {
        Log::Error("Cannot write WAV file '" + path + "': its sample rate " + std::to_string(rate) +
                   " is too high for a WAV file.");
        return false;
    }
    // The 36 leaves room for the RIFF size written below, which is the data size plus 36 and must
    // also fit 32 bits.
    if (samples.size() * 2 > 0xFFFFFFFFu - 36) {
        Log::Error("Cannot write WAV file '" + path + "': " + std::to_string(samples.size()) +
                   " samples are too many for a WAV file.");
        return false;
    }
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header, then the samples. For 100 samples that is 236, in a file of 244 bytes.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(rate));
    PutU32(out, static_cast<uint32_t>(byteRate));
    PutU16(out, static_cast<uint16_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    // The file is built in memory and written by one call, so arguments refused above leave the
    // path untouched.
    if (!FileSystem::WriteAllText(path, out)) {
        Log::Error("Cannot write WAV file '" + path + "': the file cannot be written.");
        return false;
    }
    return true;
}

}  // namespace host
