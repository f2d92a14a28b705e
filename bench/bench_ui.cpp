// Layout + recording of a store-like screen (a scroll area of 40 rows, each a
// card with an icon, three labels and two buttons), per frame:
//   unchanged      nothing changed since the last frame
//   relaid         the window width changes every frame, so every container relays
//   texts changed  every row's cost text and the balance change (minimum sizes
//                  recomputed, text measured again)
//   rebuilt        the whole screen freed and built again (a store refresh)
// Prints the median and the 95th percentile of each, and the heap allocations
// of an unchanged frame.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/frame_recording.hpp"
#include "platform/ui/gui.hpp"
#include "platform/ui/store_sample.hpp"
#include "platform/ui/ui_fakes.hpp"

// Counts every heap allocation of the program (this benchmark only).
static std::atomic<std::size_t> g_allocations{0};
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double median_ms, p95_ms;
};

template <class Fn> Figures measure(int frames, Fn fn) {
    for (int i = 0; i < 50; ++i) fn(i);  // warm-up: caches, glyph metrics, buffers
    std::vector<double> ms;
    ms.reserve(std::size_t(frames));
    for (int i = 0; i < frames; ++i) {
        const auto t0 = Clock::now();
        fn(i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[ms.size() * 95 / 100]};
}

}  // namespace

int main() {
    using namespace plat;
    SceneTree tree;
    uitest::FakeDisplay display;
    uitest::FakeClipboard clipboard;
    Gui gui(tree, display, clipboard);
    FrameRecording rec;
    uitest::StoreSample store = uitest::build_store_sample(tree.root(), 40);
    gui.layout();
    rec.record(tree, display.size);
    const std::size_t controls = gui.last_layout().controls, commands = rec.command_count();

    const int frames = 2000;
    std::size_t relaid_unchanged = 0, relaid_resize = 0, relaid_texts = 0;

    const Figures unchanged = measure(frames, [&](int) {
        gui.layout();
        rec.record(tree, display.size);
        relaid_unchanged = gui.last_layout().relaid;
    });
    // Heap allocations of unchanged frames, layout and recording apart.
    std::size_t mark = g_allocations;
    for (int i = 0; i < 100; ++i) gui.layout();
    const double allocs_layout = double(g_allocations - mark) / 100.0;
    mark = g_allocations;
    for (int i = 0; i < 100; ++i) rec.record(tree, display.size);
    const double allocs_record = double(g_allocations - mark) / 100.0;

    const Figures resized = measure(frames, [&](int i) {
        display.size = {i % 2 ? 961.0f : 960.0f, 540};
        gui.layout();
        rec.record(tree, display.size);
        relaid_resize = gui.last_layout().relaid;
    });
    display.size = {960, 540};

    const Figures texts = measure(frames, [&](int i) {
        store.balance->set_text(std::to_string(1240 + i) + " BONE SHARDS    ·    3 SPIRIT STONES");
        for (std::size_t r = 0; r < store.rows.size(); ++r)
            store.rows[r].cost->set_text(std::to_string(100 + i + int(r)) + " bone shards");
        gui.layout();
        rec.record(tree, display.size);
        relaid_texts = gui.last_layout().relaid;
    });

    const Figures rebuilt = measure(200, [&](int) {
        store.root->queue_free();
        tree.flush_deletions();
        store = uitest::build_store_sample(tree.root(), 40);
        gui.layout();
        rec.record(tree, display.size);
    });

    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("bench_ui: store-like screen, 40 rows: %zu controls, %zu draw commands per frame (%u cores)\n",
                controls, commands, cores);
    std::printf("bench_ui: layout + record, unchanged        median %.3f ms  p95 %.3f ms  (%zu relaid; budget < 0.5 ms)\n",
                unchanged.median_ms, unchanged.p95_ms, relaid_unchanged);
    std::printf("bench_ui: heap allocations per unchanged frame: layout %.1f, recording %.1f\n", allocs_layout,
                allocs_record);
    std::printf("bench_ui: layout + record, all relaid       median %.3f ms  p95 %.3f ms  (%zu relaid; budget < 2 ms)\n",
                resized.median_ms, resized.p95_ms, relaid_resize);
    std::printf("bench_ui: layout + record, 41 texts changed median %.3f ms  p95 %.3f ms  (%zu relaid)\n",
                texts.median_ms, texts.p95_ms, relaid_texts);
    std::printf("bench_ui: whole screen rebuilt + laid out   median %.3f ms  p95 %.3f ms\n", rebuilt.median_ms,
                rebuilt.p95_ms);
    return 0;
}
