// F5 and Ctrl+R on a desktop screen: which key combinations refresh, that only the
// screen in front reacts, and that every way of asking joins one refresh in flight.

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include "core/services/diagnostics/crashlytics_service.h"
#include "core/widgets/desktop_refresh_scope.h"
#include "kit_test_main.h"

using pazuno::DesktopRefreshScope;

namespace {
// Each test drives a real window holding this small QML page, sending it key events or calling the
// scope directly, then reads what happened from the page's counters and from refreshing(). The
// first scope's action counts a run and parks its promise's resolve and reject functions in
// root.settle, so a refresh stays in flight until the test settles it. The second scope returns no
// promise and only counts. The page, window and engine are built anew before each test, so counts
// start at zero.
const QByteArray kPage = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Pazuno.Kit

Item {
    id: root
    width: 400; height: 300
    property int runs: 0
    property int otherRuns: 0
    property var settle: null
    property bool failNext: false
    property int tab: 0

    StackLayout {
        anchors.fill: parent
        currentIndex: root.tab
        DesktopRefreshScope {
            objectName: "scope"
            refreshAction: function () {
                root.runs++
                if (root.failNext) { root.failNext = false; throw new Error("reload broke") }
                return new Promise(function (resolve, reject) { root.settle = { resolve: resolve, reject: reject } })
            }
            TextInput { objectName: "input"; width: 100; height: 20; focus: true }
            Item { objectName: "child" }
        }
        DesktopRefreshScope {
            objectName: "other"
            refreshAction: function () { root.otherRuns++ }
        }
    }
    Popup { objectName: "dialog"; modal: true; width: 100; height: 100 }
    Popup { objectName: "tip"; modal: false; width: 10; height: 10 }
}
)";
}  // namespace

// The engine must outlive everything made from it, so teardown goes page, window, engine. m_root
// is a plain pointer because the window is only its visual parent and does not own it.
class TestDesktopRefreshScope : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;

    // Popup is not a QQuickItem, so the dialog and the tip have to be looked up as find<QObject>.
    template <class T = QQuickItem>
    T* find(const char* name) {
        return m_root->findChild<T*>(QString::fromLatin1(name));
    }
    int runs() const { return m_root->property("runs").toInt(); }
    // Ends the refresh in flight by calling the parked function named by how, "resolve" or
    // "reject". A refresh must have run first, since settle is null until then. Each run
    // overwrites the pair, so only the latest promise can be ended.
    void settle(const char* how) {
        const QJSValue s = m_engine->toScriptValue(m_root->property("settle"));
        QJSValue(s.property(QString::fromLatin1(how))).call();
    }
    // Delivers press and release synchronously, so runs() can be read straight after. The events
    // carry no text, so they exercise shortcuts but type nothing into the input.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, QString(), repeat);
        QGuiApplication::sendEvent(m_window.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, QString(), repeat);
        QGuiApplication::sendEvent(m_window.get(), &up);
    }

