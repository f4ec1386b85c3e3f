/*
 * Checks how the session's records are read from JSON and written back: the user, the business,
 * their time stamps and the whole sign-in answer. Written records are mostly compared as complete
 * texts, so the order of keys, explicit nulls and left-out keys are all part of what is fixed.
 * Reading has two manners: a user or business with a field of the wrong kind throws JsonReadError,
 * while a time stamp read leniently yields a value even from a boolean or an unreadable text. The
 * tests share no state and can run in any order.
 */
#include <QtTest>

#include "features/auth/models/session_records.h"
#include "support/test_environment.h"

using namespace pazuno;

class TestSessionRecords : public QObject {
    Q_OBJECT

private slots:
    void userReadsDefaultsAndWritesItsKeyOrder() {
        // The answer has "id" and no "uid", so the id has to serve as the uid. The two dates come
        // in different forms, one a text without a zone and the other an object of seconds and
        // nanoseconds.
        const CurrentUser u = CurrentUser::fromJson(
            json::parse(R"({"id":"u1","email":"Ade@Shop.ng","createdAt":"2026-03-01T09:30:00.000",)"
                        R"("updatedAt":{"_seconds":1,"_nanoseconds":500000000}})"));
        QCOMPARE(u.uid, QStringLiteral("u1"));
        QCOMPARE(u.role, QStringLiteral("salesperson"));
        QCOMPARE(u.preferredLanguage, QStringLiteral("en"));
        QVERIFY(u.isActive);
        QVERIFY(!u.avatarUrl);
        // 1 second and 500000000 nanoseconds make 1000 + 500 = 1500 milliseconds.
        QCOMPARE(u.updatedAt.toMSecsSinceEpoch(), 1500);
        // The unset avatarUrl is left out, while the unset names are written as empty texts. The
        // updatedAt text is formatted from the value that was read, so the test does not assume
        // how its zone is written.
        const QString expected =
            QStringLiteral(R"({"uid":"u1","email":"Ade@Shop.ng","firstName":"","lastName":"",)"
                           R"("phone":"","businessId":"","role":"salesperson","isActive":true,)"
                           R"("tokenVersion":0,"createdAt":"2026-03-01T09:30:00.000",)"
                           R"("updatedAt":"%1","preferredLanguage":"en"})")
                .arg(u.updatedAt.toString(Qt::ISODateWithMs));
        QCOMPARE(QString::fromStdString(json::dump(u.toJson())), expected);
        // Written and read back, the user is the same.
        QCOMPARE(CurrentUser::fromJson(u.toJson()), u);
        // Only this helper lowers the case; the record itself keeps the address as it came, as the
        // written text above shows.
        QCOMPARE(u.normalisedEmail(), QStringLiteral("ade@shop.ng"));
    }

