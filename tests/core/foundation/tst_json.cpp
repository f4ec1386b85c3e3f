#include "core/utils/json.h"
#include "support/test_environment.h"

#include <QtTest>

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

    // Each row reads one field of {"i":5,"r":2.5,"w":500.0,"s":"x","b":true,"n":null,"o":{}}.
    void strictReaders_data() {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("fails");
        QTest::newRow("integer from integer") << "integer i" << false;
        QTest::newRow("integer from real 500.0") << "integer w" << true;
        QTest::newRow("integer from string") << "integer s" << true;
        QTest::newRow("real from integer") << "real i" << false;
        QTest::newRow("real from string") << "real s" << true;
        QTest::newRow("string from integer") << "string i" << true;
        QTest::newRow("boolean from integer") << "boolean i" << true;
        QTest::newRow("required missing") << "string missing" << true;
        QTest::newRow("required null") << "string n" << true;
        QTest::newRow("optional missing") << "optString missing" << false;
        QTest::newRow("optional null") << "optString n" << false;
        QTest::newRow("optional wrong kind") << "optString i" << true;
        QTest::newRow("optional integer from real") << "optInteger r" << true;
        QTest::newRow("object from object") << "object o" << false;
        QTest::newRow("object from array") << "object s" << true;
    }
    void strictReaders() {
        QFETCH(QString, call);
        QFETCH(bool, fails);
        const Json value = json::parse(R"({"i":5,"r":2.5,"w":500.0,"s":"x","b":true,"n":null,"o":{}})");
        const json::Reader r(value);
        const auto parts = call.split(' ');
        const std::string key = parts[1].toStdString();
        const QString fn = parts[0];
        bool threw = false;
        try {
            if (fn == "integer") (void)r.integer(key.c_str());
            if (fn == "real") (void)r.real(key.c_str());
            if (fn == "string") (void)r.string(key.c_str());
            if (fn == "boolean") (void)r.boolean(key.c_str());
            if (fn == "optString") (void)r.optString(key.c_str());
            if (fn == "optInteger") (void)r.optInteger(key.c_str());
            if (fn == "object") (void)r.object(key.c_str());
        } catch (const JsonReadError&) {
            threw = true;
        }
        QCOMPARE(threw, fails);
    }

    void oneBadFieldFailsTheWholeRecord() {
        struct Line {
            std::string name;
            std::int64_t quantity;
        };
        auto readLines = [](const json::Reader& r) {
            std::vector<Line> out;
            for (const auto& item : r.array("items")) out.push_back({item.string("name"), item.integer("qty")});
            return out;
        };
        std::string error;
        const auto good = json::tryRead(json::parse(R"({"items":[{"name":"Rice","qty":2}]})"), readLines);
        QVERIFY(good && good->size() == 1);
        const auto bad = json::tryRead(
            json::parse(R"({"items":[{"name":"Rice","qty":2},{"name":"Oil","qty":1.5}]})"), readLines, &error);
        QVERIFY(!bad);
        QCOMPARE(QString::fromStdString(error).left(14), QString("$.items[1].qty"));
    }

    void malformedTextIsAnError() {
        QVERIFY(!json::tryParse("{\"a\":"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, json::parse(std::string_view("[1,")));
    }
};

PAZUNO_TEST_MAIN(TestJson)
#include "tst_json.moc"
