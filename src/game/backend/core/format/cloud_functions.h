/*
 * Holds the backend's function names as compile-time constants, and repeats them in one array from
 * which the full list is built. Callers such as SvcEvents pass a constant to Execute, while tools
 * can take the whole list or build a URL from a single name. A new function needs two edits, its
 * constant and its entry in AllMethodNames; the compiler does not notice when the second is
 * forgotten, and the name is then absent from AllMethods. The constants have to stand before the
 * array, because its initializer reads them. Most constants are named after their value with
 * "Method" appended, but three are not.
 */
#pragma once

// The names of the backend's cloud functions, spelled as the server registers them.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velkor::backend {
namespace CloudFunctions {

// NOLINTBEGIN(readability-identifier-naming): the names the records and calls give these
inline constexpr std::string_view AddExperienceToPlayerMethod = "AddExperienceToPlayer";
// Each constant is a view of a string literal, so it owns nothing, stays valid for the whole run
// and can be used during static initialization. Being inline, it is one object shared by all files
// that include the header.
inline constexpr std::string_view UpdateProfileDisplayNameMethod = "UpdateProfileDisplayName";
inline constexpr std::string_view GetProfileExperienceDataMethod = "GetProfileExperienceData";
// This value is also the beginning of the next one, "GetProfileDetailByDisplayName". Compare
// function names as whole strings; a prefix test would take one for the other.
inline constexpr std::string_view GetProfileDetailMethod = "GetProfileDetail";
inline constexpr std::string_view GetProfileDetailByDisplayNameMethod = "GetProfileDetailByDisplayName";
// The plural "Profiles" sets this apart from GetProfileDetail. The two differ in two letters only,
// and the compiler accepts either constant wherever a name is expected.
inline constexpr std::string_view GetProfilesDetailsMethod = "GetProfilesDetails";
inline constexpr std::string_view GetProfilesDataMethod = "GetProfilesData";
inline constexpr std::string_view UpdateProfileOnlineStateMethod = "UpdateProfileOnlineState";
inline constexpr std::string_view SetProfilesDataMethod = "SetProfilesData";
// "Multiply" is spelled in full here, while the similar task function further down has "Muliply".
// Each spelling belongs to its own wire name, so do not carry one over to the other.
inline constexpr std::string_view SetProfilesMultiplyDataMethod = "SetProfilesMultiplyData";
inline constexpr std::string_view GetProfileLevelTableMethod = "GetProfileLevelTable";
inline constexpr std::string_view UpdateProfileImageURLMethod = "UpdateProfileImageURL";
inline constexpr std::string_view UpdateProfileAvatarIDMethod = "UpdateProfileAvatarID";
inline constexpr std::string_view PurchaseProfileAvatarMethod = "PurchaseProfileAvatar";
inline constexpr std::string_view GrantProfileAvatarMethod = "GrantProfileAvatar";
inline constexpr std::string_view DeleteMasterPlayerAccountMethod = "DeleteMasterPlayerAccount";
inline constexpr std::string_view AddProfileVirtualCurrencyMethod = "AddProfileVirtualCurrency";
inline constexpr std::string_view SubtractProfileVirtualCurrencyMethod = "SubtractProfileVirtualCurrency";
// The constant's name leaves out "Virtual", but the value has it. Code that derives the wire name
// by cutting "Method" off the constant's name would get "GetProfileCurrency", which is not in this
// table.
inline constexpr std::string_view GetProfileCurrencyMethod = "GetProfileVirtualCurrency";
// Plural "Currencies" in this name, singular "Currency" in the grant that follows. Neither can be
// derived from the other by swapping the verb.
inline constexpr std::string_view GetCurrenciesPackMethod = "GetCurrenciesPack";
inline constexpr std::string_view GrantCurrencyPackMethod = "GrantCurrencyPack";
inline constexpr std::string_view FindMatchMethod = "FindMatch";
inline constexpr std::string_view CloseRoomVisibilityMethod = "CloseRoomVisibility";
// A longer name that starts with the whole of "GetTournament", which has its own entry below. In a
// URL the name ends at the question mark, so the two stay distinct there.
inline constexpr std::string_view GetTournamentStateMethod = "GetTournamentState";
inline constexpr std::string_view FindAndJoinTournamentMethod = "FindAndJoinTournament";
inline constexpr std::string_view LeaveTournamentMethod = "LeaveTournament";
// The update and add forms differ only in their verb and are separate functions. Both end in the
// singular "Point", unlike the plural "Points" of the task and achievement names.
inline constexpr std::string_view UpdatePlayerTournamentPointMethod = "UpdatePlayerTournamentPoint";
inline constexpr std::string_view AddPlayerTournamentPointMethod = "AddPlayerTournamentPoint";
inline constexpr std::string_view FinishTournamentMethod = "FinishTournament";
inline constexpr std::string_view GetTournamentMethod = "GetTournament";
// Singular "Tournament" even after "All", unlike GetAllStores and GetAllCalendars. Keep it as it
// stands when adding names by analogy.
inline constexpr std::string_view GetAllTournamentMethod = "GetAllTournament";
inline constexpr std::string_view GetPlayerBattlePassStatesMethod = "GetPlayerBattlePassStates";
inline constexpr std::string_view GetBattlePassFullInformationMethod = "GetBattlePassFullInformation";
// "Expirience" is part of the wire name, although the player and clan functions say "Experience".
// Changing the value on this side alone would ask for a name that differs from the registered one.
inline constexpr std::string_view AddBattlePassExpirienceMethod = "AddBattlePassExpirience";
inline constexpr std::string_view GetRewardFromBattlePassInstanceMethod = "GetRewardFromBattlePassInstance";
inline constexpr std::string_view GrantPremiumAccessToBattlePassMethod = "GrantPremiumAccessToBattlePass";
inline constexpr std::string_view ResetPlayerStateForBattlePassMethod = "ResetPlayerStateForBattlePass";
inline constexpr std::string_view StartBattlePassInstanceMethod = "StartBattlePassInstance";
inline constexpr std::string_view StopBattlePassInstanceMethod = "StopBattlePassInstance";
// The doubled "c" in "Proccess" recurs in all the purchase names of this table that end in that
// word. Searching for the usual spelling finds none of them.
inline constexpr std::string_view PreTicketPurchaseProccessMethod = "PreTicketPurchaseProccess";
// Counterpart of the name above, differing only in "Post" for "Pre". Mixing them up compiles,
// because both constants have the same type.
inline constexpr std::string_view PostTicketPurchaseProccessMethod = "PostTicketPurchaseProccess";
inline constexpr std::string_view GrantTicketMethod = "GrantTicket";
inline constexpr std::string_view GetBattlePassTasksMethod = "GetBattlePassTasks";
// Here it is "TasksPoints", with "Tasks" in the plural; the profile and clan versions say
// "TaskPoints". The reward name on the next line is singular again.
inline constexpr std::string_view AddBattlePassTasksPointsMethod = "AddBattlePassTasksPoints";
inline constexpr std::string_view PickupBattlePassTaskRewardMethod = "PickupBattlePassTaskReward";
// The beginning of this name is shared with "BanProfileInChat" in the chat group, a separate
// function. Here too only a comparison of the whole string tells them apart.
inline constexpr std::string_view BanProfileMethod = "BanProfile";
// Revoking has two names: this one and the one with "AllBans" below. The word order changes
// between them, "RevokeBanProfile" against "RevokeAllBansProfile", so the second is not this one
// with a word added.
inline constexpr std::string_view RevokeBanProfileMethod = "RevokeBanProfile";
inline constexpr std::string_view RevokeAllBansProfileMethod = "RevokeAllBansProfile";
inline constexpr std::string_view GetProfileBansMethod = "GetProfileBans";
// The name with "WithStates" on the next line extends this one, so a search for this string also
// finds that entry.
inline constexpr std::string_view GetProfileAvatarTableMethod = "GetProfileAvatarTable";
inline constexpr std::string_view GetProfileAvatarTableWithStatesMethod = "GetProfileAvatarTableWithStates";
inline constexpr std::string_view GetProfileAvatarIDMethod = "GetProfileAvatarID";
// The constant says PostAuth, while the value is "GetPostAuthData". GetFunctionFullURL given this
// constant yields "{address}/api/GetPostAuthData?code={key}"; the constant's own name never
// appears in the address.
inline constexpr std::string_view PostAuthMethod = "GetPostAuthData";
inline constexpr std::string_view FetchItemsMethod = "FetchItems";
inline constexpr std::string_view GetItemsCategoriesMethod = "GetItemsCategories";
// "Svc" belongs to the value itself, here and in the single-item name below. It has to stay even
// if the client's adapter classes with the same prefix are renamed.
inline constexpr std::string_view GetSvcItemsMethod = "GetSvcItems";
inline constexpr std::string_view GetSvcItemByIDMethod = "GetSvcItemByID";
// The general purchase name, with neither "Store" nor "Ticket" in it. Tickets and stores have
// their own Pre and Post pairs; this one has only the Post form in the table.
inline constexpr std::string_view PostPurchaseProccessMethod = "PostPurchaseProccess";
inline constexpr std::string_view GrantItemsToProfileMethod = "GrantItemsToProfile";
inline constexpr std::string_view ModifyItemUsesMethod = "ModifyItemUses";
inline constexpr std::string_view ConsumeItemUsesMethod = "ConsumeItemUses";
inline constexpr std::string_view GetProfileInventoryMethod = "GetProfileInventory";
inline constexpr std::string_view GetItemByInventoryIDMethod = "GetItemByInventoryID";
inline constexpr std::string_view GetProfileLootboxesMethod = "GetProfileLootboxes";
inline constexpr std::string_view GetLootboxesBadgeMethod = "GetLootboxesBadge";
inline constexpr std::string_view SetItemEquipStateMethod = "SetItemEquipState";
// "Invertory" is spelled this way in both the constant and the value, while the neighbouring names
// say "Inventory". A text search for the usual spelling skips this entry.
inline constexpr std::string_view UpdateInvertoryItemDataByKeyMethod = "UpdateInvertoryItemDataByKey";
inline constexpr std::string_view RemoveInventoryItemsFromProfileMethod = "RemoveInventoryItemsFromProfile";
// Two unlock names stand side by side; the second adds "LootboxTimer" before "Container". They are
// independent entries, and nothing in this table falls back from one to the other.
inline constexpr std::string_view UnlockContainerMethod = "UnlockContainer";
inline constexpr std::string_view UnlockLootboxTimerContainerMethod = "UnlockLootboxTimerContainer";
inline constexpr std::string_view GetRecipeDependencyStateMethod = "GetRecipeDependencyState";
// With and without a recipe are two functions rather than one function with a flag, so the caller
// makes that choice by picking the constant.
inline constexpr std::string_view CraftItemFromRecipeMethod = "CraftItemFromRecipe";
inline constexpr std::string_view CraftItemWithoutRecipeMethod = "CraftItemWithoutRecipe";
// Reads "NextUpgradeState", whereas the upgrade name that follows reads "WithNextState". Copy the
// words from the table rather than building one name from the other.
inline constexpr std::string_view GetItemNextUpgradeStateMethod = "GetItemNextUpgradeState";
inline constexpr std::string_view UpgradeItemWithNextStateMethod = "UpgradeItemWithNextState";
inline constexpr std::string_view GetAllStoresMethod = "GetAllStores";
// "Store" turns singular before "Titles", so this is not GetAllStores with a suffix.
inline constexpr std::string_view GetAllStoreTitlesMethod = "GetAllStoreTitles";
inline constexpr std::string_view GetStoreByIDMethod = "GetStoreByID";
inline constexpr std::string_view GetStoreItemByIDMethod = "GetStoreItemByID";
// In the store pair the Post name comes before the Pre name, the reverse of the ticket pair. The
// order matters only for the order of AllMethodNames and of the lists copied from it.
inline constexpr std::string_view PostStorePurchaseProccessMethod = "PostStorePurchaseProccess";
inline constexpr std::string_view PreStorePurchaseProccessMethod = "PreStorePurchaseProccess";
inline constexpr std::string_view RevokeStoreItemLimitationMethod = "RevokeStoreItemLimitation";
inline constexpr std::string_view StartSpecialOfferMethod = "StartSpecialOffer";
inline constexpr std::string_view StopSpecialOfferMethod = "StopSpecialOffer";
// Plural, while the start, stop and grant names around it say "SpecialOffer".
inline constexpr std::string_view GetSpecialOffersMethod = "GetSpecialOffers";
inline constexpr std::string_view GrantSpecialOfferToProfileMethod = "GrantSpecialOfferToProfile";
inline constexpr std::string_view SendFriendRequestMethod = "SendFriendRequest";
// Three list names follow each other: friends, requested friends and outgoing requests. The last
// one does not contain "Friends", so a filter on that word misses it.
inline constexpr std::string_view GetFriendsListMethod = "GetFriendsList";
inline constexpr std::string_view GetRequestedFriendsListMethod = "GetRequestedFriendsList";
inline constexpr std::string_view GetOutgoingRequestsListMethod = "GetOutgoingRequestsList";
inline constexpr std::string_view AcceptFriendRequestMethod = "AcceptFriendRequest";
inline constexpr std::string_view DeclineFriendRequestMethod = "DeclineFriendRequest";
inline constexpr std::string_view GetFriendsBadgeMethod = "GetFriendsBadge";
// Unlike AcceptFriendRequest and DeclineFriendRequest, this name does not contain "Request", so
// tools that group entries by word will not place it with them.
inline constexpr std::string_view ForceAddFriendMethod = "ForceAddFriend";
inline constexpr std::string_view RemoveFriendMethod = "RemoveFriend";
inline constexpr std::string_view CheckFriendshipMethod = "CheckFriendship";
inline constexpr std::string_view GetSharedFriendsMethod = "GetSharedFriends";
// The whole of this name also begins "GetLeaderboardAroundPlayer" and "GetLeaderboardAroundClan".
// The friends and clans versions put their word in the middle instead, so no single prefix covers
// the whole group.
inline constexpr std::string_view GetLeaderboardMethod = "GetLeaderboard";
inline constexpr std::string_view GetLeaderboardAroundPlayerMethod = "GetLeaderboardAroundPlayer";
inline constexpr std::string_view GetFriendsLeaderboardMethod = "GetFriendsLeaderboard";
// Player statistics carry no owner in these two names, while the clan versions below insert
// "Clan". Dropping that word from a clan name gives another valid entry, not an unknown one.
inline constexpr std::string_view UpdateStatisticPointMethod = "UpdateStatisticPoint";
inline constexpr std::string_view AddStatisticPointMethod = "AddStatisticPoint";
inline constexpr std::string_view ResetPlayerStatisticsMethod = "ResetPlayerStatistics";
inline constexpr std::string_view GetClansLeaderboardMethod = "GetClansLeaderboard";
inline constexpr std::string_view GetLeaderboardAroundClanMethod = "GetLeaderboardAroundClan";
inline constexpr std::string_view AddClanStatisticPointMethod = "AddClanStatisticPoint";
inline constexpr std::string_view UpdateClanStatisticPointMethod = "UpdateClanStatisticPoint";
inline constexpr std::string_view GetProfileAchievementsMethod = "GetProfileAchievements";
inline constexpr std::string_view AddAchievementPointsMethod = "AddAchievementPoints";
inline constexpr std::string_view PickupAchievementRewardMethod = "PickupAchievementReward";
inline constexpr std::string_view ResetAchievementMethod = "ResetAchievement";
inline constexpr std::string_view GetAchievementsBadgeMethod = "GetAchievementsBadge";
// Tasks of a profile have two getters with different word order, this one and
// "GetTasksForProfile". Only the second has a clan version in the table.
inline constexpr std::string_view GetProfileTasksPoolMethod = "GetProfileTasksPool";
inline constexpr std::string_view GetTasksForProfileMethod = "GetTasksForProfile";
inline constexpr std::string_view AddProfileTaskPointsMethod = "AddProfileTaskPoints";
// "Muliply" is part of the value, in the same spelling as the constant. A change would have to be
// made in the constant, in its use in AllMethodNames and in the name registered on the server
// together.
inline constexpr std::string_view AddProfileMuliplyTaskPointsMethod = "AddProfileMuliplyTaskPoints";
inline constexpr std::string_view PickupProfileTaskRewardMethod = "PickupProfileTaskReward";
inline constexpr std::string_view ResetProfileTasksMethod = "ResetProfileTasks";
inline constexpr std::string_view GetProfileTasksBadgeMethod = "GetProfileTasksBadge";
inline constexpr std::string_view PickupCalendarRewardMethod = "PickupCalendarReward";
inline constexpr std::string_view ResetCalendarMethod = "ResetCalendar";
// Also the beginning of "GetCalendarBadge", while the name for all calendars puts "All" in the
// middle and does not share this prefix.
inline constexpr std::string_view GetCalendarMethod = "GetCalendar";
inline constexpr std::string_view GetAllCalendarsMethod = "GetAllCalendars";
inline constexpr std::string_view GetCalendarBadgeMethod = "GetCalendarBadge";
inline constexpr std::string_view GrantCalendarMethod = "GrantCalendar";
// The calendar has a Pre name only; there is no Post entry for it in the table, unlike tickets and
// stores. Code that walks such pairs cannot assume that both halves exist.
inline constexpr std::string_view PreCalendarPurchaseProccessMethod = "PreCalendarPurchaseProccess";
inline constexpr std::string_view GetRouletteTableMethod = "GetRouletteTable";
inline constexpr std::string_view SpinRouletteMethod = "SpinRoulette";
inline constexpr std::string_view GetMatchmakingListMethod = "GetMatchmakingList";
inline constexpr std::string_view UpdateMatchmakingQueueMethod = "UpdateMatchmakingQueue";
inline constexpr std::string_view RemoveMatchmakingQueueMethod = "RemoveMatchmakingQueue";
inline constexpr std::string_view GetMatchmakingQueueMethod = "GetMatchmakingQueue";
// "GetMatch" is a prefix of "GetMatchmakingList" and "GetMatchmakingQueue" above, so a prefix
// filter for it returns three names.
inline constexpr std::string_view GetMatchMethod = "GetMatch";
inline constexpr std::string_view StartDurableTaskMethod = "StartDurableTask";
inline constexpr std::string_view DurableContextProcessMethod = "DurableContextProcess";
// "Durabale" is used in this name only; the two entries above say "Durable". A filter on the usual
// spelling therefore finds the start and the context step but not this end step.
inline constexpr std::string_view DurabaleTaskEndMethod = "DurabaleTaskEnd";
inline constexpr std::string_view GetAllTitleDataMethod = "GetAllTitleData";
// Takes the place of a name for one title-data entry. The key itself, such as
// EventsData::EventsDataKey with "QRVEvents", is a separate string and must not be passed where a
// function name belongs.
inline constexpr std::string_view GetTitleDataByKeyMethod = "GetTitleDataByKey";
inline constexpr std::string_view SendNotificationMethod = "SendNotification";
inline constexpr std::string_view GetNotificationsMethod = "GetNotifications";
inline constexpr std::string_view ReadNotificationMethod = "ReadNotification";
inline constexpr std::string_view GetNotificationBadgeMethod = "GetNotificationBadge";
// Extends "SendNotification" from the start of this group. They are separate entries, so leaving
// off the ending selects another function instead of failing to match.
inline constexpr std::string_view SendNotificationToProfileMethod = "SendNotificationToProfile";
inline constexpr std::string_view ClaimNotificationRewardMethod = "ClaimNotificationReward";
inline constexpr std::string_view RemoveNotificationRewardMethod = "RemoveNotificationReward";
inline constexpr std::string_view GetModeratorsListMethod = "GetModeratorsList";
// The add and remove names say "ModeratorList", the getter above "ModeratorsList".
inline constexpr std::string_view AddToModeratorListMethod = "AddToModeratorList";
inline constexpr std::string_view RemoveFromModeratorListMethod = "RemoveFromModeratorList";
inline constexpr std::string_view ClearDialogBadgeMethod = "ClearDialogBadge";
inline constexpr std::string_view GetMessagesFromChatMethod = "GetMessagesFromChat";
inline constexpr std::string_view SendMessageToChatMethod = "SendMessageToChat";
inline constexpr std::string_view ModifyChatMessageMethod = "ModifyChatMessage";
inline constexpr std::string_view DeleteChatMessageMethod = "DeleteChatMessage";
inline constexpr std::string_view BanProfileInChatMethod = "BanProfileInChat";
inline constexpr std::string_view GetChatStickersPackMethod = "GetChatStickersPack";
// "Form" stands where a reader may expect "From", which GetMessagesFromChat does use. The value
// has to be kept letter for letter.
inline constexpr std::string_view ClaimItemFormMessageMethod = "ClaimItemFormMessage";
inline constexpr std::string_view GetDialogListMethod = "GetDialogList";
// "Dialog" occurs twice in a row in the value, so the repeated word must not be trimmed.
inline constexpr std::string_view GetDialogDialogBadgeMethod = "GetDialogDialogBadge";
inline constexpr std::string_view GetEventQueueContainerMethod = "GetEventQueueContainer";
// The only value in the table that itself ends in "Method", making the constant's name and its
// value identical. SvcEvents::GetEventsList sends it; stripping the suffix to match the other
// entries would change the function being called.
inline constexpr std::string_view GetQRVEventsMethod = "GetQRVEventsMethod";
// Sent by SvcEvents::GetEventByID with a body that holds the event's id; the id travels there, not
// in the name.
inline constexpr std::string_view GetQRVEventByIDMethod = "GetQRVEventByID";
// Singular "Event", although the client method that uses it is called GetEventsBadge. Its request
// body is the same type as that of the list call, so only this name tells the two requests apart.
inline constexpr std::string_view GetEventBadgeMethod = "GetEventBadge";
// The client adapter SvcEvents uses the three names above and none of this "Handle" group, so
// these entries reach callers through the table and its lists.
inline constexpr std::string_view StartQRVEventHandleMethod = "StartQRVEventHandle";
inline constexpr std::string_view StopQRVEventHandleMethod = "StopQRVEventHandle";
inline constexpr std::string_view ExecuteQRVEventHandleMethod = "ExecuteQRVEventHandle";
inline constexpr std::string_view RevokeQRVEventHandleMethod = "RevokeQRVEventHandle";
inline constexpr std::string_view GetQRVEventsLogListMethod = "GetQRVEventsLogList";
inline constexpr std::string_view CreateClanMethod = "CreateClan";
inline constexpr std::string_view FindClanMethod = "FindClan";
inline constexpr std::string_view GetClanEntityMethod = "GetClanEntity";
inline constexpr std::string_view GetClanOfProfileMethod = "GetClanOfProfile";
inline constexpr std::string_view InviteToClanMethod = "InviteToClan";
// "Invations" is the spelling on the wire, and the accept and decline names below share the stem.
// The name that sends an invitation uses "Invite" instead, so no common word links the four.
inline constexpr std::string_view GetProfileInvationsMethod = "GetProfileInvations";
inline constexpr std::string_view AcceptClanInvationMethod = "AcceptClanInvation";
inline constexpr std::string_view DeclineClanInvationMethod = "DeclineClanInvation";
inline constexpr std::string_view JoinToClanMethod = "JoinToClan";
// Join requests form their own group of four names, all containing "ClanJoinRequest". "JoinToClan"
// above lacks that text, so a search for it does not return the direct join.
inline constexpr std::string_view SendClanJoinRequestMethod = "SendClanJoinRequest";
inline constexpr std::string_view AcceptClanJoinRequestMethod = "AcceptClanJoinRequest";
inline constexpr std::string_view DeclineClanJoinRequestMethod = "DeclineClanJoinRequest";
inline constexpr std::string_view GetClanJoinRequestListMethod = "GetClanJoinRequestList";
inline constexpr std::string_view LeaveClanMethod = "LeaveClan";
// Ends in "FullInformation", like the battle pass getter, and differs from "GetClanEntity" above,
// which is a separate function.
inline constexpr std::string_view GetClanFullInformationMethod = "GetClanFullInformation";
inline constexpr std::string_view UpdateClanDisplayNameMethod = "UpdateClanDisplayName";
inline constexpr std::string_view UpdateClanDescriptionMethod = "UpdateClanDescription";
inline constexpr std::string_view UpdateClanVisibilityMethod = "UpdateClanVisibility";
inline constexpr std::string_view UpdateClanAvatarMethod = "UpdateClanAvatar";
// Custom data has an update and a getter here, whereas display name, description, visibility and
// avatar have an update but no getter of their own in the table.
inline constexpr std::string_view UpdateClanCustomDataMethod = "UpdateClanCustomData";
inline constexpr std::string_view GetClanCustomDataMethod = "GetClanCustomData";
inline constexpr std::string_view GetClanBadgeMethod = "GetClanBadge";
inline constexpr std::string_view GetClanMembersMethod = "GetClanMembers";
inline constexpr std::string_view KickClanMemberMethod = "KickClanMember";
inline constexpr std::string_view ChangeClanMemberRoleMethod = "ChangeClanMemberRole";
inline constexpr std::string_view DisbandClanMethod = "DisbandClan";
inline constexpr std::string_view GetClanInventoryMethod = "GetClanInventory";
inline constexpr std::string_view GrantItemsToClanMethod = "GrantItemsToClan";
inline constexpr std::string_view GetClanVirtualCurrencyMethod = "GetClanVirtualCurrency";
inline constexpr std::string_view AddClanVirtualCurrencyMethod = "AddClanVirtualCurrency";
inline constexpr std::string_view SubtractClanVirtualCurrencyMethod = "SubtractClanVirtualCurrency";
// Only the order of "Profile" and "Clan" gives the direction in this pair. Swapping the constants
// still compiles and asks for the opposite transfer.
inline constexpr std::string_view TransferItemFromProfileToClanMethod = "TransferItemFromProfileToClan";
inline constexpr std::string_view TransferItemFromClanToProfileMethod = "TransferItemFromClanToProfile";
// "Experience" comes before the owner here and after it in the getter below. The player's version,
// "AddExperienceToPlayer", follows the same order as this one.
inline constexpr std::string_view AddExperienceToClanMethod = "AddExperienceToClan";
inline constexpr std::string_view GetClanExperienceMethod = "GetClanExperience";
// The clan has names to get, add points to and reset tasks, but none to pick up a reward or read a
// badge as the profile has.
inline constexpr std::string_view GetTasksForClanMethod = "GetTasksForClan";
inline constexpr std::string_view AddClanTaskPointsMethod = "AddClanTaskPoints";
inline constexpr std::string_view ResetClanTasksMethod = "ResetClanTasks";
inline constexpr std::string_view CheckHealthMethod = "CheckHealth";
// The last constant and also the last entry of AllMethodNames. A new name placed after it needs
// the same place in the array to keep the two orders equal.
inline constexpr std::string_view ExampleTestMethod = "ExampleTest";
/// Every name above, in the order above.
inline constexpr std::array AllMethodNames{
    // NOLINTEND(readability-identifier-naming)
    // clang-format off
    AddExperienceToPlayerMethod,
    UpdateProfileDisplayNameMethod,
    GetProfileExperienceDataMethod,
    GetProfileDetailMethod,
    GetProfileDetailByDisplayNameMethod,
    GetProfilesDetailsMethod,
    GetProfilesDataMethod,
    UpdateProfileOnlineStateMethod,
    SetProfilesDataMethod,
    SetProfilesMultiplyDataMethod,
    GetProfileLevelTableMethod,
    UpdateProfileImageURLMethod,
    UpdateProfileAvatarIDMethod,
    PurchaseProfileAvatarMethod,
    GrantProfileAvatarMethod,
    DeleteMasterPlayerAccountMethod,
    AddProfileVirtualCurrencyMethod,
    SubtractProfileVirtualCurrencyMethod,
    GetProfileCurrencyMethod,
    GetCurrenciesPackMethod,
    GrantCurrencyPackMethod,
    FindMatchMethod,
    CloseRoomVisibilityMethod,
    GetTournamentStateMethod,
    FindAndJoinTournamentMethod,
    LeaveTournamentMethod,
    UpdatePlayerTournamentPointMethod,
    AddPlayerTournamentPointMethod,
    FinishTournamentMethod,
    GetTournamentMethod,
    GetAllTournamentMethod,
    GetPlayerBattlePassStatesMethod,
    GetBattlePassFullInformationMethod,
    AddBattlePassExpirienceMethod,
    GetRewardFromBattlePassInstanceMethod,
    GrantPremiumAccessToBattlePassMethod,
    ResetPlayerStateForBattlePassMethod,
    StartBattlePassInstanceMethod,
    StopBattlePassInstanceMethod,
    PreTicketPurchaseProccessMethod,
    PostTicketPurchaseProccessMethod,
    GrantTicketMethod,
    GetBattlePassTasksMethod,
    AddBattlePassTasksPointsMethod,
    PickupBattlePassTaskRewardMethod,
    BanProfileMethod,
    RevokeBanProfileMethod,
    RevokeAllBansProfileMethod,
    GetProfileBansMethod,
    GetProfileAvatarTableMethod,
    GetProfileAvatarTableWithStatesMethod,
    GetProfileAvatarIDMethod,
    PostAuthMethod,
    FetchItemsMethod,
    GetItemsCategoriesMethod,
    GetSvcItemsMethod,
    GetSvcItemByIDMethod,
    PostPurchaseProccessMethod,
    GrantItemsToProfileMethod,
    ModifyItemUsesMethod,
    ConsumeItemUsesMethod,
    GetProfileInventoryMethod,
    GetItemByInventoryIDMethod,
    GetProfileLootboxesMethod,
    GetLootboxesBadgeMethod,
    SetItemEquipStateMethod,
    UpdateInvertoryItemDataByKeyMethod,
    RemoveInventoryItemsFromProfileMethod,
    UnlockContainerMethod,
    UnlockLootboxTimerContainerMethod,
    GetRecipeDependencyStateMethod,
    CraftItemFromRecipeMethod,
    CraftItemWithoutRecipeMethod,
    GetItemNextUpgradeStateMethod,
    UpgradeItemWithNextStateMethod,
    GetAllStoresMethod,
    GetAllStoreTitlesMethod,
    GetStoreByIDMethod,
    GetStoreItemByIDMethod,
    PostStorePurchaseProccessMethod,
    PreStorePurchaseProccessMethod,
    RevokeStoreItemLimitationMethod,
    StartSpecialOfferMethod,
    StopSpecialOfferMethod,
    GetSpecialOffersMethod,
    GrantSpecialOfferToProfileMethod,
    SendFriendRequestMethod,
    GetFriendsListMethod,
    GetRequestedFriendsListMethod,
    GetOutgoingRequestsListMethod,
    AcceptFriendRequestMethod,
    DeclineFriendRequestMethod,
    GetFriendsBadgeMethod,
    ForceAddFriendMethod,
    RemoveFriendMethod,
    CheckFriendshipMethod,
    GetSharedFriendsMethod,
    GetLeaderboardMethod,
    GetLeaderboardAroundPlayerMethod,
    GetFriendsLeaderboardMethod,
    UpdateStatisticPointMethod,
    AddStatisticPointMethod,
    ResetPlayerStatisticsMethod,
    GetClansLeaderboardMethod,
    GetLeaderboardAroundClanMethod,
    AddClanStatisticPointMethod,
    UpdateClanStatisticPointMethod,
    GetProfileAchievementsMethod,
    AddAchievementPointsMethod,
    PickupAchievementRewardMethod,
    ResetAchievementMethod,
    GetAchievementsBadgeMethod,
    GetProfileTasksPoolMethod,
    GetTasksForProfileMethod,
    AddProfileTaskPointsMethod,
    AddProfileMuliplyTaskPointsMethod,
    PickupProfileTaskRewardMethod,
    ResetProfileTasksMethod,
    GetProfileTasksBadgeMethod,
    PickupCalendarRewardMethod,
    ResetCalendarMethod,
    GetCalendarMethod,
    GetAllCalendarsMethod,
    GetCalendarBadgeMethod,
    GrantCalendarMethod,
    PreCalendarPurchaseProccessMethod,
    GetRouletteTableMethod,
    SpinRouletteMethod,
    GetMatchmakingListMethod,
    UpdateMatchmakingQueueMethod,
    RemoveMatchmakingQueueMethod,
    GetMatchmakingQueueMethod,
    GetMatchMethod,
    StartDurableTaskMethod,
    DurableContextProcessMethod,
    DurabaleTaskEndMethod,
    GetAllTitleDataMethod,
    GetTitleDataByKeyMethod,
    SendNotificationMethod,
    GetNotificationsMethod,
    ReadNotificationMethod,
    GetNotificationBadgeMethod,
    SendNotificationToProfileMethod,
    ClaimNotificationRewardMethod,
    RemoveNotificationRewardMethod,
    GetModeratorsListMethod,
    AddToModeratorListMethod,
    RemoveFromModeratorListMethod,
    ClearDialogBadgeMethod,
    GetMessagesFromChatMethod,
    SendMessageToChatMethod,
    ModifyChatMessageMethod,
    DeleteChatMessageMethod,
    BanProfileInChatMethod,
    GetChatStickersPackMethod,
    ClaimItemFormMessageMethod,
    GetDialogListMethod,
    GetDialogDialogBadgeMethod,
    GetEventQueueContainerMethod,
    GetQRVEventsMethod,
    GetQRVEventByIDMethod,
    GetEventBadgeMethod,
    StartQRVEventHandleMethod,
    StopQRVEventHandleMethod,
    ExecuteQRVEventHandleMethod,
    RevokeQRVEventHandleMethod,
    GetQRVEventsLogListMethod,
    CreateClanMethod,
    FindClanMethod,
    GetClanEntityMethod,
    GetClanOfProfileMethod,
    InviteToClanMethod,
    GetProfileInvationsMethod,
    AcceptClanInvationMethod,
    DeclineClanInvationMethod,
    JoinToClanMethod,
    SendClanJoinRequestMethod,
    AcceptClanJoinRequestMethod,
    DeclineClanJoinRequestMethod,
    GetClanJoinRequestListMethod,
    LeaveClanMethod,
    GetClanFullInformationMethod,
    UpdateClanDisplayNameMethod,
    UpdateClanDescriptionMethod,
    UpdateClanVisibilityMethod,
    UpdateClanAvatarMethod,
    UpdateClanCustomDataMethod,
    GetClanCustomDataMethod,
    GetClanBadgeMethod,
    GetClanMembersMethod,
    KickClanMemberMethod,
    ChangeClanMemberRoleMethod,
    DisbandClanMethod,
    GetClanInventoryMethod,
    GrantItemsToClanMethod,
    GetClanVirtualCurrencyMethod,
    AddClanVirtualCurrencyMethod,
    SubtractClanVirtualCurrencyMethod,
    TransferItemFromProfileToClanMethod,
    TransferItemFromClanToProfileMethod,
    AddExperienceToClanMethod,
    GetClanExperienceMethod,
    GetTasksForClanMethod,
    AddClanTaskPointsMethod,
    ResetClanTasksMethod,
    CheckHealthMethod,
    ExampleTestMethod,
    // clang-format on
};

/// A new list of every function name, in the order above.
std::vector<std::string> AllMethods();
/// The same list, as tools that read every constant of the table ask for it.
inline std::vector<std::string> GetAllPublicConstantValues() { return AllMethods(); }

/// "{address}/api/{name}?code={key}": the address of one function for tools that call it over plain HTTP. The game
/// keeps neither the address nor the key.
std::string GetFunctionFullURL(std::string_view address, std::string_view functionName, std::string_view key);

}  // namespace CloudFunctions
}  // namespace velkor::backend
