// Time stamps: UTC stamps stored in documents, local dates and times for display.
#pragma once

#include "sys/StringC.h"

#include <cstdint>

// Time values are seconds since the epoch; -1 stands for no time.
using PVtimeT = int64_t;

// "1970-01-01T00:00:00Z"; empty for -1 or a time that cannot be converted.
StringC formatIsoUtcTime(PVtimeT t);
StringC formatIsoUtcNow();
// The time a stamp of formatIsoUtcTime names, or -1 for any other text. bias is timeZoneBiasSeconds().
PVtimeT parseIsoUtcTime(const StringC& text, int64_t bias);
// UTC minus local standard time, in seconds.
int64_t timeZoneBiasSeconds();

// Local time by a strftime format; "?" for -1, a time that cannot be converted or an empty result.
StringC formatLocalTime(PVtimeT t, const StringC& format);
// The same with the format taken from a global default of the defaults registry.
StringC formatLocalTimeByDefault(PVtimeT t, const char* defaultName);
StringC formatDateText(PVtimeT t);
StringC formatTimeText(PVtimeT t);
StringC formatTimeZoneText(PVtimeT t);

// The defaults registry answers global default texts through this lookup once it exists; without it
// every default reads as empty.
using PVdefaultTextLookupT = StringC (*)(const char* name);
void pvs_set_default_text_lookup(PVdefaultTextLookupT lookup);
