/*
 * Moves frames over file descriptors in two styles that share one byte layout. Encode builds the
 * bytes for both writers, and both readers take the five header bytes first, check the length and
 * only then size the payload. The blocking pair folds every failure into false, while the deadline
 * pair tries the system call first and sleeps in Wait only when it cannot go on. Nothing is
 * remembered between calls, so after a transfer that stopped midway the next read would take
 * payload bytes for a header.
 */
#include "platform/espeak/SpeechProtocol.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

namespace platform::speech {
namespace {

constexpr std::size_t kHeader = 5;

// Built byte by byte, so the machine's own byte order does not matter: 2C 01 00 00 gives 0x12C, or
// 300. Each byte is widened before its shift, since a large top byte shifted by 24 would not fit a
// signed int.
std::uint32_t PayloadLength(const unsigned char* h) {
    return std::uint32_t(h[0]) | (std::uint32_t(h[1]) << 8) | (std::uint32_t(h[2]) << 16) |
           (std::uint32_t(h[3]) << 24);
}

bool BlockingRead(int fd, char* at, std::size_t n) {
    while (n > 0) {
        const ssize_t r = ::read(fd, at, n);
        if (r > 0) {
            at += r;
            n -= static_cast<std::size_t>(r);
        } else if (r == 0 || errno != EINTR) {
            // The input ended, perhaps partway through the n bytes, or a real error came up. An
            // interrupted call goes round the loop again.
            return false;
        }
    }
    return true;
}

/// Waits until `fd` is ready for `events`, the deadline passes or `wakeFd` is readable.
Io Wait(int fd, short events, int wakeFd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // Rounded up, so 0.4 ms left still waits 1 ms instead of counting as timed out early.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Io::TimedOut;
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        // The wake entry is left out when wakeFd is negative. The cap keeps a distant deadline
        // within int, and the loop simply polls again after it.
        const int n =
            ::poll(fds, wakeFd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 1 << 30)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Io::Closed;
        if (n == 0) continue;  // the deadline is checked again above
        // Tested before fd, so a wake wins when both are ready.
        if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return Io::Woken;
        return Io::Done;  // ready, or hung up: the read or write that follows tells which
    }
}

// The deadline and wakeFd matter only once a read would block, so bytes already waiting are taken
// even after the deadline. With n at 0 it returns Done at once, which is how an empty payload
// succeeds.
Io ReadBy(int fd, int wakeFd, std::chrono::steady_clock::time_point deadline, char* at, std::size_t n) {
    while (n > 0) {
        const ssize_t r = ::read(fd, at, n);
        if (r > 0) {
            at += r;
            n -= static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0) return Io::Closed;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Io::Closed;
        if (const Io w = Wait(fd, POLLIN, wakeFd, deadline); w != Io::Done) return w;
    }
    return Io::Done;
}

}  // namespace

std::string Encode(const Frame& frame) {
    const auto n = static_cast<std::uint32_t>(frame.payload.size());
    std::string out;
    out.reserve(kHeader + frame.payload.size());
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xFF);
    out += frame.kind;
    out += frame.payload;
    return out;
}

bool ReadFrame(int fd, Frame& frame) {
    unsigned char header[kHeader];
    if (!BlockingRead(fd, reinterpret_cast<char*>(header), kHeader)) return false;
    const std::uint32_t n = PayloadLength(header);
    // Checked before the payload is sized, because a garbled length could otherwise ask for almost
    // 4 GB.
    if (n > kMaxPayload) return false;
    frame.kind = static_cast<char>(header[4]);
    frame.payload.assign(n, '\0');
    return BlockingRead(fd, frame.payload.data(), n);
}

bool WriteFrame(int fd, const Frame& frame) {
    const std::string bytes = Encode(frame);
    const char* at = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t w = ::write(fd, at, n);
        if (w > 0) {
            at += w;
            n -= static_cast<std::size_t>(w);
        } else if (w < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

Io ReadFrameBy(int fd, int wakeFd, std::chrono::steady_clock::time_point deadline, Frame& frame) {
    unsigned char header[kHeader];
    if (const Io r = ReadBy(fd, wakeFd, deadline, reinterpret_cast<char*>(header), kHeader); r != Io::Done)
        return r;
    const std::uint32_t n = PayloadLength(header);
    if (n > kMaxPayload) return Io::Malformed;
    frame.kind = static_cast<char>(header[4]);
    frame.payload.assign(n, '\0');
    return ReadBy(fd, wakeFd, deadline, frame.payload.data(), n);
}

// Any result but Done can leave part of the frame already sent.
Io WriteFrameBy(int fd, int wakeFd, std::chrono::steady_clock::time_point deadline, const Frame& frame) {
    const std::string bytes = Encode(frame);
    const char* at = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t w = ::write(fd, at, n);
        if (w > 0) {
            at += w;
            n -= static_cast<std::size_t>(w);
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Io::Closed;
        // Waits for room, then carries on from the first unsent byte.
        if (const Io r = Wait(fd, POLLOUT, wakeFd, deadline); r != Io::Done) return r;
    }
    return Io::Done;
}

std::string PrimaryLanguage(const std::string& tag) {
    // Without a separator the search gives npos, and substr then keeps the whole tag.
    std::string primary = tag.substr(0, tag.find_first_of("-_"));
    std::transform(primary.begin(), primary.end(), primary.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return primary;
}

}  // namespace platform::speech
