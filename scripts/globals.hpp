#pragma once
// The program-wide objects every game module may reach, passed explicitly to
// each module's constructor (there are no hidden globals). `Main` owns them.
namespace plat { struct Platform; }

namespace mirk {

class SaveData;
class DarkAudio;
class AdProvider;
class LocalHirdProvider;
class LocalGiftProvider;

struct Globals {
    plat::Platform& platform;
    SaveData& save_data;
    DarkAudio* dark_audio = nullptr;     ///< the procedural audio (null until built)
    AdProvider* ads = nullptr;
    LocalHirdProvider* hirds = nullptr;  ///< the warband service `Hirds`
    LocalGiftProvider* gifts = nullptr;  ///< the gifts service `Gifts`
};

}  // namespace mirk
