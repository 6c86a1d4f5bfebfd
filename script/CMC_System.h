#pragma once
#include "script/CMC_Object.h"

#include <ctime>

class CMC_ObjectsContainer;
class CMC_WebInstaller;

// SYSTEM (type 11000): the built-in object through which scripts read the
// date and the time (in UTC, from the platform clock's calendar time, read
// afresh at every call) and the processor clock. The application makes one
// at start-up; it has no events, no copy and no binary form. Day and month
// names are the engine's own 8-bit texts.
class CMC_System : public CMC_Object {
public:
    /// The type number.
    static constexpr int TYPE = 11000;

    /// The object "SYSTEM" of the container, without behaviours.
    explicit CMC_System(CMC_ObjectsContainer* container);
    ~CMC_System() override;

    /// An empty list: SYSTEM has no events.
    CXString** getBehavioursList() override;

    /// (year − 2000) × 10000 + month × 100 + day of the month.
    int getDate();
    /// "day/month name/year".
    CXString getDateString();
    /// The day of the month, 1 to 31.
    int getDay();
    /// 1 for Sunday to 7 for Saturday.
    int getDayOfWeek();
    /// The name of the day of the week.
    CXString getDayOfWeekString();
    /// 1 to 12.
    int getMonth();
    /// The name of the month.
    CXString getMonthString();
    /// The calendar year.
    int getYear();
    /// "hour:minutes" without leading zeros.
    CXString getTimeString();
    /// 0 to 23.
    int getHour();
    /// 0 to 59.
    int getMinutes();
    /// 0 to 60.
    int getSeconds();
    /// The clock's millisecond tick as a signed number.
    int getSystemTime();
    /// The processor clock in MHz (0 where it cannot be measured).
    int getMHz();

    /// The day names, Sunday first, and the month names, January first.
    static const char* dayName(int weekday);
    static const char* monthName(int month);

    /// Sets the web edition's installer that INSTALL and UNINSTALL use (null: none); not owned.
    static void setWebInstaller(CMC_WebInstaller* installer);
    /// The installer in force, or null.
    static CMC_WebInstaller* getWebInstaller();

private:
    // The current time broken down in UTC (all zeros when the clock's time cannot be broken down).
    std::tm getCurTime();

    static CMC_WebInstaller* s_webInstaller;
};
