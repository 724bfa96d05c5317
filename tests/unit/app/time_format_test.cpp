#include "app/utils/time_format.h"

#include <gtest/gtest.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace nightdial {
namespace {

WallTime day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0, int second = 0) {
  return WallTime{year, month, dayOfMonth, hour, minute, second, 0, 0};
}

TEST(FormatTime, PatternsForEveryChoice) {
  struct Case {
    WallTime time;
    bool seconds;
    bool hour24;
    const char* text;
  };
  const Case cases[] = {
      {day(2026, 1, 5, 0, 0, 0), false, false, "12:00 AM"},
      {day(2026, 1, 5, 0, 0, 0), true, false, "12:00:00 AM"},
      {day(2026, 1, 5, 0, 0, 0), false, true, "00:00"},
      {day(2026, 1, 5, 0, 0, 0), true, true, "00:00:00"},
      {day(2026, 1, 5, 12, 0, 0), false, false, "12:00 PM"},
      {day(2026, 1, 5, 12, 0, 0), false, true, "12:00"},
      {day(2026, 1, 5, 21, 7, 3), true, true, "21:07:03"},
      {day(2026, 1, 5, 21, 7, 3), false, false, "9:07 PM"},
      {day(2026, 1, 5, 21, 7, 3), true, false, "9:07:03 PM"},
      {day(2026, 1, 5, 13, 5, 9), false, true, "13:05"},
      {day(2026, 1, 5, 1, 5, 9), true, true, "01:05:09"},
      {day(2026, 1, 5, 1, 5, 9), false, false, "1:05 AM"},
      {day(2026, 1, 5, 23, 59, 59), true, false, "11:59:59 PM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatTime(c.time, c.seconds, c.hour24), c.text);
  }
  // Milliseconds never round the shown second up.
  WallTime late = day(2026, 1, 5, 10, 0, 59);
  late.millisecond = 999;
  late.microsecond = 999;
  EXPECT_EQ(formatTime(late, true, true), "10:00:59");
}

TEST(FormatDate, EnglishWeekdayDayMonthYear) {
  EXPECT_EQ(formatDate(day(2027, 3, 1)), "Monday 1 March 2027");
  EXPECT_EQ(formatDate(day(2026, 1, 5)), "Monday 5 January 2026");
  EXPECT_EQ(formatDate(day(2028, 2, 29)), "Tuesday 29 February 2028");
  EXPECT_EQ(formatDate(day(1999, 12, 31, 23, 59, 59)), "Friday 31 December 1999");
  EXPECT_EQ(formatDate(day(2026, 7, 12, 23, 59, 59)), "Sunday 12 July 2026");
}

// ICU's en_US formatter with the clock's patterns, in GMT on the proleptic
// Gregorian calendar, as the reference for the texts.
std::string icuText(const char* pattern, const WallTime& t) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale english("en_US");
  auto* calendar = new icu::GregorianCalendar(icu::TimeZone::getGMT()->clone(), english, status);
  calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
  icu::SimpleDateFormat format(icu::UnicodeString::fromUTF8(pattern), english, status);
  format.adoptCalendar(calendar);
  calendar->clear();
  calendar->set(t.year >= 1 ? t.year : 1 - t.year, t.month - 1, t.day, t.hour, t.minute, t.second);
  if (t.year < 1) calendar->set(UCAL_ERA, icu::GregorianCalendar::BC);
  icu::UnicodeString text;
  format.format(calendar->getTime(status), text);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  std::string out;
  text.toUTF8String(out);
  return out;
}

// Every hour and a spread of minutes and seconds, and days across the
// years' edges, leap days, the Gregorian reform and the first years.
TEST(FormatTimeAndDate, SameAsIcuEnUs) {
  for (int hour = 0; hour < 24; ++hour) {
    for (int minute : {0, 1, 9, 10, 30, 59}) {
      for (int second : {0, 7, 59}) {
        const WallTime t = day(2026, 6, 15, hour, minute, second);
        EXPECT_EQ(formatTime(t, false, true), icuText("HH:mm", t));
        EXPECT_EQ(formatTime(t, true, true), icuText("HH:mm:ss", t));
        EXPECT_EQ(formatTime(t, false, false), icuText("h:mm a", t));
        EXPECT_EQ(formatTime(t, true, false), icuText("h:mm:ss a", t));
      }
    }
  }
  const WallTime days[] = {day(1970, 1, 1), day(2000, 2, 29), day(1900, 2, 28), day(2100, 3, 1),
                           day(1582, 10, 4), day(1582, 10, 15), day(1, 1, 1), day(9, 9, 9),
                           day(999, 12, 31), day(2038, 1, 19), day(9999, 12, 31), day(2024, 12, 31),
                           day(0, 1, 1), day(-44, 3, 15)};
  for (const WallTime& d : days) {
    EXPECT_EQ(formatDate(d), icuText("EEEE d MMMM yyyy", d)) << d.year << "-" << d.month << "-" << d.day;
  }
  for (int month = 1; month <= 12; ++month) {
    for (int dayOfMonth : {1, 13, 28}) {
      const WallTime d = day(2031, month, dayOfMonth);
      EXPECT_EQ(formatDate(d), icuText("EEEE d MMMM yyyy", d));
    }
  }
}

// The process is set to German and to a time zone far from GMT, both for
// the C library and for ICU's own defaults, and the formatters are built
// afresh on a new thread under those settings: the texts must stay English
// and show the fields unshifted.
TEST(FormatUnderForeignLocale, StaysEnglishAndUnshifted) {
  test::ScopedEnv lang("LANG", "de_DE.UTF-8");
  test::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  test::ScopedEnv tz("TZ", "Pacific/Kiritimati");
  tzset();
  std::setlocale(LC_ALL, "");  // fails quietly where de_DE is not generated
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale previousLocale = icu::Locale::getDefault();
  icu::Locale::setDefault(icu::Locale("de_DE"), status);
  ASSERT_TRUE(U_SUCCESS(status));
  std::unique_ptr<icu::TimeZone> previousZone(icu::TimeZone::createDefault());
  icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Pacific/Kiritimati"));

  // The environment really is German to ICU: its default formatter says so.
  icu::SimpleDateFormat german(icu::UnicodeString("EEEE MMMM"), status);
  icu::UnicodeString sample;
  german.format(15 * 86400000.0, sample);  // mid-January
  std::string sampleUtf8;
  sample.toUTF8String(sampleUtf8);
  EXPECT_NE(sampleUtf8.find("Januar"), std::string::npos) << sampleUtf8;

  std::string date;
  std::string time12;
  std::string time24;
  std::thread([&] {
    date = formatDate(day(2027, 3, 1, 23, 30, 0));
    time12 = formatTime(day(2027, 3, 1, 23, 30, 5), true, false);
    time24 = formatTime(day(2027, 3, 1, 0, 0, 0), false, true);
  }).join();

  icu::Locale::setDefault(previousLocale, status);
  icu::TimeZone::adoptDefault(previousZone.release());
  std::setlocale(LC_ALL, "C");

  EXPECT_EQ(date, "Monday 1 March 2027");
  EXPECT_EQ(time12, "11:30:05 PM");
  EXPECT_EQ(time24, "00:00");
}

}  // namespace
}  // namespace nightdial
