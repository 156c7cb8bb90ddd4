// In this file, in order:
//   helpers                                  language tags, the helper's path, how a process ended
//   Helper                                   the helper process and its two pipes
//   EspeakSpeechBackend::Core                state shared with the worker; the game thread's side
//                                            (Deliver, Play, Ask); the worker (Spawn, voice list, Run)
//   SpeechDelivery                           the engine service that delivers clips each frame
//   EspeakSpeechBackend                      the host's speech interface on top of Core

#include "platform/espeak/EspeakSpeechBackend.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "host/Engine.hpp"
#include "host/Log.hpp"
#include "host/LoopPost.hpp"
#include "host/Speech.hpp"
#include "platform/espeak/SpeechProtocol.hpp"

// Reads text aloud through a separate helper process, with one worker thread doing the waiting
// that the game thread must not do. Speak leaves a numbered request in a single slot; the worker
// takes it, exchanges one question and one answer with the helper over two pipes, and leaves the
// result in a second slot. Deliver, on the game thread, empties that slot and plays the samples
// only if their number is still the one awaited. The slots, the phase and the voice list are
// guarded by one mutex, and a condition variable announces changes in both directions. The worker
// starts once, and after a failure it ends and is not started again.
extern char** environ;

namespace platform {
namespace {

namespace speech = platform::speech;
using Clock = std::chrono::steady_clock;

// Begins with a space because it is appended directly after the full stop of a finished sentence.
constexpr const char* kGoesOn = " The game goes on without reading aloud.";

// Linux's /proc/self/exe names the running executable wherever it was started from. If the link
// can't be read, the bare name is returned; posix_spawn does not search PATH, so that name then
// counts from the working directory.
std::string BesideThisProgram(const std::string& name) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? name : (self.parent_path() / name).string();
}

// Cuts to tenths and drops a zero tenth: 5000 ms gives "5 s", 1500 ms gives "1.5 s", and 1280 ms
// gives "1.2 s" because the rest is not rounded.
std::string Seconds(std::chrono::milliseconds ms) {
    const long long whole = ms.count() / 1000, tenths = (ms.count() % 1000) / 100;
    return std::to_string(whole) + (tenths ? "." + std::to_string(tenths) : std::string()) + " s";
}

// Takes the raw status from waitpid, which must be tested with the W macros before a signal number
// or exit status can be read out of it. The result is a clause that Exchange puts in brackets
// inside its warning.
std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        const char* name = ::strsignal(sig);
        return "it was ended by signal " + std::to_string(sig) + (name ? std::string(", ") + name : "");
    }
    if (WIFEXITED(status)) return "it exited with status " + std::to_string(WEXITSTATUS(status));
    return "it ended";
}

/// The helper as this side sees it: its process and the game's ends of the two pipes.
struct Helper {
    // Zero or less means there is no process to wait for. End sets it back to 0, so a second End
    // can't wait for, or signal, a process id that the system may have given to another process.
    pid_t pid = 0;
    int questions = -1;  // written here, read by the helper
    int answers = -1;    // written by the helper, read here

    // Closes the pipes only and does not reap the process. Once Spawn has succeeded, every way out
    // of Run therefore has to call End.
    ~Helper() { Close(); }
    void Close() {
        if (questions >= 0) ::close(questions);
        if (answers >= 0) ::close(answers);
        // Marking both as closed makes Close repeatable: End calls it, and the destructor calls it
        // again later.
        questions = answers = -1;
    }
    /// Waits up to `grace` for a helper that closed its answers to end, then stops it; how it ended.
    int End(std::chrono::milliseconds grace) {
        // Closing the pipes first gives a helper that is waiting for a question the end of its
        // input, so it can leave by itself within the grace time.
        Close();
        if (pid <= 0) return 0;
        int status = 0;
        const auto until = Clock::now() + grace;
        // waitpid has no timeout, so it is polled every 5 ms: 0 means still running. With a grace
        // of 0, a helper that is still running at the first check is killed at once.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() >= until) {
                ::kill(pid, SIGKILL);
                // The killed process must still be reaped or it would remain as a zombie; a signal
                // arriving during the wait only restarts it.
                while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid = 0;
        return status;
    }
};

}  // namespace

