// The record readers every feature reads its answers with: what each form gives for
// each kind of value, so that a record keeps its strictness whichever reader it names.

#include <QtTest>
#include <functional>

#include "core/utils/record_json.h"
#include "support/test_environment.h"

using namespace pazuno;
namespace rj = pazuno::record_json;

namespace {

// The object every row reads one key of.
const Json& sample() {
    static const Json value = json::parse(R"({
        "text": "Rice 5kg", "blank": "  ", "whole": 12, "real": 12.5, "huge": 18446744073709551615,
        "wholeText": " 12 ", "realText": "1.5e3", "badText": "12kg", "flag": true,
        "list": [1, "a"], "object": {"a": 1}, "null": null, "negative": -7.9
    })");
    return value;
}

QString shown(const std::optional<Json>& value) {
    if (!value) return QStringLiteral("none");
    return QString::fromStdString(json::dump(*value));
}

QString shown(const std::optional<QString>& value) {
    return value ? QStringLiteral("\"%1\"").arg(*value) : QStringLiteral("none");
}

// Runs one reader over the sample's key: its result, or "throws".
QString readWith(const QString& reader, const char* key) {
    const Json& object = sample();
    const std::map<QString, std::function<QString()>> readers = {
        {"optionalText", [&] { return shown(rj::optionalText(object, key)); }},
        {"optionalFlag",
         [&] {
             const auto flag = rj::optionalFlag(object, key);
             return flag ? QString(*flag ? "true" : "false") : QStringLiteral("none");
         }},
        {"optionalRawNumber", [&] { return shown(rj::optionalRawNumber(object, key)); }},
        {"optionalWhole",
         [&] {
             const auto whole = rj::optionalWhole(object, key);
             return whole ? QString::number(*whole) : QStringLiteral("none");
         }},
        {"optionalInteger",
         [&] {
             const auto whole = rj::optionalInteger(object, key);
             return whole ? QString::number(*whole) : QStringLiteral("none");
         }},
        {"optionalObject",
         [&] {
             const Json* found = rj::optionalObject(object, key);
             return found ? QString::fromStdString(json::dump(*found)) : QStringLiteral("none");
         }},
        {"numberOr", [&] { return QString::number(rj::numberOr(object, key, -1)); }},
        {"optionalNumberOrText", [&] { return shown(rj::optionalNumberOrText(object, key)); }},
        {"lenientText", [&] { return shown(rj::lenientText(object, key)); }},
        {"onlyText", [&] { return shown(rj::onlyText(object, key)); }},
        {"lenientNumber", [&] { return shown(rj::lenientNumber(object, key)); }},
    };
    try {
        return readers.at(reader)();
    } catch (const JsonReadError&) {
        return QStringLiteral("throws");
    }
}

}  // namespace

