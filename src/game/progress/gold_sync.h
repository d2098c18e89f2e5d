#pragma once

#include <functional>

#include "engine/base/signal.h"

namespace velkor {

/// Mirrors the local gold, which is the master, into the player's account: what the device earned and spent since it
/// last agreed with the account goes there, and the account's answer becomes the gold on both sides. One request is in
/// flight at most; what changes meanwhile goes with the next.
namespace GoldSync {

void Sync();
void OnPlayerReady();
/// The account's gold changed by `delta` on the server (a store purchase): the local gold changes by as much, never
/// below zero, and the change is no part of what the next mirror sends.
void FollowAccount(int delta);

}  // namespace GoldSync

/// The last known count of diamonds, which live only in the account.
namespace DiamondWallet {

int Balance();
Signal<int>& OnBalanceChanged();

/// `onDone` is called only on success.
void Refresh(const std::function<void(int balance)>& onDone = {});
void Spend(int amount, std::function<void(bool success)> onDone = {});

/// The account tells of a new balance.
void OnCurrencyUpdated(std::string_view code, int value);

}  // namespace DiamondWallet
}  // namespace velkor