// Held by shared pointer so that SpeechDelivery can keep a weak one and notice when the backend
// has gone. Members are split by thread: one group needs the mutex, the other is touched by the
// game thread alone and needs none.
struct EspeakSpeechBackend::Core {
    // Goes from Idle to Checking in StartOnce, then to Ready in TakeVoiceList. Fail leads to
    // Failed from Checking or Ready, and nothing leaves Failed.
    enum class Phase { Idle, Checking, Ready, Failed };
    struct Request {
        std::uint64_t id = 0;
        std::string text, language;
    };
    // Samples and problem may both be empty: the request is then finished with nothing to play and
    // nothing to log, as when no voice reads its language.
    struct Answer {
        std::uint64_t id = 0;
        std::vector<int16_t> samples;
        std::string problem;  // why the text could not be said, when it could not
    };

    explicit Core(Options o) : options(std::move(o)) {
        // Options are completed here, before the worker exists, and do not change afterwards; that
        // is why Run and Spawn can read them without the lock.
        if (options.helper.empty()) options.helper = BesideThisProgram("flashcards-speech");
        // Without the pipe both ends stay at -1, and the destructor skips the write and the
        // closes.
        if (::pipe2(wake, O_CLOEXEC) != 0) wake[0] = wake[1] = -1;
    }
    ~Core() {
        {
            std::lock_guard lock(mutex);
            // Set before the worker is woken in either way: Fail looks at this flag to tell an
            // ordinary shutdown from a failure worth a warning.
            quit = true;
        }
        // The worker may be waiting in one of two places. The notification reaches it when it
        // waits for a request, the byte below when it is inside an Exchange with the helper.
        changed.notify_all();
        if (wake[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(wake[1], &byte, 1);
        }
        // The worker uses this object and the wake pipe until it returns, so the join has to come
        // before the descriptors are closed and the members destroyed.
        if (worker.joinable()) worker.join();
        for (int fd : wake)
            if (fd >= 0) ::close(fd);
    }

    // Shared with the worker, under the mutex.
    Options options;
    std::mutex mutex;
    // Signalled for new requests, answers, phase changes and quitting alike, so each waiter passes
    // a condition of its own and goes back to sleep when the news is not for it.
    std::condition_variable changed;
    Phase phase = Phase::Idle;
    std::set<std::string> languages;
    int rate = 0;
    // One slot, not a queue: a newer request replaces one that the worker has not yet taken.
    std::optional<Request> pending;
    std::optional<Answer> answer;
    std::vector<std::string> warnings;
    bool quit = false;
    int pid = 0;
    int wake[2] = {-1, -1};
    std::thread worker;

    // The game thread's own.
    host::AudioVoice voice = host::kNoVoice;
    // A voice number means something only to the audio backend that gave it out. It is compared
    // before each use, so that a number from a replaced backend does not stop or report on some
    // other sound.
    std::uint64_t generation = 0;  // host::Audio's backend generation when voice started
    std::uint64_t awaited = 0;     // the request whose samples are to be played, 0 for none
    std::uint64_t lastId = 0;

    void StartOnce() {
        std::lock_guard lock(mutex);
        if (phase != Phase::Idle) return;
        // Changed under the same lock as the test above, so later calls see that the worker has
        // been started.
        phase = Phase::Checking;
        worker = std::thread([this] { Run(); });
    }

    // The caller must hold the mutex; it is not taken here because std::mutex can't be locked
    // twice by one thread. Only the primary subtag is looked up, so "fr-CA" is found when the list
    // holds "fr".
    bool Speaks(const std::string& language) const {
        const std::string wanted = speech::PrimaryLanguage(language);
        return phase == Phase::Ready && !wanted.empty() && languages.count(wanted) > 0;
    }

    /// On the game thread: logs what the worker found and plays samples that have arrived.
    void Deliver() {
        // Everything is swapped out under the lock and handled after it is released, so logging
        // and playing don't hold up the worker, and Play can take the mutex itself.
        std::vector<std::string> said;
        std::optional<Answer> arrived;
        bool failed = false;
        {
            std::lock_guard lock(mutex);
            said.swap(warnings);
            arrived.swap(answer);
            failed = phase == Phase::Failed;
        }
        for (const std::string& w : said) host::Log::Warning(w);
        // An answer to a superseded request is dropped here. If request 1 is being synthesised
        // when Speak asks for request 2, awaited becomes 2, and answer 1 is taken out of the slot
        // without being played.
        if (arrived && arrived->id == awaited && awaited != 0) {
            awaited = 0;
            if (!arrived->problem.empty()) host::Log::Warning(arrived->problem);
            if (!arrived->samples.empty()) Play(std::move(arrived->samples));
        }
        // After a failure no answer will follow, so the wait is given up; otherwise IsSpeaking
        // would stay true for good.
        if (failed) awaited = 0;
    }

    void Play(std::vector<int16_t> samples) {
        int clipRate = 0;
        {
            std::lock_guard lock(mutex);
            clipRate = rate;
        }
        auto clip = host::AudioClip::FromSamples("speech", std::move(samples), 1, clipRate);
        if (!clip) return;
        voice = host::Audio::Backend().Play(clip, 1.0f, false);
        generation = host::Audio::BackendGeneration();
    }

    void StopVoice() {
        if (voice != host::kNoVoice && generation == host::Audio::BackendGeneration())
            host::Audio::Backend().Stop(voice);
        voice = host::kNoVoice;
        // A request the worker has already taken can't be recalled. Clearing this number makes
        // Deliver discard its samples when they come, while the reset below removes a request
        // still waiting.
        awaited = 0;
        std::lock_guard lock(mutex);
        pending.reset();
    }

    std::uint64_t Ask(const std::string& text, const std::string& language) {
        // Counting starts at 1, which leaves 0 free to mean that nothing is awaited.
        const std::uint64_t id = ++lastId;
        {
            std::lock_guard lock(mutex);
            pending = Request{id, text, language};
        }
        changed.notify_all();
        return id;
    }

    // The worker thread.
    void Fail(const std::string& warning) {
        {
            std::lock_guard lock(mutex);
            if (phase == Phase::Failed) return;
            phase = Phase::Failed;
            // The worker ends after a failure, so a waiting request would not be taken any more.
            pending.reset();
            // Stopped by the game itself: nothing went wrong.
            if (!quit) warnings.push_back(warning);
        }
        changed.notify_all();
        host::Speech::NoteVoicesChanged();
    }

    bool Spawn(Helper& h, std::string& why) {
        int questions[2], answers[2];
        // Close-on-exec keeps the game's own ends out of the helper. If the helper inherited the
        // writing end of its questions, it would not see the end of its input when the game closes
        // the pipe.
        if (::pipe2(questions, O_CLOEXEC) != 0) {
            why = std::strerror(errno);
            return false;
        }
        if (::pipe2(answers, O_CLOEXEC) != 0) {
            why = std::strerror(errno);
            ::close(questions[0]);
            ::close(questions[1]);
            return false;
        }
        std::vector<std::string> args{options.helper};
        if (!options.dataPath.empty()) args.insert(args.end(), {"--data", options.dataPath});
        if (!options.library.empty()) args.insert(args.end(), {"--library", options.library});
        args.insert(args.end(), options.arguments.begin(), options.arguments.end());
        // Holds pointers into the strings of args, so args must not change or go away before
        // posix_spawn returns.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copies made by dup2 don't carry the close-on-exec flag, so these two ends survive
        // into the helper as its standard input and output.
        posix_spawn_file_actions_adddup2(&actions, questions[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, answers[1], STDOUT_FILENO);
        // What eSpeak NG prints about damaged data can run to thousands of lines; the one warning
        // here says what became of the speech.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // This thread blocks SIGPIPE; the helper starts with the ordinary signals.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none, pipe;
        sigemptyset(&none);
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &pipe);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        pid_t pid = 0;
        const int error = ::posix_spawn(&pid, options.helper.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
        ::close(questions[0]);
        ::close(answers[1]);
        if (error != 0) {
            ::close(questions[1]);
            ::close(answers[0]);
            // posix_spawn returns its error number instead of setting errno.
            why = std::strerror(error);
            return false;
        }
        // The game's copies of the helper's ends are closed by now. With its own copy of the
        // answers' writing end still open, this side would get no end-of-file when the helper
        // dies.
        h.pid = pid;
        h.questions = questions[1];
        // Both ends are then made non-blocking, so that a full or empty pipe returns at once
        // instead of holding the worker past its deadline.
        h.answers = answers[0];
        ::fcntl(h.questions, F_SETFL, ::fcntl(h.questions, F_GETFL) | O_NONBLOCK);
        ::fcntl(h.answers, F_SETFL, ::fcntl(h.answers, F_GETFL) | O_NONBLOCK);
        std::lock_guard lock(mutex);
        // Kept for HelperProcessId, and not cleared when the helper ends.
        this->pid = pid;
        return true;
    }

    /// One question and its answer, within `timeout`; on failure, the warning that says why.
    std::optional<std::string> Exchange(Helper& h, const speech::Frame& question, speech::Frame& reply,
                                        std::chrono::milliseconds timeout) {
        // One deadline covers both the writing and the reading: time spent sending the question is
        // taken from the time left for the answer.
        const auto deadline = Clock::now() + timeout;
        speech::Io io = speech::WriteFrameBy(h.questions, wake[0], deadline, question);
        if (io == speech::Io::Done) io = speech::ReadFrameBy(h.answers, wake[0], deadline, reply);
        switch (io) {
            case speech::Io::Done:
                return std::nullopt;
            case speech::Io::Woken:
                // Only the destructor writes to the wake pipe, and it sets quit first. Fail
                // therefore drops this empty text instead of logging it.
                return std::string();
            case speech::Io::TimedOut:
                return "Reading aloud stopped: eSpeak NG did not answer within " + Seconds(timeout) +
                       ", so its helper was stopped." + kGoesOn;
            case speech::Io::Malformed:
                return std::string(
                           "Reading aloud stopped: eSpeak NG's helper answered with something that "
                           "is not speech.") +
                       kGoesOn;
            case speech::Io::Closed:
                // A closed pipe can be noticed shortly before the process can be reaped, so it
                // gets up to 500 ms to end and yield its real status. End then clears the pid,
                // which makes the caller's own End harmless.
                return "Reading aloud stopped: eSpeak NG's helper ended (" +
                       HowItEnded(h.End(std::chrono::milliseconds(500))) + ")." + kGoesOn;
        }
        return std::string();
    }

    // Expects the sample rate on the first line and one language on each further line:
    // "22050\nen\nfr" gives rate 22050 and the languages en and fr. Returns false when the first
    // line is not a usable rate, and then nothing shared has been changed.
    bool TakeVoiceList(const std::string& payload) {
        std::set<std::string> found;
        int foundRate = 0;
        std::size_t at = 0;
        // The test is <= so that an empty payload still gets one pass and is refused for its empty
        // first line. After the last line, at is one past the size, which ends the loop.
        for (bool first = true; at <= payload.size(); first = false) {
            std::size_t end = payload.find('\n', at);
            if (end == std::string::npos) end = payload.size();
            const std::string line = payload.substr(at, end - at);
            at = end + 1;
            if (first) {
                // Seven digits at most, so the largest value is 9999999 and std::stoi can't
                // overflow or throw.
                if (line.empty() || line.size() > 7 ||
                    !std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isdigit(c); }))
                    return false;
                foundRate = std::stoi(line);
            } else if (!line.empty()) {
                found.insert(line);
            }
        }
        if (foundRate <= 0) return false;
        {
            std::lock_guard lock(mutex);
            if (phase != Phase::Checking) return true;
            // The languages and the rate are stored under the same lock as the phase, so whoever
            // sees Ready also sees both of them complete.
            languages = std::move(found);
            rate = foundRate;
            phase = Phase::Ready;
        }
        changed.notify_all();
        // The title shows "checking" until this answer: a loop asleep at rest must wake to show it.
        host::Speech::NoteVoicesChanged();
        return true;
    }

