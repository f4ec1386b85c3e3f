// Toast wording, deduplication, display times and the offline toast, the
// user-facing failure texts and what they record, and the toast center as the
// request pipeline's ErrorNotifier. Time runs on a fake clock; "offline" is the
// reachability service's own verdict after a probe of a fake server times out.

#include <QtTest>

#include "core/config/app_config.h"
#include "core/network/failure.h"
#include "core/services/diagnostics/crash_reporter.h"
#include "core/services/lifecycle/service_registry.h"
#include "core/services/reachability/network_service.h"
#include "core/utils/error_text.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/toast_center.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace std::chrono_literals;
using pazuno::test::FakeApiServer;
using pazuno::test::FakeResponse;

// Values of these types go through QTest tables as QVariant, in addColumn and QFETCH, so they are
// declared as metatypes. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Keeps what it is told in memory, so a test can tell a breadcrumb (log) from a recorded error
// (recordError). The coroutine bodies never suspend and a QCoro::Task starts at once, so the lists
// are filled by the time a call returns and the reference parameters are still valid when read.
class RecordingReporter final : public CrashReporter {
public:
    QCoro::Task<> log(const QString& message) override {
        logs << message;
        co_return;
    }
    QCoro::Task<> recordError(const QString& error, const QString& stackTrace,
                              const QString& reason, bool fatal) override {
        errors << error;
        reasons << reason;
        fatals << fatal;
        stacks << stackTrace;
        co_return;
    }
    // recordError() appends once to each of errors, reasons, stacks and fatals, so the same index
    // in all four belongs to the same call. logs is filled by log() alone.
    QStringList logs, errors, reasons, stacks;
    QList<bool> fatals;
};

// A typed copy of one entry of ToastCenter::toasts(), limited to the fields the tests compare.
struct Shown {
    QString type, style, title, description;
    qint64 durationMs;
};

// Reads the center's toasts afresh at each call, so call it again after the clock moves. A key
// missing from a map gives an empty string or 0 here, which appears as a failed comparison and not
// as a lookup error.
QList<Shown> shown(const ToastCenter& center) {
    QList<Shown> list;
    for (const QVariant& v : center.toasts()) {
        const QVariantMap m = v.toMap();
        list << Shown{m.value("type").toString(), m.value("style").toString(),
                      m.value("title").toString(), m.value("description").toString(),
                      m.value("durationMs").toLongLong()};
    }
    return list;
}

}  // namespace

// Each test calls the free toast functions, moves the fake clock and compares what shown() reads
// back from the center. Declared in a .cpp file with Q_OBJECT, it needs the .moc include at the
// end of the file.
class TestToasts : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> clock;
    // Built on *clock, which it must not outlive. The registry holds a share too, so both shares
    // have to go before the clock does.
    std::shared_ptr<ToastCenter> center;

    // The reachability service decides the device is offline: its probe of the fake
    // server's origin times out.
    std::unique_ptr<FakeApiServer> server;

    // Puts a NetworkService whose verdict is offline into the registry. The fake clock moves on by
    // probeTimeout meanwhile, so toast times in a test count from after this call.
    void goOffline() {
        server = std::make_unique<FakeApiServer>();
        // The request arrives but gets no answer, so the timeout is what ends the probe.
        server->setFault(QStringLiteral("/"), {.hang = true});
        AppConfig config = AppConfig::fromEnvironment(Environment::prod);
        config.baseUrl = server->baseUrl().toString();
        // Registered before the probe starts, so that the probe goes to the fake server's origin
        // and not to the one in the prod configuration.
        registry().put<AppConfig>(std::make_shared<AppConfig>(config), {.permanent = true});
        auto network = std::make_shared<NetworkService>(*clock);
        registry().put<NetworkService>(network);
        // The task is kept and not awaited yet: the probe ends by fake time, which moves only when
        // the test advances it, so awaiting here would wait for a timeout that can't come.
        auto probe = network->checkReachability(true);
        // Runs the event loop until the request has reached the server. The timeout then hits a
        // probe in flight, not one that never left.
        QTRY_COMPARE(server->requests().size(), 1);
        clock->advance(NetworkService::probeTimeout);
        // Lets the probe finish before the verdict is read. The task can't be copied, hence the
        // move.
        test::await(std::move(probe));
        QVERIFY(!network->isOnline());
    }

