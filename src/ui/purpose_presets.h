#pragma once

struct SiteRecord;

// The eight purposes of a site, in list order; index 2 (custom) presets nothing.
constexpr int kPurposeCount = 8;
extern const char* const kPurposeNames[kPurposeCount];

// Sets the prohibitions, the reference side, the change detection, the cache switch and the
// time-difference setting that the purpose stands for. The custom purpose, and an index out of
// range, leave the record as it is.
void ApplyPurposePreset(int purpose, SiteRecord& record);
