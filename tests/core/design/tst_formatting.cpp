// The value rules of the design system, one table per rule set: phone numbers,
// naira, quantities, dates and time stamps, money entry, roles, status labels and
// tones, money display and the account field validators. Runs in Africa/Lagos
// (UTC+1, no daylight saving).

#include <QtTest>

#include "core/theme/pazuno_colors.h"
#include "core/utils/app_helper.h"
#include "core/utils/enums.h"
#include "core/utils/extensions.h"
#include "core/utils/numeric_input.h"
#include "core/utils/role_helper.h"
#include "core/widgets/pazuno_money.h"
#include "core/widgets/pazuno_status.h"
#include "core/utils/auth_validator.h"
#include "support/test_environment.h"

using namespace pazuno;

// Lets std::optional<QString> be a column type in addColumn and QFETCH. The macro has to stand at
// global scope, outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString naira = QStringLiteral("\u20A6");
QString N(const char* text) { return naira + QString::fromUtf8(text); }
// absent() and text() give table cells the exact type std::optional<QString>. Qt Test checks each
// streamed value against its column's type, so a bare string literal would not fit such a column.
std::optional<QString> absent() { return std::nullopt; }
std::optional<QString> text(const char* t) { return QString::fromUtf8(t); }

// The least a user needs for the pointer overloads of RoleHelper: a role held as a QString.
struct FakeUser {
    QString role;
};
}  // namespace

