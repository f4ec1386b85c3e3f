// The server's time stamps, every shape it sends them in, through the one reader
// (record_json::readTimeStamp) as each record calls it with its own rule: the forms it
// accepts, and what an unreadable value gives. An unreadable time stamp never fails its
// record: it gives none for that field, the present moment, or (a product's date) its text.

#include <QtTest>

#include "core/utils/app_helper.h"
#include "core/utils/record_json.h"
#include "features/auth/models/session_records.h"
#include "features/business/views/business_profile_form.h"
#include "features/debt/models/debts_model.h"
#include "features/inventory/models/inventory_model.h"
#include "features/notification/models/notification_topic_model.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// The instant of 1,700,000,000 s after the epoch, and half a second later, in UTC (the tests
// run in Lagos, UTC+1: 14 November 2023 there too).
constexpr const char* whole = "2023-11-14T22:13:20.000Z";
constexpr const char* half = "2023-11-14T22:13:20.500Z";

// The field "at" of a record, absent when shape is empty.
Json recordWith(const QByteArray& shape) {
    Json object = Json::object();
    if (!shape.isEmpty()) object["at"] = json::parse(shape);
    return object;
}

class Moment {
public:
    Moment() : m_before(QDateTime::currentDateTime()) {}
    // An instant as "<UTC time> UTC|local" (the zone it is given in), "now" for the moment
    // of the read, "none" for nothing.
    [[nodiscard]] QString shown(const std::optional<QDateTime>& at) const {
        if (!at) return QStringLiteral("none");
        if (at->isValid() && *at >= m_before && *at <= QDateTime::currentDateTime())
            return QStringLiteral("now");
        return at->toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")) +
               (at->timeSpec() == Qt::UTC ? QStringLiteral(" UTC") : QStringLiteral(" local"));
    }
    [[nodiscard]] bool isNow(qint64 seconds) const {
        return seconds >= m_before.toSecsSinceEpoch() &&
               seconds <= QDateTime::currentSecsSinceEpoch();
    }

private:
    QDateTime m_before;
};

// Each record's read of the field "at", shown as text.
QString readBy(const QString& record, const Json& object) {
    const Moment moment;
    const Json* value = record_json::present(object, "at");
    if (record == QLatin1String("helper"))
        return moment.shown(value ? Helper::parseDateTime(*value) : std::nullopt);
    if (record == QLatin1String("user")) {
        Json user = object;
        if (user.contains("at")) user["createdAt"] = user["at"];
        return moment.shown(CurrentUser::fromJson(user).createdAt);
    }
    if (record == QLatin1String("debt"))
        return moment.shown(parseDebtDate(record_json::field(object, "at")));
    if (record == QLatin1String("product"))
        return inventory::parseDate(value).value_or(QStringLiteral("none"));
    if (record == QLatin1String("topic")) {
        Json subscription = Json::object();
        if (object.contains("at")) subscription["subscribedAt"] = object.at("at");
        return moment.shown(TopicSubscription::fromJson(subscription).subscribedAt);
    }
    if (record == QLatin1String("member since")) {
        // The business profile keeps its time stamp's parts as sent (strictly: a part of
        // another kind fails the profile); "Member since" reads its seconds.
        if (!value) return BusinessProfileForm::memberSince(std::nullopt);
        try {
            const Json seconds = record_json::strictTimeStamp(*value).seconds;
            if (seconds.is_number_integer() && moment.isNow(seconds.get<qint64>()))
                return QStringLiteral("today");
            return BusinessProfileForm::memberSince(
                seconds.is_null() ? std::nullopt : std::optional<Json>(seconds));
        } catch (const JsonReadError&) {
            return QStringLiteral("the profile fails");
        }
    }
    if (record == QLatin1String("stored session")) {
        // The stored session's business keeps its parts leniently.
        if (!value) return QStringLiteral("none");
        const record_json::TimeStamp parts = record_json::lenientTimeStamp(*value);
        if (parts.seconds.is_number_integer() && moment.isNow(parts.seconds.get<qint64>()))
            return QStringLiteral("now");
        return QString::fromStdString(json::dump(parts.seconds) + " " +
                                      json::dump(parts.nanoseconds));
    }
    return QStringLiteral("unknown record");
}

}  // namespace

Q_DECLARE_METATYPE(pazuno::record_json::TimeStampRule)

class TestTimeStamps : public QObject {
    Q_OBJECT

private slots:
    void eachRecordReadsTheShapesItDeclares_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("shape");  // empty: the key is absent
        QTest::addColumn<QString>("read");

        const QByteArray shapes[] = {
            R"({"_seconds":1700000000})",                           // whole
            R"({"_seconds":1700000000,"_nanoseconds":500000000})",  // nanoseconds
            R"({"_seconds":1700000000.5})",                         // fractional
            R"({"seconds":1700000000,"nanoseconds":500000000})",    // plain keys
            R"("2023-11-14T22:13:20.500Z")",                        // ISO text
            R"("soon")",                                            // text no date reads
            "",                                                     // missing
            "null",                                                 // null
            R"({"_seconds":"1700000000"})",                         // a part of a wrong kind
            "true",                                                 // a value of a wrong kind
            R"({"_seconds":1e300})",                                // beyond any date
        };
        const char* names[] = {"whole",     "nanoseconds", "fractional",  "plain keys",
                               "ISO text",  "not a date",  "missing",     "null",
                               "text part", "a flag",      "out of range"};
        const auto rows = [&](const char* record, std::initializer_list<QString> reads) {
            int i = 0;
            for (const QString& read : reads) {
                QTest::addRow("%s, %s", record, names[i])
                    << QString::fromLatin1(record) << shapes[i] << read;
                ++i;
            }
        };
        const QString wholeLocal = QString::fromLatin1(whole) + " local";
        const QString halfLocal = QString::fromLatin1(half) + " local";
        const QString wholeUtc = QString::fromLatin1(whole) + " UTC";
        const QString halfUtc = QString::fromLatin1(half) + " UTC";

