#pragma once

// What the enabling of the document's and the views' commands depends on.
struct CommandState {
    bool siteLoaded = false;
    bool transferRunning = false;
    bool loggedOn = false; // the manual view's session
    bool modified = false;
    bool cacheFileExists = false;
};

// Whether command `id` may be chosen in `state`. Commands without a rule of their own are
// enabled; the frame still disables every command that has no handler.
bool IsCommandEnabled(int id, const CommandState& state);