    // The worker's whole life: start the helper, get its voice list, then serve one request at a
    // time until the game quits or an exchange fails. There is no second attempt with a new
    // helper.
    void Run() {
        // A helper that has gone away makes a write fail here rather than end the game.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        // Blocks the signal for this thread only, so a write to a closed pipe returns EPIPE. A
        // spawned process would inherit the mask, which is why Spawn resets it.
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);

        Helper h;
        std::string why;
        if (!Spawn(h, why)) {
            Fail("Reading aloud is not available: its helper " + options.helper + " could not be started (" +
                 why + ")." + kGoesOn);
            return;
        }
        speech::Frame reply;
        if (auto problem = Exchange(h, {speech::kVoices, {}}, reply, options.startTimeout)) {
            Fail(*problem);
            h.End(std::chrono::milliseconds(0));
            return;
        }
        if (reply.kind == speech::kNoSpeech) {
            Fail("Reading aloud is not available: eSpeak NG did not start (" + reply.payload + ")." +
                 kGoesOn);
            h.End(std::chrono::milliseconds(0));
            return;
        }
        if (reply.kind != speech::kVoiceList || !TakeVoiceList(reply.payload)) {
            Fail(std::string("Reading aloud stopped: eSpeak NG's helper answered with something that is not "
                             "speech.") +
                 kGoesOn);
            h.End(std::chrono::milliseconds(0));
            return;
        }
        for (;;) {
            Request request;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return quit || pending.has_value(); });
                // Quitting comes before a waiting request, so shutdown does not begin another
                // synthesis.
                if (quit) break;
                request = std::move(*pending);
                pending.reset();
                if (!Speaks(request.language)) {
                    // Asked while the voices were being checked, in a language none of them reads.
                    answer = Answer{request.id, {}, {}};
                    lock.unlock();
                    changed.notify_all();
                    host::PostToLoop({});
                    continue;
                }
            }
            speech::Frame question{speech::kSynthesise, request.language};
            // A NUL separates language and text, and the helper splits at the first one: "fr",
            // NUL, "Bonjour" asks for Bonjour in French.
            question.payload += '\0';
            question.payload += request.text;
            if (auto problem = Exchange(h, question, reply, options.speakTimeout)) {
                Fail(*problem);
                break;
            }
            Answer a{request.id, {}, {}};
            // A payload with an odd number of bytes can't be whole 16-bit samples and ends in the
            // last branch as a failure; 4 bytes make 2 samples.
            if (reply.kind == speech::kSamples && reply.payload.size() % sizeof(int16_t) == 0) {
                a.samples.resize(reply.payload.size() / sizeof(int16_t));
                std::memcpy(a.samples.data(), reply.payload.data(), reply.payload.size());
            } else if (reply.kind == speech::kFailed) {
                // Concerns this one text only: the helper keeps running and the loop goes on to
                // the next request.
                a.problem = "eSpeak NG could not read \"" + request.text + "\" aloud: " + reply.payload + ".";
            } else {
                Fail(std::string("Reading aloud stopped: eSpeak NG's helper answered with something that is "
                                 "not speech.") +
                     kGoesOn);
                break;
            }
            {
                std::lock_guard lock(mutex);
                answer = std::move(a);
            }
            changed.notify_all();
            // The game thread plays the samples at the end of a frame: one asleep at rest must run.
            host::PostToLoop({});
        }
        h.End(std::chrono::milliseconds(0));
    }
};

