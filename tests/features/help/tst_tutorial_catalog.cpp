// The help catalogue: the strict document format (one bad object spoils the document),
// the fields' defaults and readings, the links of a tutorial, the merge of the shipped
// and the remote documents by id, the inactive filter and the stable sort, and the
// loading of both sources with their failures.

#include <QtTest>

#include "features/help/models/tutorial.h"
#include "features/help/repo/tutorial_repository.h"
#include "support/test_environment.h"

using namespace pazuno;

namespace {

// Builds the smallest record the reader accepts, an id, a title and a category, then lays the
// extra keys over it. An extra key replaces a base key of the same name, so passing {"title",
// "Duplicate"} for "s1" gives that title instead of "Title s1".
Json tutorial(const char* id, Json extra = Json::object()) {
    Json t{{"id", id}, {"title", std::string("Title ") + id}, {"category", "sales"}};
    for (const auto& [key, value] : extra.items()) t[key] = value;
    return t;
}

// Keeps the list's order and its repeats, so one string comparison checks which tutorials are
// present, where they stand and how often they occur. An empty list gives an empty string.
QString ids(const std::vector<Tutorial>& tutorials) {
    QStringList out;
    for (const Tutorial& t : tutorials) out << t.id;
    return out.join(u',');
}

QString text(const Json& document) { return QString::fromStdString(json::dump(document)); }

// A repository over the given texts (the remote one may be absent or throw).
TutorialRepository repositoryOf(std::optional<QString> shipped, std::optional<QString> remote,
                                bool remoteThrows = false) {
    // The directory does not exist on purpose: the two callables supply the texts, so no test
    // built on this helper depends on a file on disk.
    return TutorialRepository(
        QStringLiteral("/nonexistent"),
        [remote, remoteThrows]() -> std::optional<QString> {
            // The throw is tested before the value, so with remoteThrows set the content of remote
            // does not matter.
            if (remoteThrows) throw std::runtime_error("no remote configuration");
            return remote;
        },
        [shipped]() -> QCoro::Task<QString> {
            // The co_return below makes this lambda a coroutine, so the exception is kept in the
            // task and comes out where the task is awaited, not at the call. The remote source
            // above is a plain function and throws straight from the call.
            if (!shipped) throw std::runtime_error("asset missing");
            co_return *shipped;
        });
}

}  // namespace

