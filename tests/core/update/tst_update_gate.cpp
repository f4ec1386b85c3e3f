// The update gate on screen against a local server: the check waits for its delay, an
// optional offer can be put off with "Later", a mandatory one cannot be declined, a
// download whose digest is wrong shows "Update didn't download" and offers a retry,
// and a good download hands over to the installer and ends the application. Where the
// published installer cannot run (this build's own platform) nothing is offered; an
// installer this system cannot run leaves the program open with an error.

#include <QCryptographicHash>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/update/windows_update_gate.h"
#include "core/widgets/design_module.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/toast_center.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {
// Used both to register the route and to build the service's manifest URL, so the request counts
// in the tests refer to the address the gate really asks for.
const QString manifestPath = QStringLiteral("/windows/stable/latest.json");
// toHex writes lower-case digits, so a SHA-256 digest always comes out as 64 characters.
QString hexDigest(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}
// A stand-in installer this system runs (its hand-over shell does nothing here).
const QByteArray kInstaller = "#!/bin/sh\n# the installer\n";
}  // namespace

// Each test gets its own server, engine, window and gate, built in init and showGate and torn down
// in cleanup. The clock, the toast centre and the registered services live for the whole run. The
// clock is never reset, so tests only move it forward by amounts counted from their own showGate.
class TestUpdateGate : public QObject {
    Q_OBJECT

    FakeClock m_clock;
    std::unique_ptr<FakeApiServer> m_server;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the test: create() hands the object to the caller, and setParentItem sets only the
    // visual parent, so cleanup has to delete it.
    QQuickItem* m_gate = nullptr;
    // Exit codes the service asked for. They are collected here so that a successful hand-over
    // does not end the test process.
    QList<int> m_exits;
    int m_handOvers = 0;
    // Whether the services made for the gate take the installer as one that runs here
    // (false: what this build decides for itself).
    bool m_installerRuns = true;
    std::shared_ptr<ToastCenter> m_toasts;

