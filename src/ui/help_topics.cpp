/*
 * Maps command and view ids to guide topics in the form ShowHelpTopic accepts, a page name with an
 * optional anchor.
 */
#include "ui/help_topics.h"

#include "ui/command_ids.h"

QString HelpTopicForCommand(int id) {
    switch (id) {
    case CmdSiteNew:
    case CmdSiteOpen:
    case CmdSiteEdit:
    case CmdSave:
    case CmdSaveAs:
    case CmdNewWindow:
    case CmdFileOpen:
        return QStringLiteral("site.html");
    case CmdRun:
    case CmdStop:
    case CmdPing:
    case CmdFullTraversal:
    case CmdClearCache:
    case CmdManualView:
        return QStringLiteral("transfer.html");
    case CmdKatakana:
    case CmdLocalLinks:
    case CmdBrokenLinks:
    case CmdUnusedFiles:
    case CmdBlankDiet:
        return QStringLiteral("tools.html");
    case CmdProperties:
        return QStringLiteral("properties.html");
    case CmdOpenLog:
    case CmdDeleteLogsAll:
    case CmdDeleteLogsWeek:
    case CmdDeleteLogsMonth:
    case CmdDeleteLogsQuarter:
        return QStringLiteral("properties.html#logfiles");
    case CmdAdjustClock:
        return QStringLiteral("properties.html#clock");
    default:
        break;
    }
    // This range test depends on the order of the ids: whatever lies between the two ends gets the
    // manual page unless the switch has already claimed it. Remaining ids lead to the contents
    // page.
    if (id >= CmdAutoView && id <= CmdAttributes)
        return QStringLiteral("manual.html");
    return QString::fromLatin1(kHelpContents);
}

QString HelpTopicForView(int view) {
    // The same id gives transfer.html as a command but manual.html as a view.
    return view == CmdManualView ? QStringLiteral("manual.html") : QStringLiteral("transfer.html");
}
