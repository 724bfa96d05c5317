#include "app/utils/time_format.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>

namespace nightdial {

namespace {

// The formatters work in GMT on an instant built from the wall-time fields,
// so that neither TZ nor the process's locale can change what is shown: the
// fields already are the local time.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const char* pattern) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale english("en_US");
  auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), english, status);
  // Proleptic Gregorian throughout, like the fields we are given.
  calendar->setGregorianChange(-std::numeric_limits<double>::max(), status);
  auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern), english, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("date format ") + pattern + ": " + u_errorName(status));
  format->adoptCalendar(calendar.release());
  return format;
}

struct Formats {
  std::unique_ptr<icu::SimpleDateFormat> hour24 = makeFormat("HH:mm");
  std::unique_ptr<icu::SimpleDateFormat> hour24Seconds = makeFormat("HH:mm:ss");
  std::unique_ptr<icu::SimpleDateFormat> hour12 = makeFormat("h:mm a");
  std::unique_ptr<icu::SimpleDateFormat> hour12Seconds = makeFormat("h:mm:ss a");
  std::unique_ptr<icu::SimpleDateFormat> date = makeFormat("EEEE d MMMM yyyy");
};

// Built once per thread: the clock formats every second, and ICU's formatters
// must not be shared between threads.
Formats& formats() {
  thread_local Formats instance;
  return instance;
}

UDate instantOf(const WallTime& time) {
  using namespace std::chrono;
  const sys_days day{year{time.year} / month{static_cast<unsigned>(time.month)} / std::chrono::day{static_cast<unsigned>(time.day)}};
  const auto ms = day.time_since_epoch() + hours{time.hour} + minutes{time.minute} + seconds{time.second} +
                  milliseconds{time.millisecond};
  return static_cast<UDate>(duration_cast<milliseconds>(ms).count());
}

std::string format(const icu::SimpleDateFormat& formatter, const WallTime& time) {
  icu::UnicodeString text;
  formatter.format(instantOf(time), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string formatTime(const WallTime& time, bool seconds, bool hour24) {
  Formats& f = formats();
  if (hour24) return format(seconds ? *f.hour24Seconds : *f.hour24, time);
  return format(seconds ? *f.hour12Seconds : *f.hour12, time);
}

std::string formatDate(const WallTime& time) { return format(*formats().date, time); }

}  // namespace nightdial