namespace {

/// Hands arrived clips to the audio backend at the end of each frame of its engine.
class SpeechDelivery : public host::EngineService {
  public:
    // Cores whose backend has gone are dropped here, when another is added; until then
    // OnEndOfFrame passes over them.
    void Add(std::weak_ptr<EspeakSpeechBackend::Core> core) {
        std::erase_if(cores_, [](const auto& c) { return c.expired(); });
        cores_.push_back(std::move(core));
    }
    void OnEndOfFrame() override {
        for (const auto& weak : cores_)
            if (auto core = weak.lock()) core->Deliver();
    }

  private:
    std::vector<std::weak_ptr<EspeakSpeechBackend::Core>> cores_;
};

}  // namespace

EspeakSpeechBackend::EspeakSpeechBackend() : EspeakSpeechBackend(Options{}) {}

EspeakSpeechBackend::EspeakSpeechBackend(Options options)
    : core_(std::make_shared<Core>(std::move(options))) {}

EspeakSpeechBackend::~EspeakSpeechBackend() {
    // The audio backend plays the clip independently of this object, so it has to be told to stop.
    // Releasing the core afterwards ends and joins the worker.
    core_->StopVoice();
}

bool EspeakSpeechBackend::Checking() {
    core_->StartOnce();
    core_->Deliver();
    std::lock_guard lock(core_->mutex);
    return core_->phase == Core::Phase::Checking;
}