private slots:
    void init() {
        m_engine = std::make_unique<QQmlEngine>();
        QQmlComponent component(m_engine.get());
        component.setData(kPage, QUrl(QStringLiteral("qrc:/refresh_page.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_window = std::make_unique<QQuickWindow>();
        m_root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_root);
        // Puts the page into the window's scene, without which it would get neither keys nor
        // focus.
        m_root->setParentItem(m_window->contentItem());
        m_window->resize(400, 300);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->requestActivate();
        // Keys start from the focused item, so focus goes to an item inside the first scope.
        find("input")->forceActiveFocus();
    }
    // Also runs after a test that tore everything down itself: m_root is then null and the resets
    // do nothing. Warnings are checked last, so those raised during teardown can count too.
    void cleanup() {
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        QVERIFY2(pazuno::test::takeQmlWarnings().isEmpty(), "QML warnings");
    }

    void theModifierMatrix_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("refreshes");
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << true;
        QTest::newRow("Shift+F5") << int(Qt::Key_F5) << int(Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+F5") << int(Qt::Key_F5) << int(Qt::ControlModifier) << false;
        QTest::newRow("Alt+F5") << int(Qt::Key_F5) << int(Qt::AltModifier) << false;
        QTest::newRow("Meta+F5") << int(Qt::Key_F5) << int(Qt::MetaModifier) << false;
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << true;
        QTest::newRow("Ctrl+Shift+R")
            << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Alt+R")
            << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::AltModifier) << false;
        // Meta is tolerated beside Ctrl+R, while Shift or Alt rules it out. F5 is stricter and
        // accepts no modifier, not even Meta.
        QTest::newRow("Ctrl+Meta+R")
            << int(Qt::Key_R) << int(Qt::ControlModifier | Qt::MetaModifier) << true;
        QTest::newRow("R alone") << int(Qt::Key_R) << 0 << false;
        QTest::newRow("Meta+R") << int(Qt::Key_R) << int(Qt::MetaModifier) << false;
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << int(Qt::ControlModifier) << false;
    }
    // Checks each row twice: the bare predicate, then a real key sent through the window. An
    // accepted key leaves the scope refreshing, because nothing settles the promise here.
    void theModifierMatrix() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, refreshes);
        QCOMPARE(pazuno::isRefreshShortcut(key, Qt::KeyboardModifiers(modifiers)), refreshes);
        press(key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(runs(), refreshes ? 1 : 0);
        QCOMPARE(find<DesktopRefreshScope>("scope")->refreshing(), refreshes);
    }

    void rAloneTypesNormally() {
        // keyClick is used instead of press() because its event carries the text "r", which the
        // input needs in order to insert a character.
        QTest::keyClick(m_window.get(), Qt::Key_R, Qt::NoModifier);
        QCOMPARE(find("input")->property("text").toString(), QStringLiteral("r"));
        QCOMPARE(runs(), 0);
    }

    // The page and its engine go while the screen's reload still waits on its promise:
    // the refresh ends rather than staying suspended (and held in memory) for good.
    void aRefreshWaitingWhenTheEngineGoesEnds() {
        auto task = find<DesktopRefreshScope>("scope")->refresh();
        QCOMPARE(runs(), 1);
        QVERIFY(!task.isReady());
        // Same order as cleanup(), but with the task still held here, so its end can be observed
        // after the engine is gone.
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        QTRY_VERIFY(task.isReady());
    }

    void oneRefreshInFlight() {
        auto* scope = find<DesktopRefreshScope>("scope");
        // The spy is in place before the first press so that it sees both changes, to refreshing
        // and back.
        QSignalSpy refreshing(scope, &DesktopRefreshScope::refreshingChanged);
        press(Qt::Key_F5);
        QCOMPARE(runs(), 1);
        QVERIFY(scope->refreshing());
        // Held down: repeats are ignored. A second press, the button, and a reload
        // started elsewhere all join the running refresh.
        press(Qt::Key_F5, Qt::NoModifier, true);
        press(Qt::Key_F5);
        press(Qt::Key_R, Qt::ControlModifier);
        scope->requestRefresh();
        bool fallbackRan = false;
        // The child lies inside the scope, so run() finds the refresh in flight and waits on it
        // instead of calling the fallback.
        auto joined = DesktopRefreshScope::run(find("child"), [&]() -> QCoro::Task<> {
            fallbackRan = true;
            co_return;
        });
        QCOMPARE(runs(), 1);
        settle("resolve");
        // Awaited only after settle(): the joined task cannot end before the promise does.
        pazuno::test::await(std::move(joined));
        QVERIFY(!fallbackRan);
        QTRY_VERIFY(!scope->refreshing());
        // One change to true and one to false; the requests that joined added none.
        QCOMPARE(refreshing.size(), 2);
        // With the first refresh over, a press starts a new one rather than joining, so the count
        // goes from 1 to 2.
        press(Qt::Key_F5);
        QCOMPARE(runs(), 2);
    }

    // The root sits outside both scopes, so the lookup from it finds none and run() calls the
    // fallback. The child's lookup finds the scope around it.
    void runWithoutAScopeCallsTheFallback() {
        bool fallbackRan = false;
        pazuno::test::await(DesktopRefreshScope::run(m_root, [&]() -> QCoro::Task<> {
            fallbackRan = true;
            co_return;
        }));
        QVERIFY(fallbackRan);
        QCOMPARE(DesktopRefreshScope::maybeOf(m_root), nullptr);
        QCOMPARE(DesktopRefreshScope::maybeOf(find("child")), find<DesktopRefreshScope>("scope"));
    }

    void aCoveredScreenDoesNotRefresh() {
        auto* dialog = find<QObject>("dialog");
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        press(Qt::Key_F5);
        QCOMPARE(runs(), 0);
        QMetaObject::invokeMethod(dialog, "close");
        QTRY_VERIFY(!dialog->property("visible").toBool());
        press(Qt::Key_F5);
        QCOMPARE(runs(), 1);
        settle("resolve");

        // Our own dialogs and sheets count even without a dimmer.
        DesktopRefreshScope::noteModalOpened(m_window.get());
        // The earlier refresh must be over first. Otherwise the next F5 would merely join it, and
        // runs() would stay at 1 whether or not the noted dialog blocks the key.
        QTRY_VERIFY(!find<DesktopRefreshScope>("scope")->refreshing());
        press(Qt::Key_F5);
        QCOMPARE(runs(), 1);
        DesktopRefreshScope::noteModalClosed(m_window.get());
        press(Qt::Key_F5);
        QCOMPARE(runs(), 2);
        settle("resolve");
    }

    void aNonModalPopupDoesNotCover() {
        auto* tip = find<QObject>("tip");
        QMetaObject::invokeMethod(tip, "open");
        QTRY_VERIFY(tip->property("opened").toBool());
        press(Qt::Key_F5);
        QCOMPARE(runs(), 1);
        settle("resolve");
    }

    void onlyTheVisibleTabRefreshes() {
        m_root->setProperty("tab", 1);
        press(Qt::Key_F5);
        QCOMPARE(runs(), 0);
        // Focus was last put in the first tab's input, yet the key refreshes the tab now in front
        // and leaves the first one alone.
        QCOMPARE(m_root->property("otherRuns").toInt(), 1);
        m_root->setProperty("tab", 0);
        find("input")->forceActiveFocus();
        press(Qt::Key_F5);
        QCOMPARE(runs(), 1);
        QCOMPARE(m_root->property("otherRuns").toInt(), 1);
        settle("resolve");
    }

    void aFailingRefreshIsReportedAndEnds_data() {
        QTest::addColumn<bool>("throws");
        QTest::newRow("thrown") << true;
        QTest::newRow("rejected") << false;
    }
    // Covers both ways the page's action can fail: throwing before there is a promise, or
    // rejecting the promise later. Either must end the refresh and add exactly one report.
    void aFailingRefreshIsReportedAndEnds() {
        QFETCH(bool, throws);
        auto* scope = find<DesktopRefreshScope>("scope");
        // Compared as a difference, because the count is static and may already hold errors from
        // earlier tests.
        const int before = pazuno::CrashlyticsService::pendingEarlyErrors();
        // The page clears failNext as it throws, so the second press below gets a normal refresh.
        m_root->setProperty("failNext", throws);
        press(Qt::Key_F5);
        if (!throws) settle("reject");
        QTRY_VERIFY(!scope->refreshing());
        QCOMPARE(pazuno::CrashlyticsService::pendingEarlyErrors(), before + 1);
        // Ready again.
        press(Qt::Key_F5);
        QVERIFY(scope->refreshing());
        settle("resolve");
        QTRY_VERIFY(!scope->refreshing());
    }

    void aCxxReloadIsAwaited() {
        auto* scope = find<DesktopRefreshScope>("scope");
        int cxxRuns = 0;
        // The C++ callback takes the place of the page's refreshAction, which is why runs() stays
        // 0. refreshing() is already false when the awaited task returns, so no retry is needed.
        scope->setCallback([&]() -> QCoro::Task<> {
            ++cxxRuns;
            co_return;
        });
        pazuno::test::await(scope->refresh());
        QCOMPARE(cxxRuns, 1);
        QCOMPARE(runs(), 0);
        QVERIFY(!scope->refreshing());
    }

    // (Last: the early-error queue the failing refresh counts on holds ten.)
    // A page kept in view but not shown (under a page entering over it) takes no keys.
    void aPageNotShownDoesNotRefresh() {
        auto* scope = find<DesktopRefreshScope>("scope");
        // Only this flag changes; the tab and the focus stay as they were, so the flag alone
        // decides whether F5 works.
        scope->setShown(false);
        press(Qt::Key_F5);
        QCOMPARE(runs(), 0);
        scope->setShown(true);
        press(Qt::Key_F5);
        QCOMPARE(runs(), 1);
        settle("resolve");
    }
};

PAZUNO_QUICK_TEST_MAIN(TestDesktopRefreshScope)
#include "tst_desktop_refresh_scope.moc"
