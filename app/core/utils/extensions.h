#pragma once
// How money, quantities, dates and phone numbers are written everywhere:
// naira with "," grouping ("₦1,500", "₦1,500.50", "-₦200"), quantities without
// needless decimals, English month names in the user's local time, and Nigerian
// phone numbers in their local eleven-digit form ("08012345678").

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace pazuno {

namespace NairaFormat {
// "₦" and the integer part in groups of three, rounded to whole naira.
QString whole(double amount);
// As above with "." and exactly two decimals (rounded).
QString withKobo(double amount);
}  // namespace NairaFormat

namespace StringExtensions {
// Blanks, "-", "(" and ")" removed; a leading "+234" or "234" becomes "0"; a "0" put in
// front of anything else that is not empty and does not begin with "0".
QString formatPhoneNumber(const QString& phone);
// The text read as a number (unreadable: 0): whole amounts without kobo, others with.
QString toCurrency(const QString& number);
// An ISO-8601 date-time as "dd MMMM yy" in local time; the input itself when unreadable.
QString toFormattedDate(const QString& isoDateTime);
}  // namespace StringExtensions

namespace NumExtensions {
// 3 and 3.0 give "3"; otherwise two decimals with a final ".00" or "0" dropped.
QString toCleanQuantity(double quantity);
// A whole number as an integer (qlonglong), anything else unchanged.
QVariant toWholeIfPossible(const QVariant& number);
}  // namespace NumExtensions

namespace DateTimeExtentions {
// "dd MMM, yy | hh:mm AM" in local time.
QString toDate(const QDateTime& dateTime);
// "hh:mm AM" in local time.
QString toTime(const QDateTime& dateTime);
// "yyyy-MM-dd" in local time.
QString toDateOnly(const QDateTime& dateTime);
}  // namespace DateTimeExtentions

// Reads an ISO-8601 date-time as the server writes it ("2024-03-05", "2024-03-05T10:00:00Z",
// "2024-03-05 10:00:00.123+01:00", "20240305T100000"): a trailing "Z" or offset gives a UTC
// date-time, none a local one. Invalid or out-of-range text gives an invalid QDateTime.
QDateTime parseIsoDateTime(const QString& text);

}  // namespace pazuno
