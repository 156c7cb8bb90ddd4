#include "learning/stores/sqlite/SqliteAnswers.hpp"

namespace learning::sqlite_store {
namespace {

// Each number is a varint (seven bits a byte, low bits first) of its zigzag form, so that the
// small numbers a child's answers are made of take a byte or two whatever their sign. Per answer:
// its value, then its time doubled with the right flag in the low bit; the last answer's time is
// the card's answer_ms, so in its place comes the completion's distance from it. A card with no
// answers (only ever a card copied from a damaged record) is that distance alone.

std::uint64_t Zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}

std::int64_t Unzigzag(std::uint64_t u) {
    return static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
}

void Put(std::string& out, std::uint64_t u) {
    while (u >= 0x80) {
        out += static_cast<char>((u & 0x7F) | 0x80);
        u >>= 7;
    }
    out += static_cast<char>(u);
}

bool Get(std::string_view in, std::size_t& at, std::uint64_t& u) {
    u = 0;
    for (int shift = 0; shift < 64 && at < in.size(); shift += 7) {
        const auto b = static_cast<unsigned char>(in[at++]);
        u |= static_cast<std::uint64_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) return true;
    }
    return false;
}

}  // namespace

std::string PackAnswers(const std::vector<Answer>& answers, std::int64_t completedMs) {
    std::string out;
    const std::int64_t answerMs = answers.empty() ? 0 : answers.back().ms;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const Answer& a = answers[i];
        Put(out, Zigzag(a.value));
        const std::uint64_t time = i + 1 < answers.size() ? Zigzag(a.ms) : Zigzag(completedMs - answerMs);
        Put(out, time << 1 | (a.right ? 1 : 0));
    }
    if (answers.empty()) Put(out, Zigzag(completedMs));
    return out;
}

std::optional<Unpacked> UnpackAnswers(std::string_view blob, std::int64_t answerMs) {
    std::vector<std::uint64_t> numbers;
    for (std::size_t at = 0; at < blob.size();) {
        std::uint64_t u = 0;
        if (!Get(blob, at, u)) return std::nullopt;
        numbers.push_back(u);
    }
    Unpacked out;
    if (numbers.size() == 1) {
        out.completedMs = answerMs + Unzigzag(numbers[0]);
        return out;
    }
    if (numbers.empty() || numbers.size() % 2 != 0) return std::nullopt;
    for (std::size_t i = 0; i < numbers.size(); i += 2) {
        Answer a;
        a.value = Unzigzag(numbers[i]);
        a.right = (numbers[i + 1] & 1) != 0;
        const std::int64_t time = Unzigzag(numbers[i + 1] >> 1);
        if (i + 2 < numbers.size()) {
            a.ms = time;
        } else {
            a.ms = answerMs;
            out.completedMs = answerMs + time;
        }
        out.answers.push_back(a);
    }
    return out;
}

std::optional<std::int32_t> WrongAnswers(std::string_view blob) {
    std::int32_t wrong = 0;
    std::size_t numbers = 0;
    for (std::size_t at = 0; at < blob.size(); ++numbers) {
        std::uint64_t u = 0;
        if (!Get(blob, at, u)) return std::nullopt;
        if (numbers % 2 == 1 && !(u & 1)) ++wrong;
    }
    if (numbers == 1) return 0;
    if (numbers == 0 || numbers % 2 != 0) return std::nullopt;
    return wrong;
}

}  // namespace learning::sqlite_store