    // Describes the installer without serving it: a test that lets the download finish must also
    // set up /files/setup.exe. The digest comes from the bytes passed in, so serving other bytes
    // there gives a mismatch. Needs the server from init, since the download URL contains its base
    // address.
    void serveManifest(const QString& version, const std::optional<QString>& minVersion,
                       const QByteArray& installer) {
        Json body = Json::object();
        body["version"] = version.toStdString();
        // Without a minimum version the key is left out altogether, not written as null.
        if (minVersion) body["minVersion"] = minVersion->toStdString();
        body["url"] =
            (m_server->baseUrl().toString() + QStringLiteral("/files/setup.exe")).toStdString();
        body["sha256"] = hexDigest(installer).toStdString();
        m_server->route("GET", manifestPath, FakeResponse::json(200, body));
    }
    // A failed QVERIFY in here records the failure but returns only from this helper, not from the
    // calling test. Tests choose the manifest and m_installerRuns before calling it, and advance
    // the clock afterwards.
    void showGate() {
        QQmlComponent component(m_engine.get(), updateGateComponentUrl());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_gate = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_gate);
        m_window->resize(1280, 800);
        m_gate->setParentItem(m_window->contentItem());
        m_gate->setSize(QSizeF(1280, 800));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // Finds the offer or error dialog and skips the progress dialog by name. "opened" is true only
    // once the enter transition has ended and before the exit one starts, so callers poll with
    // QTRY_VERIFY after an event that should open a dialog. Returns null when none is fully open.
    QObject* openPopup() {
        for (QObject* child : m_window->contentItem()->findChildren<QObject*>())
            if (child->inherits("QQuickPopup") && child->property("opened").toBool() &&
                child->property("modal").toBool() &&
                child->objectName() != QLatin1String("updateProgressDialog"))
                return child;
        return nullptr;
    }
    // Gives an empty string while no dialog is open, so a test can poll it across the moment when
    // one dialog closes and the next opens.
    QString openTitle() {
        QObject* dialog = openPopup();
        auto* title = dialog ? find(dialog, "dialogTitle") : nullptr;
        return title ? title->property("text").toString() : QString();
    }
    // Searches all descendants by objectName and returns null if there is no match.
    QQuickItem* find(QObject* under, const char* name) {
        return under->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    // Valid only after showGate, which is why the tests attach their signal spies after it and
    // before the step that should fire the signal.
    WindowsUpdateGate* controller() {
        return qvariant_cast<WindowsUpdateGate*>(m_gate->property("controller"));
    }
    // Invokes the button's "tapped" directly, without a mouse event, so it does not prove that the
    // button is visible or can be reached. Tests that care check isVisible themselves.
    void tap(QObject* dialog, const char* button) {
        QMetaObject::invokeMethod(find(dialog, button), "tapped");
    }

private slots:
    // Runs once, before any gate is created: the fonts, QML types and services must be in place
    // when showGate loads the component.
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
        registerUpdateQmlTypes();
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        m_toasts = std::make_shared<ToastCenter>(m_clock);
        m_toasts->attachHost();
        registry().put<ToastCenter>(m_toasts);
        // The factory reads m_server and m_installerRuns when it is called, not when it is set
        // here. One registration therefore serves every test, although init replaces the server
        // each time.
        WindowsUpdateGate::setDefaults({&m_clock, [this] {
                                            WindowsUpdateService::Options o;
                                            o.manifestUrl =
                                                QUrl(m_server->baseUrl().toString() + manifestPath);
                                            o.downloadParent = privateRoot();
                                            // The hand-over's shell does nothing here.
                                            o.shell = QStringLiteral("/bin/true");
                                            o.exit = [this](int code) { m_exits << code; };
                                            // Set only when true. Otherwise the option keeps its
                                            // default and the service decides for itself, which is
                                            // not the same as forcing false.
                                            if (m_installerRuns) o.installerRunsHere = true;
                                            return std::make_shared<WindowsUpdateService>(o);
                                        }});
    }
    void init() {
        m_server = std::make_unique<FakeApiServer>(QStringLiteral("/downloads"));
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_exits.clear();
        m_installerRuns = true;
        // Toasts outlive a test because the toast centre is shared. They are cleared so that a
        // test can expect an exact number of them.
        resetVisibleToasts();
        for (const QVariant& t : m_toasts->toasts()) m_toasts->dismiss(t.toMap().value("id").toInt());
        // Discards warnings left from earlier, so cleanup judges this test's own.
        takeQmlWarnings();
    }
    // The gate goes before the window that shows it and the engine its QML runs in, and the server
    // goes last. Warnings are read after the teardown, so those raised while objects are destroyed
    // also fail the test.
    void cleanup() {
        delete m_gate;
        m_gate = nullptr;
        m_window.reset();
        m_engine.reset();
        m_server.reset();
        QVERIFY2(takeQmlWarnings().isEmpty(), "QML warnings");
    }

