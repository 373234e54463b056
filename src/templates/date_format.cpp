// Date patterns of template fields.
#include "templates/date_format.h"

#include <cmath>
#include <cstdio>

#include "platform/clock.h"
#include "platform/locale.h"
#include "templates/template_array.h"

namespace templates {

namespace {

// Month names are indexed by month minus 1. The day-name arrays below are indexed by Weekday, with
// Sunday at 0.
const OLECHAR *const kShortMonths[] = {OLESTR("янв"), OLESTR("фев"), OLESTR("мар"), OLESTR("апр"),
                                       OLESTR("май"), OLESTR("июн"), OLESTR("июл"), OLESTR("авг"),
                                       OLESTR("сен"), OLESTR("окт"), OLESTR("ноя"), OLESTR("дек")};
const OLECHAR *const kLongMonths[] = {OLESTR("Январь"), OLESTR("Февраль"), OLESTR("Март"),    OLESTR("Апрель"),
                                      OLESTR("Май"),    OLESTR("Июнь"),    OLESTR("Июль"),    OLESTR("Август"),
                                      OLESTR("Сентябрь"), OLESTR("Октябрь"), OLESTR("Ноябрь"), OLESTR("Декабрь")};
const OLECHAR *const kShortDays[] = {OLESTR("Вс"), OLESTR("Пн"), OLESTR("Вт"), OLESTR("Ср"),
                                     OLESTR("Чт"), OLESTR("Пт"), OLESTR("Сб")};
const OLECHAR *const kLongDays[] = {OLESTR("воскресенье"), OLESTR("понедельник"), OLESTR("вторник"),
                                    OLESTR("среда"),       OLESTR("четверг"),     OLESTR("пятница"),
                                    OLESTR("суббота")};

constexpr double kFirstDate = -693593.0;  // 1 January 0001
constexpr double kEndDate = 2958466.0;     // 1 January 10000

// Only ASCII a to z are folded, so a Cyrillic letter never counts as a pattern letter unless
// LatinDatePattern has mapped it first.
OLECHAR Upper(OLECHAR c) { return (c >= 'a' && c <= 'z') ? static_cast<OLECHAR>(c - 0x20) : c; }
bool IsAsciiLetter(OLECHAR c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// %0* pads with zeros up to width but never truncates. Number(7, 2) gives 07, and Number(2024, 2)
// gives 2024.
WideString Number(int value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    return platform::Utf8ToWide(buf);
}

// 0 = Sunday; OLE day 0 (30 December 1899) was a Saturday.
int Weekday(double date) {
    // floor keeps every time of day on its date, and floors negative fractional dates to the
    // earlier day. Example: date 0 gives (0 + 6) % 7 = 6, Saturday; date -1.5 floors to -2, and
    // (-2 + 6) % 7 = 4, Thursday. The outer + 7 and % 7 keep the result in 0..6 when day + 6 is
    // negative.
    const long long day = static_cast<long long>(std::floor(date));
    return static_cast<int>(((day + 6) % 7 + 7) % 7);
}

WideString ShortDate(const platform::LocalTime &t) {
    const platform::LocaleFormat &loc = platform::CurrentLocale();
    WideString out;
    for (int k = 0; k < 3; ++k) {
        if (k) out.push_back(loc.dateSeparator);
        // The three letters of dateOrder pick the order of the fields. Any letter other than y or
        // m is written as the day. The year takes four digits; the month and day take two.
        switch (loc.dateOrder[k]) {
            case 'y': out += Number(t.year, 4); break;
            case 'm': out += Number(t.month, 2); break;
            default: out += Number(t.day, 2); break;
        }
    }
    return out;
}

// One run of the same pattern letter (count >= 1) into out.
void AppendToken(WideString &out, OLECHAR letter, int count, bool minutes, const platform::LocalTime &t,
                 double date) {
    switch (letter) {
        case 'D':
            // d gives the day unpadded and dd pads it to 2. Three and four letters give the
            // weekday names; five or more give the locale's short date.
            if (count <= 2) out += Number(t.day, count);
            else if (count == 3) out += kShortDays[Weekday(date)];
            else if (count == 4) out += kLongDays[Weekday(date)];
            else out += ShortDate(t);
            break;
        case 'M':
            // After an hour letter, m and mm give minutes, but mmm and mmmm still give month
            // names.
            if (minutes && count <= 2) out += Number(t.minute, count);
            else if (count <= 2) out += Number(t.month, count);
            else out += (count == 3 ? kShortMonths : kLongMonths)[t.month - 1];
            break;
        // y and yy give the last two digits; three letters or more give four digits.
        case 'Y': out += count <= 2 ? Number(t.year % 100, 2) : Number(t.year, 4); break;
        case 'H': out += Number(t.hour, count >= 2 ? 2 : 1); break;
        case 'N': out += Number(t.minute, count >= 2 ? 2 : 1); break;
        case 'S': out += Number(t.second, count >= 2 ? 2 : 1); break;
        // z gives the milliseconds unpadded, while zz pads to 3 just as zzz does.
        case 'Z': out += Number(t.millisecond, count >= 2 ? 3 : 1); break;
        default: break;
    }
}

bool IsPatternLetter(OLECHAR upper) {
    switch (upper) {
        case 'D': case 'M': case 'Y': case 'H': case 'N': case 'S': case 'Z': return true;
        default: return false;
    }
}

}  // namespace

// The lower bound is inclusive and the upper bound exclusive, so any time on 31 December 9999 is
// accepted.
bool IsValidOleDate(double date) { return date >= kFirstDate && date < kEndDate; }

WideString LatinDatePattern(WideStringView pattern) {
    struct Pair {
        OLECHAR cyrillic, latin;
    };
    static const Pair kPairs[] = {{OLESTR('д'), 'd'}, {OLESTR('М'), 'M'}, {OLESTR('к'), 'q'},
                                  {OLESTR('г'), 'y'}, {OLESTR('ч'), 'h'}, {OLESTR('Ч'), 'H'},
                                  {OLESTR('м'), 'n'}, {OLESTR('с'), 's'}};
    WideString out(pattern);
    // The comparison is case-sensitive and no result is itself a key, so replacements never chain.
    // Cyrillic М stays month, while lowercase м becomes minutes.
    for (OLECHAR &c : out)
        for (const Pair &p : kPairs)
            if (c == p.cyrillic) c = p.latin;
    return out;
}

WideString FormatDatePattern(WideStringView pattern, double date) {
    if (!IsValidOleDate(date)) throw ETemplateError(OLESTR("Неверное значение даты"));
    const platform::LocalTime t = platform::OleDateToLocalTime(date);
    const platform::LocaleFormat &loc = platform::CurrentLocale();
    WideString out;
    // Holds the upper-case form of the last ASCII letter seen. It decides whether an m run means
    // minutes.
    OLECHAR lastLetter = 0;
    size_t i = 0;
    while (i < pattern.size()) {
        const OLECHAR c = pattern[i];
        const OLECHAR upper = Upper(c);
        if (c == '\'' || c == '"') {
            // The quote character itself is never output. A quote with no closing partner copies
            // the rest of the pattern, and an empty pair such as '' copies nothing.
            const size_t close = pattern.find(c, i + 1);
            const size_t end = close == WideStringView::npos ? pattern.size() : close;
            out.append(pattern.substr(i + 1, end - i - 1));
            i = end == pattern.size() ? end : end + 1;
            continue;
        }
        if (IsPatternLetter(upper)) {
            size_t j = i;
            while (j < pattern.size() && Upper(pattern[j]) == upper) ++j;
            // Example: in "hh:mm" the colon is not a letter, so lastLetter stays H and mm gives
            // minutes. In "mm" at the start, it gives the month.
            AppendToken(out, upper, static_cast<int>(j - i), upper == 'M' && lastLetter == 'H', t, date);
            lastLetter = upper;
            i = j;
            continue;
        }
        // A non-pattern ASCII letter also replaces lastLetter. In "hh x mm", the x means mm gives
        // the month.
        if (IsAsciiLetter(c)) lastLetter = upper;
        if (c == '/') out.push_back(loc.dateSeparator);
        else if (c == ':') out.push_back(loc.timeSeparator);
        else out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace templates
