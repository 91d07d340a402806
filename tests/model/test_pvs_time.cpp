/*
 * Checks UTC stamps, local date text and a one-shot timer. The stamp tests switch TZ through a
 * scope object, take the bias while that zone is active and hand it to the parser. The text test
 * installs a global lookup and removes it again. The timer tests run the event loop by hand and
 * watch a global counter that they reset first.
 */
#include "model/PVtimerC.h"
#include "model/pvs_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// Runs each case in a few zones, the bias and the stamp both following the zone.
class ZoneScope {
public:
    // Both members are read before the body replaces TZ. tzset then makes the C library pick up
    // the new zone.
    explicit ZoneScope(const char* tz) : old_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    ~ZoneScope() {
        // An unset TZ and an empty one leave the same bytes in old_, so had_ decides between
        // restoring and removing.
        if (had_) qputenv("TZ", old_);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray old_;
    bool had_;
};

StringC gDateFormat;
// Answers for one name only. Any other name gets an empty format, which is why formatTimeText
// still gives "?" below.
StringC dateDefaults(const char* name) { return StringC(name) == StringC("DateFormatString") ? gDateFormat : ""; }

int gFired = 0;
void onTimer(PVtimerC*) { ++gFired; }

} // namespace

TEST(TimeStamps, IsoUtcFormat) {
    EXPECT_EQ(formatIsoUtcTime(0), StringC("1970-01-01T00:00:00Z"));
    EXPECT_EQ(formatIsoUtcTime(86399), StringC("1970-01-01T23:59:59Z"));
    EXPECT_EQ(formatIsoUtcTime(-1), StringC(""));
    EXPECT_EQ(formatIsoUtcTime(4102444800LL), StringC("2100-01-01T00:00:00Z"));
    EXPECT_EQ(formatIsoUtcNow().length(), 20u);
}

TEST(TimeStamps, ParseRoundTripInSeveralZones) {
    const char* zones[] = {"UTC", "America/New_York", "Europe/Berlin", "Asia/Kolkata", "Pacific/Auckland"};
    for (const char* zone : zones) {
        ZoneScope scope(zone);
        int64_t bias = timeZoneBiasSeconds();
        EXPECT_EQ(parseIsoUtcTime("1970-01-02T00:00:00Z", bias), 86400) << zone;
        // The 2001 and 2026 values fall in northern summer time, and the last, in 2040, exceeds a
        // signed 32-bit count. One bias per zone has to serve them all.
        for (PVtimeT t : {PVtimeT(86400), PVtimeT(1000000000), PVtimeT(1782000000), PVtimeT(2208988800LL)})
            EXPECT_EQ(parseIsoUtcTime(formatIsoUtcTime(t), bias), t) << zone << " " << t;
        // A stamp without the closing Z is refused, and so is one with a numeric offset.
        EXPECT_EQ(parseIsoUtcTime("1970-01-02T00:00:00", bias), -1);
        EXPECT_EQ(parseIsoUtcTime("1970-01-02T00:00:00+01", bias), -1);
        EXPECT_EQ(parseIsoUtcTime("garbage", bias), -1);
        EXPECT_EQ(parseIsoUtcTime("", bias), -1);
    }
}

TEST(TimeStamps, BiasLeavesTheEnvironmentAlone) {
    ZoneScope scope("UTC");
    EXPECT_EQ(timeZoneBiasSeconds(), 0);
    EXPECT_STREQ(std::getenv("TZ"), "UTC");
    // Scopes nest: this one is destroyed first and puts back "UTC", then the outer one restores
    // the original zone.
    ZoneScope east("Europe/Berlin");
    // Berlin standard time is an hour ahead of UTC, so the bias is what must be added to local
    // time to reach UTC.
    EXPECT_EQ(timeZoneBiasSeconds(), -3600);
}

TEST(TimeStamps, LocalTextByDefault) {
    ZoneScope scope("UTC");
    EXPECT_EQ(formatDateText(86400), StringC("?")); // no registry: no format
    pvs_set_default_text_lookup(dateDefaults);
    gDateFormat = "%Y/%m/%d";
    EXPECT_EQ(formatDateText(86400), StringC("1970/01/02"));
    EXPECT_EQ(formatDateText(-1), StringC("?"));
    EXPECT_EQ(formatTimeText(86400), StringC("?"));
    gDateFormat = "";
    EXPECT_EQ(formatDateText(86400), StringC("?"));
    gDateFormat = "%p"; // strftime may write nothing for some formats; here it writes AM
    EXPECT_EQ(formatDateText(0), StringC("AM"));
    pvs_set_default_text_lookup(nullptr);
    EXPECT_EQ(formatLocalTime(3600, "%H:%M"), StringC("01:00"));
}

TEST(PVtimerC, FiresOnceAfterItsDelay) {
    gFired = 0;
    QElapsedTimer clock;
    // Started before the timer is made, so the measured time covers the whole delay.
    clock.start();
    PVtimerC timer(onTimer, 300);
    while (gFired == 0 && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(gFired, 1);
    EXPECT_GE(clock.elapsed(), 270); // coarse timers may fire up to 5% early
    // Keeps the loop running another 500 ms, longer than the 300 ms delay, so a repeating timer
    // would show up as a second call.
    qint64 fired = clock.elapsed();
    while (clock.elapsed() < fired + 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(gFired, 1);
}

TEST(PVtimerC, DeletedBeforeFiringNeverCalls) {
    gFired = 0;
    {
        // The timer dies with this block, before the event loop has run. The wait below lasts four
        // times its delay.
        PVtimerC timer(onTimer, 50);
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(gFired, 0);
}
