#pragma once
// The program-wide objects every game module may reach, passed explicitly to
// each module's constructor (there are no hidden globals). `Main` owns them.
namespace plat { struct Platform; }

namespace mirk {

class SaveData;
class DarkAudio;
class AdProvider;
class Viking;
class HirdProvider;
class LocalGiftProvider;
class Preferences;
class HallClient;

struct Globals {
    plat::Platform& platform;
    SaveData& save_data;
    DarkAudio& dark_audio;
    Viking& viking;
    AdProvider* ads = nullptr;
    HirdProvider* hirds = nullptr;       ///< the warband service `Hirds` (null until it exists)
    LocalGiftProvider* gifts = nullptr;  ///< the gifts service `Gifts`
    Preferences* prefs = nullptr;        ///< key bindings and reduce motion (null: the defaults)
    HallClient* hall = nullptr;          ///< the online hall, while its address is set (else null)
};

}  // namespace mirk