// Qt Test runs the private slots. A slot whose name ends in _data fills a table, and the slot of
// the same name without that ending runs once for each row, fetching the columns by name with
// QFETCH. A renamed column must therefore change in both places.
class TestTutorialCatalog : public QObject {
    Q_OBJECT

private slots:
    // "ok: <tutorial ids> | <category ids> | <path>", or "invalid".
    void documents_data() {
        // The documents are kept as raw text so that a row can hold shapes such as a top-level
        // list or null, which the tutorial() helper cannot build.
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("expected");
        // With nothing to list, the three parts are empty strings and only the separators stay,
        // which explains the double spaces in the expected text.
        QTest::newRow("empty object") << "{}" << "ok:  |  | ";
        QTest::newRow("nulls are empty lists")
            << R"({"categories":null,"tutorials":null,"learningPath":null})" << "ok:  |  | ";
        // An entry of the wrong kind inside a list is dropped without spoiling the document: 1 and
        // "x" disappear, and the path ["a",3,null] becomes just "a". An entry that is an object
        // gets no such leniency, as the invalid rows below show.
        QTest::newRow("non-objects and non-texts skipped")
            << R"({"categories":[1,{"id":"c","title":"C"}],"tutorials":["x",{"id":"a","title":"A","category":"c"}],"learningPath":["a",3,null]})"
            << "ok: a | c | a";
        // A version at the top level is an unknown key and has no effect, whereas a tutorial's own
        // version is read and must be a number.
        QTest::newRow("unknown keys ignored") << R"({"version":3,"tutorials":[]})" << "ok:  |  | ";
        QTest::newRow("tutorials not a list") << R"({"tutorials":{}})" << "invalid";
        QTest::newRow("path not a list") << R"({"learningPath":"a"})" << "invalid";
        QTest::newRow("category without a title") << R"({"categories":[{"id":"c"}]})" << "invalid";
        QTest::newRow("tutorial with a null id")
            << R"({"tutorials":[{"id":null,"title":"A","category":"c"}]})" << "invalid";
        QTest::newRow("a number for a text")
            << R"({"tutorials":[{"id":"a","title":"A","category":"c","route":5}]})" << "invalid";
        QTest::newRow("a text for a boolean")
            << R"({"tutorials":[{"id":"a","title":"A","category":"c","featured":"yes"}]})"
            << "invalid";
        QTest::newRow("a text for the version")
            << R"({"tutorials":[{"id":"a","title":"A","category":"c","version":"2"}]})"
            << "invalid";
        // Tutorial "a" is complete and correct, but "b" has a text where the list of steps
        // belongs. The whole document is refused, so "a" is lost as well.
        QTest::newRow("one bad object spoils the rest")
            << R"({"tutorials":[{"id":"a","title":"A","category":"c"},{"id":"b","title":"B","category":"c","steps":"one"}]})"
            << "invalid";
        // These two fields are the exception to the type checks: the numbers 5 and 7 are accepted
        // here, while the number 5 for route makes the document invalid.
        QTest::newRow("difficulty and updatedAt of any kind are fine")
            << R"({"tutorials":[{"id":"a","title":"A","category":"c","difficulty":5,"updatedAt":7}]})"
            << "ok: a |  | ";
        QTest::newRow("top level a list") << "[]" << "invalid";
        QTest::newRow("top level null") << "null" << "invalid";
    }
    void documents() {
        QFETCH(QString, document);
        QFETCH(QString, expected);
        QString got;
        // Only JsonReadError counts as "invalid"; another exception type would escape and fail the
        // row. Each document in the table is well-formed JSON, so the invalid rows are about its
        // shape and not its syntax.
        try {
            const TutorialCatalog catalog = TutorialCatalog::fromJson(json::parse(document.toStdString()));
            QStringList categories;
            for (const auto& c : catalog.categories) categories << c.id;
            got = QStringLiteral("ok: ") + ids(catalog.tutorials) + QStringLiteral(" | ") +
                  categories.join(u',') + QStringLiteral(" | ") + catalog.learningPath.join(u',');
        } catch (const JsonReadError&) {
            got = QStringLiteral("invalid");
        }
        QCOMPARE(got, expected);
    }

    // Reads a record with just the required texts to pin the defaults, then one with awkward
    // values to pin the conversions. Changing a default or a conversion alters what an existing
    // catalogue means.
    void fieldsAndDefaults() {
        const Tutorial plain = Tutorial::fromJson(tutorial("a"));
        QCOMPARE(plain.version, 1);
        QCOMPARE(plain.durationSeconds, 45);
        QCOMPARE(plain.platform, QStringLiteral("all"));
        QCOMPARE(plain.difficulty, TutorialDifficulty::easy);
        QVERIFY(plain.roles.isEmpty());
        QVERIFY(plain.isActive);
        QVERIFY2(!plain.isForRole(QStringLiteral("admin")), "no roles: nobody sees it");

        // Traced through the checks below: roles are lowercased and the 3 is dropped, and steps
        // lose the false. Fractions are cut toward zero, so 90.9 becomes 90 and -2.5 becomes -2,
        // not -3.
        const Tutorial t = Tutorial::fromJson(tutorial(
            "b", Json{{"roles", {"Admin", 3, "SalesPerson"}},
                      {"platform", "Desktop"},
                      {"durationSeconds", 90.9},
                      {"order", -2.5},
                      {"difficulty", "Medium"},
                      {"steps", {"One", false, "Two"}}}));
        QCOMPARE(t.roles, (QStringList{"admin", "salesperson"}));
        // Stored roles are already in lower case, so the asked role has to be folded too for
        // "ADMIN" to match "admin".
        QVERIFY(t.isForRole(QStringLiteral("ADMIN")));
        // No role at all matches nothing, even when the tutorial lists roles.
        QVERIFY(!t.isForRole(std::nullopt));
        QVERIFY2(!t.isForPlatform(QStringLiteral("desktop")), "platforms compare exactly");
        QCOMPARE(t.durationSeconds, 90);
        QCOMPARE(t.order, -2);
        // Difficulty is matched with its exact case: "Medium" with a capital is not recognised and
        // falls back to easy, without an error. The "hard" below is recognised.
        QCOMPARE(t.difficulty, TutorialDifficulty::easy);
        QCOMPARE(t.steps, (QStringList{"One", "Two"}));
        QCOMPARE(Tutorial::fromJson(tutorial("c", Json{{"difficulty", "hard"}})).difficulty,
                 TutorialDifficulty::hard);
        const TutorialCategory category =
            TutorialCategory::fromJson(json::parse(R"({"id":"s","title":"Selling","order":2.9})"));
        QCOMPARE(category.icon, QStringLiteral("help"));
        QCOMPARE(category.order, 2);
    }

