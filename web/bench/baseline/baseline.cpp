// The yardstick page for the game's load: the least an emscripten program does to show one text.
// Its main() asks for one animation frame, which draws the text and marks the first frame.
#include <emscripten.h>
#include <emscripten/html5.h>

namespace {
EM_BOOL DrawOnce(double, void*) {
    EM_ASM({
        const ctx = document.getElementById('c').getContext('2d');
        ctx.font = '32px sans-serif';
        ctx.fillText('Flash Cards', 40, 80);
        performance.mark('fc-first-frame');
        document.body.dataset.firstFrame = '1';
    });
    return EM_FALSE;
}
}  // namespace

int main() {
    emscripten_request_animation_frame(DrawOnce, nullptr);
    return 0;
}
