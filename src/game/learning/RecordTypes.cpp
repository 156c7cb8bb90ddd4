/*
 * Converts the record's values to and from the forms they are stored and shown in, and derives
 * figures from completed cards. Moments are counted in whole milliseconds and split by floor
 * division, so dates before 1970 work as well. Times pass through SecondsToMillis wherever they
 * are normalised, exported or summed up in a meeting, which gives them all the same rounding and
 * limits. Values outside the known ones fall back to a default or a placeholder text.
 */
#include "learning/RecordTypes.hpp"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>

#include "host/NumberText.hpp"
#include "rules/FactRule.hpp"

namespace learning {

namespace {
constexpr std::int64_t kMillisPerDay = 86'400'000;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (H. Hinnant's algorithm), so no
// time zone or C library table enters.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the last months of the year before, which puts the leap day at
    // the year's end and spares the month formula a leap case.
    y -= m <= 2;
    // Division truncates towards zero, so a negative year is shifted first: -1 gives era -1 and
    // year 399 of it, keeping `yoe` within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the era is 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 is 719468,
    // so the result is 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing. On an era's last day, 146096, they
    // leave 145999 and so year 399; a plain division by 365 would give 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // Steps the truncated quotient down when there is a remainder and the signs differ: -1 ms over
    // a day gives day -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}
}  // namespace

LocalMillis ToLocalMillis(const host::LocalDateTime& t) {
    // The clamps keep month and day in the range the formula takes, but the day is not held to the
    // month's length: 31 April counts as 1 May.
    const std::int64_t days = DaysFromCivil(t.year, static_cast<unsigned>(std::clamp(t.month, 1, 12)),
                                            static_cast<unsigned>(std::clamp(t.day, 1, 31)));
    return days * kMillisPerDay + ((t.hour * 60LL + t.minute) * 60LL + t.second) * 1000LL + t.millisecond;
}

host::LocalDateTime FromLocalMillis(LocalMillis ms) {
    // Flooring keeps `rest` between 0 and 86,399,999, so no time field comes out negative for a
    // moment before 1970.
    const std::int64_t days = FloorDiv(ms, kMillisPerDay);
    std::int64_t rest = ms - days * kMillisPerDay;
    host::LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.millisecond = static_cast<int>(rest % 1000);
    rest /= 1000;
    t.second = static_cast<int>(rest % 60);
    rest /= 60;
    t.minute = static_cast<int>(rest % 60);
    t.hour = static_cast<int>(rest / 60);
    return t;
}

LocalMillis LocalNow() {
    return ToLocalMillis(host::Clock::Now());
}

std::string FormatLocalMillis(LocalMillis ms) {
    const host::LocalDateTime t = FromLocalMillis(ms);
    using host::ZeroPadded;
    return ZeroPadded(t.year, 4) + "-" + ZeroPadded(t.month, 2) + "-" + ZeroPadded(t.day, 2) + " " +
           ZeroPadded(t.hour, 2) + ":" + ZeroPadded(t.minute, 2) + ":" + ZeroPadded(t.second, 2) + "." +
           ZeroPadded(t.millisecond, 3);
}

std::int64_t LocalDay(LocalMillis ms) {
    return FloorDiv(ms, kMillisPerDay);
}

const char* GameKindName(GameKind kind) {
    switch (kind) {
        case GameKind::Normal:
            return "normal";
        case GameKind::QuickPlay:
            return "quick play";
        case GameKind::Practice:
            return "practice";
        case GameKind::Today:
            return "today";
        case GameKind::Placement:
            return "placement";
    }
    return "unknown";
}

std::int32_t SessionMinutesOrDefault(std::int64_t minutes) {
    // The comparison is made on the 64-bit value, before narrowing, so a huge number cannot wrap
    // round to a valid length.
    return minutes == 5 || minutes == 10 || minutes == 15 ? static_cast<std::int32_t>(minutes) : 10;
}

ProfileSettings NormalisedSettings(const ProfileSettings& settings) {
    ProfileSettings s = settings;
    s.sessionMinutes = SessionMinutesOrDefault(s.sessionMinutes);
    s.fluencyMillis = rules::FluentMillisOrDefault(s.fluencyMillis);
    return s;
}

std::int64_t ParseSetting(std::string_view text) {
    std::int64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be used up: "12x", an empty text and a number too large for 64 bits all
    // give 0, which the caller cannot tell from a stored 0.
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}

bool IsGameKind(std::int32_t value) {
    // The bounds are the first and last values of GameKind and must move with the enum.
    return value >= 0 && value <= 4;
}

const char* OperatorText(FlashCard::OperatorType op) {
    switch (op) {
        case FlashCard::OperatorType::add:
            return "+";
        case FlashCard::OperatorType::subtract:
            return "-";
        case FlashCard::OperatorType::multiply:
            return "x";
    }
    return "?";
}

std::int32_t AnswerOf(const Fact& fact) {
    FlashCard card;
    card.SetFirstNumber(fact.first);
    card.SetOperator(fact.op);
    card.SetSecondNumber(fact.second);
    return card.Answer();
}

bool IsOperator(std::int32_t value) {
    return value >= 0 && value <= 2;
}

std::int64_t SecondsToMillis(double seconds) {
    // Comparisons with NaN are false, so the negated form catches it where `seconds <= 0` would
    // let it through.
    if (!(seconds > 0)) return 0;  // negative and NaN
    // Caps infinity and huge values before llround, whose result is unspecified when it does not
    // fit.
    if (seconds > 1e12) return static_cast<std::int64_t>(1e15);
    return static_cast<std::int64_t>(std::llround(seconds * 1000.0));
}

Meeting MeetingOf(const CardRecord& card) {
    Meeting m;
    m.game = card.game;
    m.shownAt = card.shownAt;
    if (card.submissions.empty()) return m;
    m.rightFirstTime = card.submissions.front().right;
    for (const Submission& s : card.submissions)
        if (!s.right) ++m.wrongAnswers;
    // Takes the last submission as the right answer. Rounding here gives a card the same time
    // whether or not it went through NormalisedCard first.
    m.seconds = static_cast<double>(SecondsToMillis(card.submissions.back().seconds)) / 1000.0;
    return m;
}

double MedianSeconds(std::vector<std::int64_t>& millis) {
    if (millis.empty()) return 0.0;
    const std::size_t n = millis.size();
    auto upper = millis.begin() + static_cast<std::ptrdiff_t>(n / 2);
    // Puts the upper middle value in place with nothing larger before it, without a full sort. The
    // lower middle is then the largest of the front part: {4000, 1000, 3000, 2000} gives hi 3000,
    // lo 2000 and 2.5 seconds.
    std::nth_element(millis.begin(), upper, millis.end());
    const std::int64_t hi = *upper;
    if (n % 2 == 1) return static_cast<double>(hi) / 1000.0;
    const std::int64_t lo = *std::max_element(millis.begin(), upper);
    return static_cast<double>(lo + hi) / 2000.0;
}

}  // namespace learning

namespace learning {
CardRecord NormalisedCard(const CardRecord& card) {
    CardRecord c = card;
    for (Submission& s : c.submissions) s.seconds = static_cast<double>(SecondsToMillis(s.seconds)) / 1000.0;
    c.completedSeconds = static_cast<double>(SecondsToMillis(c.completedSeconds)) / 1000.0;
    return c;
}
}  // namespace learning

namespace learning {
std::string JoinInts(const std::vector<std::int32_t>& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    return out;
}

std::vector<std::int32_t> SplitInts(std::string_view text) {
    std::vector<std::int32_t> out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        std::size_t i = item.size() > 0 && item[0] == '-' ? 1 : 0;
        // Stops at an empty item or a lone "-". Eleven characters is the length of "-2147483648",
        // so the limit turns away no plain 32-bit number and keeps `v` from overflowing.
        if (i == item.size() || item.size() > 11) break;
        std::int64_t v = 0;
        for (; i < item.size(); ++i) {
            // Items read before a bad one are kept: "3,7,x,9" gives {3, 7}.
            if (item[i] < '0' || item[i] > '9') return out;
            v = v * 10 + (item[i] - '0');
        }
        if (item[0] == '-') v = -v;
        if (v < INT32_MIN || v > INT32_MAX) break;
        out.push_back(static_cast<std::int32_t>(v));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return out;
}
}  // namespace learning
