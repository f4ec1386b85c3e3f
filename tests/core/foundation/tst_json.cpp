#include <QtTest>

#include "core/utils/json.h"
#include "support/test_environment.h"

using pazuno::Json;
using pazuno::JsonReadError;
namespace json = pazuno::json;

class TestJson : public QObject {
    Q_OBJECT
private slots:
    void keyOrderAndNumberKindsSurviveARoundTrip() {
        const std::string text = R"({"z":1,"a":500,"m":500.0,"b":[true,null],"s":"₦1,200"})";
        const Json value = json::parse(text);
        QCOMPARE(QString::fromStdString(json::dump(value)), QString::fromStdString(text));
        QVERIFY(value["a"].is_number_integer());
        QVERIFY(value["m"].is_number_float());
    }

    void malformedTextIsAnError() {
        QVERIFY(!json::tryParse("{\"a\":"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, json::parse(std::string_view("[1,")));
    }

    // Text from outside that no value of ours can be: each is a read error, never another
    // exception and never a value too deep to copy, compare or print.
    void unreadableValuesAreReadErrors_data() {
        QTest::addColumn<QByteArray>("text");
        constexpr int limit = json::maxNestingDepth;
        QTest::newRow("malformed beside a number no double holds")
            << QByteArray(R"({"a":1e999,"b":})");
        QTest::newRow("arrays one level too deep")
            << QByteArray(limit + 1, '[') + QByteArray(limit + 1, ']');
        QTest::newRow("objects one level too deep")
            << QByteArray("{\"a\":").repeated(limit + 1) + "1" + QByteArray(limit + 1, '}');
        QTest::newRow("150 KB of nesting") << QByteArray(75000, '[') + QByteArray(75000, ']');
        QTest::newRow("too deep, unclosed") << QByteArray(75000, '{');
    }
    void unreadableValuesAreReadErrors() {
        QFETCH(QByteArray, text);
        QVERIFY(!json::tryParse(text.toStdString()));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, json::parse(text));
    }

    // A number no double holds is unreadable where it stands and nowhere else: it reads as
    // its own text, which no reader of a number takes; numbers a double holds (down to
    // those too small, which read as 0) and numbers' text inside strings stay as they are.
    void numbersNoDoubleHoldsAreTextInTheirPlace_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("read");  // compact JSON of what parse gives
        const QByteArray digits400 = "1" + QByteArray(399, '0');
        const QByteArray digits300 = "9" + QByteArray(299, '9');
        QTest::newRow("alone") << QByteArray("1e999") << R"("1e999")";
        QTest::newRow("negative, in a list") << QByteArray("[-1e999, 2]") << R"(["-1e999",2])";
        QTest::newRow("one price of a page")
            << QByteArray(R"({"data":[{"sellingPrice":1E+400,"quantity":3},{"sellingPrice":5}]})")
            << R"({"data":[{"sellingPrice":"1E+400","quantity":3},{"sellingPrice":5}]})";
        QTest::newRow("an integer of 400 digits")
            << R"({"n":)" + digits400 + "}" << QString(R"({"n":")" + digits400 + R"("})");
        QTest::newRow("just above the largest double")
            << QByteArray("[1.8e308,0.018e310]") << R"(["1.8e308","0.018e310"])";
        QTest::newRow("the largest double")
            << QByteArray("[1.7976931348623157e308]") << "[1.7976931348623157e+308]";
        QTest::newRow("an integer of 300 digits") << digits300 << "1e+300";
        QTest::newRow("too small: zero") << QByteArray("[1e-999,-0.0e-400]") << "[0.0,-0.0]";
        QTest::newRow("in a string") << QByteArray(R"({"a":"1e999"})") << R"({"a":"1e999"})";
    }
    void numbersNoDoubleHoldsAreTextInTheirPlace() {
        QFETCH(QByteArray, text);
        QFETCH(QString, read);
        QCOMPARE(QString::fromStdString(json::dump(json::parse(text))), read);
        const std::optional<Json> tried = json::tryParse(text.toStdString());
        QVERIFY(tried);
        QCOMPARE(QString::fromStdString(json::dump(*tried)), read);
    }

    // Nesting up to the limit reads; brackets inside strings are text, not nesting.
    void nestingUpToTheLimitReads_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("depth");
        constexpr int limit = json::maxNestingDepth;
        QTest::newRow("arrays at the limit")
            << QByteArray(limit, '[') + QByteArray(limit, ']') << limit;
        QTest::newRow("brackets in a string") << "[\"" + QByteArray(1000, '[') + "\\\"{{\"]" << 1;
    }
    void nestingUpToTheLimitReads() {
        QFETCH(QByteArray, text);
        QFETCH(int, depth);
        Json value = json::parse(text);
        int levels = 0;
        for (const Json* v = &value; v->is_array() || v->is_object(); ++levels) {
            if (v->empty()) {
                ++levels;
                break;
            }
            v = &v->front();
        }
        QCOMPARE(levels, depth);
        QVERIFY(json::tryParse(text.toStdString()).has_value());
    }
};

PAZUNO_TEST_MAIN(TestJson)
#include "tst_json.moc"
