/*
 * Compile-time constants only. The views point at string literals, which live as long as the
 * program, so they can be copied freely; senders make a std::string where the service needs one.
 */
#pragma once
// The notifications' exact titles and texts, shared by the reminders and the debug panel's tests.
#include <string_view>

// NotificationManager schedules under its own id fields, not this one, so the two must be kept
// equal.
struct NotificationText {
  int id;
  std::string_view title, text;
};

namespace notificationtexts {
inline constexpr NotificationText kChallengeAvailable{1, "New Challenge Awaits!",
    "Prove your skills and earn epic rewards. Don’t miss out, Commander! 🛩"};
// The bracketed part is plain text here; nothing in this table fills it in.
inline constexpr NotificationText kChallengeUnlockInactive{2, "Time’s Ticking: Take on [challengeTitle]!",
    "Conquer this challenge now and claim rare rewards before it’s too late!"};
inline constexpr NotificationText kInactive2Days{4, "One Mission Away!",
    "Commander, complete your next mission and earn a new badge today!"};
inline constexpr NotificationText kInactive7Days{5, "Missed Us, Commander?",
    "Jump back into the action. New challenges and rewards are waiting for you! 🎖"};
inline constexpr NotificationText kInactive15Days{6, "Unlock new Warplanes!",
    "It’s not too late to turn the tide! Join now and unlock exclusive warplanes!"};
// Ids 7 to 12, the calendar days 2 to 7.
inline constexpr std::string_view kDailyRewardTitle = "Claim Your Daily Reward Now!";
// One title and text serve all six days, so no id is stored with them.
inline constexpr std::string_view kDailyRewardText = "A new free reward is available. Get it now.";
}  // namespace notificationtexts