    // The version numbers in these tests fit a running version of 2.12.0: 2.12.1 is offered as
    // newer, while 2.12.0 is not.
    void anOptionalOfferCanWait() {
        serveManifest(QStringLiteral("2.12.1"), std::nullopt, kInstaller);
        showGate();
        // One millisecond short of the delay; the next advance makes it exactly 5000 ms.
        m_clock.advance(std::chrono::milliseconds(4999));
        QCOMPARE(m_server->count("GET", manifestPath), 0);
        m_clock.advance(std::chrono::milliseconds(1));
        QTRY_VERIFY(openPopup());
        QObject* dialog = openPopup();
        QCOMPARE(find(dialog, "dialogTitle")->property("text").toString(),
                 QStringLiteral("Update available"));
        QCOMPARE(find(dialog, "dialogMessage")->property("text").toString(),
                 QStringLiteral("Pazuno 2.12.1 is ready. The app will close, install the update "
                                "and open again."));
        QCOMPARE(find(dialog, "dialogConfirm")->property("label").toString(),
                 QStringLiteral("Update now"));
        QVERIFY(find(dialog, "dialogCancel")->isVisible());
        QCOMPARE(find(dialog, "dialogCancel")->property("label").toString(),
                 QStringLiteral("Later"));
        // Attached before the tap, because a signal emitted during the call would otherwise be
        // missed.
        QSignalSpy finished(controller(), &WindowsUpdateGate::finished);
        tap(dialog, "dialogCancel");
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!openPopup());
        QCOMPARE(m_server->count("GET", "/files/setup.exe"), 0);
        // Once per run.
        m_clock.advance(std::chrono::seconds(60));
        QCOMPARE(m_server->count("GET", manifestPath), 1);
    }

    // A minimum version is given here, but 2.12.0 is not above the running version, so the offer
    // stays optional and Escape counts as "Later".
    void closingAnOptionalOfferFromOutsideDeclines() {
        serveManifest(QStringLiteral("2.13.0"), QStringLiteral("2.12.0"), kInstaller);
        showGate();
        m_clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY(openPopup());
        QSignalSpy finished(controller(), &WindowsUpdateGate::finished);
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(m_server->count("GET", "/files/setup.exe"), 0);
    }

    // "finished" must fire even when there is nothing to offer. It is also what the test waits for
    // before checking that no dialog is open.
    void nothingNewerShowsNothing() {
        serveManifest(QStringLiteral("2.12.0"), std::nullopt, kInstaller);
        showGate();
        QSignalSpy finished(controller(), &WindowsUpdateGate::finished);
        m_clock.advance(std::chrono::seconds(5));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!openPopup());
    }

    void aMandatoryUpdateRetriesUntilItDownloads() {
        const QByteArray good = kInstaller;
        // The minimum 2.12.1 is above the running version, which makes the update mandatory. The
        // digest is that of the good bytes.
        serveManifest(QStringLiteral("2.13.0"), QStringLiteral("2.12.1"), good);
        int downloads = 0;
        // The first request raises downloads to 1 and gets "damaged", which fails the digest; the
        // second raises it to 2 and gets the good bytes. The handler holds references to locals,
        // so the downloads must be over before the test returns.
        m_server->route("GET", "/files/setup.exe", [&](const RecordedRequest&) {
            // The first answer is damaged in transit.
            return FakeResponse{200, ++downloads == 1 ? QByteArray("damaged") : good, {}};
        });
        showGate();
        m_clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY(openPopup());
        QObject* dialog = openPopup();
        QVERIFY(!find(dialog, "dialogCancel")->isVisible());
        QCOMPARE(find(dialog, "dialogMessage")->property("text").toString(),
                 QStringLiteral("You need Pazuno 2.13.0 to keep using the app. It will close, "
                                "install the update and open again."));
        // Neither Escape nor a tap outside closes it.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        // Comparing pointers shows that the same dialog stayed open, not that another one took its
        // place.
        QCOMPARE(openPopup(), dialog);

        QSignalSpy progress(controller(), &WindowsUpdateGate::progressChanged);
        tap(dialog, "dialogConfirm");
        // Waits for the title, not just for an open dialog, since openPopup could still return the
        // first one. The pointer is then fetched again for the same reason.
        QTRY_COMPARE(openTitle(), QStringLiteral("Update didn't download"));
        dialog = openPopup();
        QCOMPARE(find(dialog, "dialogTitle")->property("text").toString(),
                 QStringLiteral("Update didn't download"));
        QCOMPARE(find(dialog, "dialogMessage")->property("text").toString(),
                 QStringLiteral("Check your internet connection and try again."));
        QCOMPARE(find(dialog, "dialogConfirm")->property("label").toString(),
                 QStringLiteral("Try again"));
        QVERIFY(!find(dialog, "dialogCancel")->isVisible());
        // The progress dialog was shown (indeterminate first) and is gone again.
        QVERIFY(progress.size() >= 2);
        QVERIFY(!controller()->progressVisible());
        QCOMPARE(m_exits, QList<int>{});

        tap(dialog, "dialogConfirm");
        // The list must equal {0}: one exit request, with code 0.
        QTRY_COMPARE(m_exits, QList<int>{0});
        QCOMPARE(downloads, 2);
    }

    // This build's platform cannot run the published installer: however new the
    // published version, no "Update now" is offered and nothing is fetched.
    void noUpdateIsOfferedWhereTheInstallerCannotRun() {
        // Must come before showGate; init sets it back to true for the next test.
        m_installerRuns = false;
        serveManifest(QStringLiteral("9.0.0"), QStringLiteral("9.0.0"), kInstaller);
        showGate();
        QSignalSpy finished(controller(), &WindowsUpdateGate::finished);
        m_clock.advance(std::chrono::seconds(5));
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!openPopup());
        // Not even the manifest is requested, although "finished" is still emitted.
        QCOMPARE(m_server->count("GET", manifestPath), 0);
        QCOMPARE(m_exits, QList<int>{});
    }

    // "Update now" with an installer this system cannot run (a Windows program here): the
    // program is not closed, and an error says nothing was installed.
    void aHandOverThatCannotRunKeepsTheProgramOpen() {
        // The length is given because the data contains zero bytes: read as a C string it would
        // end after three bytes instead of ten.
        const QByteArray windowsProgram("MZ\x90\x00\x03\x00\x00\x00PE", 10);
        // The digest matches what is served, so the download is accepted and the failure comes at
        // the hand-over.
        serveManifest(QStringLiteral("2.12.1"), std::nullopt, windowsProgram);
        m_server->route("GET", "/files/setup.exe", FakeResponse{200, windowsProgram, {}});
        showGate();
        m_clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY(openPopup());
        QSignalSpy finished(controller(), &WindowsUpdateGate::finished);
        tap(openPopup(), "dialogConfirm");
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(m_server->count("GET", "/files/setup.exe"), 1);
        QCOMPARE(m_exits, QList<int>{});
        const QVariantList shown = m_toasts->toasts();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.front().toMap().value("title").toString(),
                 QStringLiteral("The update couldn't be installed on this computer. Pazuno "
                                "stays open."));
        QCOMPARE(shown.front().toMap().value("type").toString(), QStringLiteral("error"));
    }

    void theProgressDialogCannotBeDismissed() {
        serveManifest(QStringLiteral("2.12.1"), std::nullopt, kInstaller);
        Fault hold;
        // The server keeps the download request unanswered, so the progress dialog stays up for as
        // long as the test needs it.
        hold.hang = true;
        m_server->setFault("/files/setup.exe", hold);
        m_server->route("GET", "/files/setup.exe", FakeResponse{200, kInstaller, {}});
        showGate();
        m_clock.advance(std::chrono::seconds(5));
        QTRY_VERIFY(openPopup());
        tap(openPopup(), "dialogConfirm");
        // The progress dialog belongs to the gate.
        auto* bar = m_gate->findChild<QQuickItem*>(QStringLiteral("updateProgressBar"));
        // The bar is looked up once and only its visibility is polled, so it must already exist
        // under the gate by then.
        QTRY_VERIFY(bar && bar->isVisible());
        QCOMPARE(bar->property("indeterminate").toBool(), true);
        QCOMPARE(m_gate->findChild<QQuickItem*>(QStringLiteral("updateProgressText"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Downloading update\u2026"));
        // Sent while the download is held, so a dialog that vanished here could not be explained
        // by a finished download.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(controller()->progressVisible());
        QVERIFY(bar->isVisible());
        // The bar shows as the download starts: release it once the server holds it.
        QTRY_COMPARE(m_server->heldCount(), 1);
        // The released bytes match the manifest's digest, so the update goes on to the hand-over
        // and the exit below.
        m_server->releaseHeld(200, kInstaller);
        QTRY_COMPARE(m_exits, QList<int>{0});
        QVERIFY(!controller()->progressVisible());
    }
};

PAZUNO_QUICK_TEST_MAIN(TestUpdateGate)
#include "tst_update_gate.moc"