// Qt Test runs each slot once for every row of the slot with the same name plus _data, and once if
// there is none. Columns are fetched by name, so a renamed column must change in both. A failed
// check returns from the slot, so later lines may rely on earlier checks.
class TestFormatting : public QObject {
    Q_OBJECT

private slots:
    // The expected form is the local one: separators gone, a leading 234 or +234 dropped, and a
    // zero put in front where it is missing.
    void phoneNumbers_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("international") << "+234 803 123 4567"
                                       << "08031234567";
        QTest::newRow("country code, hyphens") << "234-803-123-4567"
                                               << "08031234567";
        QTest::newRow("brackets") << "(0803) 123-4567"
                                  << "08031234567";
        QTest::newRow("no leading zero") << "803 123 4567"
                                         << "08031234567";
        // Dropping +234 leaves 08031234567, which already has its zero, and yet another is added.
        // The result has twelve digits, and the row fixes that outcome.
        QTest::newRow("+2340 keeps the zero") << "+2340 803 123 4567"
                                              << "008031234567";
        QTest::newRow("empty") << ""
                               << "";
        // Nothing is left after the country code, so just the added zero remains, while an empty
        // input stays empty in the row above.
        QTest::newRow("+234 alone") << "+234"
                                    << "0";
        // Dots do not count as separators here, unlike the blanks, hyphens, brackets, tabs and
        // newlines of the other rows.
        QTest::newRow("dots stay") << "0803.123.4567"
                                   << "0803.123.4567";
        QTest::newRow("tabs and newlines") << "0803\t123\n4567"
                                           << "08031234567";
        QTest::newRow("local unchanged") << "08031234567"
                                         << "08031234567";
    }
    void phoneNumbers() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(StringExtensions::formatPhoneNumber(input), expected);
    }

    // Whole amounts show no decimals and others show exactly two: 1500.00 becomes 1,500 but 1500.5
    // becomes 1,500.50. Text that is not a number counts as zero.
    void naira_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("currency");
        QTest::newRow("whole") << "1500" << N("1,500");
        QTest::newRow("whole with zeros") << "1500.00" << N("1,500");
        QTest::newRow("half") << "1500.5" << N("1,500.50");
        QTest::newRow("unreadable") << "abc" << N("0");
        QTest::newRow("quarter") << "0.25" << N("0.25");
        QTest::newRow("tenth") << "0.1" << N("0.10");
        QTest::newRow("millions rounded") << "1234567.891" << N("1,234,567.89");
        // The minus sign goes in front of the currency sign, not between it and the digits.
        QTest::newRow("negative whole") << "-200"
                                        << "-" + N("200");
        QTest::newRow("negative kobo") << "-1234.5"
                                       << "-" + N("1,234.50");
        QTest::newRow("zero") << "0" << N("0");
        QTest::newRow("hundreds") << "999" << N("999");
        QTest::newRow("thousand") << "1000" << N("1,000");
    }
    void naira() {
        QFETCH(QString, input);
        QFETCH(QString, currency);
        QCOMPARE(StringExtensions::toCurrency(input), currency);
    }

    // Unlike toCurrency above, this format keeps two decimals even for whole amounts, so 1250
    // shows as 1,250.00.
    void moneyDisplay_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("thousands") << 1250.0 << N("1,250.00");
        QTest::newRow("negative") << -200.0 << "-" + N("200.00");
        QTest::newRow("zero") << 0.0 << N("0.00");
        QTest::newRow("rounded") << 1234567.891 << N("1,234,567.89");
        // -0.001 rounds to zero at two decimals, and the sign must go with it, or the screen would
        // show a negative zero.
        QTest::newRow("tiny negative rounds to zero") << -0.001 << N("0.00");
    }
    void moneyDisplay() {
        QFETCH(double, amount);
        QFETCH(QString, shown);
        QCOMPARE(PazunoMoney::format(amount), shown);
        QCOMPARE(PazunoMoney::formatMaybeHidden(amount, false), shown);
        // Hidden: the same mask whatever the amount.
        QCOMPARE(PazunoMoney::formatMaybeHidden(amount, true), N("*****"));
    }

    // Quantities are rounded to two decimals, lose their trailing zeros and get no thousands
    // separators. The row for 10 guards the zeros of the whole part, which must survive: stripping
    // them as well would give "1".
    void quantities_data() {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << 3.0 << "3";
        QTest::newRow("ten") << 10.0 << "10";
        QTest::newRow("half") << 2.5 << "2.5";
        QTest::newRow("two fifty") << 2.50 << "2.5";
        QTest::newRow("quarter") << 2.25 << "2.25";
        // Rounding comes before the zeros are dropped: 2.999 becomes 3.00 and then 3.
        QTest::newRow("rounds up to whole") << 2.999 << "3";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("negative") << -1.5 << "-1.5";
        // The double nearest to 1.005 lies slightly below it, so rounding to two decimals gives
        // 1.00 and not 1.01.
        QTest::newRow("1.005 is 1.00") << 1.005 << "1";
        // A signed 64-bit integer ends near 9.22e18, so this value and the next cannot pass
        // through one on the way to text. Both are whole numbers that a double holds exactly, so
        // every digit can be compared.
        QTest::newRow("past a 64-bit integer") << 1e19 << "10000000000000000000";
        QTest::newRow("below a 64-bit integer") << -2e19 << "-20000000000000000000";
    }
    void quantities() {
        QFETCH(double, number);
        QFETCH(QString, expected);
        QCOMPARE(NumExtensions::toCleanQuantity(number), expected);
    }

    void wholeIfPossible() {
        // QVariant equality converts between numeric types, so a 4.0 left as a double would still
        // equal 4. The type id is therefore checked on its own.
        QCOMPARE(NumExtensions::toWholeIfPossible(4.0).typeId(), int(QMetaType::LongLong));
        QCOMPARE(NumExtensions::toWholeIfPossible(4.0).toLongLong(), 4);
        QCOMPARE(NumExtensions::toWholeIfPossible(4.5), QVariant(4.5));
        QCOMPARE(NumExtensions::toWholeIfPossible(7), QVariant(7));
    }

    // 14:07 must come out on the twelve-hour clock as 02:07 PM, with the hour padded to two
    // digits.
    void datePatterns() {
        const QDateTime afternoon(QDate(2024, 3, 5), QTime(14, 7), Qt::LocalTime);
        QCOMPARE(DateTimeExtentions::toDate(afternoon), QStringLiteral("05 Mar, 24 | 02:07 PM"));
        QCOMPARE(DateTimeExtentions::toTime(afternoon), QStringLiteral("02:07 PM"));
        QCOMPARE(DateTimeExtentions::toDateOnly(afternoon), QStringLiteral("2024-03-05"));
        // A UTC time is shown in local time (UTC+1 here).
        const QDateTime utc(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC);
        // 23:30 UTC plus one hour is 00:30 on the next day, so day, month and year all roll over,
        // and midnight prints as 12 and not 00.
        QCOMPARE(DateTimeExtentions::toDateOnly(utc), QStringLiteral("2025-01-01"));
        QCOMPARE(DateTimeExtentions::toTime(utc), QStringLiteral("12:30 AM"));
    }

    void formattedDates_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC to local") << "2024-03-05T10:00:00Z"
                                      << "05 March 24";
        // 23:30 UTC is 00:30 on 6 March in Lagos, so the day shown differs from the one in the
        // text.
        QTest::newRow("late UTC is next day here") << "2024-03-05T23:30:00Z"
                                                   << "06 March 24";
        // 00:30 at +02:00 is 22:30 UTC on 4 March, or 23:30 in Lagos, so the date moves back a
        // day.
        QTest::newRow("offset") << "2024-03-05T00:30:00+02:00"
                                << "04 March 24";
        QTest::newRow("date only") << "2024-11-09"
                                   << "09 November 24";
        QTest::newRow("unreadable unchanged") << "not a date"
                                              << "not a date";
        // Month 13 makes the date unreadable, and the input comes back as it was rather than as an
        // empty text or a date rolled into the next year.
        QTest::newRow("bad month unchanged") << "2024-13-05"
                                             << "2024-13-05";
    }
    void formattedDates() {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(StringExtensions::toFormattedDate(input), expected);
    }

    // An invalid QDateTime in the expected column means that parsing must give nothing. The rows
    // cover JSON text in several ISO forms, maps of seconds and nanoseconds, and kinds of JSON
    // value that are no time at all.
    void timeStamps_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QDateTime>("expected");  // invalid: nothing
        const QDateTime none;
        // 1700000000 seconds after the epoch is 22:13:20 UTC on 14 November 2023, and 500000000
        // nanoseconds add the 500 milliseconds.
        const QDateTime nov14 = QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20, 500), Qt::UTC);
        QTest::newRow("null") << QByteArray("null") << none;
        QTest::newRow("UTC text") << QByteArray(R"("2024-03-05T10:00:00Z")")
                                  << QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
        // 10:00 at +01:00 is 09:00 UTC. The expected value is in UTC, so the slot also requires
        // that text with an offset comes back as UTC and does not keep its offset.
        QTest::newRow("offset text") << QByteArray(R"("2024-03-05T10:00:00.250+01:00")")
                                     << QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0, 250), Qt::UTC);
        QTest::newRow("local text") << QByteArray(R"("2024-03-05 10:00:00")")
                                    << QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::LocalTime);
        QTest::newRow("basic form") << QByteArray(R"("20240305T100000Z")")
                                    << QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC);
        // QDateTime holds milliseconds, so .123456 is expected as 123 and the remaining digits are
        // dropped.
        QTest::newRow("microseconds")
            << QByteArray(R"("2024-03-05T10:00:00.123456Z")")
            << QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 123), Qt::UTC);
        QTest::newRow("not a date") << QByteArray(R"("not a date")") << none;
        QTest::newRow("underscored map")
            << QByteArray(R"({"_seconds": 1700000000, "_nanoseconds": 500000000})") << nov14;
        QTest::newRow("plain map")
            << QByteArray(R"({"seconds": 1700000000, "nanoseconds": 500000000})") << nov14;
        QTest::newRow("real numbers")
            << QByteArray(R"({"_seconds": 1700000000.0, "_nanoseconds": 5.0e8})") << nov14;
        // Were the plain key read first, the result would lie five seconds after the epoch instead
        // of in 2023.
        QTest::newRow("underscored wins")
            << QByteArray(R"({"_seconds": 1700000000, "seconds": 5, "_nanoseconds": 500000000})")
            << nov14;
        // Zero seconds is a real time and must not be taken for a missing value. The nanoseconds
        // may be left out and then add nothing.
        QTest::newRow("epoch") << QByteArray(R"({"seconds": 0})")
                               << QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
        QTest::newRow("map without seconds") << QByteArray(R"({"nanoseconds": 5})") << none;
        // 1e300 seconds cannot be held in a 64-bit count of milliseconds, so the answer is nothing
        // and not a wrapped or clamped date.
        QTest::newRow("out of range") << QByteArray(R"({"seconds": 1e300})") << none;
        // A number counts as seconds only inside a map. On its own it gives nothing, even when it
        // would make a plausible time.
        QTest::newRow("bare number") << QByteArray("1700000000") << none;
        QTest::newRow("list") << QByteArray("[1, 2]") << none;
        QTest::newRow("boolean") << QByteArray("true") << none;
    }
    void timeStamps() {
        QFETCH(QByteArray, json);
        QFETCH(QDateTime, expected);
        const auto parsed = Helper::parseDateTime(json::parse(json));
        if (!expected.isValid()) {
            QVERIFY(!parsed.has_value());
            return;
        }
        QVERIFY(parsed.has_value());
        // The instant and the time spec are compared apart, since maps must give the right instant
        // in another spec than the table states. nov14 is written in UTC, but its rows start with
        // '{' and so must return local time, while "2024-03-05T10:00:00Z" must stay in UTC.
        QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        QCOMPARE(parsed->timeSpec(), expected.timeSpec() == Qt::UTC && json.startsWith('{')
                                         ? Qt::LocalTime  // maps come back in local time
                                         : expected.timeSpec());
    }

    // The same parser also takes a QVariant. A QDateTime comes back equal, a map is read like its
    // JSON form, and a null variant or a bare number gives nothing.
    void timeStampsFromQtValues() {
        const QDateTime now(QDate(2025, 1, 2), QTime(3, 4), Qt::UTC);
        QCOMPARE(Helper::parseDateTime(QVariant(now)), std::optional<QDateTime>(now));
        QVERIFY(!Helper::parseDateTime(QVariant()).has_value());
        QVERIFY(!Helper::parseDateTime(QVariant(42)).has_value());
        const QVariantMap map{{QStringLiteral("_seconds"), 1700000000}};
        QCOMPARE(Helper::parseDateTime(QVariant(map))->toSecsSinceEpoch(), 1700000000);
        // List comparison includes the order, so moving an entry fails here just as adding or
        // removing one does.
        QCOMPARE(Helper::paymentStatus(), (QStringList{"paid", "partial", "pending"}));
        QCOMPARE(Helper::paymentMethods(), (QStringList{"cash", "transfer", "pos", "card"}));
    }

    // Each row runs through three steps of growing strictness: parse reads a plain decimal number,
    // parseAmount also wants it above zero and within the limit, and validateAmount names the
    // reason for a refusal. Zero shows the difference, since it parses to 0.0 but is no amount.
    void moneyEntryParsing_data() {
        QTest::addColumn<std::optional<QString>>("input");
        QTest::addColumn<QVariant>("parsed");  // null: nothing
        QTest::addColumn<QVariant>("amount");  // null: nothing
        QTest::addColumn<QString>("message");  // empty: valid
        const QString enter = QStringLiteral("Enter the amount paid.");
        const QString invalid = QStringLiteral("Enter a valid amount.");
        const QString above = QStringLiteral("Enter an amount above \u20A60.");
        const QString large = QStringLiteral("That amount is too large.");
        const QVariant none;
        QTest::newRow("absent") << absent() << none << none << enter;
        QTest::newRow("blank") << text("   ") << none << none << enter;
        QTest::newRow("padded") << text(" 12.5 ") << QVariant(12.5) << QVariant(12.5) << QString();
        QTest::newRow("leading dot") << text(".5") << QVariant(0.5) << QVariant(0.5) << QString();
        QTest::newRow("trailing dot") << text("5.") << QVariant(5.0) << QVariant(5.0) << QString();
        QTest::newRow("lone dot") << text(".") << none << none << invalid;
        // Commas are refused here; removing them from pasted text is the work of the entry filter
        // tested further down.
        QTest::newRow("grouped") << text("1,000") << none << none << invalid;
        QTest::newRow("negative") << text("-5") << none << none << invalid;
        // 1e3 is a number to the usual Qt conversions, so the parser has to turn the exponent form
        // away itself.
        QTest::newRow("exponent") << text("1e3") << none << none << invalid;
        QTest::newRow("zero") << text("0") << QVariant(0.0) << none << above;
        QTest::newRow("zero kobo") << text("0.00") << QVariant(0.0) << none << above;
        QTest::newRow("zeros") << text("000") << QVariant(0.0) << none << above;
        QTest::newRow("one kobo") << text("0.01") << QVariant(0.01) << QVariant(0.01) << QString();
        QTest::newRow("leading zeros")
            << text("007") << QVariant(7.0) << QVariant(7.0) << QString();
        QTest::newRow("just under the limit")
            << text("999999999999.99") << QVariant(999999999999.99) << QVariant(999999999999.99)
            << QString();
        // The limit itself is allowed. One kobo more still parses, because a double can tell
        // 1000000000000.01 from 1e12, but it is refused as an amount.
        QTest::newRow("the limit")
            << text("1000000000000") << QVariant(1e12) << QVariant(1e12) << QString();
        QTest::newRow("above the limit")
            << text("1000000000000.01") << QVariant(1000000000000.01) << none << large;
        // These are digits in Unicode but not in ASCII, so a check based on QChar::isDigit would
        // let them through.
        QTest::newRow("arabic-indic digits") << text("\u0661\u0662") << none << none << invalid;
    }
    void moneyEntryParsing() {
        QFETCH(std::optional<QString>, input);
        QFETCH(QVariant, parsed);
        QFETCH(QVariant, amount);
        QFETCH(QString, message);
        const auto p = NumericInput::parse(input);
        // An invalid QVariant in the table stands for no value. Once this check has passed, p is
        // set exactly when the table holds a number, so the guarded comparison cannot skip a row
        // that expects one.
        QCOMPARE(p.has_value(), parsed.isValid());
        if (p) QCOMPARE(*p, parsed.toDouble());
        const auto a = NumericInput::parseAmount(input);
        QCOMPARE(a.has_value(), amount.isValid());
        if (a) QCOMPARE(*a, amount.toDouble());
        QCOMPARE(NumericInput::validateAmount(input).value_or(QString()), message);
    }

    // An edit has three possible outcomes: it is taken as typed, taken after commas and blanks are
    // removed, or refused so that the old value returns. Rows with a cursor of 0 or more are the
    // middle case.
    void moneyEntryFilter_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");  // the field's text after the edit
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("cursor");  // -1: as the edit left it
        QTest::newRow("digit") << "12"
                               << "123"
                               << "123" << -1;
        QTest::newRow("lone dot") << ""
                                  << "."
                                  << "." << -1;
        // Zero amounts must stay typeable, since 0.05 is reached by way of 0. and 0.0. Refusing
        // zero is left to validateAmount.
        QTest::newRow("two decimals") << "0.0"
                                      << "0.00"
                                      << "0.00" << -1;
        QTest::newRow("leading zeros") << "00"
                                       << "007"
                                       << "007" << -1;
        // The pasted text has nine characters with its cursor at the end. Without the comma eight
        // remain, and the cursor must move to 8 or it would lie past the end.
        QTest::newRow("pasted grouped") << ""
                                        << "12,500.75"
                                        << "12500.75" << 8;
        QTest::newRow("pasted blanks") << ""
                                       << " 1 000 "
                                       << "1000" << 4;
        // Without its commas this is a 1 and twelve zeros, thirteen digits where twelve are
        // allowed, so the whole paste is refused and not cut short. The validator would accept
        // this very amount, so the filter is the stricter of the two.
        QTest::newRow("pasted thirteen digits") << ""
                                                << "1,000,000,000,000"
                                                << "" << -1;
        QTest::newRow("letter") << "12"
                                << "12a"
                                << "12" << -1;
        QTest::newRow("second dot") << "1.5"
                                    << "1.5."
                                    << "1.5" << -1;
        QTest::newRow("third decimal") << "1.55"
                                       << "1.555"
                                       << "1.55" << -1;
        QTest::newRow("thirteenth digit") << "999999999999"
                                          << "9999999999999"
                                          << "999999999999" << -1;
        QTest::newRow("minus") << ""
                               << "-"
                               << "" << -1;
        // Removing the comma gives 12.345, which has three decimals. The edit is then refused as a
        // whole and the field returns to 1, without keeping the cleaned part.
        QTest::newRow("grouped but invalid") << "1"
                                             << "1,2.345"
                                             << "1" << -1;
    }
    // Replays one edit with the cursor at the end of the text, both before and after it, and
    // nothing selected.
    void moneyEntryFilter() {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QFETCH(int, cursor);
        const auto filters = NumericInput::moneyFormatters();
        // The size is checked before front() is used, because a failed check returns and front()
        // on an empty list would be undefined.
        QCOMPARE(filters.size(), size_t(1));
        const int typedCursor = static_cast<int>(typed.size());
        const TextEditingValue oldValue{before, int(before.size()), int(before.size())};
        const TextEditingValue result =
            filters.front().formatEditUpdate(oldValue, {typed, typedCursor, typedCursor});
        QCOMPARE(result.text, kept);
        // A cleaned paste must place both ends of the selection at the new end. An edit taken as
        // typed keeps its own cursor, and a refused one must restore the old value whole, cursor
        // included, which comparing the text alone would not show.
        if (cursor >= 0) {
            QCOMPARE(result.selectionStart, cursor);
            QCOMPARE(result.selectionEnd, cursor);
        } else if (kept == typed) {
            QCOMPARE(result.selectionEnd, typedCursor);
        } else {
            QVERIFY(result == oldValue);
        }
    }

    // Role names match in any case but are not trimmed, so "ADMIN" is an admin while " admin" and
    // "Admin " are not.
    void roles_data() {
        QTest::addColumn<std::optional<QString>>("role");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<bool>("manager");
        QTest::newRow("admin") << text("admin") << true << false;
        QTest::newRow("ADMIN") << text("ADMIN") << true << false;
        QTest::newRow("Admin") << text("Admin") << true << false;
        QTest::newRow("leading blank") << text(" admin") << false << false;
        QTest::newRow("trailing blank") << text("Admin ") << false << false;
        QTest::newRow("owner") << text("owner") << false << false;
        QTest::newRow("manager") << text("manager") << false << true;
        QTest::newRow("MANAGER") << text("MANAGER") << false << true;
        QTest::newRow("salesperson") << text("salesperson") << false << false;
        QTest::newRow("sales") << text("sales") << false << false;
        QTest::newRow("absent") << absent() << false << false;
    }
    void roles() {
        QFETCH(std::optional<QString>, role);
        QFETCH(bool, admin);
        QFETCH(bool, manager);
        QCOMPARE(RoleHelper::isAdmin(role), admin);
        QCOMPARE(RoleHelper::isManager(role), manager);
        QCOMPARE(RoleHelper::isManagerOrAdmin(role), admin || manager);
        // FakeUser holds a plain QString and cannot express an absent role, so those rows test the
        // optional overloads alone.
        if (role) {
            const FakeUser user{*role};
            QCOMPARE(RoleHelper::isAdmin(&user), admin);
            QCOMPARE(RoleHelper::isManager(&user), manager);
            QCOMPARE(RoleHelper::isManagerOrAdmin(&user), admin || manager);
        }
        // The typed pointer picks the user overload, where a null user must count as having no
        // rights.
        const FakeUser* nobody = nullptr;
        QVERIFY(!RoleHelper::isManagerOrAdmin(nobody));
    }

    void roleNames() {
        QCOMPARE(roleName(Role::admin), QStringLiteral("admin"));
        QCOMPARE(roleName(Role::manager), QStringLiteral("manager"));
        QCOMPARE(roleName(Role::salesperson), QStringLiteral("salesperson"));
        QCOMPARE(roleText(Role::manager), QStringLiteral("Role.manager"));
        QCOMPARE(roleFromName(QStringLiteral("salesperson")), std::optional(Role::salesperson));
        // Unlike RoleHelper, which ignores case, roleFromName takes the exact lower-case name.
        QVERIFY(!roleFromName(QStringLiteral("Admin")).has_value());
    }

    // Known words are matched whole, ignoring case and outer blanks and treating underscores as
    // blanks, and each has a fixed label. Other words get the neutral tone and a label made from
    // their own text.
    void statusWords_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("label");
        const int success = int(PazunoStatus::success), warning = int(PazunoStatus::warning),
                  danger = int(PazunoStatus::danger), info = int(PazunoStatus::info),
                  neutral = int(PazunoStatus::neutral);
        // The word serves as both row name and input, so a failure report shows the word itself.
        auto row = [](const char* w, int t, const char* l) {
            QTest::newRow(w) << QString::fromUtf8(w) << t << QString::fromUtf8(l);
        };
        row("success", success, "Success");
        row("paid", success, "Paid");
        row("  PaId ", success, "Paid");
        row("completed", success, "Completed");
        row("active", success, "Active");
        row("resolved", success, "Resolved");
        row("approved", success, "Approved");
        row("warning", warning, "Warning");
        row("partial", warning, "Partial");
        row("pending", warning, "Pending");
        row("in_progress", warning, "In progress");
        row("IN PROGRESS", warning, "In progress");
        row("medium", warning, "Medium");
        row("processing", warning, "Processing");
        row("danger", danger, "Danger");
        row("overdue", danger, "Overdue");
        row("failed", danger, "Failed");
        row("cancelled", danger, "Cancelled");
        // Both spellings are known words and share one label, so the badge reads "Cancelled"
        // either way.
        row("canceled", danger, "Cancelled");
        row("high", danger, "High");
        row("rejected", danger, "Rejected");
        row("deleted", danger, "Deleted");
        row("info", info, "Info");
        row("sent", info, "Sent");
        row("low", info, "Low");
        row("open", info, "Open");
        row("draft", info, "Draft");
        // Looking for a known word inside the text would find "paid" here and "active" in the next
        // row and show both as success.
        row("unpaid", neutral, "Unpaid");
        row("inactive", neutral, "Inactive");
        row("awaiting_pickup", neutral, "Awaiting pickup");
        row("on hold", neutral, "On hold");
        // An unknown word keeps its own capitals and only gets its first letter raised:
        // "awaiting_pickup" becomes "Awaiting pickup", but "Awaiting_Pickup" becomes "Awaiting
        // Pickup". The known "IN PROGRESS" is instead replaced by its fixed label.
        row("Awaiting Pickup", neutral, "Awaiting Pickup");
        row("Awaiting_Pickup", neutral, "Awaiting Pickup");
        row("", neutral, "");
    }
    void statusWords() {
        QFETCH(QString, word);
        QFETCH(int, tone);
        QFETCH(QString, label);
        const auto badge = PazunoStatusBadge::fromString(word);
        QCOMPARE(int(badge.tone), tone);
        QCOMPARE(badge.label, label);
        QCOMPARE(badge.accessibleLabel(), label + QStringLiteral(" status"));
    }

    // The last two columns are names of PazunoColors properties, which the slot looks up through
    // the meta-object. Renaming such a property means changing its name here too.
    void statusTones_data() {
        QTest::addColumn<int>("tone");
        QTest::addColumn<QByteArray>("background");
        QTest::addColumn<QByteArray>("foreground");
        QTest::newRow("success") << int(PazunoStatus::success) << QByteArray("successSoft")
                                 << QByteArray("success");
        QTest::newRow("warning") << int(PazunoStatus::warning) << QByteArray("warningSoft")
                                 << QByteArray("warning");
        QTest::newRow("danger") << int(PazunoStatus::danger) << QByteArray("dangerSoft")
                                << QByteArray("danger");
        QTest::newRow("info") << int(PazunoStatus::info) << QByteArray("infoSoft")
                              << QByteArray("info");
        QTest::newRow("neutral") << int(PazunoStatus::neutral) << QByteArray("border")
                                 << QByteArray("textSecondary");
    }
    void statusTones() {
        QFETCH(int, tone);
        QFETCH(QByteArray, background);
        QFETCH(QByteArray, foreground);
        // Both palettes are tested, so a tone with a colour fixed for one theme would fail in the
        // other.
        for (const PazunoColors* set : {&PazunoColors::light(), &PazunoColors::dark()}) {
            const auto pair = toneColors(PazunoStatus(tone), *set);
            const QMetaObject& meta = PazunoColors::staticMetaObject;
            // An unknown property name gives an invalid QColor and no build error, so a misspelt
            // name shows up as a failed comparison.
            QCOMPARE(
                pair.background,
                meta.property(meta.indexOfProperty(background)).readOnGadget(set).value<QColor>());
            QCOMPARE(
                pair.foreground,
                meta.property(meta.indexOfProperty(foreground)).readOnGadget(set).value<QColor>());
        }
    }

    void syncStates() {
        const auto& c = PazunoColors::light();
        QCOMPARE(PazunoSyncChip::defaultLabel(PazunoSyncState::online), QStringLiteral("Online"));
        QCOMPARE(PazunoSyncChip::defaultLabel(PazunoSyncState::syncing), QStringLiteral("Syncing"));
        QCOMPARE(PazunoSyncChip::defaultLabel(PazunoSyncState::offline), QStringLiteral("Offline"));
        QCOMPARE(PazunoSyncChip::defaultLabel(PazunoSyncState::error),
                 QStringLiteral("Sync error"));
        QCOMPARE(syncStateColors(PazunoSyncState::online, c).background, c.onlineChipBackground);
        QCOMPARE(syncStateColors(PazunoSyncState::syncing, c).foreground, c.syncingChipForeground);
        // The offline and error colours are compared as literal values, packed as alpha, red,
        // green, blue. Changing either in the light palette fails here, while the two checks above
        // follow the palette.
        QCOMPARE(syncStateColors(PazunoSyncState::offline, c).background.rgba(), 0xFFFEF3C7u);
        QCOMPARE(syncStateColors(PazunoSyncState::error, c).foreground.rgba(), 0xFF991B1Bu);
    }

    // The rule column names the validator to run, which lets all of them share one table. An empty
    // message means the input is accepted.
    void validators_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<std::optional<QString>>("input");
        QTest::addColumn<QString>("message");  // empty: accepted
        auto row = [](const char* name, const char* rule, std::optional<QString> in,
                      const char* msg) {
            QTest::newRow(name) << QString::fromLatin1(rule) << in << QString::fromUtf8(msg);
        };
        const char* badEmail = "Enter a valid email address";
        row("email absent", "email", absent(), "Email is required");
        row("email blank", "email", text("  "), "Email is required");
        row("email plain", "email", text("ada@shop.ng"), "");
        row("email padded", "email", text("  ada@shop.ng "), "");
        row("email one letter", "email", text("a@b.co"), "");
        row("email dotted and hyphens", "email", text("a.b-c_d@mail.my-shop.info"), "");
        // The four letters of "info" pass in the row above, and the five of "store" do not.
        row("email five-letter label", "email", text("ada@shop.store"), badEmail);
        row("email plus sign", "email", text("ada+1@shop.ng"), badEmail);
        row("email no dot", "email", text("ada@shop"), badEmail);
        row("email non-ascii letter", "email", text("adé@shop.ng"), badEmail);
        row("email two ats", "email", text("a@b@shop.ng"), badEmail);
        row("email capitals", "email", text("Ada@Shop.NG"), "");

        const char* badPhone = "Enter an 11-digit Nigerian number, like 08012345678";
        row("phone required absent", "phoneRequired", absent(), "Phone number is required");
        row("phone required blank", "phoneRequired", text(" "), "Phone number is required");
        row("phone required ok", "phoneRequired", text("08012345678"), "");
        // This is 08012345678 without its leading zero, and it is accepted, as is the +234 form in
        // the next row.
        row("phone ten digits", "phoneRequired", text("8012345678"), "");
        row("phone international", "phoneRequired", text("+234 801 234 5678"), "");
        row("phone twelve digits", "phoneRequired", text("080123456789"), badPhone);
        row("phone letters", "phoneRequired", text("0801234567a"), badPhone);
        row("phone optional empty", "phone", text(""), "");
        row("phone optional absent", "phone", absent(), "");
        // An optional phone may be left out, but once something is entered it has to meet the same
        // rule as a required one.
        row("phone optional bad", "phone", text("12345"), badPhone);

        row("name absent", "fullName", absent(), "Full name is required");
        row("name one word", "fullName", text("Ada"), "Enter both your first and last name");
        row("name padded word", "fullName", text("  Ada  "), "Enter both your first and last name");
        // Several blanks between the names count as one gap, while the outer blanks in the row
        // above do not make a second name.
        row("name two words", "fullName", text("Ada   Obi"), "");

        row("password absent", "password", absent(), "Password is required");
        row("password empty", "password", text(""), "Password is required");
        row("password seven", "password", text("Abc1234"),
            "Password must be at least 8 characters");
        // Eight blanks meet the length rule, so the password is not trimmed, and the complaint is
        // about the capital letter. The checks run in the order length, capital, digit, and the
        // first to fail gives the message.
        row("password blanks", "password", text("        "),
            "Password must contain at least one uppercase letter");
        row("password no capital", "password", text("abcdefg1"),
            "Password must contain at least one uppercase letter");
        row("password no digit", "password", text("Abcdefgh"),
            "Password must contain at least one number");
        row("password ok", "password", text("Abcdefg1"), "");
        // Length is counted in UTF-16 units, as QString does: four letters and digits plus two
        // emoji of two units each make exactly 8. With one emoji, the next row reaches 6 and is
        // too short.
        row("password non-BMP counts twice", "password", text("Ab1x\U0001F600\U0001F600"), "");
        row("password non-BMP short", "password", text("Abc1\U0001F600"),
            "Password must be at least 8 characters");

        // The simple rule asks for a password of at least eight characters and nothing more, so
        // lower-case letters alone or even eight blanks pass.
        row("simple absent", "simple", absent(), "Password is required");
        row("simple short", "simple", text("abcdefg"), "Password must be at least 8 characters");
        row("simple eight", "simple", text("abcdefgh"), "");
        row("simple blanks", "simple", text("        "), "");
    }
    void validators() {
        QFETCH(QString, rule);
        QFETCH(std::optional<QString>, input);
        QFETCH(QString, message);
        // A rule name used in the table needs its own branch below, since a name without one
        // leaves the result empty, which reads as accepted.
        std::optional<QString> result;
        if (rule == QLatin1String("email")) result = AuthValidator::validateEmail(input);
        if (rule == QLatin1String("phoneRequired"))
            result = AuthValidator::validatePhoneRequired(input);
        if (rule == QLatin1String("phone")) result = AuthValidator::validatePhone(input);
        if (rule == QLatin1String("fullName")) result = AuthValidator::validateFullName(input);
        if (rule == QLatin1String("password")) result = AuthValidator::validatePassword(input);
        if (rule == QLatin1String("simple")) result = AuthValidator::validateSimplePassword(input);
        QCOMPARE(result.value_or(QString()), message);
        // Acceptance has to be an absent result. An empty message would pass the comparison above
        // but fails here.
        QCOMPARE(result.has_value(), !message.isEmpty());
    }
};

PAZUNO_TEST_MAIN(TestFormatting)

#include "tst_formatting.moc"
