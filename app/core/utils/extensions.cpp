/*
 * Turns amounts, quantities, phone numbers and dates into display text, and reads ISO-8601 text
 * into date-times. Both naira formats go through one helper that rounds first and then groups the
 * digits. Date output converts to local time and uses one fixed English locale, so the system
 * language does not alter it. Unreadable input does not throw: it falls back to zero, the input
 * text or an invalid date-time.
 */
#include "core/utils/extensions.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace pazuno {

namespace {

const QLocale& english() {
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

// Expects bare digits without sign or point. A comma goes in wherever the digits left are a
// multiple of three: for "1234567" that is at i = 1 and i = 4, giving "1,234,567".
QString grouped(const QString& digits) {
    QString out;
    const qsizetype n = digits.size();
    out.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// "-₦1,234.56" from a fixed-point text of the absolute value.
QString naira(double amount, int decimals) {
    // Infinity and NaN have no digits to group, so they show as zero.
    if (!std::isfinite(amount)) amount = 0;
    // The sign is left off here and put back at the end, so it is never counted as a digit when
    // grouping.
    QString fixed = QString::number(std::fabs(amount), 'f', decimals);
    QString integer = fixed;
    QString fraction;
    if (const auto dot = fixed.indexOf(QLatin1Char('.')); dot >= 0) {
        integer = fixed.left(dot);
        fraction = fixed.mid(dot);
    }
    // A value that rounds to zero is not negative.
    const bool negative = amount < 0 && fixed.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // The sign is judged on the rounded text: -0.004 with two decimals becomes "0.00" and prints
    // without "-".
    return (negative ? QStringLiteral("-") : QString()) + QStringLiteral("\u20A6") +
           grouped(integer) + fraction;
}

QDateTime local(const QDateTime& dateTime) { return dateTime.toLocalTime(); }

}  // namespace

namespace NairaFormat {
QString whole(double amount) { return naira(amount, 0); }
QString withKobo(double amount) { return naira(amount, 2); }
}  // namespace NairaFormat

namespace StringExtensions {

QString formatPhoneNumber(const QString& phone) {
    static const QRegularExpression separators(QStringLiteral("[\\s\\-\\(\\)]+"));
    QString cleaned = phone;
    cleaned.remove(separators);
    // Separators are gone by now, so "+234 801-234-5678" arrives as "+2348012345678" and leaves as
    // "08012345678".
    if (cleaned.startsWith(QLatin1String("+234"))) return QLatin1Char('0') + cleaned.mid(4);
    if (cleaned.startsWith(QLatin1String("234"))) return QLatin1Char('0') + cleaned.mid(3);
    if (cleaned.isEmpty() || cleaned.startsWith(QLatin1Char('0'))) return cleaned;
    return QLatin1Char('0') + cleaned;
}

QString toCurrency(const QString& number) {
    bool ok = false;
    double value = number.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) value = 0;
    // 1500 gives "₦1,500", while 1500.5 gives "₦1,500.50".
    return value == std::trunc(value) ? NairaFormat::whole(value) : NairaFormat::withKobo(value);
}

QString toFormattedDate(const QString& isoDateTime) {
    const QDateTime parsed = parseIsoDateTime(isoDateTime);
    if (!parsed.isValid()) {
        qInfo().noquote() << "Error parsing date: Invalid date format" << isoDateTime;
        return isoDateTime;
    }
    return english().toString(local(parsed), QStringLiteral("dd MMMM yy"));
}

}  // namespace StringExtensions

namespace NumExtensions {

QString toCleanQuantity(double quantity) {
    // Whole values print as integers; past the range of one (about 2^63) the cast would
    // give a wrong number, so those print as decimals like any other value.
    if (std::isfinite(quantity) && quantity == std::trunc(quantity) && std::fabs(quantity) < 9.0e18)
        return QString::number(static_cast<qlonglong>(quantity));
    QString text = QString::number(quantity, 'f', 2);
    // Tested before the single zero, or "3.00" would end as "3.0". So 2.999 rounds to "3.00" and
    // prints "3", and 2.5 goes from "2.50" to "2.5".
    if (text.endsWith(QLatin1String(".00"))) return text.chopped(3);
    if (text.endsWith(QLatin1Char('0'))) return text.chopped(1);
    return text;
}

QVariant toWholeIfPossible(const QVariant& number) {
    // Only floating-point variants are converted; a string such as "3.0" stays a string.
    if (number.typeId() == QMetaType::Double || number.typeId() == QMetaType::Float) {
        const double value = number.toDouble();
        if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9.0e18)
            return QVariant::fromValue(static_cast<qlonglong>(value));
    }
    return number;
}

}  // namespace NumExtensions

namespace DateTimeExtentions {
QString toDate(const QDateTime& dateTime) {
    // AP puts hh on the twelve-hour clock, so 15:05 has the hour 03.
    return english().toString(local(dateTime), QStringLiteral("dd MMM, yy | hh:mm AP"));
}
QString toTime(const QDateTime& dateTime) {
    return english().toString(local(dateTime), QStringLiteral("hh:mm AP"));
}
QString toDateOnly(const QDateTime& dateTime) {
    return english().toString(local(dateTime), QStringLiteral("yyyy-MM-dd"));
}
}  // namespace DateTimeExtentions

QDateTime parseIsoDateTime(const QString& text) {
    // Date, optional time with optional fraction, optional "Z" or offset; separators
    // optional as in the basic ISO-8601 form.
    static const QRegularExpression pattern(
        QStringLiteral("^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
                       "(?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
                       "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch()) return {};
    const int year = m.captured(1).toInt();
    const QDate date(year, m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only digit counts; QDate refuses dates such as 30 February.
    if (!date.isValid()) return {};
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // The fraction is cut or padded to three digits: "5" means 500 ms and "123456" becomes 123,
    // without rounding.
    const int ms = m.captured(7).isEmpty()
                       ? 0
                       : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(hour, minute, second, ms);
    if (!time.isValid()) return {};
    if (m.captured(8).isEmpty()) return QDateTime(date, time, Qt::LocalTime);
    QDateTime utc(date, time, Qt::UTC);
    // Group 9 is the offset's sign; after "Z" it is empty and the time already stands as UTC.
    if (!m.captured(9).isEmpty()) {
        const int offsetMinutes = m.captured(10).toInt() * 60 + m.captured(11).toInt();
        if (m.captured(10).toInt() > 23 || m.captured(11).toInt() > 59) return {};
        // A zone ahead of UTC is subtracted: 10:00+01:00 has 60 offset minutes and becomes 09:00
        // UTC.
        utc = utc.addSecs((m.captured(9) == QLatin1String("-") ? 1 : -1) * offsetMinutes * 60);
    }
    return utc;
}

}  // namespace pazuno
