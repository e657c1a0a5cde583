#pragma once

#include <cstdint>
#include <string>

// How the time-difference setting reads: empty is no difference, a leading "+" or "-" gives
// hours directly, anything else names the probe file to measure with.
enum class TimeDifferenceKind { None, Fixed, Probe };
TimeDifferenceKind ClassifyTimeDifferenceSetting(const std::string& setting);

// The hours of a "+5.5" / "-9.0" setting in seconds, truncated toward zero: the longest prefix
// after the sign that reads as a decimal number, 0 when none does (a lone sign, "+abc").
// Values beyond the 32-bit range are held at its ends.
std::int32_t FixedTimeDifference(const std::string& setting);

// `format` with %D, %H, %M and %S replaced by the days, hours, minutes and seconds of `seconds`
// (each truncated toward zero; all but the days with at least two digits): -32400 in
// "%D日 %H時間 %M分 %S秒" gives "0日 -9時間 00分 00秒".
std::string TimeSpanText(const std::string& format, std::int32_t seconds);

// The part of a measured difference taken for the PC clock's error: the remainder of whole
// hours (which are the time zone), brought into -1800..1800. 32410 gives 10, 3500 gives -100.
std::int32_t ClockCorrection(std::int32_t difference);

// A measured difference under three minutes is noise of the measurement and counts as none.
std::int32_t WithoutMeasuringNoise(std::int32_t difference);