bool EspeakSpeechBackend::HasVoice(const std::string& language) {
    core_->StartOnce();
    core_->Deliver();
    std::lock_guard lock(core_->mutex);
    return core_->Speaks(language);
}

host::SpeechResult EspeakSpeechBackend::Speak(const std::string& text, const std::string& language) {
    // What was asked before is no longer wanted, even if its samples have just arrived.
    core_->StartOnce();
    core_->StopVoice();
    core_->Deliver();
    {
        std::lock_guard lock(core_->mutex);
        if (core_->phase == Core::Phase::Failed) return host::SpeechResult::Unavailable;
        // While the voices are still being checked the request is accepted regardless of language;
        // Run tests it once the list is known.
        if (core_->phase == Core::Phase::Ready && !core_->Speaks(language))
            return host::SpeechResult::NoVoice;
    }
    // Set after Ask has returned, yet no answer can slip past: Deliver runs on this same thread.
    core_->awaited = core_->Ask(text, language);
    return host::SpeechResult::Speaking;
}

void EspeakSpeechBackend::Stop() {
    core_->StopVoice();
    core_->Deliver();
}

bool EspeakSpeechBackend::IsSpeaking() {
    // Delivering first turns samples that have arrived into a playing voice, so there is no false
    // "not speaking" between the wait and the sound.
    core_->Deliver();
    if (core_->awaited != 0) return true;
    return core_->voice != host::kNoVoice && core_->generation == host::Audio::BackendGeneration() &&
           host::Audio::Backend().IsPlaying(core_->voice);
}