class TestRecordJson : public QObject {
    Q_OBJECT
private slots:
    void eachFormReadsEachKind_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* reader, const char* key, const char* expected) {
            QTest::addRow("%s %s", reader, key) << reader << key << expected;
        };
        // Absent and null read as none in every form.
        for (const char* reader :
             {"optionalText", "optionalFlag", "optionalRawNumber", "optionalWhole",
              "optionalInteger", "optionalObject", "optionalNumberOrText", "lenientText",
              "lenientNumber", "onlyText"}) {
            row(reader, "absent", "none");
            row(reader, "null", "none");
        }
        // The strict forms: the field's kind, or the whole record fails.
        row("optionalText", "text", "\"Rice 5kg\"");
        row("optionalText", "whole", "throws");
        row("optionalFlag", "flag", "true");
        row("optionalFlag", "text", "throws");
        row("optionalRawNumber", "real", "12.5");
        row("optionalRawNumber", "wholeText", "throws");
        row("optionalWhole", "negative", "-7");
        row("optionalWhole", "huge", "9223372036854775807");
        row("optionalWhole", "text", "throws");
        // A whole number as sent: a real, or one beyond qint64, fails the record.
        row("optionalInteger", "whole", "12");
        row("optionalInteger", "real", "throws");
        row("optionalInteger", "huge", "throws");
        row("optionalInteger", "text", "throws");
        row("optionalObject", "object", "{\"a\":1}");
        row("optionalObject", "list", "throws");
        // The fallback stands for absent and null only.
        row("numberOr", "absent", "-1");
        row("numberOr", "null", "-1");
        row("numberOr", "real", "12.5");
        row("numberOr", "text", "throws");
        // Numbers written as text are read; text that is no number is none; other kinds
        // fail the record.
        row("optionalNumberOrText", "whole", "12");
        row("optionalNumberOrText", "wholeText", "12");
        row("optionalNumberOrText", "realText", "1500.0");
        row("optionalNumberOrText", "badText", "none");
        row("optionalNumberOrText", "blank", "none");
        row("optionalNumberOrText", "flag", "throws");
        row("optionalNumberOrText", "list", "throws");
        // The lenient forms never fail: a number that is not one is none, and any value
        // has a text form.
        row("lenientNumber", "real", "12.5");
        row("lenientNumber", "huge", "1.8446744073709552e+19");
        row("lenientNumber", "wholeText", "12");
        row("lenientNumber", "badText", "none");
        row("lenientNumber", "flag", "none");
        row("lenientNumber", "object", "none");
        row("lenientText", "text", "\"Rice 5kg\"");
        row("lenientText", "real", "\"12.5\"");
        row("lenientText", "flag", "\"true\"");
        row("lenientText", "object", "\"{\"a\":1}\"");
        // A text only: any other kind is none.
        row("onlyText", "text", "\"Rice 5kg\"");
        row("onlyText", "wholeText", "\" 12 \"");
        row("onlyText", "whole", "none");
        row("onlyText", "flag", "none");
        row("onlyText", "list", "none");
        row("onlyText", "object", "none");
    }
    void eachFormReadsEachKind() {
        QFETCH(QString, reader);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(readWith(reader, key.toUtf8().constData()), expected);
    }

    // A required field fails the record when it is missing, not only when it is of
    // another kind; the error names the field's path in the answer.
    void requiredFieldsAndPaths() {
        const Json object = json::parse(R"({"name": 5, "count": "x", "at": {"n": true}})");
        QVERIFY_THROWS_EXCEPTION(JsonReadError, (void)rj::requiredText(object, "missing"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, (void)rj::requiredNumber(object, "missing"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, (void)rj::requiredNumber(object, "count"));
        try {
            (void)rj::optionalText(object, "name", "$.data");
            QFAIL("a number read as text must fail");
        } catch (const JsonReadError& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("$.data.name"), error.what());
        }
        QCOMPARE(rj::objectElements(json::parse(R"({"l":[{"a":1},2]})"), "l", true).size(),
                 std::size_t(1));
        QVERIFY_THROWS_EXCEPTION(
            JsonReadError, rj::objectElements(json::parse(R"({"l":[{"a":1},2]})"), "l", false));
    }

    // A reply's record is the object under "data", or the reply itself when "data" is absent
    // or null; anything else under "data", or a reply that is no object, fails the read.
    void theRecordOfAReply_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("record");  // "throws" when the read fails
        QTest::newRow("data") << QByteArray(R"({"data":{"a":1},"b":2})") << R"({"a":1})";
        QTest::newRow("no data") << QByteArray(R"({"b":2})") << R"({"b":2})";
        QTest::newRow("null data") << QByteArray(R"({"data":null})") << R"({"data":null})";
        QTest::newRow("a list under data") << QByteArray(R"({"data":[]})") << "throws";
        QTest::newRow("no object") << QByteArray("[]") << "throws";
    }
    void theRecordOfAReply() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, record);
        const Json value = json::parse(reply);
        QString read;
        try {
            read = QString::fromStdString(json::dump(rj::dataOrTop(value)));
        } catch (const JsonReadError&) {
            read = QStringLiteral("throws");
        }
        QCOMPARE(read, record);
    }

    // The object a reply must hold under "data": anything else there, or a reply that is no
    // object, fails the read, naming where.
    void theObjectUnderData_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("read");  // the object, or the error's path and words
        QTest::newRow("data") << QByteArray(R"({"data":{"a":1},"b":2})") << R"({"a":1})";
        QTest::newRow("no data") << QByteArray(R"({"b":2})")
                                 << "$.data: expected object, found null";
        QTest::newRow("null data") << QByteArray(R"({"data":null})")
                                   << "$.data: expected object, found null";
        QTest::newRow("a list under data") << QByteArray(R"({"data":[]})")
                                           << "$.data: expected object, found array";
        QTest::newRow("no object") << QByteArray("[]") << "$: expected object, found array";
    }
    void theObjectUnderData() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, read);
        const Json value = json::parse(reply);
        QString got;
        try {
            got = QString::fromStdString(json::dump(rj::dataObject(value)));
        } catch (const JsonReadError& error) {
            got = QString::fromUtf8(error.what());
        }
        QCOMPARE(got, read);
    }

    // A server time stamp read by both forms: the lenient one leaves a value that is not a
    // number null, the strict one fails the record; an instant before 1970 keeps its
    // nanoseconds within the second.
    void timeStampsByForm_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("lenient");
        QTest::addColumn<QString>("strict");
        QTest::newRow("object") << QByteArray(R"({"_seconds":5,"nanoseconds":7})") << "5 7"
                                << "5 7";
        QTest::newRow("first key decides")
            << QByteArray(R"({"_seconds":null,"seconds":1.5})") << "1.5 null"
            << "1.5 null";
        QTest::newRow("text for seconds") << QByteArray(R"({"_seconds":"5"})") << "null null"
                                          << "throws";
        QTest::newRow("ISO text") << QByteArray(R"("1970-01-01T00:00:02.250Z")") << "2 250000000"
                                  << "2 250000000";
        QTest::newRow("before 1970")
            << QByteArray(R"("1969-12-31T23:59:59.750Z")") << "-1 750000000"
            << "-1 750000000";
        QTest::newRow("another kind") << QByteArray("true") << "0 0"
                                      << "0 0";
    }
    void timeStampsByForm() {
        QFETCH(QByteArray, value);
        QFETCH(QString, lenient);
        QFETCH(QString, strict);
        const Json read = json::parse(value.toStdString());
        const auto shownParts = [](const rj::TimeStamp& parts) {
            return QString::fromStdString(json::dump(parts.seconds) + " " +
                                          json::dump(parts.nanoseconds));
        };
        QCOMPARE(shownParts(rj::lenientTimeStamp(read)), lenient);
        QString strictRead;
        try {
            strictRead = shownParts(rj::strictTimeStamp(read));
        } catch (const JsonReadError&) {
            strictRead = QStringLiteral("throws");
        }
        QCOMPARE(strictRead, strict);
    }
};

PAZUNO_TEST_MAIN(TestRecordJson)
#include "tst_record_json.moc"
