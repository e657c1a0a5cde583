#include "ui/command_rules.h"

#include "ui/command_ids.h"

bool IsCommandEnabled(int id, const CommandState& state) {
    const bool idle = !state.loggedOn && !state.transferRunning;
    const bool loadedIdle = state.siteLoaded && !state.transferRunning;
    switch (id) {
    case CmdSiteNew:
    case CmdSiteOpen:
    case CmdFileOpen:
        return idle;
    case CmdSiteEdit:
        return idle && state.siteLoaded;
    case CmdSave:
        return state.modified;
    case CmdSaveAs:
    case CmdPing:
    case CmdFullTraversal:
        return state.siteLoaded;
    case CmdClearCache:
        // A run holds the cache in memory and writes it back at its end.
        return state.cacheFileExists && !state.transferRunning;
    case CmdStop:
        return state.transferRunning;
    case CmdRun:
    case CmdKatakana:
    case CmdLocalLinks:
    case CmdBrokenLinks:
    case CmdUnusedFiles:
    case CmdManualView:
        return loadedIdle;
    case CmdBlankDiet:
        return false;
    default:
        return true;
    }
}
