#include "platform/sdl/sdl_audio.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <span>

#include "platform/audio/mixer.hpp"
#include "platform/audio/silent_device.hpp"
#include "platform/os/log.hpp"

namespace plat {

namespace {

void pull(void* user, Uint8* stream, int len) {
    static_cast<Mixer*>(user)->render(
        std::span(reinterpret_cast<std::int16_t*>(stream), std::size_t(len) / sizeof(std::int16_t)));
}

// While opening a device, sound libraries below SDL (ALSA above all) print
// their own complaints on stderr; SDL reports the cause anyway, so they are
// sent to /dev/null and the caller prints one line of its own.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

SdlAudioDevice::SdlAudioDevice(std::uint32_t id, std::string driver) : id_(id), driver_(std::move(driver)) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Mixer& mixer, std::string* error) {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioSpec want{};
    want.freq = MIX_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 23 ms a callback
    want.callback = pull;
    want.userdata = &mixer;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts our format to the device's.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        if (error) *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice(id, driver ? driver : "unknown"));
    SDL_PauseAudioDevice(id, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(id_);  // waits for a running callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDevice::is_audible() const { return driver_ != "dummy" && driver_ != "disk"; }

std::unique_ptr<AudioDevice> open_audio_output(Mixer& mixer) {
    std::string error;
    if (auto dev = SdlAudioDevice::open(mixer, &error)) return dev;
    error_line("no audio output (" + error + "); sound is mixed silently");
    auto silent = std::make_unique<SilentAudioDevice>(mixer);
    silent->start_realtime();
    return silent;
}

}  // namespace plat