    // "<video> <watch link> <thumbnail>" with "-" for none.
    void links_data() {
        // Empty strings in the first two columns mean that the key is left out of the record. The
        // expected text has three parts separated by spaces.
        QTest::addColumn<QString>("videoId");
        QTest::addColumn<QString>("thumbnail");
        QTest::addColumn<QString>("expected");
        // A usable id has exactly eleven characters, and both links are built from it. The rows
        // with ten and twelve characters hold the limit from either side.
        QTest::newRow("valid id, no thumbnail")
            << "dQw4w9WgXcQ" << ""
            << "video https://www.youtube.com/watch?v=dQw4w9WgXcQ "
               "https://img.youtube.com/vi/dQw4w9WgXcQ/hqdefault.jpg";
        // This id has twelve characters, so there is neither a video nor a watch link, yet the
        // thumbnail is still given: an https thumbnail does not depend on a valid video id.
        QTest::newRow("https thumbnail wins") << "a_b-c1234567" << "https://cdn.example/t.png"
                                              << "- - https://cdn.example/t.png";
        QTest::newRow("ten characters") << "abcdefghij" << "" << "- - -";
        QTest::newRow("twelve characters") << "abcdefghijkl" << "" << "- - -";
        // The length is right at eleven, so it is the dot that makes the id unusable. Underscore
        // and hyphen are not covered by this row.
        QTest::newRow("a dot") << "abcde.ghijk" << "" << "- - -";
        // The plain http address is passed over, and the thumbnail falls back to the one derived
        // from the video id.
        QTest::newRow("http thumbnail ignored")
            << "abcdefghijk" << "http://cdn.example/t.png"
            << "video https://www.youtube.com/watch?v=abcdefghijk "
               "https://img.youtube.com/vi/abcdefghijk/hqdefault.jpg";
        // The scheme alone is not enough: with three slashes the host is empty, so the address is
        // refused.
        QTest::newRow("https without a host") << "" << "https:///t.png" << "- - -";
        QTest::newRow("a relative path") << "" << "/t.png" << "- - -";
    }
    void links() {
        QFETCH(QString, videoId);
        QFETCH(QString, thumbnail);
        QFETCH(QString, expected);
        Json extra = Json::object();
        if (!videoId.isEmpty()) extra["youtubeId"] = videoId.toStdString();
        if (!thumbnail.isEmpty()) extra["thumbnailUrl"] = thumbnail.toStdString();
        const Tutorial t = Tutorial::fromJson(tutorial("a", extra));
        // The arg() overload with several strings fills all places in one pass, so a percent
        // sequence inside a link would not be taken for another placeholder.
        QCOMPARE(QStringLiteral("%1 %2 %3")
                     .arg(t.hasVideo() ? QStringLiteral("video") : QStringLiteral("-"),
                          t.watchUrl().value_or(QStringLiteral("-")),
                          t.effectiveThumbnailUrl().value_or(QStringLiteral("-"))),
                 expected);
    }

    // A watch link opens only as http or https, whatever the watch host is set to.
    void aWatchHostOfAnotherSchemeGivesNoLink() {
        const Tutorial t = Tutorial::fromJson(tutorial("a", Json{{"youtubeId", "abcdefghijk"}}));
        qputenv("PAZUNO_VIDEO_WATCH_HOST", "file:///tmp/video?v=");
        const auto link = t.watchUrl();
        // The variable is removed before the checks because a failing QVERIFY returns from the
        // function at once and would leave the file: host set for the tests that follow.
        qunsetenv("PAZUNO_VIDEO_WATCH_HOST");
        QVERIFY(t.hasVideo());
        QVERIFY(!link);
        // The same object gives a link again, which shows that the host is looked up at each call
        // and not stored when the tutorial is read.
        QVERIFY(t.watchUrl());
    }

