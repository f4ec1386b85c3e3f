// The tutorial service: what a role sees on the desktop, the learning path, the device's
// progress across a restart (a skipped prompt stays dismissed) and when the stored text
// cannot be read, the first start and the last completion, the analytics events, and
// the tutorial page's controller (one launch at a time, the start recorded once).

#include <qcoro/qcorotask.h>

#include <QtTest>

#include "core/utils/completer.h"
#include "features/help/controllers/tutorial_player_controller.h"
#include "features/help/views/help_screens_module.h"
#include "help_fixture.h"
#include "workspace_fixture.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::help;

namespace {

QString ids(const std::vector<Tutorial>& tutorials) {
    QStringList out;
    for (const Tutorial& t : tutorials) out << t.id;
    return out.join(u',');
}

// Reads the text that reached the storage, not the service's memory, so a change that is never
// written shows up as a mismatch.
QString storedProgress(const SignedIn& session) {
    return session.storage->persisted().value(QString::fromLatin1(TutorialService::progressKey));
}

}  // namespace

// A SignedIn session brings its own storage and clock, while the registry is shared by the whole
// process. Tests that build two sessions rely on this: progress stays apart, but registered
// controllers do not.
class TestTutorialService : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each data row as well as each plain test. Clearing
    // on both sides keeps registrations from leaking even when a failed check leaves a test early.
    void init() { registry().clear(); }
    void cleanup() { registry().clear(); }

    void whatARoleSees_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("visible");
        QTest::addColumn<QString>("path");
        // The path may name a tutorial twice: the repeated "a" at the end is kept, and the order
        // is the catalogue's, not that of the visible list.
        QTest::newRow("administrator") << "admin" << "a,b,m,z" << "a,m,b,a";
        QTest::newRow("manager, stored with capitals") << "Manager" << "a,b,m" << "a,m,b,a";
        // "m" is not visible to this role, so the path a,m,b,a shrinks to a,b,a. The remaining
        // entries keep their order.
        QTest::newRow("salesperson") << "salesperson" << "a,b,z" << "a,b,a";
    }
    void whatARoleSees() {
        QFETCH(QString, role);
        QFETCH(QString, visible);
        QFETCH(QString, path);
        SignedIn session(role);
        TutorialService& service = session.service();
        QCOMPARE(ids(service.visible()), visible);
        QCOMPARE(ids(service.learningPath()), path);
        // find() follows the same visibility as the list: "m" is found exactly in the rows whose
        // visible column contains it, so knowing an id does not get round the role.
        QCOMPARE(service.find(QStringLiteral("m")).has_value(), visible.contains(u'm'));
        QVERIFY2(!service.find(QStringLiteral("p")), "a tutorial of another platform");
        QVERIFY2(!service.find(QStringLiteral("x")), "an inactive tutorial");
        QVERIFY(service.shouldOffer(QStringLiteral("a")));
    }

    // The user is signed in from the start, so the empty answers before init() come from the
    // catalogue not being loaded and not from a missing role.
    void nothingBeforeTheFirstLoadNorWithoutAUser() {
        SignedIn session(QStringLiteral("admin"));
        // Builds the service by hand instead of through session.service(), so that it can be
        // questioned before its first load. The empty remote source leaves the given text as the
        // whole catalogue.
        auto repository = std::make_shared<TutorialRepository>(
            QString(), TutorialRepository::RemoteSource{},
            []() -> QCoro::Task<QString> { co_return QString::fromUtf8(kCatalog); });
        TutorialService service(repository, session.storage->service(), session.clock);
        QVERIFY(!service.find(QStringLiteral("a")));
        QVERIFY(!service.shouldOffer(QStringLiteral("a")));
        await(service.init());
        QVERIFY(service.shouldOffer(QStringLiteral("a")));
    }

    void nothingIsVisibleWithoutASignedInUser() {
        SignedIn nobody{QString()};
        TutorialService& service = nobody.service();
        // The catalogue is loaded and has its five tutorials, so the empty results below come from
        // the lack of a user alone.
        QCOMPARE(service.catalog().tutorials.size(), std::size_t(5));
        QVERIFY(service.visible().empty());
        QVERIFY(service.learningPath().empty());
        QVERIFY(!service.shouldOffer(QStringLiteral("a")));
    }

    // The progress belongs to the device: it is read back after a restart, and a prompt
    // that was skipped is not offered again.
    void progressSurvivesARestart() {
        // Declared outside the block because the first session, with its storage, ends there; only
        // this text is carried into the second one.
        QString stored;
        {
            SignedIn session(QStringLiteral("admin"));
            TutorialService& service = session.service();
            AnalyticsEvents events;
            HelpBridge bridge;
            bridge.skip(QStringLiteral("a"));  // "Skip" on the prompt
            // The skip is not awaited, yet the answer changes at once, so a prompt cannot come
            // back while the text is still being written.
            QVERIFY(!service.shouldOffer(QStringLiteral("a")));
            QCOMPARE(events.lines(),
                     QStringList{"tutorial_skipped: {tutorial_id: a, category: sales, role: admin, "
                                 "platform: desktop}"});
            // The clock runs from 14:05. The start at 14:05 is kept when markStarted() is repeated
            // at 14:10, while the completion of 14:10 is replaced by the one at 14:15. The first
            // start and the last completion are what count.
            await(service.markStarted(QStringLiteral("b")));
            const QDateTime firstStart = *service.progressOf(QStringLiteral("b")).startedAt;
            session.clock.advance(std::chrono::minutes(5));
            await(service.markStarted(QStringLiteral("b")));
            await(service.markCompleted(QStringLiteral("b")));
            session.clock.advance(std::chrono::minutes(5));
            await(service.markCompleted(QStringLiteral("b")));
            const TutorialProgress b = service.progressOf(QStringLiteral("b"));
            QCOMPARE(*b.startedAt, firstStart);
            // Compares the instants by their difference, which is zero however the two values
            // represent their time.
            QCOMPARE(b.completedAt->msecsTo(session.clock.now()), 0);
            // Completing is not dismissing: the two times are kept apart, although either one
            // stops the offer.
            QVERIFY(!b.dismissedAt);
            stored = storedProgress(session);
        }
        // Local times without a zone, every change written whole.
        QCOMPARE(stored, QStringLiteral(R"({"a":{"dismissed_at":"2026-03-07T14:05:00.000"},)"
                                        R"("b":{"started_at":"2026-03-07T14:05:00.000",)"
                                        R"("completed_at":"2026-03-07T14:15:00.000"}})"));

        // Simulates the restart with a new session whose storage already holds the text under the
        // same key. "a" is held back by its dismissal, "b" by having been started and completed,
        // and "m" has no entry and is still offered.
        SignedIn restarted(QStringLiteral("admin"),
                           {{QString::fromLatin1(TutorialService::progressKey), stored}});
        TutorialService& service = restarted.service();
        QVERIFY(!service.shouldOffer(QStringLiteral("a")));
        QVERIFY(!service.shouldOffer(QStringLiteral("b")));
        QVERIFY(service.shouldOffer(QStringLiteral("m")));
        QCOMPARE(service.progressOf(QStringLiteral("b")).completedAt,
                 std::optional<QDateTime>(QDateTime(QDate(2026, 3, 7), QTime(14, 15))));
    }

    // What the next change writes after a stored text of this form.
    void storedProgressThatCannotBeRead_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("written");
        // A text whose top level is not an object counts as no progress at all, so only the new
        // entry for "m" is written.
        QTest::newRow("a list") << "[1]" << R"({"m":{"dismissed_at":"2026-03-07T14:05:00.000"}})";
        // A single bad entry discards everything: "a" is a proper object but is lost together with
        // "b".
        QTest::newRow("an entry that is not an object")
            << R"({"a":{},"b":3})" << R"({"m":{"dismissed_at":"2026-03-07T14:05:00.000"}})";
        QTest::newRow("not JSON") << "{" << R"({"m":{"dismissed_at":"2026-03-07T14:05:00.000"}})";
        // Inside a proper entry the reading is lenient. Each unreadable time is left out, and "a"
        // survives as an empty object.
        QTest::newRow("unreadable times keep the entry")
            << R"({"a":{"started_at":"soon","completed_at":5,"dismissed_at":null}})"
            << R"({"a":{},"m":{"dismissed_at":"2026-03-07T14:05:00.000"}})";
        // 08:00 in UTC is written back as 09:00 without a zone, so this row expects a local time
        // one hour ahead of UTC on that date.
        QTest::newRow("a time with a zone is read as local")
            << R"({"a":{"completed_at":"2026-03-01T08:00:00Z"}})"
            << R"({"a":{"completed_at":"2026-03-01T09:00:00.000"},"m":{"dismissed_at":"2026-03-07T14:05:00.000"}})";
    }
    // The reading is checked through the next write: whatever survived of the stored text is
    // written back beside the new entry for "m", stamped with the clock's starting time of 14:05.
    void storedProgressThatCannotBeRead() {
        QFETCH(QString, stored);
        QFETCH(QString, written);
        SignedIn session(QStringLiteral("admin"),
                         {{QString::fromLatin1(TutorialService::progressKey), stored}});
        TutorialService& service = session.service();
        await(service.dismiss(QStringLiteral("m")));
        QCOMPARE(storedProgress(session), written);
    }

    // A remote catalogue that withdraws a tutorial takes it away at the next reload.
    void aRemoteCatalogueWithdrawsAShippedTutorial() {
        SignedIn session(QStringLiteral("admin"));
        // The text starts empty, which counts as no remote document, so the first load gives the
        // shipped catalogue. The source reads through the shared pointer at each call, so changing
        // the text later affects the next reload.
        auto remote = std::make_shared<QString>();
        TutorialService& service = session.service(QString::fromUtf8(kCatalog), [remote] {
            return std::optional<QString>(*remote);
        });
        // The spy is attached after the first load, so it counts only the signals that come with
        // the reload.
        QSignalSpy changed(&service, &TutorialService::changed);
        QVERIFY(service.shouldOffer(QStringLiteral("a")));
        *remote = QStringLiteral(R"({"tutorials":[{"id":"a","title":"Record a sale","category":"sales","isActive":false}]})");
        await(service.reload());
        QVERIFY(!service.shouldOffer(QStringLiteral("a")));
        QVERIFY(changed.count() >= 1);
    }

    // Follows one page through a visit, a second visit, a tutorial without a video and a failed
    // launch. The steps share one event list and one launch counter, so their order matters to the
    // later counts.
    void theTutorialPage() {
        SignedIn session(QStringLiteral("admin"));
        TutorialService& service = session.service();
        AnalyticsEvents events;
        auto navigator = std::make_shared<workspaces::WatchingNavigator>();
        // The navigator has to be registered before openRoute() is called further down, since the
        // checks read the navigation from this object.
        registry().put<AppNavigator>(navigator);

        // A video: one launch at a time; the first successful one records the start.
        int launches = 0;
        // Holds the launch open until the test completes it, which makes the moment between
        // pressing the button and the result observable.
        auto pending = std::make_shared<Completer<bool>>();
        TutorialPlayerController::Opener opener = [&launches, pending](QUrl url) -> QCoro::Task<bool> {
            ++launches;
            // An address other than the watch link makes the launch fail, so the successful
            // launches below also prove that the right link was built.
            if (url != QUrl(QStringLiteral("https://www.youtube.com/watch?v=abcdefghijk")))
                co_return false;
            QCoro::Task<bool> waiting = pending->wait();
            co_await waiting;
            co_return pending->value();
        };
        auto& page = registry().put<TutorialPlayerController>(
            std::make_shared<TutorialPlayerController>(*service.find(QStringLiteral("b")), service,
                                                       opener),
            {.tag = "b"});
        QCOMPARE(page.statusName(), QStringLiteral("external"));
        QCOMPARE(page.metaLine(), QStringLiteral("45 sec \u00B7 Medium"));
        QCOMPARE(page.noteText(), QStringLiteral("Needs an internet connection. Needs a phone number."));
        QStringList prerequisites;
        for (const QVariant& chip : page.prerequisites())
            prerequisites << chip.toMap().value(QStringLiteral("id")).toString();
        // The chips follow the order in the data and keep repeats, so "a" appears twice.
        QCOMPARE(prerequisites, (QStringList{"a", "m", "a"}));

        // The task is kept without being awaited: the launch has begun and waits on the completer.
        // The second call must answer without waiting, because the completer is only completed on
        // the line after it.
        auto first = page.openExternally();
        QVERIFY(await(page.openExternally()));  // under way: true at once, no second launch
        pending->complete(true);
        QVERIFY(await(std::move(first)));
        QCOMPARE(launches, 1);
        // The start is already recorded when openExternally() returns, so dereferencing it here is
        // valid. The value is kept to compare with the second visit.
        const QDateTime started = *service.progressOf(QStringLiteral("b")).startedAt;
        // The events need not have arrived when the call returns, so the check keeps the event
        // loop running until there are two or the time runs out.
        QTRY_COMPARE(events.lines().size(), 2);
        QVERIFY(events.lines().at(0).startsWith(QStringLiteral("tutorial_viewed: {tutorial_id: b")));
        QVERIFY(events.lines().at(1).startsWith(QStringLiteral("tutorial_started: {tutorial_id: b")));

        // Opening again in the same visit records nothing more.
        *pending = Completer<bool>();
        // The opener shares the completer object, whose content was replaced in place, so it sees
        // the fresh one. Completing it beforehand lets the next launch succeed without a wait.
        pending->complete(true);
        QVERIFY(await(page.openExternally()));
        QCOMPARE(events.lines().size(), 2);

        // The button: a deeper page is pushed, a tab is gone to.
        page.openRoute();
        QCOMPARE(navigator->pushed, QStringList{"/inventory/low-stock"});
        QVERIFY(events.lines().last().startsWith(QStringLiteral("tutorial_cta_clicked")));
        page.markDone();
        // markDone() returns before its work is finished, so the page's state has to be waited
        // for.
        QTRY_VERIFY(page.completed());
        QVERIFY(events.lines().last().startsWith(QStringLiteral("tutorial_completed")));

        // A new visit records "tutorial_started" again; the stored start stays the first.
        session.clock.advance(std::chrono::hours(1));
        // Removing the controller ends the visit, and with it the memory that the start was
        // already sent. The reference named page must not be used after this line.
        registry().remove<TutorialPlayerController>("b");
        auto& again = registry().put<TutorialPlayerController>(
            std::make_shared<TutorialPlayerController>(*service.find(QStringLiteral("b")), service,
                                                       opener),
            {.tag = "b"});
        QVERIFY(await(again.openExternally()));
        QTRY_VERIFY(events.lines().last().startsWith(QStringLiteral("tutorial_started")));
        // An hour has passed on the clock, so a start written anew would differ. The event is sent
        // once per visit, but the stored time stays that of the first.
        QCOMPARE(*service.progressOf(QStringLiteral("b")).startedAt, started);

        // No video: "coming soon", nothing opens, "Mark as done" still works.
        auto& plain = registry().put<TutorialPlayerController>(
            std::make_shared<TutorialPlayerController>(*service.find(QStringLiteral("a")), service,
                                                       opener),
            {.tag = "a"});
        QCOMPARE(plain.statusName(), QStringLiteral("noVideo"));
        const int before = launches;
        QVERIFY(!await(plain.openExternally()));
        // The opener is not even called when there is no video; a false result alone could also
        // come from a failed launch.
        QCOMPARE(launches, before);
        plain.openRoute();
        // "/sales" is a tab and lands in locations, while the deeper "/inventory/low-stock" went
        // to pushed. Going to the route does not record a start either, as the next check shows.
        QCOMPARE(navigator->locations, QStringList{"/sales"});
        QVERIFY(!service.progressOf(QStringLiteral("a")).startedAt);

        // A launch that fails marks nothing and sends nothing.
        SignedIn other(QStringLiteral("admin"));
        // A second session gives a service without progress, since "b" already has a start in the
        // first one and could not show that a failed launch records nothing.
        TutorialService& fresh = other.service();
        const int eventsBefore = events.lines().size();
        TutorialPlayerController failing(*fresh.find(QStringLiteral("b")), fresh,
                                         [](QUrl) -> QCoro::Task<bool> { co_return false; });
        // This controller is not put in the registry, so the test starts it by hand. The one event
        // expected below is the view.
        failing.onInit();
        QVERIFY(!await(failing.openExternally()));
        QVERIFY(!fresh.progressOf(QStringLiteral("b")).startedAt);
        QTRY_COMPARE(events.lines().size(), eventsBefore + 1);  // the view only
    }

    void durations_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("45") << 45 << "45 sec";
        QTest::newRow("59") << 59 << "59 sec";
        // From 60 seconds on the text is split into minutes and seconds, and a remainder of zero
        // is left out. 125 is 2 times 60 plus 5, hence "2 min 5 sec".
        QTest::newRow("60") << 60 << "1 min";
        QTest::newRow("61") << 61 << "1 min 1 sec";
        QTest::newRow("125") << 125 << "2 min 5 sec";
        // There is no unit above the minute, so an hour reads "60 min".
        QTest::newRow("3600") << 3600 << "60 min";
        // A value below zero is not split or rejected but shown as it is, in seconds.
        QTest::newRow("negative") << -5 << "-5 sec";
    }
    void durations() {
        QFETCH(int, seconds);
        QFETCH(QString, expected);
        QCOMPARE(formatTutorialDuration(seconds), expected);
    }
};

PAZUNO_TEST_MAIN(TestTutorialService)
#include "tst_tutorial_service.moc"
