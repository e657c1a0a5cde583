#pragma once

#include <QString>

// The guide's page (and anchor) that explains a command, and the page of each view.
QString HelpTopicForCommand(int id);
QString HelpTopicForView(int view);

inline constexpr char kHelpContents[] = "index.html";
inline constexpr char kHelpConfirm[] = "transfer.html#confirm";
inline constexpr char kHelpSite[] = "site.html";
inline constexpr char kHelpExclusion[] = "exclusion.html";
