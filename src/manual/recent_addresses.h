#pragma once

#include <string>
#include <vector>

class SettingsStore;

// The addresses quick logon used lately, most recent first, at most 20; kept in the settings
// store as FtpView/QuickLogon/MRUAddress: a count, then each address as a length-prefixed
// byte string in code page 932 (UTF-8 for an address that code page cannot hold).
constexpr std::size_t kMaxRecentAddresses = 20;

// An empty list for an empty or damaged value.
std::vector<std::string> DecodeRecentAddresses(const std::string& bytes);
std::string EncodeRecentAddresses(const std::vector<std::string>& addresses);

// `address` moves to the top (an equal entry, letter case counting, leaves its place); the
// list never grows beyond 20.
void UseRecentAddress(std::vector<std::string>& addresses, const std::string& address);

std::vector<std::string> LoadRecentAddresses(const SettingsStore& store);
void SaveRecentAddresses(SettingsStore& store, const std::vector<std::string>& addresses);
