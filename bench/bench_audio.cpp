// Audio figures: the time to synthesise every sound at start, the mixer's CPU
// for four players over a second of audio, the memory of the PCM buffers, and
// a rendered mix of a run (WAV) for listening and spectrograms.
//
//   bench_audio [output folder]     (default: the folder of this program)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/audio/headless_audio_platform.hpp"
#include "platform/audio/ogg_clip.hpp"
#include "platform/audio/pcm_analysis.hpp"
#include "platform/audio/wav.hpp"
#include "scripts/dark_audio.hpp"

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;
using namespace mirk;

namespace {

double ms_since(clock_type::time_point t0) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - t0).count();
}

fs::path packaged_voice(const char* id) { return fs::path(MK_SOURCE_DIR) / "assets/voice" / (std::string(id) + ".ogg"); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Every sound DarkAudio synthesises: the drone at start, the drum on the first
// frame, then each of the thirteen cues once.
double synth_everything_ms(std::size_t* bytes) {
    const auto t0 = clock_type::now();
    DarkSynth s;
    std::size_t n = s.drone().size() + s.drum().size();
    for (std::size_t k = 0; k < CUES.size(); ++k) n += s.cue(Cue(k)).size();
    const double ms = ms_since(t0);
    if (bytes) *bytes = n * sizeof(std::int16_t);
    return ms;
}

// Mixer time for one second of audio in 512-sample callbacks, four players
// sounding throughout (the drone's loop, a cue, a voice and the drum, all looped).
double mixer_second_ms() {
    plat::Mixer m;
    DarkSynth s;
    const plat::AudioBufferRef bufs[] = {plat::make_audio_buffer(s.drone(), true),
                                         plat::make_audio_buffer(s.cue(Cue::Caught), true),
                                         plat::make_audio_buffer(s.cue(Cue::Charm), true),
                                         plat::make_audio_buffer(s.drum(), true)};
    const double dbs[] = {-21, -12, 0, -10};
    for (int i = 0; i < 4; ++i) {
        plat::PlayerId p = m.create_player();
        m.set_volume_db(p, dbs[i]);
        m.play(p, bufs[i]);
    }
    std::vector<std::int16_t> out(512);
    for (int i = 0; i < 8; ++i) m.render(out);  // warm up
    const auto t0 = clock_type::now();
    for (int done = 0; done < plat::MIX_RATE; done += 512) m.render(out);
    return ms_since(t0);
}

// A minute-long run compressed into 24 s: the drone throughout, the drum
// rising with the intensity, the cues of a run, a voice, then the catch.
void render_run_mix(const fs::path& out_dir) {
    audio_test::HeadlessAudioPlatform host(out_dir / "bench_audio_pkg");
    std::size_t voices = 0;
    for (const char* id : VOICE_IDS)
        if (const fs::path p = packaged_voice(id); fs::exists(p)) {
            host.add_clip(id, p);
            ++voices;
        }
    auto* audio = host.tree.root().emplace_child<DarkAudio>(host.platform, MuteSetting{});
    host.device.set_recording(true);
    struct Event { double at; void (DarkAudio::*cue)(); };
    const Event events[] = {
        {1.0, &DarkAudio::play_click}, {2.5, &DarkAudio::play_land},    {4.0, &DarkAudio::play_tick},
        {5.5, &DarkAudio::play_whoosh}, {7.0, &DarkAudio::play_chime},  {8.5, &DarkAudio::play_scrape},
        {10.0, &DarkAudio::play_thud},  {11.5, &DarkAudio::play_charm}, {13.0, &DarkAudio::play_caw},
        {14.5, &DarkAudio::play_whisper}, {16.0, &DarkAudio::play_sting}, {18.0, &DarkAudio::play_boom},
        {20.0, &DarkAudio::play_caught},
    };
    std::size_t next = 0;
    const double frame = 0.02;
    for (double t = 0; t < 24.0; t += frame) {
        audio->set_intensity(t < 20.0 ? t / 18.0 : 0.0);
        while (next < std::size(events) && events[next].at <= t) (audio->*events[next++].cue)();
        if (std::abs(t - 0.5) < frame / 2) audio->play_voice("run_start", -4);
        if (std::abs(t - 20.2) < frame / 2) audio->play_voice("caught");
        host.run(frame, frame);
    }
    const auto rec = host.device.recorded();
    const fs::path wav = out_dir / "audio_run_mix.wav";
    plat::write_wav(wav, rec);
    std::printf("run mix: %.1f s, %zu voice clips packaged, %llu beats, peak %.1f dBFS, rms %.1f dBFS -> %s\n",
                double(rec.size()) / plat::MIX_RATE, voices, (unsigned long long)audio->beats(),
                pcm::dbfs(pcm::peak(rec)), pcm::dbfs(pcm::rms(rec)), wav.c_str());
    host.tree.root().remove_child(audio);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path out_dir = argc > 1 ? fs::path(argv[1]) : fs::absolute(argv[0]).parent_path();
    std::printf("audio benchmark (%u hardware threads)\n", std::thread::hardware_concurrency());

    std::vector<double> synth, drone;
    std::size_t synth_bytes = 0;
    for (int i = 0; i < 15; ++i) {
        synth.push_back(synth_everything_ms(&synth_bytes));
        const auto t0 = clock_type::now();
        DarkSynth s;
        (void)s.drone();
        drone.push_back(ms_since(t0));
    }
    std::printf("synthesis at start (drone + drum + 13 cues): median %.2f ms (drone alone %.2f ms), budget 30 ms\n",
                median(synth), median(drone));

    std::vector<double> mix;
    for (int i = 0; i < 15; ++i) mix.push_back(mixer_second_ms());
    const double mix_ms = median(mix);
    std::printf("mixer, 4 players, 1 s of audio in 512-sample callbacks: median %.3f ms = %.3f %% of a core, budget 1 %%\n",
                mix_ms, mix_ms / 10.0);

    DarkSynth s;
    const std::size_t drone_bytes = s.drone().size() * 2, drum_bytes = s.drum().size() * 2;
    std::size_t largest_cue = 0;
    for (std::size_t k = 0; k < CUES.size(); ++k) largest_cue = std::max(largest_cue, s.cue(Cue(k)).size() * 2);
    std::size_t voice_bytes = 0, voice_count = 0;
    for (const char* id : VOICE_IDS)
        if (auto clip = plat::load_ogg_clip(packaged_voice(id))) {
            voice_bytes += clip->bytes();
            ++voice_count;
        }
    std::printf("PCM memory: drone %.1f KB, drum %.1f KB, largest cue %.1f KB (all 13 cues %.1f KB), "
                "%zu voice clips %.1f KB; held at once at most %.1f KB\n",
                drone_bytes / 1024.0, drum_bytes / 1024.0, largest_cue / 1024.0,
                (synth_bytes - drone_bytes - drum_bytes) / 1024.0, voice_count, voice_bytes / 1024.0,
                (drone_bytes + drum_bytes + 2 * largest_cue + voice_bytes) / 1024.0);

    render_run_mix(out_dir);
    return 0;
}