    void appRoutes_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("expected");
        // A route is accepted when it is a path inside the app with a single leading slash.
        QTest::newRow("a tab") << "/inventory" << "/inventory";
        QTest::newRow("a deeper page") << "/inventory/low-stock" << "/inventory/low-stock";
        QTest::newRow("a web link") << "https://example.com" << "-";
        // This one also starts with a slash, but two slashes introduce a host, so a test for the
        // first character alone would let it through.
        QTest::newRow("another host") << "//example.com/x" << "-";
        QTest::newRow("a relative path") << "inventory" << "-";
    }
    void appRoutes() {
        QFETCH(QString, route);
        QFETCH(QString, expected);
        const Tutorial t = Tutorial::fromJson(tutorial("a", Json{{"route", route.toStdString()}}));
        QCOMPARE(t.appRoute().value_or(QStringLiteral("-")), expected);
    }

    // Follows two documents through merge() and then withoutInactive(). The merge replaces records
    // in place and appends new ids without sorting; dropping and sorting belong to the second
    // step.
    void mergingByIdThenSorting() {
        const TutorialCatalog shipped = TutorialCatalog::fromJson(Json{
            {"categories", {{{"id", "a"}, {"title", "A"}, {"order", 2}}, {{"id", "b"}, {"title", "B"}, {"order", 1}}}},
            {"tutorials",
             {tutorial("s1", {{"order", 5}}), tutorial("s2", {{"order", 1}}), tutorial("s3", {{"order", 5}}),
              tutorial("s1", {{"order", 5}, {"title", "Duplicate"}})}},
            {"learningPath", {"s1", "s2"}}});
        const TutorialCatalog remote = TutorialCatalog::fromJson(Json{
            {"categories", {{{"id", "a"}, {"title", "Remote A"}, {"order", 0}}}},
            {"tutorials",
             {tutorial("s3", {{"order", 5}, {"title", "Remote S3"}}), tutorial("r1", {{"order", 5}}),
              tutorial("s2", {{"isActive", false}})}},
            {"learningPath", Json::array()}});

        const TutorialCatalog merged = TutorialRepository::merge(shipped, remote);
        // The second "s1" takes the place of the first, the remote "s2" and "s3" replace theirs
        // where they stand, and the unknown "r1" goes to the end. "s2" is inactive but still
        // listed, since the merge does not filter.
        QCOMPARE(ids(merged.tutorials), QStringLiteral("s1,s2,s3,r1"));
        QCOMPARE(merged.tutorials[0].title, QStringLiteral("Duplicate"));
        QCOMPARE(merged.tutorials[2].title, QStringLiteral("Remote S3"));
        // The remote path is an empty list, which leaves the shipped path in force instead of
        // clearing it.
        QCOMPARE(merged.learningPath, (QStringList{"s1", "s2"}));

        const TutorialCatalog shown = TutorialRepository::withoutInactive(merged);
        // s2 withdrawn by the remote record; equal orders keep the merged order.
        QCOMPARE(ids(shown.tutorials), QStringLiteral("s1,s3,r1"));
        // The remote record gives category "a" order 0, ahead of "b" with 1. With its shipped
        // order of 2 it would have come second.
        QCOMPARE(shown.categories.front().title, QStringLiteral("Remote A"));
        // The path still names the withdrawn "s2": the filter does not touch the path, so code
        // that follows it must cope with ids that have no tutorial.
        QCOMPARE(shown.learningPath, (QStringList{"s1", "s2"}));

        // A remote path with entries replaces the shipped one whole; the two are not joined.
        TutorialCatalog withPath = remote;
        withPath.learningPath = {QStringLiteral("r1")};
        QCOMPARE(TutorialRepository::merge(shipped, withPath).learningPath, QStringList{"r1"});
    }

    // "<tutorial ids>" of the loaded catalogue.
    void loading_data() {
        QTest::addColumn<QString>("shipped");  // "-" for a source that fails
        QTest::addColumn<QString>("remote");   // "-" for none, "!" for a source that throws
        QTest::addColumn<QString>("expected");
        const QString a = text(Json{{"tutorials", {tutorial("a"), tutorial("a", {{"title", "Second"}})}}});
        const QString b = text(Json{{"tutorials", {tutorial("b")}}});
        // Without a usable remote document the shipped list is not merged by id, so both records
        // named "a" stay. The rows with an unusable remote expect this same result.
        QTest::newRow("shipped alone keeps duplicates") << a << "-" << "a,a";
        QTest::newRow("blank remote is absent") << a << "  \n " << "a,a";
        QTest::newRow("remote null is ignored") << a << "null" << "a,a";
        QTest::newRow("remote list is ignored") << a << "[]" << "a,a";
        QTest::newRow("remote not JSON is ignored") << a << "{" << "a,a";
        QTest::newRow("remote source throws") << a << "!" << "a,a";
        QTest::newRow("merged") << a << b << "a,b";
        // A shipped source that fails does not stop the load: the remote document is then used
        // alone.
        QTest::newRow("shipped unreadable") << "-" << b << "b";
        QTest::newRow("shipped not JSON") << "{" << b << "b";
        // When both sources give nothing, the load still finishes normally with an empty catalogue
        // and does not throw.
        QTest::newRow("nothing") << "-" << "-" << "";
    }
    void loading() {
        QFETCH(QString, shipped);
        QFETCH(QString, remote);
        QFETCH(QString, expected);
        // Both "-" and "!" give an empty remote value; the last argument tells them apart by
        // making the source throw.
        const TutorialRepository repository = repositoryOf(
            shipped == QLatin1String("-") ? std::nullopt : std::optional<QString>(shipped),
            remote == QLatin1String("-") || remote == QLatin1String("!") ? std::nullopt
                                                                          : std::optional<QString>(remote),
            remote == QLatin1String("!"));
        const TutorialCatalog catalog = test::await(repository.load());
        QCOMPARE(ids(catalog.tutorials), expected);
        // With two records of one id, byId() returns the first, "Title a", not "Second". The
        // comparison above has already returned on a mismatch, so the record is present when it is
        // dereferenced.
        if (expected == QLatin1String("a,a"))
            QCOMPARE(catalog.byId(QStringLiteral("a"))->title, QStringLiteral("Title a"));
    }

    // The shipped catalogue reads, offers the tutorials other screens point at, and every
    // prerequisite and path entry names one of its tutorials.
    void theShippedCatalogue() {
        const TutorialRepository repository(QStringLiteral(PAZUNO_ASSET_DIR));
        const TutorialCatalog catalog = test::await(repository.load());
        QVERIFY(catalog.tutorials.size() >= 10);
        for (const char* id : {"add-product", "make-sale", "record-debt-payment"})
            QVERIFY2(catalog.byId(QString::fromLatin1(id)), id);
        // Path entries and prerequisites are gathered into one list and looked up after the loop,
        // so a prerequisite may name a tutorial that stands later in the catalogue.
        QStringList named = catalog.learningPath;
        for (const Tutorial& t : catalog.tutorials) {
            named << t.prerequisites;
            // A tutorial without roles is shown to nobody, so an empty list in the shipped data
            // would hide it without an error.
            QVERIFY2(!t.roles.isEmpty(), qPrintable(t.id));
            // A route may be missing, but one that is written must be accepted by appRoute(), or
            // the tutorial would offer no way to its screen.
            QVERIFY2(!t.route || t.appRoute(), qPrintable(t.id));
            QVERIFY2(std::any_of(catalog.categories.begin(), catalog.categories.end(),
                                 [&](const TutorialCategory& c) { return c.id == t.category; }),
                     qPrintable(t.id));
        }
        for (const QString& id : named) QVERIFY2(catalog.byId(id), qPrintable(id));
    }
};

PAZUNO_TEST_MAIN(TestTutorialCatalog)
#include "tst_tutorial_catalog.moc"
