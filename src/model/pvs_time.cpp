// Time stamps.
#include "model/pvs_time.h"

#include <cstdio>
#include <ctime>

namespace {

// Null until pvs_set_default_text_lookup runs; until then the date, time and zone texts come out
// as "?".
PVdefaultTextLookupT gDefaultText = nullptr;

} // namespace

StringC formatIsoUtcTime(PVtimeT t) {
    if (t == -1) return StringC();
    time_t tt = time_t(t);
    struct tm tmv {};
    if (!gmtime_r(&tt, &tmv)) return StringC();
    char buf[1024];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tmv);
    return n ? StringC(buf, n) : StringC();
}

StringC formatIsoUtcNow() { return formatIsoUtcTime(PVtimeT(std::time(nullptr))); }

// Reads the fields as if they were local standard time, then takes off the bias mktime added. With
// a bias of 18000, "1970-01-02T00:00:00Z" gives 104400 from mktime and 86400 as the answer.
PVtimeT parseIsoUtcTime(const StringC& text, int64_t bias) {
    int y, mo, d, h, mi, s;
    char word[8] = {0};
    // All seven conversions must succeed, so a stamp without its "Z" fails. The width 7 leaves
    // room for the terminator in word, and text run on after the "Z" makes the comparison below
    // fail.
    if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d%7s", &y, &mo, &d, &h, &mi, &s, word) != 7) return -1;
    if (StringC(word) != StringC("Z")) return -1;
    struct tm tmv {};
    tmv.tm_year = y - 1900;
    tmv.tm_mon = mo - 1;
    tmv.tm_mday = d;
    tmv.tm_hour = h;
    tmv.tm_min = mi;
    tmv.tm_sec = s;
    // Holds mktime to standard time, the only offset that timeZoneBiasSeconds reports; with
    // daylight time applied the subtraction would be off by the shift.
    tmv.tm_isdst = 0;
    time_t local = std::mktime(&tmv);
    if (local == time_t(-1)) return -1;
    return PVtimeT(local) - bias;
}

// The standard-time offset of the local zone, read without touching the process environment: the
// removal of TZ that a zero bias once caused would change the zone of every child process.
int64_t timeZoneBiasSeconds() {
    // timezone is set by tzset, so this call has to come before the read.
    tzset();
    return int64_t(timezone);
}

StringC formatLocalTime(PVtimeT t, const StringC& format) {
    if (t == -1 || format.IsEmpty()) return "?";
    time_t tt = time_t(t);
    struct tm tmv {};
    if (!localtime_r(&tt, &tmv)) return "?";
    char buf[128];
    size_t n = std::strftime(buf, sizeof buf, format.c_str(), &tmv);
    // strftime answers 0 both for an empty result and for one that does not fit buf; either way
    // "?" is shown, never a cut text.
    return n ? StringC(buf, n) : StringC("?");
}

StringC formatLocalTimeByDefault(PVtimeT t, const char* defaultName) {
    return formatLocalTime(t, gDefaultText ? gDefaultText(defaultName) : StringC());
}

StringC formatDateText(PVtimeT t) { return formatLocalTimeByDefault(t, "DateFormatString"); }
StringC formatTimeText(PVtimeT t) { return formatLocalTimeByDefault(t, "TimeFormatString"); }
StringC formatTimeZoneText(PVtimeT t) { return formatLocalTimeByDefault(t, "TimeZoneFormatString"); }

void pvs_set_default_text_lookup(PVdefaultTextLookupT lookup) { gDefaultText = lookup; }
