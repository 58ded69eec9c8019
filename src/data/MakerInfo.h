#pragma once

namespace mesalto::MakerInfo {

// The maker's addresses shown in messages and opened from the Help menu.
inline constexpr const char* SupportEmail = "support@orvane.com";
inline constexpr const char* WebSite = "https://www.orvane.com/";
inline constexpr const char* SupportPage = "https://www.orvane.com/support/";
// A new message to the support mailbox, for "Send Feedback".
inline constexpr const char* FeedbackMail = "mailto:support@orvane.com?subject=Mesalto%20feedback";
inline constexpr const char* Maker = "Orvane";
inline constexpr const char* Product = "Mesalto";
inline constexpr const char* Description =
    "The reservation book for restaurants: bookings, tables, guests and reports in one place.";

} // namespace mesalto::MakerInfo
