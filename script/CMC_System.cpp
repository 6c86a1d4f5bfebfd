/*
 * Turns UTC clock time into the numbers and Polish texts that scripts read. The date and time
 * getters go through getCurTime, which yields one std::tm, and then adjust its zero-based or
 * 1900-based fields. The two names-by-index helpers supply the words. The only state shared here
 * is the static web installer pointer, which the runner reads for INSTALL and UNINSTALL.
 */
#include "script/CMC_System.h"

#include "platform/Clock.h"
#include "platform/ProcessorClock.h"

#include <array>
#include <cstdio>

namespace {

// Indexed directly by tm_wday, and kMonths by tm_mon, so the order of the entries must follow
// std::tm.
constexpr std::array<const char*, 7> kDays = {"Niedziela", "Poniedzialek", "Wtorek", "Sroda",
                                              "Czwartek",  "Piatek",       "Sobota"};
constexpr std::array<const char*, 12> kMonths = {"Styczen",  "Luty",     "Marzec",   "Kwiecien",
                                                 "Maj",      "Czerwiec", "Lipiec",   "Sierpien",
                                                 "Wrzesien", "Pazdziernik", "Listopad", "Grudzien"};

} // namespace

CMC_WebInstaller* CMC_System::s_webInstaller = nullptr;

CMC_System::CMC_System(CMC_ObjectsContainer* container) : CMC_Object(CXString("SYSTEM"), TYPE) { setScene(container); }

CMC_System::~CMC_System() { releaseHandles(); }

CXString** CMC_System::getBehavioursList() { return newEventList({}); }

std::tm CMC_System::getCurTime() {
    std::tm fields{};
    // A failed breakdown may leave fields partly written, so they are zeroed again; getDate then
    // gives -999900 and getYear 1900.
    if (!platform::Clock::utcTime(platform::Clock::current().calendarTime(), &fields)) fields = std::tm{};
    return fields;
}

int CMC_System::getDate() {
    // One snapshot feeds all three parts, so midnight cannot fall between them. For 5 March 2024,
    // tm_year is 124 and tm_mon 2: 240000 + 300 + 5 = 240305.
    const std::tm now = getCurTime();
    return (now.tm_year - 100) * 10000 + (now.tm_mon + 1) * 100 + now.tm_mday;
}

CXString CMC_System::getDateString() {
    const std::tm now = getCurTime();
    char text[64];
    std::snprintf(text, sizeof text, "%d/%s/%d", now.tm_mday, monthName(now.tm_mon), now.tm_year + 1900);
    return CXString(text);
}

int CMC_System::getDay() { return getCurTime().tm_mday; }

int CMC_System::getDayOfWeek() { return getCurTime().tm_wday + 1; }

CXString CMC_System::getDayOfWeekString() { return CXString(dayName(getCurTime().tm_wday)); }

int CMC_System::getMonth() { return getCurTime().tm_mon + 1; }

CXString CMC_System::getMonthString() { return CXString(monthName(getCurTime().tm_mon)); }

int CMC_System::getYear() { return getCurTime().tm_year + 1900; }

CXString CMC_System::getTimeString() {
    const std::tm now = getCurTime();
    char text[32];
    // No padding is applied: five past nine comes out as "9:5".
    std::snprintf(text, sizeof text, "%d:%d", now.tm_hour, now.tm_min);
    return CXString(text);
}

int CMC_System::getHour() { return getCurTime().tm_hour; }

int CMC_System::getMinutes() { return getCurTime().tm_min; }

int CMC_System::getSeconds() { return getCurTime().tm_sec; }

int CMC_System::getSystemTime() { return static_cast<int>(platform::Clock::ticks()); }

int CMC_System::getMHz() { return platform::ProcessorClock::measureMHz(); }

const char* CMC_System::dayName(int weekday) {
    // The range test comes before the cast, since a negative index would become a huge unsigned
    // one; out of range gives an empty text, not null.
    return weekday >= 0 && weekday < static_cast<int>(kDays.size()) ? kDays[static_cast<std::size_t>(weekday)] : "";
}

const char* CMC_System::monthName(int month) {
    return month >= 0 && month < static_cast<int>(kMonths.size()) ? kMonths[static_cast<std::size_t>(month)] : "";
}

void CMC_System::setWebInstaller(CMC_WebInstaller* installer) { s_webInstaller = installer; }

CMC_WebInstaller* CMC_System::getWebInstaller() { return s_webInstaller; }
