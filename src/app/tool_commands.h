#pragma once

class CSyncFrame;
class CVeltraneDoc;
class SettingsStore;

// The HTML tools of the tools menu and the tool bar: each opens its search dialog on the open
// site's local folder, with the site's exclusion and letter-case rules.
void RegisterToolCommands(CSyncFrame& frame, CVeltraneDoc& doc, SettingsStore& store);