private slots:
    // QtTest runs init() and cleanup() around every data row, not just every function, so each row
    // starts with a new clock, an empty registry and a new center.
    void init() {
        registry().clear();
        // The record of visible toasts is shared by the free toast functions and is not part of a
        // center. Without this reset, a text shown by an earlier row could block the same text
        // here.
        resetVisibleToasts();
        clock = std::make_unique<test::FakeClock>();
        center = std::make_shared<ToastCenter>(*clock);
        registry().put<ToastCenter>(center);
        // Without a host the toast functions show nothing, as nothingWithoutAHost() checks.
        center->attachHost();
    }
    // The order matters: the registry's shares go first, then the test's own share of the center,
    // and the clock last, because the center and the NetworkService were both built on it.
    void cleanup() {
        registry().clear();
        center.reset();
        server.reset();
        clock.reset();
    }

    void toastCopy_data() {
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<std::optional<QString>>("fallback");
        QTest::addColumn<bool>("rejectRaw");
        QTest::addColumn<QString>("expected");
        const QString generic = QStringLiteral("Something went wrong. Try again.");
        const std::optional<QString> none;
        // The typed parameters turn literals into the exact column types. A QString streamed
        // straight into a std::optional<QString> column would not match the column's type.
        auto row = [](const char* name, std::optional<QString> m, std::optional<QString> f,
                      bool raw, QString e) { QTest::newRow(name) << m << f << raw << e; };
        // Outer blanks go, inner runs become one blank, the first letter is raised and a full stop
        // is added: "  item   saved " becomes "Item saved."
        row("blanks collapsed", QStringLiteral("  item   saved "), none, true, "Item saved.");
        row("exclamation kept", QStringLiteral("Saved!"), none, true, "Saved!");
        row("question kept", QStringLiteral("Sure?"), none, true, "Sure?");
        // An ellipsis counts as closing punctuation, like "!" and "?" above, so no full stop
        // follows it.
        row("ellipsis kept", QStringLiteral("Loading\u2026"), none, true, "Loading\u2026");
        // The literal word "null" is treated like an absent message. With no fallback given, the
        // generic text takes its place.
        row("null", QStringLiteral("null"), none, true, generic);
        row("absent", none, none, true, generic);
        row("empty", QStringLiteral("   "), QStringLiteral("Nope."), true, "Nope.");
        // A plain "Exception: " prefix is cut off and the rest is shown even when raw texts are
        // rejected. A named one such as FormatException, in the next row, rejects the whole text.
        row("bare Exception", QStringLiteral("Exception: Product not found"), none, true,
            "Product not found.");
        row("raw rejected", QStringLiteral("FormatException: bad input"), none, true, generic);
        // With raw texts allowed, "Exception:" is cut out of the middle of the text, which leaves
        // "Format" and "bad input".
        row("raw allowed", QStringLiteral("FormatException: bad input"), none, false,
            "Format bad input.");
        row("type error", QStringLiteral("type 'int' is not a subtype"), none, true, generic);
        row("instance of", QStringLiteral("Instance of 'Foo'"), none, true, generic);
        row("TypeError", QStringLiteral("oops TypeError here"), none, true, generic);
        // Emoji are removed before the blanks are trimmed, so the ones at both ends leave no stray
        // blanks behind.
        row("emoji removed", QStringLiteral("\U0001F389 Sale saved \u2705"), none, true,
            "Sale saved.");
        // The zero-width joiner and the variation selector are invisible. If they stayed, the text
        // would look right and still differ from "Ok." when compared.
        row("joiner and selector removed", QStringLiteral("ok\u200D\uFE0F"), none, true, "Ok.");
        row("empty fallback", QStringLiteral("\U0001F600"), QString(), true, "");
    }
    void toastCopy() {
        QFETCH(std::optional<QString>, message);
        QFETCH(std::optional<QString>, fallback);
        QFETCH(bool, rejectRaw);
        QFETCH(QString, expected);
        // The slot has the same name as the function under test and hides it, so the call must be
        // qualified. The same goes for the other slots named after their function.
        QCOMPARE(pazuno::toastCopy(message, fallback, rejectRaw), expected);
    }

    void friendlyError_data() {
        QTest::addColumn<int>("status");  // 0: none
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("expectedError");  // logged as a breadcrumb
        const QString fallback = QStringLiteral("Could not save the sale");
        // For a 4xx status the server's own text is shown, tidied like a toast: capital first
        // letter, full stop at the end.
        QTest::newRow("422 server text") << 422 << "phone already in use"
                                         << "Phone already in use." << true;
        // The text of a 500 is withheld. The fallback comes back exactly as passed in, without an
        // added full stop.
        QTest::newRow("500") << 500 << "boom" << fallback << true;
        // 401 and 403 have fixed texts, whatever the server said.
        QTest::newRow("401") << 401 << "x"
                             << "Your session has ended. Sign in again." << true;
        QTest::newRow("403") << 403 << "x"
                             << "You don't have access to this. Ask your shop owner." << true;
        // A server text that is itself generic tells the user less than the caller's fallback, so
        // the fallback wins. The same holds for a raw exception text in the next row.
        QTest::newRow("404 generic")
            << 404 << "Something went wrong. Please try again." << fallback << true;
        QTest::newRow("4xx raw") << 409 << "StateError: bad" << fallback << true;
        QTest::newRow("302") << 302 << "moved" << fallback << true;
        // 503 counts as a network failure by its status alone, since the message "x" says nothing
        // of the network. A 500 does not.
        QTest::newRow("network by status")
            << 503 << "x"
            << "You're offline. Check your connection and try again." << true;
        // The one row that expects a recorded error: it has neither a status nor words about the
        // network. The next row has no status either, but its wording makes it an expected
        // failure.
        QTest::newRow("no status") << 0 << "parse failed" << fallback << false;
        QTest::newRow("network words")
            << 0 << "Connection timed out"
            << "You're offline. Check your connection and try again." << true;
    }
    void friendlyError() {
        QFETCH(int, status);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QFETCH(bool, expectedError);
        auto reporter = std::make_shared<RecordingReporter>();
        registry().put<CrashReporter>(reporter);
        const QString fallback = QStringLiteral("Could not save the sale");
        const Failure failure(message, status ? std::optional<int>(status) : std::nullopt);
        QCOMPARE(pazuno::friendlyError(failure, fallback, QStringLiteral("frame 1")), expected);
        // A failure goes to one channel only. Expected ones leave a single breadcrumb; the others
        // are recorded as a non-fatal error together with the stack passed in.
        if (expectedError) {
            QCOMPARE(reporter->logs.size(), 1);
            QVERIFY(reporter->logs.first().startsWith("Error shown to user: "));
            QVERIFY(reporter->errors.isEmpty());
        } else {
            QVERIFY(reporter->logs.isEmpty());
            QCOMPARE(reporter->reasons, QStringList{"Error shown to user"});
            QCOMPARE(reporter->fatals, QList<bool>{false});
            QCOMPARE(reporter->stacks, QStringList{"frame 1"});
        }
    }

    // The one text every log line and message takes of a caught failure.
    void errorTextOfACaughtFailure_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("expected");
        QTest::newRow("std exception")
            << std::make_exception_ptr(std::runtime_error("disk full")) << "disk full";
        // A thrown int has no what(), so the stand-by text is used.
        QTest::newRow("anything else") << std::make_exception_ptr(42) << "unknown error";
        // Rethrowing a null exception_ptr is undefined behaviour, so this case has to be answered
        // without a rethrow.
        QTest::newRow("none") << std::exception_ptr() << "unknown error";
    }
    void errorTextOfACaughtFailure() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, expected);
        QCOMPARE(pazuno::errorText(error), expected);
        // The optional second argument replaces the stand-by text, so it is checked in the rows
        // that end up with that text.
        if (expected == QLatin1String("unknown error"))
            QCOMPARE(pazuno::errorText(error, QStringLiteral("Unknown error")),
                     QStringLiteral("Unknown error"));
    }

    void friendlyErrorOfAnException() {
        auto reporter = std::make_shared<RecordingReporter>();
        registry().put<CrashReporter>(reporter);
        const auto error = std::make_exception_ptr(std::runtime_error("index out of range"));
        QCOMPARE(pazuno::friendlyError(error, QStringLiteral("Try later")),
                 QStringLiteral("Try later"));
        // The exception's own text goes to the error log, while the user sees just "Try later".
        QCOMPARE(reporter->errors, QStringList{"index out of range"});
        // Without the error log: a console line only.
        registry().remove<CrashReporter>();
        // Must come before the call that logs. It also works as a check: the test fails if this
        // exact message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "[friendlyError] index out of range");
        QCOMPARE(pazuno::friendlyError(error, QStringLiteral("Try later")),
                 QStringLiteral("Try later"));
    }

    void deduplicationAndDisplayTimes() {
        errorToast(QStringLiteral("Product not found"));
        // Comes down to the same text as the line before: the prefix and the emoji go, the double
        // blanks and the tab become single blanks, and the first letter is raised. Duplicates are
        // therefore judged on the finished wording, not on the input.
        errorToast(QStringLiteral("Exception:  product \U0001F600  not\tfound"));
        QCOMPARE(shown(*center).size(), 1);
        QCOMPARE(shown(*center).first().title, QStringLiteral("Product not found."));
        QCOMPARE(shown(*center).first().style, QStringLiteral("filled"));
        QCOMPARE(shown(*center).first().durationMs, 2000);
        // Same text, other types: not blocked.
        successToast(QStringLiteral("Product not found"));
        infoToast(QStringLiteral("Product not found"));
        QCOMPARE(shown(*center).size(), 3);
        // The success toast leaves after 1 s, the others after 2 s.
        clock->advance(999ms);
        QCOMPARE(shown(*center).size(), 3);
        clock->advance(1ms);
        QCOMPARE(shown(*center).size(), 2);
        errorToast(QStringLiteral("Product not found"));  // still visible: refused
        QCOMPARE(shown(*center).size(), 2);
        // The refused call did not restart the display time: the error and info toasts, shown at
        // 0, both leave at 2000 ms.
        clock->advance(1000ms);
        QCOMPARE(shown(*center).size(), 0);
        errorToast(QStringLiteral("Product not found"));  // gone: shown again
        QCOMPARE(shown(*center).size(), 1);
    }

    void defaultTexts() {
        successToast(QString());
        infoToast(QStringLiteral("  "));
        infoToast(QStringLiteral("FormatException: bad input"));
        errorToast(QStringLiteral("FormatException: bad input"));
        // The indexes below follow the order of the four calls. None blocks another, as each has
        // its own finished wording.
        const auto list = shown(*center);
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].title, QStringLiteral("Done."));
        QCOMPARE(list[0].type, QStringLiteral("success"));
        QCOMPARE(list[0].durationMs, 1000);
        QCOMPARE(list[1].title, QStringLiteral("Notice."));
        QCOMPARE(list[1].durationMs, 2000);
        QCOMPARE(list[2].title, QStringLiteral("Format bad input."));  // raw allowed for info
        QCOMPARE(list[3].title, QStringLiteral("Something went wrong. Try again."));
    }

    void offlineToastChoice_data() {
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        const QString check = QStringLiteral("Check your connection and try again.");
        const QString offlineTitle = QStringLiteral("You're offline.");
        const QString eighty = QString(79, QLatin1Char('a'));  // + "." = 80
        const QString eightyOne = QString(80, QLatin1Char('a'));
        QTest::newRow("online error") << false << "Product not found"
                                      << "Product not found."
                                      << "";
        // The socket exception's name is enough for the offline toast, even without an offline
        // verdict. Its raw text is not shown; the standard advice replaces it.
        QTest::newRow("socket exception online")
            << false << "SocketException: Connection refused" << offlineTitle << check;
        // A text that opens with "No internet" is kept as the description, because it may say more
        // than the standard advice.
        QTest::newRow("no internet online")
            << false << "No internet, sorry" << offlineTitle << "No internet, sorry.";
        // Offline, an error that is not about the network keeps its own toast.
        QTest::newRow("offline, not about the network") << true << "Product not found"
                                                        << "Product not found."
                                                        << "";
        // The text contains the word "internet" and still keeps its own error toast. Matching on
        // that word alone would replace it with the offline toast and lose the explanation.
        QTest::newRow("offline, a refusal of our own")
            << true
            << "This customer's credit sale hasn't synced to the server yet. Reconnect to the "
               "internet, then try recording this payment again."
            << "This customer's credit sale hasn't synced to the server yet. Reconnect to the "
               "internet, then try recording this payment again."
            << "";
        QTest::newRow("offline, a local storage failure")
            << true << "Couldn't save on this device: its storage is full."
            << "Couldn't save on this device: its storage is full."
            << "";
        QTest::newRow("offline raw") << true << "StateError: x"
                                     << "Something went wrong. Try again."
                                     << "";
        // Offline, an error about the network is the offline toast.
        QTest::newRow("offline network text, 80 characters")
            << true << "Network " + eighty.mid(8) << offlineTitle << check;
        // "Network " is 8 characters, so mid(8) keeps the total at 80, or 81 with the full stop.
        // The result is the same as with 80: this kind of text is never used as the description,
        // whatever its length.
        QTest::newRow("offline network text, 81 characters")
            << true << "Network " + eightyOne.mid(8) << offlineTitle << check;
        QTest::newRow("offline no internet, short")
            << true << "No internet, sorry" << offlineTitle << "No internet, sorry.";
        // "No internet " is 12 characters and 68 letters follow: 80, or 81 with the full stop.
        // That is too long for a description, so the standard advice is used, unlike in the short
        // row above.
        QTest::newRow("offline no internet, 81 characters")
            << true << "No internet " + eightyOne.mid(12) << offlineTitle << check;
        QTest::newRow("offline network text")
            << true << "Network unreachable" << offlineTitle << check;
        QTest::newRow("offline says offline") << true << "You are offline" << offlineTitle << check;
        QTest::newRow("offline empty") << true << "" << offlineTitle << check;
    }
    void offlineToastChoice() {
        QFETCH(bool, offline);
        QFETCH(QString, message);
        QFETCH(QString, title);
        QFETCH(QString, description);
        // In the online rows no NetworkService is registered at all, so "online" here means that
        // there is no offline verdict.
        if (offline) goOffline();
        errorToast(message);
        const auto list = shown(*center);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().title, title);
        QCOMPARE(list.first().description, description);
        // The title alone decides the other expectations: the offline toast is a flat info toast
        // for 3 seconds, anything else a filled error toast for 2 seconds.
        const bool offlineToast = title == QStringLiteral("You're offline.");
        QCOMPARE(list.first().type,
                 offlineToast ? QStringLiteral("info") : QStringLiteral("error"));
        QCOMPARE(list.first().style,
                 offlineToast ? QStringLiteral("flat") : QStringLiteral("filled"));
        QCOMPARE(list.first().durationMs, offlineToast ? 3000 : 2000);
    }

    void oneOfflineToastPerThreeSeconds() {
        goOffline();
        errorToast(QStringLiteral("No internet: sale kept"));
        // The wording differs from the first call and it is refused all the same: the limit
        // applies to the offline toast as a kind, not to its text.
        errorToast(QStringLiteral("Network unreachable"));
        QCOMPARE(shown(*center).size(), 1);
        // An error of another kind is not held back by the offline toast's limit.
        errorToast(QStringLiteral("Couldn't save on this device: its storage is full."));
        const auto both = shown(*center);
        QCOMPARE(both.size(), 2);
        // Looks for the error toast anywhere in the list, so the test does not depend on the order
        // of the two.
        QVERIFY(std::any_of(both.begin(), both.end(), [](const Shown& toast) {
            return toast.type == QLatin1String("error") &&
                   toast.title ==
                       QLatin1String("Couldn't save on this device: its storage is full.");
        }));
        // At 2000 ms the error toast has left and the offline toast, with its 3000 ms, remains.
        clock->advance(2000ms);
        QCOMPARE(shown(*center).size(), 1);
        // Now at 2999 ms, one millisecond short of the limit: the next offline toast is still
        // refused.
        clock->advance(999ms);
        errorToast(QStringLiteral("No internet: try later"));
        QCOMPARE(shown(*center).size(), 1);
        clock->advance(1ms);
        QCOMPARE(shown(*center).size(), 0);
        // At 3000 ms the toast is gone and the limit has ended with it, so the same text refused a
        // millisecond ago is shown.
        errorToast(QStringLiteral("No internet: try later"));
        QCOMPARE(shown(*center).size(), 1);
        QCOMPARE(shown(*center).first().title, QStringLiteral("You're offline."));
        QCOMPARE(shown(*center).first().description, QStringLiteral("No internet: try later."));
    }

    void nothingWithoutAHost() {
        center->detachHost();
        QTest::ignoreMessage(QtWarningMsg,
                             "Toast warning: No active context found for errorToast. Msg: Oops");
        errorToast(QStringLiteral("Oops"));
        QTest::ignoreMessage(QtWarningMsg,
                             "Toast warning: No active context found for successToast. Msg: Yes");
        successToast(QStringLiteral("Yes"));
        infoToast(QStringLiteral("Quiet"));  // no line
        QVERIFY(shown(*center).isEmpty());
        // Nothing was reserved: a host that appears later shows the next one.
        center->attachHost();
        // The same text as the dropped call above. Had that call reserved its place as a visible
        // toast, this one would be refused as a duplicate.
        errorToast(QStringLiteral("Oops"));
        QCOMPARE(shown(*center).size(), 1);
    }

    void forcedSignOutMessageReachesTheScreen() {
        // Registered as the pipeline's ErrorNotifier (as start-up does).
        registry().put<ErrorNotifier>(std::shared_ptr<ErrorNotifier>(center, center.get()));
        registry().find<ErrorNotifier>().errorToast(QStringLiteral("Your session has expired"));
        QCOMPARE(shown(*center).size(), 1);
        QCOMPARE(shown(*center).first().title, QStringLiteral("Your session has expired."));
        // The copy in Shown carries no id, so this relies on the first toast of a new center
        // having id 1. The duration check picks that id only for a normal 2000 ms error toast.
        center->dismiss(shown(*center).first().durationMs == 2000 ? 1 : -1);
        QVERIFY(shown(*center).isEmpty());
    }

    void aSecondCenterKeepsTheFirstClock() {
        {
            // Made without a clock and destroyed at the end of the block. Neither step may change
            // the clock that toastClock() returns, which the checks inside and after the block
            // cover.
            ToastCenter privateCenter;  // system clock
            // QCOMPARE needs the same type on both sides, so the FakeClock pointer is cast to its
            // base.
            QCOMPARE(toastClock(), static_cast<Clock*>(clock.get()));
        }
        QCOMPARE(toastClock(), static_cast<Clock*>(clock.get()));
        successToast(QStringLiteral("Saved"));
        successToast(QStringLiteral("Saved"));
        QCOMPARE(shown(*center).size(), 1);
        clock->advance(1000ms);  // fake time alone frees the key
        successToast(QStringLiteral("Saved"));
        // The first toast left at 1000 ms, so this one is the third call's. Had its key still been
        // held, the list would be empty.
        QCOMPARE(shown(*center).size(), 1);
    }

    void mentionsNetwork() {
        // The app's own offline text must be recognised too, so that it is treated as a network
        // error when it is passed on as a message.
        QVERIFY(pazuno::mentionsNetwork(kOfflineErrorCopy()));
        QVERIFY(pazuno::mentionsNetwork(QStringLiteral("No internet connection detected.")));
        // The match ignores case.
        QVERIFY(pazuno::mentionsNetwork(QStringLiteral("Went OFFLINE")));
        QVERIFY(pazuno::mentionsNetwork(QStringLiteral("Failed host lookup")));
        QVERIFY(!pazuno::mentionsNetwork(QStringLiteral("Product not found.")));
    }
};

PAZUNO_TEST_MAIN(TestToasts)

#include "tst_toasts.moc"