void EspeakSpeechBackend::DeliverEachFrame(host::Engine& engine) {
    engine.Service<SpeechDelivery>().Add(core_);
}

bool EspeakSpeechBackend::WaitForVoices() {
    core_->StartOnce();
    {
        std::unique_lock lock(core_->mutex);
        // StartOnce has already left Idle behind, so the wait ends with either Ready or Failed.
        core_->changed.wait(lock, [&] { return core_->phase != Core::Phase::Checking; });
    }
    core_->Deliver();
    std::lock_guard lock(core_->mutex);
    return core_->phase == Core::Phase::Ready;
}

std::shared_ptr<host::AudioClip> EspeakSpeechBackend::Synthesize(const std::string& text,
                                                                 const std::string& language) {
    if (!WaitForVoices() || !HasVoice(language)) return nullptr;
    core_->StopVoice();
    // The number is not put in awaited, so Deliver would not play this clip; it goes to the caller
    // instead.
    const std::uint64_t id = core_->Ask(text, language);
    std::optional<Core::Answer> arrived;
    int clipRate = 0;
    {
        std::unique_lock lock(core_->mutex);
        core_->changed.wait(lock, [&] {
            // An older answer does not end the wait, because the worker will overwrite it with
            // this one. A failure does, since no answer would follow.
            return core_->phase == Core::Phase::Failed || (core_->answer && core_->answer->id == id);
        });
        // Must come before the Deliver below, which empties the slot and would discard an answer
        // that nobody awaits.
        arrived.swap(core_->answer);
        clipRate = core_->rate;
    }
    core_->Deliver();
    // After a failure the slot may be empty or hold an answer to an earlier request.
    if (!arrived || arrived->id != id) return nullptr;
    if (!arrived->problem.empty()) host::Log::Warning(arrived->problem);
    if (arrived->samples.empty()) return nullptr;
    return host::AudioClip::FromSamples("speech", std::move(arrived->samples), 1, clipRate);
}

int EspeakSpeechBackend::HelperProcessId() {
    std::lock_guard lock(core_->mutex);
    return core_->pid;
}

}  // namespace platform
