#pragma once

namespace mesalto::MakerInfo {

// The maker's addresses shown in messages and opened from the Help menu.
inline constexpr const char* SupportEmail = "support@orvane.com";
inline constexpr const char* WebSite = "https://www.orvane.com/";
inline constexpr const char* SupportPage = "https://www.orvane.com/support/";

} // namespace mesalto::MakerInfo