    void wrongKindsFailTheWholeRead_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("uid a number") << QByteArray(R"({"uid":5})");
        QTest::newRow("isActive a text") << QByteArray(R"({"uid":"u","isActive":"yes"})");
        QTest::newRow("tokenVersion a real") << QByteArray(R"({"uid":"u","tokenVersion":1.5})");
        QTest::newRow("not an object") << QByteArray(R"(["u"])");
    }

    // Each text is valid JSON, so the exception comes from reading the record and not from the
    // parser. A tokenVersion of 1.5 is refused, not cut to 1.
    void wrongKindsFailTheWholeRead() {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, CurrentUser::fromJson(json::parse(text)));
    }

    void copyKeepsEveryOtherField() {
        CurrentUser u;
        u.uid = QStringLiteral("u1");
        u.preferredLanguage = QStringLiteral("ha");
        u.avatarUrl = QStringLiteral("https://x/a.png");
        // No language given means leave it alone, so the copy equals the original.
        QCOMPARE(u.copyWith(std::nullopt), u);
        const CurrentUser changed = u.copyWith(QStringLiteral("en"));
        QCOMPARE(changed.preferredLanguage, QStringLiteral("en"));
        QCOMPARE(changed.avatarUrl, u.avatarUrl);
    }

    void businessTimeStampsAndOptionalKeys() {
        // createdAt uses keys without underscores and is written with them, its 7 nanoseconds
        // intact. The text in updatedAt, 1.5 seconds after the epoch, becomes 1 second and
        // 500000000 nanoseconds.
        const Business b = Business::fromJson(
            json::parse(R"({"id":"b1","status":"active","createdAt":{"seconds":5,"nanoseconds":7},)"
                        R"("updatedAt":"1970-01-01T00:00:01.500Z","referralCode":"REF1"})"));
        const std::string expected =
            R"({"id":"b1","name":null,"ownerId":null,"phone":null,)"
            R"("address":null,"city":null,"state":null,"status":"active",)"
            R"("verified":null,"createdAt":{"_seconds":5,"_nanoseconds":7},)"
            R"("updatedAt":{"_seconds":1,"_nanoseconds":500000000},)"
            R"("referralCode":"REF1"})";
        QCOMPARE(json::dump(b.toJson()), expected);
        QCOMPARE(Business::fromJson(b.toJson()), b);
        QVERIFY_THROWS_EXCEPTION(JsonReadError,
                                 Business::fromJson(json::parse(R"({"verified":"y"})")));
        // A value that is neither text nor object gives zeros instead of an exception.
        QCOMPARE(record_json::lenientTimeStamp(Json(true)).toJson(),
                 Json({{"_seconds", 0}, {"_nanoseconds", 0}}));
    }

    // Texts are read as the rest of the program reads server time stamps: an offset is
    // honoured, finer digits than milliseconds are dropped, and a text that is no
    // date-time stands for the moment it was read.
    void createdAtFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("nanoseconds");
        QTest::newRow("utc with milliseconds")
            << "1970-01-01T00:00:02.250Z" << qint64(2) << qint64(250'000'000);
        // One o'clock at an offset of one hour is midnight UTC, which leaves the 3 seconds.
        QTest::newRow("offset honoured") << "1970-01-01T01:00:03+01:00" << qint64(3) << qint64(0);
        // Of .123456 only 123 milliseconds remain, that is 123000000 nanoseconds.
        QTest::newRow("microseconds cut to milliseconds")
            << "1970-01-01T00:00:04.123456Z" << qint64(4) << qint64(123'000'000);
    }
    void createdAtFromText() {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QFETCH(qint64, nanoseconds);
        const CreatedAt at = record_json::lenientTimeStamp(Json(text.toStdString()));
        QCOMPARE(at.seconds.get<qint64>(), seconds);
        QCOMPARE(at.nanoseconds.get<qint64>(), nanoseconds);
    }
    void createdAtOfAnUnreadableTextIsNow() {
        // The time is taken before and after the read, and both bounds are inclusive, because all
        // three readings usually fall within the same second.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const CreatedAt at = record_json::lenientTimeStamp(Json("not a date"));
        QVERIFY(at.seconds.is_number_integer());
        const auto read = at.seconds.get<qint64>();
        QVERIFY(read >= before && read <= QDateTime::currentSecsSinceEpoch());
    }

    void authResponseSources_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("written");
        // Without a "success" key, the status word "success" counts as success, and access_token
        // is written as token.
        QTest::newRow("status word and snake-case token")
            << QByteArray(R"({"status":"success","data":{"access_token":"t"}})")
            << QByteArray(R"({"success":true,"data":{"token":"t"},"restored":false})");
        // Here data is a text, so the fields are taken from the top level and written inside data.
        // With neither a success key nor a status, success is false.
        QTest::newRow("data not an object: top level")
            << QByteArray(R"({"data":"x","mfaRequired":true,"challenge_token":"c","message":"m"})")
            << QByteArray(
                   R"({"success":false,"data":{"mfaRequired":true,"challengeToken":"c","message":"m"},"restored":false})");
        // The number 1 among the factors becomes the text "1". A device flag of false is written
        // out, whereas the rows above, which have none, write no key. The restored flag is read
        // inside data but written beside it.
        QTest::newRow("factors as texts, device flag")
            << QByteArray(
                   R"({"success":true,"data":{"available_factors":[1,"totp"],"is_device_verified":false,"otpRequired":true,"restored":true}})")
            << QByteArray(
                   R"({"success":true,"data":{"factors":["1","totp"],"isDeviceVerified":false,"otpRequired":true},"restored":true})");
    }

    // Reads the answer and writes it again, comparing the bytes, so one expected text covers both
    // the accepted spellings and the written form.
    void authResponseSources() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, written);
        QCOMPARE(QByteArray::fromStdString(
                     json::dump(AuthResponse::fromJson(json::parse(answer)).toJson())),
                 written);
    }
};

PAZUNO_TEST_MAIN(TestSessionRecords)
#include "tst_session_records.moc"