        // Every form, whole or fractional, under either key; a text keeps its zone.
        rows("helper", {wholeLocal, halfLocal, halfLocal, halfLocal, halfUtc, "none", "none",
                        "none", "none", "none", "none"});
        // The same forms; absent or unreadable, the present moment.
        rows("user", {wholeLocal, halfLocal, halfLocal, halfLocal, halfUtc, "now", "now", "now",
                      "now", "now", "now"});
        // Whole "_seconds" and "_nanoseconds" in UTC; anything else the present moment, and
        // the debt stands.
        rows("debt",
             {wholeUtc, halfUtc, "now", "now", halfUtc, "now", "now", "now", "now", "now", "now"});
        // Whole "_seconds" as UTC text, nanoseconds ignored; a text as it came; anything
        // else its text form, and the product stands.
        rows("product", {whole, whole, R"({"_seconds":1700000000.5})",
                         R"({"seconds":1700000000,"nanoseconds":500000000})", half, "soon", "none",
                         "none", R"({"_seconds":"1700000000"})", "true", R"({"_seconds":1e+300})"});
        // Whole "_seconds" or text, in local time; anything else none, and the list stands.
        rows("topic", {wholeLocal, wholeLocal, "none", "none", halfLocal, "none", "none", "none",
                       "none", "none", "none"});
        // The seconds taken as a whole number, as a local day.
        rows("member since",
             {"14 Nov 2023", "14 Nov 2023", "14 Nov 2023", "14 Nov 2023", "14 Nov 2023", "today",
              "Not set", "Not set", "the profile fails", "1 Jan 1970", "Not set"});
        // The parts as sent; a text read as ISO-8601, the present moment when it is none.
        rows("stored session", {"1700000000 null", "1700000000 500000000", "1700000000.5 null",
                                "1700000000 500000000", "1700000000 500000000", "now", "none",
                                "none", "null null", "0 0", "1e+300 null"});
    }
    void eachRecordReadsTheShapesItDeclares() {
        QFETCH(QString, record);
        QFETCH(QByteArray, shape);
        QFETCH(QString, read);
        QCOMPARE(readBy(record, recordWith(shape)), read);
    }

    // The one reader's rules themselves, beyond what the records above ask of it.
    void theReaderKeepsItsRules_data() {
        using Rule = record_json::TimeStampRule;
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<Rule>("rule");
        QTest::addColumn<QString>("read");
        const Rule any{};
        const Rule wholeOnly{.fractions = Rule::Fraction::unreadable};
        const Rule dropped{.fractions = Rule::Fraction::dropped, .secondsZone = Qt::UTC};
        QTest::newRow("the underscored key wins")
            << QByteArray(R"({"_seconds":1700000000,"seconds":5,"_nanoseconds":500000000})") << any
            << QString::fromLatin1(half) + " local";
        QTest::newRow("a null underscored key is absent")
            << QByteArray(R"({"_seconds":null,"seconds":1700000000})") << any
            << QString::fromLatin1(whole) + " local";
        QTest::newRow("nanoseconds of a wrong kind")
            << QByteArray(R"({"_seconds":1700000000,"_nanoseconds":"5"})") << any << "none";
        QTest::newRow("real nanoseconds where only whole ones read")
            << QByteArray(R"({"_seconds":1700000000,"_nanoseconds":5.5})") << wholeOnly << "none";
        QTest::newRow("a fraction dropped") << QByteArray(R"({"_seconds":1700000000.9})") << dropped
                                            << QString::fromLatin1(whole) + " UTC";
        QTest::newRow("before 1970") << QByteArray(R"({"_seconds":-1,"_nanoseconds":250000000})")
                                     << dropped << "1969-12-31T23:59:59.250Z UTC";
        QTest::newRow("an offset in the text") << QByteArray(R"("2023-11-14T23:13:20.5+01:00")")
                                               << any << QString::fromLatin1(half) + " UTC";
        QTest::newRow("a text in local time when asked")
            << QByteArray(R"("2023-11-14T22:13:20.500Z")") << Rule{.textInLocalTime = true}
            << QString::fromLatin1(half) + " local";
        QTest::newRow("a list") << QByteArray("[1700000000]") << any << "none";
        QTest::newRow("a bare number") << QByteArray("1700000000") << any << "none";
        QTest::newRow("an object without seconds, unreadable as now")
            << QByteArray(R"({"nanoseconds":5})") << Rule{.unreadable = Rule::Unreadable::now}
            << "now";
        QTest::newRow("null is none even where unreadable is now")
            << QByteArray("null") << Rule{.unreadable = Rule::Unreadable::now} << "none";
    }
    void theReaderKeepsItsRules() {
        QFETCH(QByteArray, value);
        QFETCH(record_json::TimeStampRule, rule);
        QFETCH(QString, read);
        const Moment moment;
        const Json parsed = json::parse(value);
        QCOMPARE(moment.shown(record_json::readTimeStamp(&parsed, rule)), read);
        QCOMPARE(moment.shown(record_json::readTimeStamp(nullptr, rule)), QStringLiteral("none"));
    }
};

PAZUNO_TEST_MAIN(TestTimeStamps)
#include "tst_time_stamps.moc"
