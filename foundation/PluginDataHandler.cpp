/*
 * Remembers which platform actions the player has taken, along with the gem reward's claim time
 * and collect count. Each action pairs a getter with a setter that takes no value, and both must
 * name the same key. The rate, share and more-games getters return an int through FlagInt, the
 * others a bool through Flag.
 */
#include "foundation/PluginDataHandler.h"

#include "foundation/DataUtility.h"
#include "foundation/StoreKeys.h"

using namespace storekeys;
using D = DataUtility;

int PluginDataHandler::GetRateStatus() { return FlagInt("playstore_rating_status"); }
void PluginDataHandler::SetRateStatus() { SetFlag("playstore_rating_status"); }
int PluginDataHandler::GetShareStatus() { return FlagInt("link_share_status"); }
void PluginDataHandler::SetShareStatus() { SetFlag("link_share_status"); }
int PluginDataHandler::GetMoreGamesInstallStatus() { return FlagInt("more_games_install_status"); }
void PluginDataHandler::SetMoreGamesInstallStatus() { SetFlag("more_games_install_status"); }
bool PluginDataHandler::GetInstagramFollowStatus() { return Flag("instagram_follow_status"); }
void PluginDataHandler::SetInstagramFollowStatus() { SetFlag("instagram_follow_status"); }
bool PluginDataHandler::GetYouTubeSubscribeStatus() { return Flag("youtube_subscribe_status"); }
void PluginDataHandler::SetYouTubeSubscribeStatus() { SetFlag("youtube_subscribe_status"); }
bool PluginDataHandler::GetDiscordJoinStatus() { return Flag("discord_join_status"); }
void PluginDataHandler::SetDiscordJoinStatus() { SetFlag("discord_join_status"); }
bool PluginDataHandler::GetFirstTimeNotificationPermissionRequestStatus() {
  return Flag("first_notification_permission_request_status");
}
void PluginDataHandler::SetFirstTimeNotificationPermissionRequestStatus() {
  SetFlag("first_notification_permission_request_status");
}
std::string PluginDataHandler::GetGemDailyRewardClaimTime() { return RoundTripTime("gem_daily_reward_enabled_time"); }
// Stores the text unchanged; RoundTripTime is applied when it is read, not here.
void PluginDataHandler::SetGemDailyRewardClaimTime(const std::string& t) {
  D::StoreStringToPlayerPrefs("gem_daily_reward_enabled_time", t);
}
int PluginDataHandler::GetGemRewardCollectCount() { return BoundedInt("gem_reward_collect_count", 0, kMaxCollectCount); }
// Stores n as the new total and does not add to the old one. The limits 0 and kMaxCollectCount are
// named on the read side alone.
void PluginDataHandler::SetGemRewardCollectCount(int n) { D::StoreIntToPlayerPrefs("gem_reward_collect_count", n); }
