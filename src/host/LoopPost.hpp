#pragma once
// Results that reach the frame loop from elsewhere: a thread that finished some work (the speech
// synthesiser has found its voices, the record has a warning) or a request that came back. A loop at
// rest sleeps until input or its next deadline, so such a result must wake it: PostToLoop queues the
// work, which runs on the loop's thread in step 1 of the next frame (after the input's handling), and
// calls the waker the platform set, which brings that frame about.
#include <functional>

namespace host {

/// Queues `work` for the next frame and wakes the loop. Safe from any thread; an empty function only
/// wakes the loop.
void PostToLoop(std::function<void()> work);
/// Sets what wakes the platform's loop (from any thread: an SDL user event on the desktop). Empty by
/// default: a loop that never sleeps needs none. Call it from the loop's thread before it sleeps.
void SetLoopWaker(std::function<void()> waker);
/// Whether posted work waits for a frame.
bool LoopPostPending();
/// Runs the posted work on the calling thread, in the order it was posted; returns how many ran.
/// Work posted while it runs waits for the next call. The engine calls it once a frame.
int RunLoopPosts();

}  // namespace host
