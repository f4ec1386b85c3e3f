// The notification records as the server sends them: the two page shapes and their
// metadata, the strict kinds of the fields, the age texts and day labels under a fixed
// clock, the display kinds and the amount a payload carries.

#include <QtTest>

#include "features/notification/models/notification_data.h"
#include "features/notification/models/notification_kind.h"
#include "features/notification/models/notification_topic_model.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// Saturday 7 March 2026, 14:05 in Lagos (the tests' time zone).
const QDateTime kNow(QDate(2026, 3, 7), QTime(14, 5), Qt::LocalTime);

// Goes through text because sentAt holds what the server writes: 60 gives
// "2026-03-07T13:04:00.000Z", as 14:05 in Lagos is 13:05 UTC. A negative number of seconds lies in
// the future.
NotificationData sentSecondsAgo(qint64 seconds) {
    NotificationData n;
    n.sentAt = kNow.addSecs(-seconds).toUTC().toString(Qt::ISODateWithMs);
    return n;
}

// Sets the parsed payload directly instead of going through NotificationData::fromJson, so its
// field checks don't run here. Without an event id the field stays unset, which is not the same as
// an empty text.
NotificationData withPayload(const char* payload, const char* eventId = nullptr) {
    NotificationData n;
    n.data = json::parse(payload);
    if (eventId) n.eventId = QString::fromLatin1(eventId);
    return n;
}

}  // namespace

