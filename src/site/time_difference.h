#pragma once

#include <cstdint>
#include <string>

class SystemClock;
class VirtualFTPSite;

// Determines the difference host clock minus PC clock, in seconds, at the start of a run, from
// the site's time-difference setting: empty is 0; "+5.5" / "-9.0" give hours directly (and
// make the difference known to the cache layer); any other text is the name of a probe file
// that is uploaded into the current host folder, listed and deleted. With `setPcClock` a
// measurement also moves the PC clock by its part below an hour. A measured difference under
// three minutes counts as 0. Every step is written to the site's FTP command log. 0 when the
// measurement failed (the run must stop), non-zero with `difference` set otherwise.
int DetermineTimeDifference(VirtualFTPSite& site, const std::string& setting, bool setPcClock,
                            SystemClock& clock, std::int32_t& difference);
