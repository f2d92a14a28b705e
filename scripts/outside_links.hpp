#pragma once
// The maker's pages outside the game, settings of the build: each address can be given
// at configure time (-DMK_TIKTOK_URL=... and so on) and has a default.
#include <string_view>

#ifndef MK_TIKTOK_URL
#define MK_TIKTOK_URL "https://www.tiktok.com/@skelkin"
#endif
#ifndef MK_INSTAGRAM_URL
#define MK_INSTAGRAM_URL "https://www.instagram.com/skelkin"
#endif

namespace mirk {

/// The maker's TikTok account page.
inline constexpr std::string_view TIKTOK_URL = MK_TIKTOK_URL;
/// The maker's Instagram account page.
inline constexpr std::string_view INSTAGRAM_URL = MK_INSTAGRAM_URL;

}  // namespace mirk