// Qt Test runs each slot that has a "_data" partner once per row, and QFETCH finds the values by
// column name, so a column and its variable must agree in name and type. Now is always passed in
// as kNow, which keeps the age and day results independent of the real clock.
class TestNotificationRecords : public QObject {
    Q_OBJECT

private slots:
    // A page as "<count> next=<cursor> more=<hasMore> hasNext=<hasNext> limit=<limit>", or
    // "fails".
    void pages_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("expected");
        // The fourth entry is text, not an object, and is skipped rather than failing the page,
        // hence 3. There is no hasMore here, so hasNext supplies it.
        QTest::newRow("list under data, paging under meta")
            << R"({"data":[{"id":"a"},{"id":"b"},{"id":"c"},"text"],"meta":{"nextCursor":"c2","hasNext":true}})"
            << "3 next=c2 more=1 hasNext=1 limit=20";
        QTest::newRow("items beside the paging keys")
            << R"({"data":{"items":[],"hasMore":false,"nextCursor":null,"limit":50}})"
            << "0 next=- more=0 hasNext=0 limit=50";
        // The reverse of the first row: with hasMore alone, hasNext takes its value.
        QTest::newRow("notifications beside the paging keys")
            << R"({"data":{"notifications":[{"id":"a"}],"hasMore":true,"nextCursor":"n1"}})"
            << "1 next=n1 more=1 hasNext=1 limit=20";
        QTest::newRow("list without meta: default metadata")
            << R"({"data":[{"id":"a"}]})"
            << "1 next=- more=0 hasNext=0 limit=20";
        QTest::newRow("meta that is not an object") << R"({"data":[{"id":"a"}],"meta":"x"})"
                                                    << "1 next=- more=0 hasNext=0 limit=20";
        // When both are sent, each keeps its own value; the fallback applies to a missing key, not
        // to a false one.
        QTest::newRow("hasMore wins over hasNext")
            << R"({"data":[],"meta":{"hasMore":false,"hasNext":true}})"
            << "0 next=- more=0 hasNext=1 limit=20";
        QTest::newRow("decimal limit truncated") << R"({"data":[],"meta":{"limit":25.9}})"
                                                 << "0 next=- more=0 hasNext=0 limit=25";
        QTest::newRow("no data") << R"({"success":true})"
                                 << "0 next=- more=0 hasNext=0 limit=20";
        // One field of the wrong kind rejects the whole page, including the good entry "a", unlike
        // an entry that is no object at all.
        QTest::newRow("a title that is a number fails the page")
            << R"({"data":[{"id":"a"},{"id":"b","title":5}]})" << "fails";
        QTest::newRow("read as text fails") << R"({"data":[{"read":"yes"}]})" << "fails";
        QTest::newRow("items that are not a list fail") << R"({"data":{"items":{}}})"
                                                         << "fails";
        QTest::newRow("hasMore as text fails") << R"({"data":[],"meta":{"hasMore":"true"}})"
                                               << "fails";
        QTest::newRow("a body that is a list fails") << R"([])" << "fails";
    }
    void pages() {
        QFETCH(QString, body);
        QFETCH(QString, expected);
        QString got;
        // Reading and formatting share the try, but JsonReadError is the one exception turned into
        // "fails"; a different exception escapes and breaks the test instead of passing as an
        // expected failure.
        try {
            const auto page = UserNotificationListResponse::fromJson(json::parse(body.toStdString()));
            got = QStringLiteral("%1 next=%2 more=%3 hasNext=%4 limit=%5")
                      .arg(page.data.size())
                      .arg(page.meta.nextCursor.value_or(QStringLiteral("-")))
                      .arg(int(page.meta.hasMore))
                      .arg(int(page.meta.hasNext))
                      .arg(page.meta.limit);
        } catch (const JsonReadError&) {
            got = QStringLiteral("fails");
        }
        QCOMPARE(got, expected);
    }

    void oneNotificationReadAndWrittenBack() {
        const NotificationData n = NotificationData::fromJson(json::parse(
            R"({"id":"n1","userId":"u1","title":"Debt repaid","body":"Paid","data":[1,2],)"
            R"("successCount":3.9,"failureCount":-2.5,"sentAt":"2026-03-07T12:00:00Z"})"));
        QVERIFY2(!n.data, "a payload that is not an object is left out");
        // Decimals are cut toward zero, not rounded or floored: 3.9 gives 3, and -2.5 gives -2
        // where flooring would give -3.
        QCOMPARE(n.successCount, std::optional<qint64>(3));
        QCOMPARE(n.failureCount, std::optional<qint64>(-2));
        QCOMPARE(n.message(), std::optional<QString>(QStringLiteral("Paid")));
        QVERIFY(!n.isRead());
        // The comparison is on text, so it pins the key order too. Missing fields are written as
        // null, except the dropped payload, whose "data" key is absent altogether.
        QCOMPARE(json::dump(n.toJson()),
                 std::string(R"({"id":"n1","userId":"u1","businessId":null,"title":"Debt repaid",)"
                             R"("body":"Paid","category":null,"eventId":null,"read":null,)"
                             R"("sentAt":"2026-03-07T12:00:00Z","successCount":3,"failureCount":-2})"));

        // Called without arguments, copyWith yields the read version. Putting the old read value
        // back and comparing the whole record then proves that no other field changed.
        const NotificationData read = n.copyWith();
        QCOMPARE(read.read, std::optional<bool>(true));
        NotificationData back = read;
        back.read = n.read;
        QCOMPARE(back, n);
    }

    void relativeTimes_data() {
        // The rows wrap their numbers in qint64 because a plain int would not match the column's
        // type.
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59 seconds") << qint64(59) << "Just now";
        QTest::newRow("in the future") << qint64(-3600) << "Just now";
        QTest::newRow("60 seconds") << qint64(60) << "1 min ago";
        QTest::newRow("five minutes") << qint64(5 * 60) << "5 min ago";
        // Units are cut, not rounded: 86,340 seconds is just under 24 hours and still reads as 23.
        QTest::newRow("23 h 59 min") << qint64(23 * 3600 + 59 * 60) << "23 hr ago";
        // Ages count elapsed whole days, not calendar days: 47 hours before now is 15:05 on 5
        // March, two dates back, yet one full day has passed. The day labels further down count
        // dates instead.
        QTest::newRow("47 hours") << qint64(47 * 3600) << "Yesterday";
        QTest::newRow("48 hours") << qint64(48 * 3600) << "2 days ago";
        QTest::newRow("six days") << qint64(6 * 86400 + 100) << "6 days ago";
        // From seven full days on, the text is the date itself; 2026 is no leap year, so 7 March
        // less seven days is 28 February.
        QTest::newRow("seven days") << qint64(7 * 86400) << "28 Feb";
        QTest::newRow("a month") << qint64(29 * 86400) << "06 Feb";
    }
    void relativeTimes() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        QCOMPARE(sentSecondsAgo(secondsAgo).relativeTime(kNow), expected);
    }

    // Sending times as the server writes them, read as local time (Lagos is UTC+1).
    void sendingTimes_data() {
        QTest::addColumn<QString>("sentAt");
        QTest::addColumn<QString>("expected");  // local "yyyy-MM-dd HH:mm", or "-"
        QTest::newRow("UTC") << "2026-03-07T12:00:00.000Z" << "2026-03-07 13:00";
        // 12:00 at +03:00 is 09:00 UTC, which is 10:00 in Lagos.
        QTest::newRow("offset") << "2026-03-07T12:00:00+03:00" << "2026-03-07 10:00";
        QTest::newRow("no zone: local") << "2026-03-07T12:00:00" << "2026-03-07 12:00";
        QTest::newRow("a date") << "2026-03-07" << "2026-03-07 00:00";
        QTest::newRow("unreadable") << "yesterday" << "-";
    }
    void sendingTimes() {
        QFETCH(QString, sentAt);
        QFETCH(QString, expected);
        NotificationData n;
        n.sentAt = sentAt;
        const auto local = n.sentAtDateTime();
        QCOMPARE(local ? local->toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-"),
                 expected);
        // A time that can't be read gives an empty age text, not "Just now".
        if (!local) QCOMPARE(n.relativeTime(kNow), QString());
    }

    void dayLabels_data() {
        QTest::addColumn<QDateTime>("sent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("today 08:00") << QDateTime(QDate(2026, 3, 7), QTime(8, 0)) << "Today";
        // Only 14 hours and 6 minutes before now, but on the previous date, so the label goes by
        // the calendar.
        QTest::newRow("yesterday 23:59") << QDateTime(QDate(2026, 3, 6), QTime(23, 59))
                                         << "Yesterday";
        // 39 hours back is one elapsed day but two dates, so this is no longer "Yesterday".
        QTest::newRow("two days back") << QDateTime(QDate(2026, 3, 5), QTime(23, 0))
                                       << "This week";
        QTest::newRow("three days back") << QDateTime(QDate(2026, 3, 4), QTime(9, 0))
                                         << "This week";
        QTest::newRow("six days back") << QDateTime(QDate(2026, 3, 1), QTime(9, 0))
                                       << "This week";
        // Less than seven full days have passed (6 days and 15 hours), but the dates are seven
        // apart, and that is where "Earlier" starts.
        QTest::newRow("seven days back") << QDateTime(QDate(2026, 2, 28), QTime(23, 0))
                                         << "Earlier";
        QTest::newRow("ten days back") << QDateTime(QDate(2026, 2, 25), QTime(9, 0)) << "Earlier";
        // A future date is neither today nor yesterday and lands in "This week".
        QTest::newRow("tomorrow") << QDateTime(QDate(2026, 3, 8), QTime(9, 0)) << "This week";
    }
    void dayLabels() {
        QFETCH(QDateTime, sent);
        QFETCH(QString, expected);
        QCOMPARE(notificationDayLabel(sent, kNow), expected);
    }

    void kinds_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<QString>("expected");  // "label/tone/icon"
        // The payload type is matched without regard to case, but, as the row with the trailing
        // blank shows, it is not trimmed.
        QTest::newRow("type in capitals") << R"({"type":"LOW_STOCK"})" << ""
                                          << "Low stock/warning/inventory";
        QTest::newRow("event id without a payload type") << R"({})"
                                                         << "overdue_debt"
                                                         << "Overdue/danger/wallet";
        QTest::newRow("credit shares the wallet") << R"({"type":"credit_sale"})" << ""
                                                  << "Credit/warning/wallet";
        QTest::newRow("payment") << R"({"type":"debt_payment"})" << ""
                                 << "Payment/success/payments";
        QTest::newRow("sync") << R"({"type":"sync_failed"})" << "" << "Sync error/danger/sync_problem";
        QTest::newRow("team") << R"({"type":"team_invite"})" << "" << "Team/info/group_add";
        QTest::newRow("no type at all") << R"({})" << "" << "Info/info/bell";
        QTest::newRow("a trailing blank is another type") << R"({"type":"sale "})" << ""
                                                           << "Info/info/bell";
        // A type that is a number counts as missing, so the event id is used instead of the
        // fallback "Info".
        QTest::newRow("a type that is not text: the event decides")
            << R"({"type":7})" << "new_sale" << "Sale/success/point_of_sale";
    }
    void kinds() {
        QFETCH(QString, payload);
        QFETCH(QString, eventId);
        QFETCH(QString, expected);
        // The temporary bytes from toUtf8 live until the end of this statement, long enough for
        // the payload to be parsed; keeping the pointer for later would not work.
        NotificationData n = withPayload(payload.toUtf8().constData());
        // An empty column stands for no event id, so the field is left unset.
        if (!eventId.isEmpty()) n.eventId = eventId;
        n.category = QStringLiteral("sale");  // never part of the choice
        const NotificationKind& kind = NotificationKind::of(n);
        QCOMPARE(kind.label + u'/' + kind.status + u'/' + kind.icon, expected);
    }

    void amounts_data() {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("expected");
        // The order of the keys looked up decides, not their order in the payload: "total" comes
        // first here and "amount" still wins. Number text is accepted as well.
        QTest::newRow("amount before total") << R"({"total":1200,"amount":"350.50"})" << "350.5";
        // The currency sign and the comma make the text unreadable as a number, so the search
        // moves on to "balance" instead of ending with no amount.
        QTest::newRow("an unreadable text falls through")
            << R"({"amount":"₦1,000","balance":200})" << "200";
        QTest::newRow("a boolean is no amount") << R"({"amount":true})" << "-";
        // Blanks around the text are ignored, and -1.5e3 is -1500, so negative amounts pass
        // through unchanged.
        QTest::newRow("sign and exponent") << R"({"amountPaid":" -1.5e3 "})" << "-1500";
        QTest::newRow("an object is no amount") << R"({"outstanding":{"v":1}})" << "-";
        QTest::newRow("last key") << R"({"outstanding_amount":12})" << "12";
    }
    void amounts() {
        QFETCH(QString, payload);
        QFETCH(QString, expected);
        const auto amount = notificationAmount(withPayload(payload.toUtf8().constData()));
        // QString::number keeps six significant digits by default, so "350.50" prints as 350.5 and
        // a new row with a longer amount, such as 1234567, would print in exponent form.
        QCOMPARE(amount ? QString::number(*amount) : QStringLiteral("-"), expected);
        QVERIFY(!notificationAmount(NotificationData{}));
    }

    void topicsAndSubscriptions() {
        // isDefault is left out on purpose of the check below: a missing flag reads as false. The
        // count 12.7 is cut to 12.
        const NotificationTopic topic = NotificationTopic::fromJson(
            json::parse(R"({"id":"t1","name":"Sales","subscriberCount":12.7,"isActive":false})"));
        QVERIFY(!topic.isDefault);
        QVERIFY(!topic.isActive);
        QCOMPARE(topic.subscriberCount, qint64(12));
        QCOMPARE(json::dump(topic.toJson()),
                 std::string(R"({"id":"t1","name":"Sales","slug":null,"description":null,)"
                             R"("isDefault":false,"isActive":false,"subscriberCount":12})"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, NotificationTopic::fromJson(json::parse(R"({"id":5})")));

        // Pastes the value into the JSON as it stands, so a text has to bring its own quotes,
        // while a bare number or an object goes in unquoted.
        const auto at = [](const char* value) {
            return TopicSubscription::fromJson(json::parse(std::string(R"({"subscribedAt":)") +
                                                           value + "}"))
                .subscribedAt;
        };
        // Lagos is at +01:00, so the offset time equals 12:00 local time.
        QCOMPARE(at(R"("2026-03-07T12:00:00+01:00")"),
                 std::optional<QDateTime>(QDateTime(QDate(2026, 3, 7), QTime(12, 0))));
        // The seconds are 11:00 UTC on 7 March 2026, the same moment as above; 999 nanoseconds is
        // less than the millisecond QDateTime can hold.
        QCOMPARE(at(R"({"_seconds":1772881200,"_nanoseconds":999})"),
                 std::optional<QDateTime>(QDateTime::fromSecsSinceEpoch(1772881200)));
        // The same seconds as a bare number are not taken as a time; they have to come inside the
        // object.
        QVERIFY(!at("1772881200"));
        // An unreadable time is none, and the subscription stands.
        QVERIFY(!at(R"({"_seconds":"1"})"));
    }
};

PAZUNO_TEST_MAIN(TestNotificationRecords)
#include "tst_notification_records.moc"
