#pragma once
// Settings of the build: the brand's outside addresses and handles and the
// phone ad network's rewarded unit. Each can be set when configuring
// (cmake -DMK_LINK_TIKTOK=https://...); these are the defaults.
#include <string_view>

#ifndef MK_LINK_LOREWELL
#define MK_LINK_LOREWELL "https://lorewell.themorvath.com/"
#endif
#ifndef MK_LINK_SITE
#define MK_LINK_SITE "https://themorvath.com/"
#endif
#ifndef MK_LINK_TIKTOK
#define MK_LINK_TIKTOK "https://www.tiktok.com/@theskelkin"
#endif
#ifndef MK_LINK_INSTAGRAM
#define MK_LINK_INSTAGRAM "https://www.instagram.com/theskelkin/"
#endif
#ifndef MK_LINK_FACEBOOK
#define MK_LINK_FACEBOOK "https://www.facebook.com/themorvath"
#endif
#ifndef MK_TIKTOK_HANDLE
#define MK_TIKTOK_HANDLE "@theskelkin"
#endif
#ifndef MK_INSTAGRAM_HANDLE
#define MK_INSTAGRAM_HANDLE "@theskelkin"
#endif
#ifndef MK_AD_UNIT_ID
#define MK_AD_UNIT_ID "rewarded-unit-not-set"
#endif

namespace mirk {

/// One of the brand's outside links.
struct OutsideLink {
    std::string_view dialog_text;  ///< the title's links dialog
    std::string_view screen_text;  ///< LinksScreen
    std::string_view note;         ///< the line under it on LinksScreen
    std::string_view url;
};

/// The five links in their order: the companion app, the brand site, TikTok, Instagram, Facebook.
inline constexpr OutsideLink OUTSIDE_LINKS[] = {
    {"THE LOREWELL", "THE MORVATH'S LOREWELL", "Fan-hub app", MK_LINK_LOREWELL},
    {"THE MORVATH SITE", "THE MORVATH WEBSITE", "Episodes, lore, merch", MK_LINK_SITE},
    {"TIKTOK", "TIKTOK", MK_TIKTOK_HANDLE, MK_LINK_TIKTOK},
    {"INSTAGRAM", "INSTAGRAM", MK_INSTAGRAM_HANDLE, MK_LINK_INSTAGRAM},
    {"FACEBOOK", "FACEBOOK", "The Morvath page", MK_LINK_FACEBOOK},
};

}  // namespace mirk
