// The kit's QML components on screen: every component in the light and the dark theme
// at 719 and 1280 logical pixels without a QML warning, and the behaviour a user sees
// of the indicators, the dialogs and sheets, the phone field, the empty table and the
// sync notices.

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>
#include <cmath>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/user_settings/theme_service.h"
#include "core/sync/sync_result_notifier.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/design_module.h"
#include "core/widgets/path_icon.h"
#include "core/widgets/sync_indicators.h"
#include "fake_sync_sources.h"
#include "kit_test_main.h"
#include "quick_page.h"

using namespace pazuno;
using namespace pazuno::test;

class TestKitComponents : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_root = nullptr;
    FakeNetwork m_network;
    FakeSyncEngine m_sync;
    FakeLease m_lease;
    ThemeService* m_themes = nullptr;
    int m_manualSyncs = 0;
    int m_issuesOpened = 0;

    void show(const QByteArray& qml, int width, int height = 900) {
        QQmlComponent component(m_engine.get());
        component.setData(qml, QUrl(QStringLiteral("qrc:/kit_test_page.qml")));
        QVERIFY2(component.isReady(), qPrintable(describe(component)));
        m_root = qobject_cast<QQuickItem*>(component.create());
        QVERIFY(m_root);
        m_window->resize(width, height);
        m_root->setParentItem(m_window->contentItem());
        m_root->setWidth(width);
        m_root->setHeight(height);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    static QString describe(const QQmlComponent& component) {
        QStringList lines;
        for (const QQmlError& error : component.errors()) lines << error.toString();
        return lines.join(QLatin1Char('\n'));
    }
    template <class T = QQuickItem>
    T* find(const char* name, QObject* under = nullptr) {
        const QString objectName = QString::fromLatin1(name);
        if (under) return under->findChild<T*>(objectName);
        if (m_root) {
            if (m_root->objectName() == objectName) return qobject_cast<T*>(m_root);
            if (auto* found = m_root->findChild<T*>(objectName)) return found;
        }
        return m_window->contentItem()->findChild<T*>(objectName);
    }
    // The items under an item, by the item tree (a Repeater's rows are not the QObject
    // children of the item they stand in).
    static QList<QQuickItem*> itemsUnder(QQuickItem* under) {
        QList<QQuickItem*> out;
        for (QQuickItem* child : under->childItems()) out << child << itemsUnder(child);
        return out;
    }
    static QQuickItem* itemNamed(QQuickItem* under, const QString& name) {
        for (QQuickItem* item : itemsUnder(under))
            if (item->objectName() == name) return item;
        return nullptr;
    }
    QString textOf(const char* name, QObject* under = nullptr) {
        auto* item = find<QObject>(name, under);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(name);
    }
    void type(const QString& text) {
        for (const QChar c : text) QTest::keyClick(m_window.get(), c.toLatin1());
    }
    QObject* openPopup() { return openModalPopup(m_window.get()); }

private slots:
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        DesignModule::registerTypes();
        m_themes = &registry().put<ThemeService>(std::make_shared<ThemeService>());
        auto& sources = SyncIndicatorSources::instance();
        sources.network = [this] { return &m_network; };
        sources.syncEngine = [this] { return &m_sync; };
        sources.leaseManager = [this] { return &m_lease; };
        sources.startManualSync = [this] { ++m_manualSyncs; };
        sources.openSyncIssues = [this] { ++m_issuesOpened; };
    }
    void init() {
        m_engine = std::make_unique<QQmlEngine>();
        m_window = std::make_unique<QQuickWindow>();
        m_network.isOnline = true;
        m_sync.pendingCount = 0;
        m_sync.needsReviewCount = 0;
        m_sync.isSyncing = false;
        m_lease.isLocked = false;
        m_manualSyncs = 0;
        m_issuesOpened = 0;
        takeQmlWarnings();
    }
    void cleanup() {
        delete m_root;
        m_root = nullptr;
        m_window.reset();
        m_engine.reset();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }
    void cleanupTestCase() {
        SyncIndicatorSources::reset();
        registry().clear();
    }

    // The trap the "no QML warning" checks rely on stands in front of the test runner's
    // own message handler: a deliberate warning is caught (and taken here, so the check
    // after this test stays quiet).
    void aDeliberateQmlWarningIsTrapped() {
        QQmlComponent component(m_engine.get());
        component.setData("import QtQuick\nItem { property int n: notDefinedAnywhere }",
                          QUrl(QStringLiteral("qrc:/trap_probe.qml")));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY2(probe, qPrintable(describe(component)));
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.join(QLatin1Char('\n')).contains(QLatin1String("notDefinedAnywhere")),
                 "the QML warning was not trapped");
    }

    // A scrolling page whose content runs past it shows the kit's bar before anything
    // moves; one whose content fits shows none.
    void theScrollBarShowsWhereContentOverflows_data() {
        QTest::addColumn<int>("contentHeight");
        QTest::addColumn<bool>("shown");
        QTest::newRow("overflows") << 1000 << true;
        QTest::newRow("fits") << 200 << false;
    }
    void theScrollBarShowsWhereContentOverflows() {
        QFETCH(int, contentHeight);
        QFETCH(bool, shown);
        show("import QtQuick\nimport QtQuick.Controls.Basic\nimport Pazuno.Design\n"
             "Flickable { contentHeight: " + QByteArray::number(contentHeight) +
                 "; clip: true\n ScrollBar.vertical: KitScrollBar {} }",
             400, 300);
        auto* bar = find("kitScrollBar");
        QVERIFY(bar);
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
        QTRY_COMPARE(bar->property("thumbShown").toBool(), shown);
    }

    // A view whose content fits it, from the start (the bar's size is still 0 when it is
    // made) or once it comes to fit (the view grows as its layout settles, or its content
    // shrinks), draws no thumb: one drawn then is the whole track, a bar that says the
    // page goes on when it does not. Content that overflows again brings the thumb back;
    // a bar that only shows while the view moves still fades out after it.
    void aThumbGoesWhenTheContentFits_data() {
        QTest::addColumn<QByteArray>("policy");
        QTest::addColumn<QByteArray>("change");
        QTest::newRow("always, fits from the start") << QByteArray("AlwaysOn") << QByteArray("");
        QTest::newRow("always, the view grows") << QByteArray("AlwaysOn") << QByteArray("height");
        QTest::newRow("always, rows go") << QByteArray("AlwaysOn") << QByteArray("rows");
        QTest::newRow("as needed, the view grows")
            << QByteArray("AsNeeded") << QByteArray("height");
    }
    void aThumbGoesWhenTheContentFits() {
        QFETCH(QByteArray, policy);
        QFETCH(QByteArray, change);
        const bool fitsFirst = change.isEmpty();
        // A list of rows 50 high (its content height known once it lays them out), made
        // once the window shows, as a page opened in a running window.
        QByteArray qml(
            "import QtQuick\nimport QtQuick.Controls.Basic\nimport Pazuno.Design\n"
            "Item { property bool open: false; property int rows: ROWS\n"
            "  Loader { active: open; sourceComponent: ListView {\n"
            "    objectName: 'view'; width: 400; height: 150; clip: true\n"
            "    model: rows; delegate: Rectangle { width: 400; height: 50 }\n"
            "    ScrollBar.vertical: KitScrollBar { policy: ScrollBar.POLICY } } } }");
        show(qml.replace("ROWS", fitsFirst ? "2" : "8").replace("POLICY", policy), 400, 600);
        m_root->setProperty("open", true);
        auto* view = find("view");
        auto* bar = find("kitScrollBar");
        QVERIFY(view && bar);
        auto* thumb = bar->property("contentItem").value<QQuickItem*>();
        QVERIFY(thumb);
        const auto drawn = [thumb] { return thumb->isVisible() && thumb->opacity() > 0; };
        const auto overflow = [&](bool overflows) {
            if (change == "height")
                view->setHeight(overflows ? 150 : 500);
            else
                m_root->setProperty("rows", overflows ? 8 : 2);
        };
        if (!fitsFirst) {
            if (policy == "AsNeeded") {
                // Moving the view shows the thumb; it fades once the view has stopped.
                bar->setProperty("active", true);
                QTRY_VERIFY(drawn());
                bar->setProperty("active", false);
                QTRY_VERIFY(!drawn());
                bar->setProperty("active", true);
            }
            QTRY_VERIFY(drawn());
            overflow(false);
        }
        QVERIFY(QQuickTest::qWaitForPolish(m_window.get()));
        QTRY_COMPARE(bar->property("size").toReal(), 1.0);
        QVERIFY(!bar->property("thumbShown").toBool());
        QVERIFY(!drawn());
        if (fitsFirst) change = "rows";
        overflow(true);
        QTRY_VERIFY(drawn());
    }

    // A failed state's "Try again" carries the refresh arrow; an empty state's own action
    // the "+", unless a screen names its icon.
    void emptyStateActionIcons_data() {
        QTest::addColumn<QByteArray>("properties");
        QTest::addColumn<QString>("icon");
        QTest::newRow("failed") << QByteArray("error: true") << QStringLiteral("refresh");
        QTest::newRow("empty") << QByteArray("actionLabel: 'Add product'") << QStringLiteral("add");
        QTest::newRow("failed, named")
            << QByteArray("error: true; actionIcon: 'arrow_back'") << QStringLiteral("arrow_back");
    }
    void emptyStateActionIcons() {
        QFETCH(QByteArray, properties);
        QFETCH(QString, icon);
        show("import QtQuick\nimport Pazuno.Design\nPazunoEmptyState { hasAction: true; " +
                 properties + " }",
             600, 500);
        auto* action = find("emptyAction");
        QVERIFY(action);
        QCOMPARE(action->property("iconName").toString(), icon);
    }

    void everyComponentInBothThemesAndWidths_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("light 719") << false << 719;
        QTest::newRow("light 1280") << false << 1280;
        QTest::newRow("dark 719") << true << 719;
        QTest::newRow("dark 1280") << true << 1280;
    }
    void everyComponentInBothThemesAndWidths() {
        QFETCH(bool, dark);
        QFETCH(int, width);
        await(
            m_themes->changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light));
        m_network.isOnline = false;
        m_sync.pendingCount = 3;
        show("import QtQuick\nimport Pazuno.Design\nKitGallery {}", width, 720);
        // The gallery really holds the kit (and the theme reached it).
        QVERIFY(find("galleryAppBar"));
        QCOMPARE(find<QObject>("badgeChip", find("appBarBadge"))->property("shownLabel").toString(),
                 QStringLiteral("Offline · 3"));
        // A sync chip and the connection badge's chip beside it sit on one line's middle
        // (the badge is taller: its tap area pads the chip).
        auto* chip = find("galleryChip");
        auto* badgeChip = find("galleryBadge") ? find("badgeChip", find("galleryBadge")) : nullptr;
        QVERIFY(chip && badgeChip);
        const auto middle = [](QQuickItem* item) {
            return item->mapToScene(QPointF(0, item->height() / 2)).y();
        };
        QVERIFY2(qAbs(middle(chip) - middle(badgeChip)) <= 1,
                 qPrintable(QStringLiteral("the badge's chip sits %1 px below the chips")
                                .arg(middle(badgeChip) - middle(chip))));
        // Every registered component of the module can be created on its own, too.
        for (const QString& name : DesignModule::registerTypes()) {
            if (name == QLatin1String("KitStyle") || name == QLatin1String("PazunoSheets"))
                continue;  // singletons
            QQmlComponent component(m_engine.get());
            component.setData("import QtQuick\nimport Pazuno.Design\n" + name.toUtf8() + " {}",
                              QUrl(QStringLiteral("qrc:/single_%1.qml").arg(name)));
            QVERIFY2(component.isReady(), qPrintable(name + ": " + describe(component)));
            std::unique_ptr<QObject> object(component.create());
            // A component with required properties cannot stand bare (its own tests make it).
            if (!object && describe(component).contains(QLatin1String("Required property")))
                continue;
            QVERIFY2(object, qPrintable(name + ": " + describe(component)));
            if (auto* item = qobject_cast<QQuickItem*>(object.get())) item->setParentItem(m_root);
            QCoreApplication::processEvents();
        }
        QTest::qWait(20);  // a few frames of the animations
    }

    // The signed-out backdrop: each of the eight dots on its track at the progress
    // given, as bright as its place on the orbit makes it, and nothing painted at the
    // window's size (a picture that large costs memory and a whole upload per frame).
    void authBackgroundDotsOnTheirOrbit() {
        show("import QtQuick\nimport Pazuno.Design\n"
             "AuthBackground { objectName: \"backdrop\"; reduceMotion: true }",
             1280, 800);
        auto* backdrop = find("backdrop");
        QVERIFY(backdrop);
        backdrop->setProperty("progress", 0.3);
        auto* particles = find("particles");
        QVERIFY(particles);
        const double orbit = 0.42 * 800;  // 0.42 of the shorter side, within 160..420
        int dots = 0;
        for (QQuickItem* dot : particles->childItems()) {
            if (!dot->inherits("QQuickCanvasItem")) continue;
            const int i = dot->property("index").toInt();
            const double a = (i / 8.0 + 0.3) * 2 * M_PI;
            const double track = i % 2 == 1 ? orbit - 15 : orbit + 20;
            const QPointF centre = dot->mapToItem(backdrop, QPointF(dot->width() / 2, dot->height() / 2));
            QCOMPARE(qRound(centre.x()), qRound(640 + track * std::cos(a)));
            QCOMPARE(qRound(centre.y()), qRound(0.35 * 800 + 0.6 * track * std::sin(a)));
            QVERIFY(qFuzzyCompare(dot->opacity(), 0.15 + 0.35 * (std::sin(a) + 1) / 2));
            ++dots;
        }
        QCOMPARE(dots, 8);
        // The wash covers the whole area, drawn from a small picture.
        auto* wash = find("authWash");
        QVERIFY(wash);
        const QRectF covered = wash->mapRectToItem(backdrop, QRectF(0, 0, wash->width(), wash->height()));
        QVERIFY(covered.contains(QRectF(0, 0, 1280, 800)));
        for (QQuickItem* canvas : backdrop->findChildren<QQuickItem*>())
            if (canvas->inherits("QQuickCanvasItem"))
                QVERIFY2(canvas->width() * canvas->height() < 1280 * 800 / 50,
                         qPrintable(canvas->objectName()));
    }

    // The badge, its compact word and the banner follow the services live.
    void indicatorsOnScreen() {
        show(
            "import QtQuick\nimport QtQuick.Layouts\nimport Pazuno.Design\nColumnLayout {\n"
            "  PazunoAppBar { Layout.fillWidth: true; title: 'Sales' }\n"
            "  NetworkBadge { objectName: 'compact'; compact: true }\n"
            "  OfflineStatusBanner { objectName: 'banner'; Layout.fillWidth: true } }",
            1280);
        auto* banner = find("banner");
        QVERIFY(!banner->isVisible());
        QCOMPARE(find<QObject>("badgeChip", find("appBarBadge"))->property("shownLabel").toString(),
                 QStringLiteral("Online"));
        m_network.set(false);
        m_sync.setPending(3);
        QCOMPARE(find<QObject>("badgeChip", find("appBarBadge"))->property("shownLabel").toString(),
                 QStringLiteral("Offline · 3"));
        QVERIFY(banner->isVisible());
        QCOMPARE(textOf("bannerTitle"), QStringLiteral("Sell without internet."));
        QCOMPARE(textOf("bannerHours"), QStringLiteral("72h left to sell offline."));
        QVERIFY(find("bannerHours")->isVisible());
        m_lease.setLocked(true);
        QCOMPARE(textOf("compactWord", find("compact")), QStringLiteral("Locked"));
        QCOMPARE(textOf("bannerTitle"), QStringLiteral("Sales are paused."));
        QVERIFY(!find("bannerHours")->isVisible());
        m_lease.setLocked(false);
        m_network.set(true);
        m_sync.setPending(1);
        QVERIFY(find("bannerSyncNow")->isVisible());
        QMetaObject::invokeMethod(find("bannerSyncNow"), "clicked");
        QCOMPARE(m_manualSyncs, 1);
    }

    // The sheet a tap on the badge opens ends with the button its state calls for.
    // The compact badge of the collapsed rail: its dot and its word on one line, the dot
    // first, both centred on the same middle, the whole within the 80-wide rail.
    void compactBadgeDotBesideItsWord_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("pending");
        QTest::newRow("offline") << false << 0;
        QTest::newRow("syncing") << true << 4;
        QTest::newRow("online") << true << 0;
    }
    void compactBadgeDotBesideItsWord() {
        QFETCH(bool, online);
        QFETCH(int, pending);
        m_network.set(online);
        m_sync.setPending(pending);
        show("import QtQuick\nimport Pazuno.Design\nItem {\n"
             "  NetworkBadge { objectName: 'compact'; x: (80 - width) / 2; y: 20; compact: true } }",
             400, 200);
        auto* badge = find("compact");
        auto* dot = find("compactDot", badge);
        auto* word = find("compactWord", badge);
        QVERIFY(badge && dot && word);
        // Where an item's box lies, before KitText lowers its glyphs onto the box's middle.
        const auto place = [](QQuickItem* item) {
            return item->parentItem()->mapRectToScene(
                QRectF(item->x(), item->y(), item->width(), item->height()));
        };
        QTRY_VERIFY(word->width() > 0);
        const QRectF dotPlace = place(dot);
        const QRectF wordPlace = place(word);
        QVERIFY2(dotPlace.right() < wordPlace.left(), "the dot is not before the word");
        QVERIFY2(qAbs(dotPlace.center().y() - wordPlace.center().y()) <= 1.0,
                 qPrintable(QStringLiteral("the dot sits %1 px off the word's middle")
                                .arg(dotPlace.center().y() - wordPlace.center().y())));
        QVERIFY2(badge->width() <= 80, qPrintable(QStringLiteral("the badge is %1 wide").arg(badge->width())));
        // The word sits on the badge's middle too.
        const QRectF badgePlace = place(badge);
        QVERIFY(qAbs(wordPlace.center().y() - badgePlace.center().y()) <= 1.0);
    }

    void syncSheetButton_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("review");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("syncs");
        QTest::addColumn<int>("issues");
        QTest::newRow("sync now") << true << 1 << 0 << "Sync now" << 1 << 0;
        QTest::newRow("close") << false << 3 << 0 << "Close" << 0 << 0;
        QTest::newRow("review") << true << 0 << 2 << "Review sync issues" << 0 << 1;
    }
    void syncSheetButton() {
        QFETCH(bool, online);
        QFETCH(int, pending);
        QFETCH(int, review);
        QFETCH(QString, label);
        QFETCH(int, syncs);
        QFETCH(int, issues);
        m_network.isOnline = online;
        m_sync.pendingCount = pending;
        m_sync.needsReviewCount = review;
        show("import QtQuick\nimport Pazuno.Design\nItem { NetworkBadge { objectName: 'badge' } }",
             719);
        QMetaObject::invokeMethod(find("badge"), "clicked");
        QTRY_VERIFY(openPopup());
        QObject* sheet = openPopup();
        QTRY_VERIFY(find("sheetAction", sheet));
        QCOMPARE(find("sheetAction", sheet)->property("label").toString(), label);
        QMetaObject::invokeMethod(find("sheetAction", sheet), "tapped");
        QTRY_VERIFY(!openPopup());
        QCOMPARE(m_manualSyncs, syncs);
        QCOMPARE(m_issuesOpened, issues);
    }

    void dialogButtonsAndColours() {
        show(
            "import QtQuick\nimport Pazuno.Design\nItem { id: page\n"
            "  property string log: ''\n"
            "  property color errorColor: Theme.scheme.error\n"
            "  property color brandColor: Theme.colors.brand\n"
            "  function one() { return PazunoSheets.showPazunoDialog(page, { icon: 'warning', "
            "title: 'Delete?', message: 'Gone for good.', confirmLabel: 'Delete', isDestructive: "
            "true, cancelText: null, onConfirm: function () { log += 'confirm;' } }) }\n"
            "  function two() { return PazunoSheets.showPazunoDialog(page, { icon: 'info', title: "
            "'Sign out?', message: 'Sure?', confirmLabel: 'Sign out', dismissible: false, "
            "onCancel: function () { log += 'cancel;' } }) }\n"
            "}",
            1280);
        QMetaObject::invokeMethod(m_root, "one");
        QTRY_VERIFY(openPopup());
        QObject* dialog = openPopup();
        QVERIFY(!find("dialogCancel", dialog)->isVisible());
        QCOMPARE(find("dialogIcon", dialog)->property("color").value<QColor>(),
                 dialog->property("iconColor").value<QColor>());
        // Destructive without a colour of its own: the scheme's error colour.
        QCOMPARE(dialog->property("iconColor").value<QColor>(),
                 m_root->property("errorColor").value<QColor>());
        // A destructive question confirms with the danger colour, never the brand's green.
        const auto fillOf = [](QObject* button) {
            return button->property("background").value<QObject*>()->property("color").value<QColor>();
        };
        QCOMPARE(fillOf(find("dialogConfirm", dialog)), m_root->property("errorColor").value<QColor>());
        QMetaObject::invokeMethod(find("dialogConfirm", dialog), "tapped");
        QTRY_VERIFY(!openPopup());
        QTRY_COMPARE(m_root->property("log").toString(), QStringLiteral("confirm;"));

        QMetaObject::invokeMethod(m_root, "two");
        QTRY_VERIFY(openPopup());
        dialog = openPopup();
        QVERIFY(find("dialogCancel", dialog)->isVisible());
        QCOMPARE(find("dialogCancel", dialog)->property("label").toString(),
                 QStringLiteral("Cancel"));
        QCOMPARE(fillOf(find("dialogConfirm", dialog)), m_root->property("brandColor").value<QColor>());
        // Not dismissible: Escape does nothing.
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QVERIFY(openPopup());
        QMetaObject::invokeMethod(find("dialogCancel", dialog), "tapped");
        QTRY_VERIFY(!openPopup());
        QTRY_COMPARE(m_root->property("log").toString(), QStringLiteral("confirm;cancel;"));
    }

    // Answered, a dialog hands the keys back to the item that had them; an item that
    // went while the dialog was open is left alone.
    void dialogGivesTheKeysBack() {
        show(
            "import QtQuick\nimport Pazuno.Design\nItem { id: page\n"
            "  TextInput { id: field; objectName: 'field'; width: 200; height: 30 }\n"
            "  Loader { objectName: 'goneLoader'; sourceComponent: TextInput { objectName: 'gone' } }\n"
            "  function ask() { return PazunoSheets.showPazunoDialog(page, { icon: 'info', "
            "title: 'Remove?', message: 'Sure?', confirmLabel: 'Remove' }) }\n"
            "}",
            1280);
        auto* field = find("field");
        field->forceActiveFocus();
        QVERIFY(field->hasActiveFocus());
        QMetaObject::invokeMethod(m_root, "ask");
        QTRY_VERIFY(openPopup());
        QVERIFY(!field->hasActiveFocus());
        QMetaObject::invokeMethod(find("dialogCancel", openPopup()), "tapped");
        QTRY_VERIFY(!openPopup());
        QTRY_VERIFY(field->hasActiveFocus());

        find("gone")->forceActiveFocus();
        QMetaObject::invokeMethod(m_root, "ask");
        QTRY_VERIFY(openPopup());
        find<QObject>("goneLoader")->setProperty("active", false);
        QMetaObject::invokeMethod(find("dialogConfirm", openPopup()), "tapped");
        QTRY_VERIFY(!openPopup());
        QVERIFY(!field->hasActiveFocus());
    }

    // A field hidden or disabled while it holds the keys gives them to its page's home item
    // (the `keyHome` the page names), and lets go of its place: shown or enabled again it
    // does not take them back, and what is typed next reaches the page, not the field. A
    // field hidden with its whole page (a page covered by another) keeps its place; one
    // hidden meanwhile does not get the keys when its page is shown again.
    void aHiddenFieldGivesTheKeysToItsPagesHome_data() {
        QTest::addColumn<QString>("steps");  // f/F: field hidden/shown, d/D: field disabled/
                                             // enabled, p/P: page hidden/shown
        QTest::addColumn<QString>("holder");
        QTest::newRow("hidden") << "f" << "home";
        QTest::newRow("hidden, shown again") << "f F" << "home";
        QTest::newRow("disabled, enabled again") << "d D" << "home";
        QTest::newRow("disabled") << "d" << "home";
        QTest::newRow("hidden with its page, page shown again") << "p P" << "field";
        QTest::newRow("hidden while its page was hidden") << "p f P" << "home";
        QTest::newRow("shown, nothing hidden") << "" << "field";
    }
    void aHiddenFieldGivesTheKeysToItsPagesHome() {
        QFETCH(QString, steps);
        QFETCH(QString, holder);
        show(
            "import QtQuick\nimport Pazuno.Design\nItem {\n"
            "  Item { id: page; objectName: 'page'; anchors.fill: parent\n"
            "    readonly property Item keyHome: home\n"
            "    FocusScope { objectName: 'form'; anchors.fill: parent; focus: true\n"
            "      Item { id: home; objectName: 'home'; focus: true\n"
            "        property string typed: ''\n"
            "        Keys.onPressed: (event) => { typed += event.text; event.accepted = true } }\n"
            "      PazunoTextField { objectName: 'field'; width: 300; label: 'Amount paid now *' }\n"
            "    }\n"
            "  }\n"
            "}",
            1280);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* field = find("field");
        auto* input = field->property("input").value<QQuickItem*>();
        auto* page = find("page");
        auto* home = find("home");
        input->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(m_window->activeFocusItem(), input);
        type(QStringLiteral("12"));
        QCOMPARE(input->property("text").toString(), QStringLiteral("12"));
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QChar what = step.at(0);
            QQuickItem* item = what.toLower() == QLatin1Char('p') ? page : field;
            const char* property = what.toLower() == QLatin1Char('d') ? "enabled" : "visible";
            item->setProperty(property, what.isUpper());
            QTest::qWait(1);  // a turn of the event loop: the hand-over runs after the change
        }
        QQuickItem* expected = holder == QLatin1String("home") ? home : input;
        QTRY_COMPARE(m_window->activeFocusItem(), expected);
        type(QStringLiteral("9"));
        QCOMPARE(input->property("text").toString(),
                 expected == input ? QStringLiteral("129") : QStringLiteral("12"));
        QCOMPARE(home->property("typed").toString(),
                 expected == home ? QStringLiteral("9") : QString());
    }

    void adaptiveSheetAt720_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("inDialog");
        QTest::newRow("720: dialog") << 720 << true;
        QTest::newRow("719: bottom sheet") << 719 << false;
    }
    void adaptiveSheetAt720() {
        QFETCH(int, width);
        QFETCH(bool, inDialog);
        show(
            "import QtQuick\nimport Pazuno.Design\nItem { id: page\n"
            "  property var answer: 'none'\n"
            "  Component { id: body; Item { objectName: 'body'; property bool inDialog; property "
            "var sheet; implicitHeight: 80 } }\n"
            "  function open() { PazunoSheets.showPazunoAdaptiveSheet(page, body).then(function "
            "(v) { answer = v }) }\n"
            "}",
            width);
        QMetaObject::invokeMethod(m_root, "open");
        QTRY_VERIFY(openPopup());
        QObject* body = find<QObject>("body", openPopup());
        QVERIFY(body);
        QCOMPARE(body->property("inDialog").toBool(), inDialog);
        QMetaObject::invokeMethod(body->property("sheet").value<QObject*>(), "finish",
                                  Q_ARG(QVariant, QVariant(42)));
        QTRY_COMPARE(m_root->property("answer").toInt(), 42);
    }

    // A dialog's row of buttons (the content's `actions`) stays under the content on a
    // short window: whole in view, as wide as the content and centred, with a scroll bar
    // while the content above it scrolls. Keys it does not take reach the content.
    void adaptiveDialogPinsItsActions_data() {
        QTest::addColumn<int>("bodyHeight");
        QTest::addColumn<bool>("byKey");
        QTest::newRow("taller than the window, clicked") << 900 << false;
        QTest::newRow("taller than the window, a key of the content's") << 900 << true;
        QTest::newRow("short, clicked") << 100 << false;
    }
    void adaptiveDialogPinsItsActions() {
        QFETCH(int, bodyHeight);
        QFETCH(bool, byKey);
        show(
            "import QtQuick\nimport Pazuno.Design\nItem { id: page\n"
            "  property var answer: 'none'\n"
            "  property int bodyHeight: " + QByteArray::number(bodyHeight) + "\n"
            "  Component { id: body; FocusScope { objectName: 'body'; property bool inDialog\n"
            "    property var sheet; implicitWidth: 400; implicitHeight: column.implicitHeight\n"
            "    readonly property Item actions: row\n"
            "    Keys.onPressed: (event) => { if (event.key === Qt.Key_F2) sheet.finish('key') }\n"
            "    Column { id: column; width: parent.width\n"
            "      Rectangle { width: parent.width; height: page.bodyHeight; color: 'gray' }\n"
            "      Row { id: row; objectName: 'actions'\n"
            "        PazunoButton { objectName: 'done'; width: 120; label: 'Done'\n"
            "                       onTapped: sheet.finish('done') } } } } }\n"
            "  function open() { PazunoSheets.showPazunoAdaptiveSheet(page, body).then(function "
            "(v) { answer = v }) }\n"
            "}",
            1024, 640);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QMetaObject::invokeMethod(m_root, "open");
        QTRY_VERIFY(openPopup());
        QQuickItem* frame = openPopup()->property("contentItem").value<QQuickItem*>()->parentItem();
        const QRectF dialogRect = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        auto* done = find("done", openPopup());
        auto* actions = find("actions", openPopup());
        QVERIFY(done && actions);
        QTRY_VERIFY(wholeInView(done));
        QVERIFY(dialogRect.contains(done->mapRectToScene(QRectF(0, 0, done->width(), done->height()))));
        // Under the content: the content's own width (400), centred in the dialog.
        QCOMPARE(actions->width(), 400.0);
        const QPointF actionsCentre = actions->mapToScene(QPointF(actions->width() / 2, 0));
        QVERIFY(qAbs(actionsCentre.x() - dialogRect.center().x()) < 1);
        auto* scroller = find("dialogScroller", openPopup());
        QVERIFY(scroller);
        QVERIFY(actions->mapToScene(QPointF(0, 0)).y() >=
                scroller->mapToScene(QPointF(0, scroller->height())).y());
        auto* bar = find("kitScrollBar", openPopup());
        QVERIFY(bar);
        if (bodyHeight > 640) {
            // Held to the window, the dialog leaves 24 above and below it.
            QCOMPARE(qRound(dialogRect.height()), 640 - 48);
            QTRY_VERIFY(bar->property("thumbShown").toBool());
            QVERIFY(wholeInView(bar));
        } else {
            // The content, the gap of 16 and the buttons, padded 24.
            QTRY_COMPARE(qRound(frame->height()), 24 + bodyHeight + 16 + 54 + 24);
            QVERIFY(!bar->property("thumbShown").toBool());
        }
        if (byKey) {
            done->forceActiveFocus();
            QTRY_VERIFY(done->hasActiveFocus());
            QTest::keyClick(m_window.get(), Qt::Key_F2);
        } else {
            clickWhereSettled(m_window.get(), done);
        }
        QTRY_COMPARE(m_root->property("answer").toString(),
                     QString::fromLatin1(byKey ? "key" : "done"));
    }

    // A dialog's form taller than the window scrolls inside the dialog: what lies below
    // its scrolling area is cut away with it. A field's icon or a chooser's arrow wholly
    // out of view was still drawn, over the pinned buttons and on the scrim under the
    // dialog. Rows 24 high, so every band of the scrim 24 high would show one.
    void aScrollingDialogKeepsItsContentInside_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QByteArray>("mark");
        QTest::newRow("leading icons")
            << QByteArray("PazunoIcon { objectName: 'mark' + index; size: 20 }")
            << QByteArray("mark0");
        QTest::newRow("chooser arrows")
            << QByteArray(
                   "ComboBox { objectName: 'mark' + index; width: 200; height: 24\n"
                   "  background: null; model: ['One']\n"
                   "  indicator: KitComboArrow { objectName: 'arrow' + index } }")
            << QByteArray("arrow0");
    }
    void aScrollingDialogKeepsItsContentInside() {
        QFETCH(QByteArray, row);
        QFETCH(QByteArray, mark);
        show(
            "import QtQuick\nimport QtQuick.Controls.Basic\nimport Pazuno.Design\n"
            "Rectangle { id: page; color: 'white'\n"
            "  Component { id: body; FocusScope { property bool inDialog; property var sheet\n"
            "    implicitWidth: 400; implicitHeight: column.implicitHeight\n"
            "    readonly property Item actions: buttons\n"
            "    Column { id: column; width: parent.width\n"
            "      Repeater { model: 60; Item { required property int index\n"
            "        width: 400; height: 24\n        " +
                row +
                " } }\n"
                "      Row { id: buttons\n"
                "        PazunoButton { width: 120; label: 'Done'; onTapped: sheet.finish(1) } } } "
                "} }\n"
                "  function open() { PazunoSheets.showPazunoAdaptiveSheet(page, body) }\n"
                "}",
            1024, 640);
        QMetaObject::invokeMethod(m_root, "open");
        QTRY_VERIFY(openPopup());
        QQuickItem* frame = openPopup()->property("contentItem").value<QQuickItem*>()->parentItem();
        auto* scroller = find("dialogScroller", openPopup());
        auto* first = scroller ? itemNamed(scroller, QString::fromLatin1(mark)) : nullptr;
        QVERIFY(frame && scroller && first);
        QTRY_VERIFY(!scroller->property("moving").toBool() && wholeInView(first));
        QTRY_VERIFY(frame->height() > 400 && !QQuickTest::qIsPolishScheduled(m_window.get()));
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QImage picture = m_window->grabWindow();
        const QRect dialog =
            frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height())).toAlignedRect();
        QVERIFY(dialog.bottom() + 8 < picture.height());

        // The first row's mark is drawn where it is in view.
        const QRect shown =
            first->mapRectToScene(QRectF(0, 0, first->width(), first->height())).toAlignedRect();
        const QColor surface = picture.pixelColor(dialog.center().x(), shown.center().y());
        int inked = 0;
        for (int y = shown.top(); y <= shown.bottom(); ++y)
            for (int x = shown.left(); x <= shown.right(); ++x)
                if (qAbs(qGray(picture.pixel(x, y)) - qGray(surface.rgb())) > 60) ++inked;
        QVERIFY2(inked > 10, "the mark in view is not drawn");

        // Under the dialog, across its width: the scrim over the page, nothing else.
        const QRgb scrim = picture.pixel(dialog.center().x(), picture.height() - 2);
        int strays = 0;
        for (int y = dialog.bottom() + 4; y < picture.height(); ++y)
            for (int x = dialog.left(); x <= dialog.right(); ++x)
                if (picture.pixel(x, y) != scrim) ++strays;
        QVERIFY2(strays == 0,
                 qPrintable(
                     QStringLiteral("%1 pixels drawn on the scrim under the dialog").arg(strays)));
        QTest::keyClick(m_window.get(), Qt::Key_Escape);
        QTRY_VERIFY(!openPopup());
    }

    // An icon draws path data and nothing else: text that is not path data (markup above
    // all) gives no picture at all.
    void anIconDrawsPathDataOnly_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("lines and arcs") << "M12 3 A9 9 0 1 0 12.01 3 M12 7.5 V13" << true;
        QTest::newRow("curves, commas, signs")
            << "M2.5 12 C5 7,8.5 5 12 5 c-1 -2e1 1 1 2 2 Z" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("markup") << "M0 0\"/><image href=\"file:///etc/passwd\"/><path d=\""
                                << false;
        QTest::newRow("an entity") << "M0 0 &amp; L1 1" << false;
    }
    void anIconDrawsPathDataOnly() {
        QFETCH(QString, path);
        QFETCH(bool, drawn);
        const QByteArray svg = PathIcon::document(path, QColor(Qt::black), 2);
        QCOMPARE(!svg.isEmpty(), drawn);
        if (drawn) QVERIFY(svg.contains(path.toUtf8()));
    }

    void phoneInputKeepsElevenDigits() {
        show("import QtQuick\nimport Pazuno.Design\nNigerianPhoneInput { width: 300 }", 719);
        QObject* input = m_root->property("input").value<QObject*>();
        auto* inputItem = qobject_cast<QQuickItem*>(input);
        inputItem->forceActiveFocus();
        type(QStringLiteral("+234 803"));
        QCOMPARE(m_root->property("text").toString(), QStringLiteral("234803"));
        type(QStringLiteral("12345678"));
        QCOMPARE(m_root->property("text").toString(), QStringLiteral("23480312345"));
        QCOMPARE(m_root->property("label").toString(), QStringLiteral("Phone number"));
    }

    // A focused kit button (the icon, full-width and text buttons) is pressed by
    // Space, Return and Enter alike, once, and the key does not reach the row around it;
    // a held Return (its repeats) is still one press.
    void iconButtonKeys_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("repeats");
        const QByteArray icon = "KitIconButton { iconName: 'edit'; ";
        const QByteArray full = "PazunoButton { label: 'Complete sale'; width: 200; ";
        QTest::newRow("space") << icon << int(Qt::Key_Space) << 0;
        QTest::newRow("return") << icon << int(Qt::Key_Return) << 0;
        QTest::newRow("enter") << icon << int(Qt::Key_Enter) << 0;
        QTest::newRow("full width, space") << full << int(Qt::Key_Space) << 0;
        QTest::newRow("full width, return") << full << int(Qt::Key_Return) << 0;
        QTest::newRow("full width, enter") << full << int(Qt::Key_Enter) << 0;
        QTest::newRow("full width, return held") << full << int(Qt::Key_Return) << 3;
        const QByteArray text = "KitTextButton { label: 'Skip'; ";
        QTest::newRow("text, return") << text << int(Qt::Key_Return) << 0;
        QTest::newRow("text, enter") << text << int(Qt::Key_Enter) << 0;
    }
    void iconButtonKeys() {
        QFETCH(QByteArray, button);
        QFETCH(int, key);
        QFETCH(int, repeats);
        show(
            "import QtQuick\nimport Pazuno.Design\nFocusScope { property int taps: 0\n"
            "property int rowKeys: 0\nfocus: true\nKeys.onPressed: rowKeys++\n  " +
                button +
                "objectName: 'button'; focus: true; focusPolicy: Qt.StrongFocus; "
                "onTapped: parent.taps++ } }",
            719);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_VERIFY(find("button")->hasActiveFocus());
        if (repeats == 0) {
            QTest::keyClick(m_window.get(), Qt::Key(key));
        } else {
            QTest::simulateEvent(m_window.get(), true, key, Qt::NoModifier, QString(), false);
            for (int i = 0; i < repeats; ++i)
                QTest::simulateEvent(m_window.get(), true, key, Qt::NoModifier, QString(), true);
            QTest::simulateEvent(m_window.get(), false, key, Qt::NoModifier, QString(), false);
        }
        QCOMPARE(m_root->property("taps").toInt(), 1);
        QCOMPARE(m_root->property("rowKeys").toInt(), 0);
    }

    // Ctrl+Return is the page's shortcut, not the focused button's: it passes the button by.
    void aShortcutPassesTheButton_data() {
        QTest::addColumn<QByteArray>("button");
        QTest::newRow("full width") << QByteArray("PazunoButton { label: 'Cancel'; width: 200; ");
        QTest::newRow("text") << QByteArray("KitTextButton { label: 'Skip'; ");
    }
    void aShortcutPassesTheButton() {
        QFETCH(QByteArray, button);
        show(
            "import QtQuick\nimport Pazuno.Design\nFocusScope { property int taps: 0\n"
            "property int rowKeys: 0\nfocus: true\nKeys.onReturnPressed: rowKeys++\n  " +
                button +
                "objectName: 'button'; focus: true; focusPolicy: Qt.StrongFocus; "
                "onTapped: parent.taps++ } }",
            719);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_VERIFY(find("button")->hasActiveFocus());
        QTest::keyClick(m_window.get(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(m_root->property("taps").toInt(), 0);
        QCOMPARE(m_root->property("rowKeys").toInt(), 1);
    }

    // Enter after a dialog or a page has left: a press close behind the one before it,
    // with no other key or click between, is that keystroke's double and does not reach
    // what the keys fall to; so with the repeats of a held Enter. Steps: R<ms> Enter
    // pressed at that time, H<ms> a repeat of a held Enter, T<ms> Tab, P a click on the
    // page, C a cover leaving.
    void enterAfterACoverLeft_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("taken");
        QTest::newRow("a second Enter 40 ms after, a close between") << "R0 C R40" << 1;
        QTest::newRow("a third in the same burst") << "R0 C R40 R80" << 1;
        QTest::newRow("held down across a close") << "R0 C H30 H60" << 1;
        QTest::newRow("two Enters with no close between") << "R0 R40" << 2;
        QTest::newRow("another key between") << "R0 C T20 R40" << 2;
        QTest::newRow("another key, then the close") << "R0 T20 C R40" << 2;
        QTest::newRow("a click between (another product chosen)") << "R0 C P R40" << 2;
        QTest::newRow("long after the close") << "R0 C R2000" << 2;
        QTest::newRow("a close before any Enter") << "C R0" << 1;
    }
    void enterAfterACoverLeft() {
        QFETCH(QString, steps);
        QFETCH(int, taken);
        show(
            "import QtQuick\nimport Pazuno.Kit\nItem { id: page\n"
            "  property int enters: 0\n"
            "  focus: true\n"
            "  Keys.onReturnPressed: enters++\n"
            "  function leave() { KeyHandOff.coverLeft(page) }\n"
            "}",
            719);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTRY_VERIFY(m_root->hasActiveFocus());
        // Far from every other test's key times.
        static ulong base = 50'000'000;
        base += 1'000'000;
        for (const QString& step : steps.split(QLatin1Char(' '))) {
            const ulong at = base + step.mid(1).toULong();
            switch (step.at(0).toLatin1()) {
                case 'R':
                    pressKeyAt(m_window.get(), Qt::Key_Return, at);
                    break;
                case 'H':
                    pressKeyAt(m_window.get(), Qt::Key_Return, at, true);
                    break;
                case 'T':
                    pressKeyAt(m_window.get(), Qt::Key_Tab, at);
                    break;
                case 'C':
                    QMetaObject::invokeMethod(m_root, "leave");
                    break;
                case 'P':
                    QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, QPoint(10, 10));
                    break;
                default:
                    QFAIL("unknown step");
            }
        }
        QCOMPARE(m_root->property("enters").toInt(), taken);
    }

    // A question opens with the keys on its answer that destroys nothing (Cancel, Keep;
    // the only answer when it is harmless), so Enter at once gives that answer; a sheet
    // or a dialog of fields opens on its first field, and one of buttons only on its
    // first harmless button.
    void dialogsOpenOnTheirHarmlessAnswer_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("destructive with Keep")
            << QByteArray(
                   "title: 'Discard this item?', message: 'Gone.', confirmLabel: 'Discard', "
                   "cancelText: 'Keep', isDestructive: true")
            << "dialogCancel"
            << "cancel";
        QTest::newRow("one harmless answer") << QByteArray(
                                                    "title: 'Sync Complete', message: 'Done.', "
                                                    "confirmLabel: 'OK', cancelText: null, "
                                                    "alternateLabel: 'Review sync issues'")
                                             << "dialogConfirm"
                                             << "confirm";
        QTest::newRow("destructive alone, with another way")
            << QByteArray(
                   "title: 'Remove?', message: 'Gone.', confirmLabel: 'Remove', cancelText: null, "
                   "isDestructive: true, alternateLabel: 'Later'")
            << "dialogAlternate"
            << "alternate";
    }
    void dialogsOpenOnTheirHarmlessAnswer() {
        QFETCH(QByteArray, options);
        QFETCH(QString, focused);
        QFETCH(QString, outcome);
        show(
            "import QtQuick\nimport Pazuno.Design\nItem { id: page\n"
            "  property string log: ''\n"
            "  function ask() { return PazunoSheets.showPazunoDialog(page, { icon: 'warning', " +
                options +
                ", onConfirm: function () { log += 'confirm' }, onCancel: function () { log += "
                "'cancel' }, onAlternate: function () { log += 'alternate' } }) }\n"
                "}",
            1280);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QMetaObject::invokeMethod(m_root, "ask");
        QTRY_VERIFY(openPopup());
        auto* answer = find(focused.toLatin1().constData(), openPopup());
        QVERIFY(answer);
        QTRY_VERIFY(answer->hasActiveFocus());
        // The keyboard's focus shows where Enter goes.
        QVERIFY(answer->property("visualFocus").toBool());
        QTest::keyClick(m_window.get(), Qt::Key_Return);
        QTRY_VERIFY(!openPopup());
        QTRY_COMPARE(m_root->property("log").toString(), outcome);
    }

    void sheetsOpenOnTheirFirstField_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("withField");
        QTest::addColumn<QString>("focused");
        QTest::newRow("dialog form, a field") << 1280 << true << "field";
        QTest::newRow("bottom sheet, a field") << 600 << true << "field";
        QTest::newRow("dialog form, buttons only") << 1280 << false << "keep";
        QTest::newRow("bottom sheet, buttons only") << 600 << false << "keep";
    }
    void sheetsOpenOnTheirFirstField() {
        QFETCH(int, width);
        QFETCH(bool, withField);
        QFETCH(QString, focused);
        show(
            "import QtQuick\nimport QtQuick.Controls.Basic\nimport Pazuno.Design\n"
            "Item { id: page\n"
            "  property bool withField: " +
                QByteArray(withField ? "true" : "false") +
                "\n"
                "  Component { id: body; Column { property var sheet; property bool inDialog\n"
                "    width: 400\n"
                "    KitIconButton { objectName: 'close'; iconName: 'close'; focusPolicy: "
                "Qt.StrongFocus }\n"
                "    PazunoButton { objectName: 'discard'; label: 'Discard'; destructive: true }\n"
                "    TextField { objectName: 'field'; visible: page.withField; width: 300 }\n"
                "    PazunoButton { objectName: 'keep'; label: 'Keep' } } }\n"
                "  function open() { PazunoSheets.showPazunoAdaptiveSheet(page, body) }\n"
                "}",
            width, 640);
        m_window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QMetaObject::invokeMethod(m_root, "open");
        QTRY_VERIFY(openPopup());
        auto* first = find(focused.toLatin1().constData(), openPopup());
        QVERIFY(first);
        QTRY_VERIFY(first->hasActiveFocus());
    }

    // A one-line label sits centred on its glyphs in its box: measured on the picture,
    // the middle of the ink of "HIE" (cap top to baseline) against the middle of the box,
    // for the text styles of chips, buttons and notes and for the button itself.
    // A field in error says so in one colour: its label turns to the message's danger
    // colour even while focused (not the focus green over a red outline), and back once
    // the text is valid.
    void aFieldInErrorHasItsLabelInTheMessageColour() {
        show("import QtQuick\nimport Pazuno.Design\nItem { PazunoTextField { objectName: 'name';"
             " width: 300; label: 'Name'; validator: function (v) { return v ? '' : 'Required' } }"
             " }",
             400, 200);
        auto* field = find("name");
        QVERIFY(field);
        field->property("input").value<QQuickItem*>()->forceActiveFocus();
        const auto colourOf = [&](const char* name) {
            return find<QObject>(name, field)->property("color").value<QColor>();
        };
        const QColor focused = colourOf("fieldLabel");
        QMetaObject::invokeMethod(field, "validate");
        QTRY_COMPARE(textOf("fieldMessage", field), QStringLiteral("Required"));
        QCOMPARE(colourOf("fieldLabel"), colourOf("fieldMessage"));
        QVERIFY(colourOf("fieldLabel") != focused);
        type(QStringLiteral("Ada"));
        QTRY_COMPARE(colourOf("fieldLabel"), focused);
    }

    void oneLineLabelsAreCentredOnTheirGlyphs_data() {
        QTest::addColumn<QByteArray>("label");
        const auto text = [](const char* style) {
            return QByteArray("KitText { anchors.centerIn: parent; text: 'HIE'; color: 'black'; "
                              "textStyle: Theme.text.") +
                   style + " }";
        };
        QTest::newRow("body medium") << text("bodyMedium");
        QTest::newRow("body small") << text("bodySmall");
        QTest::newRow("label large") << text("labelLarge");
        QTest::newRow("title medium") << text("titleMedium");
        QTest::newRow("button") << QByteArray(
            "PazunoButton { anchors.fill: parent; label: 'HIE'; outlined: true }");
        // A label filling its box, centred in it (a chooser's value, a table cell).
        QTest::newRow("filling, centred") << QByteArray(
            "KitText { anchors.fill: parent; leftPadding: 16; verticalAlignment: Text.AlignVCenter; "
            "text: 'HIE'; color: 'black' }");
        QTest::newRow("own height, centred") << QByteArray(
            "KitText { anchors.centerIn: parent; verticalAlignment: Text.AlignVCenter; "
            "text: 'HIE'; color: 'black' }");
        QTest::newRow("chooser") << QByteArray(
            "ComboBox { anchors.fill: parent; model: ['HIE']; indicator: Item {}\n"
            "  background: Rectangle { color: 'white' }\n"
            "  contentItem: KitText { leftPadding: 16; text: 'HIE'; color: 'black'; "
            "verticalAlignment: Text.AlignVCenter } }");
    }
    void oneLineLabelsAreCentredOnTheirGlyphs() {
        QFETCH(QByteArray, label);
        await(m_themes->changeThemeMode(ThemeService::Mode::light));  // dark ink on white
        show("import QtQuick\nimport QtQuick.Controls.Basic\nimport Pazuno.Design\n"
             "Rectangle { color: 'white'\n"
             "  Rectangle { objectName: 'box'; x: 20; y: 20; width: 160; height: 48; "
             "color: 'white'\n" +
                 label + " } }",
             400, 200);
        QTest::qWait(50);  // the frames before the picture is taken
        auto* box = find("box");
        QVERIFY(box);
        const QImage picture = m_window->grabWindow();
        const qreal dpr = picture.devicePixelRatio();
        const QRect area = QRectF(box->mapRectToScene(QRectF(0, 0, box->width(), box->height())))
                               .toAlignedRect();
        // Inside the box's edge (an outlined button's frame is not a glyph).
        const QRect inside = area.adjusted(4, 4, -4, -4);
        int top = -1, bottom = -1;
        for (int y = int(inside.top() * dpr); y < int((inside.bottom() + 1) * dpr); ++y)
            for (int x = int(inside.left() * dpr); x < int((inside.right() + 1) * dpr); ++x)
                if (qGray(picture.pixel(x, y)) < 128) {
                    if (top < 0) top = y;
                    bottom = y;
                    break;
                }
        QVERIFY2(top >= 0, "no ink in the box");
        const qreal inkMiddle = (top + bottom + 1) / 2.0 / dpr;
        const qreal boxMiddle = area.top() + area.height() / 2.0;
        QVERIFY2(qAbs(inkMiddle - boxMiddle) <= 1.5,
                 qPrintable(QStringLiteral("the glyphs sit %1 px off the middle")
                                .arg(inkMiddle - boxMiddle)));
    }

    // A centred field's caret stands where its hint begins while the field is empty (it
    // used to split the hint in two, "PZNO-XX|XX-XXXX"); once something is typed the text
    // is centred with the caret after it.
    void aCentredFieldsCaretStandsBeforeItsHint_data() {
        QTest::addColumn<QByteArray>("hint");
        QTest::newRow("backup code") << QByteArray("PZNO-XXXX-XXXX");
        QTest::newRow("six digits") << QByteArray("000000");
    }
    void aCentredFieldsCaretStandsBeforeItsHint() {
        QFETCH(QByteArray, hint);
        show("import QtQuick\nimport Pazuno.Design\nItem {\n"
             "  PazunoTextField { objectName: 'field'; x: 20; y: 20; width: 360; hint: '" +
                 hint +
                 "'\n    Component.onCompleted: { input.horizontalAlignment = TextInput.AlignHCenter; "
                 "input.font.letterSpacing = 2; input.forceActiveFocus() } } }",
             400, 200);
        auto* field = find("field");
        QVERIFY(field);
        auto* input = field->property("input").value<QQuickItem*>();
        auto* hintLabel = find("fieldHint");
        QVERIFY(input && hintLabel);
        QTRY_VERIFY(input->hasActiveFocus());
        const auto caretX = [&] {
            const QRectF caret = input->property("cursorRectangle").toRectF();
            return input->mapToScene(caret.topLeft()).x();
        };
        const qreal hintStart =
            hintLabel->mapToScene(QPointF((hintLabel->width() -
                                           hintLabel->property("contentWidth").toReal()) / 2, 0))
                .x();
        QVERIFY2(qAbs(caretX() - hintStart) <= 2,
                 qPrintable(QStringLiteral("the caret stands %1 px from the hint's start")
                                .arg(caretX() - hintStart)));
        type(QStringLiteral("7"));
        QTRY_VERIFY(!hintLabel->isVisible());
        const qreal middle = input->mapToScene(QPointF(input->width() / 2, 0)).x();
        QVERIFY(caretX() > middle);
        QVERIFY(caretX() < middle + 20);
    }

    // The caret of an empty centred field stands just before its hint, clear of the
    // hint's first letter (it was drawn over the "P" of "PZNO-XXXX-XXXX").
    void aCentredFieldsCaretLeavesItsHintClear_data() {
        aCentredFieldsCaretStandsBeforeItsHint_data();
    }
    void aCentredFieldsCaretLeavesItsHintClear() {
        QFETCH(QByteArray, hint);
        show(
            "import QtQuick\nimport Pazuno.Design\nRectangle { color: 'white'\n"
            "  PazunoTextField { objectName: 'field'; x: 20; y: 20; width: 360; hint: '" +
                hint +
                "'\n    Component.onCompleted: { input.horizontalAlignment = "
                "TextInput.AlignHCenter; "
                "input.font.letterSpacing = 2 } } }",
            400, 200);
        auto* field = find("field");
        auto* hintLabel = find("fieldHint");
        QVERIFY(field && hintLabel);
        hintLabel->setProperty("color", QColor(Qt::black));
        auto* input = field->property("input").value<QQuickItem*>();
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        // Where the hint's ink begins, with no caret on screen.
        const QImage picture = m_window->grabWindow();
        const QRect box =
            hintLabel->mapRectToScene(QRectF(0, 0, hintLabel->width(), hintLabel->height()))
                .toAlignedRect();
        int inkLeft = -1;
        for (int x = box.left(); x <= box.right() && inkLeft < 0; ++x)
            for (int y = box.top(); y <= box.bottom(); ++y)
                if (qGray(picture.pixel(x, y)) < 128) {
                    inkLeft = x;
                    break;
                }
        QVERIFY(inkLeft > 0);
        input->forceActiveFocus();
        QTRY_VERIFY(input->hasActiveFocus());
        const QRectF caret = input->property("cursorRectangle").toRectF();
        const qreal caretRight =
            input->mapToScene(caret.topLeft()).x() + qMax<qreal>(2, caret.width());
        QVERIFY2(caretRight < inkLeft,
                 qPrintable(QStringLiteral("the caret ends at %1, the hint begins at %2")
                                .arg(caretRight)
                                .arg(inkLeft)));
        QVERIFY2(
            caretRight > inkLeft - 8,
            qPrintable(
                QStringLiteral("the caret ends %1 px before the hint").arg(inkLeft - caretRight)));
    }

    // What is typed into a field starts where its hint stood (the hint left 4 pixels of
    // the toolkit's padding out, so the caret stood on the hint's first letter).
    void aFieldsTextStartsWhereItsHintStood() {
        await(m_themes->changeThemeMode(ThemeService::Mode::light));  // dark ink on white
        show("import QtQuick\nimport Pazuno.Design\nRectangle { color: 'white'\n"
             "  PazunoTextField { objectName: 'field'; x: 20; y: 20; width: 300; hint: 'HIE'\n"
             "    Component.onCompleted: input.color = 'black' } }",
             400, 200);
        auto* field = find("field");
        QVERIFY(field);
        find("fieldHint")->setProperty("color", QColor(Qt::black));
        const auto inkLeft = [&] {
            const QImage picture = m_window->grabWindow();
            const QRect frame = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()))
                                    .toAlignedRect()
                                    .adjusted(4, 4, -4, -4);
            for (int x = frame.left(); x <= frame.right(); ++x)
                for (int y = frame.top(); y <= frame.bottom(); ++y)
                    if (qGray(picture.pixel(x, y)) < 128) return x;
            return -1;
        };
        QTest::qWait(50);  // the frames before the picture is taken
        const int hintLeft = inkLeft();
        QVERIFY(hintLeft > 0);
        field->property("input").value<QQuickItem*>()->forceActiveFocus();
        type(QStringLiteral("HIE"));
        QTRY_VERIFY(!find("fieldHint")->isVisible());
        QTest::qWait(50);  // the frames before the picture is taken
        QVERIFY2(qAbs(inkLeft() - hintLeft) <= 1,
                 qPrintable(QStringLiteral("the text starts %1 px from where the hint did")
                                .arg(inkLeft() - hintLeft)));
    }

    // A centred title is centred in the bar, whatever leads or trails it; a title too
    // long for the room, or a title component too wide, stays clear of the actions.
    void appBarTitleCentredInTheBar_data() {
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<bool>("centred");
        QTest::newRow("short") << QByteArray("title: 'Inventory'") << true;
        QTest::newRow("long") << QByteArray("title: '" + QByteArray(80, 'W') + "'") << false;
        QTest::newRow("component") << QByteArray(
            "titleComponent: Component { Rectangle { implicitWidth: 3000; implicitHeight: 30; "
            "color: 'red' } }") << false;
    }
    void appBarTitleCentredInTheBar() {
        QFETCH(QByteArray, title);
        QFETCH(bool, centred);
        show("import QtQuick\nimport Pazuno.Design\nItem {\n"
             "  PazunoAppBar { objectName: 'bar'; width: parent.width; canGoBack: true; " +
                 title +
                 "\n    actions: [Component { KitIconButton { objectName: 'first'; iconName: "
                 "'edit' } }, Component { KitIconButton { iconName: 'delete' } }] } }",
             1280);
        auto* bar = find("bar");
        auto* shown = find(title.startsWith("title:") ? "appBarTitle" : "appBarTitleSlot");
        auto* back = find("backButton");
        auto* badge = find("appBarBadge");
        QVERIFY(bar && shown && back && badge);
        const QRectF place = shown->mapRectToItem(bar, QRectF(0, 0, shown->width(), shown->height()));
        const QRectF backPlace = back->mapRectToItem(bar, QRectF(0, 0, back->width(), back->height()));
        const QRectF badgePlace =
            badge->mapRectToItem(bar, QRectF(0, 0, badge->width(), badge->height()));
        QVERIFY(place.width() > 0);
        QVERIFY2(place.left() >= backPlace.right(), "the title runs under the back button");
        QVERIFY2(place.right() <= badgePlace.left(), "the title runs under the actions");
        if (centred)
            QVERIFY2(qAbs(place.center().x() - bar->width() / 2) <= 1,
                     qPrintable(QStringLiteral("the title is %1 px off the bar's middle")
                                    .arg(place.center().x() - bar->width() / 2)));
        QVERIFY(qAbs(place.center().y() - bar->height() / 2) <= 1);
    }

    // An off switch's thumb is seen on its track in both themes (3:1, as a control's
    // parts must be).
    void offSwitchThumbStandsOut_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void offSwitchThumbStandsOut() {
        QFETCH(bool, dark);
        await(m_themes->changeThemeMode(dark ? ThemeService::Mode::dark : ThemeService::Mode::light));
        show("import QtQuick\nimport Pazuno.Design\nItem { KitSwitch { x: 20; y: 20 } }", 200, 100);
        auto* track = find<QObject>("switchTrack");
        auto* thumb = find<QObject>("switchThumb");
        QVERIFY(track && thumb);
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) {
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                   0.0722 * channel(c.blueF());
        };
        const double a = luminance(track->property("color").value<QColor>());
        const double b = luminance(thumb->property("color").value<QColor>());
        const double contrast = (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
        QVERIFY2(contrast >= 3.0, qPrintable(QStringLiteral("thumb on track %1:1").arg(contrast)));
    }

    void emptyTable() {
        show(
            "import QtQuick\nimport Pazuno.Design\nColumn { width: 600\n"
            "  PazunoDataTable { objectName: 'empty'; width: 600; columns: ['Date', 'Total']; "
            "rows: [] }\n"
            "  PazunoDataTable { objectName: 'own'; width: 600; columns: ['Code']; rows: []; "
            "emptyText: 'No referrals yet.' }\n"
            "  PazunoDataTable { objectName: 'full'; width: 600; columns: ['Date', 'Total']; rows: "
            "[['1 Dec', '5']] } }",
            719);
        QCOMPARE(textOf("emptyText", find("empty")), QStringLiteral("Nothing to show yet."));
        QVERIFY(find("emptyText", find("empty"))->isVisible());
        QVERIFY(!find("headingRow", find("empty"))->isVisible());
        QCOMPARE(textOf("emptyText", find("own")), QStringLiteral("No referrals yet."));
        QVERIFY(!find("emptyText", find("full"))->isVisible());
        QVERIFY(find("headingRow", find("full"))->isVisible());
        // A narrow table is stretched to the width.
        QCOMPARE(find("sideways", find("full"))->property("contentWidth").toReal(), 600.0);
    }

    // A table wider than its box fits itself before it scrolls: the spacing closes up,
    // the names give up width (elided), the naira figures keep all of theirs. Only a box
    // too narrow even for that scrolls sideways; no figure is ever cut or elided.
    void aWideTableKeepsItsFiguresWhole_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("namesElided");
        QTest::newRow("room for all: stretched") << 900 << false << false;
        QTest::newRow("the kit's column at 480") << 432 << false << true;
        QTest::newRow("too narrow to fit") << 240 << true << true;
    }
    void aWideTableKeepsItsFiguresWhole() {
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        QFETCH(bool, namesElided);
        show(
            "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Kit\nItem {\n"
            "  PazunoDataTable { objectName: 'table'; width: " +
                QByteArray::number(width) +
                "; height: 300\n"
                "    columns: ['Date', 'Customer', 'Items', 'Total', 'Status']\n"
                "    rows: [['14 Dec', 'Ada Obi', '3', Kit.naira(12500), 'Paid'],\n"
                "           ['13 Dec', 'Musa Bello Adeyemi', '1', Kit.naira(800), 'Unpaid'],\n"
                "           ['12 Dec', 'Walk-in', '7', Kit.naira(45200), 'Paid']] } }",
            1000, 400);
        auto* table = find("table");
        auto* sideways = find("sideways", table);
        QVERIFY(table && sideways);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        QCOMPARE(sideways->property("contentWidth").toReal() > width + 0.5, scrolls);
        bool elided = false;
        int figures = 0;
        for (auto* text : itemsUnder(table)) {
            if (!text->inherits("QQuickText") || !text->isVisible()) continue;
            const QString shown = text->property("text").toString();
            const bool truncated = text->property("truncated").toBool();
            if (shown.contains(QChar(0x20A6))) {
                ++figures;
                QVERIFY2(!truncated, qPrintable(shown + QStringLiteral(" is elided")));
                QVERIFY2(text->property("contentWidth").toReal() <= text->width() + 0.5,
                         qPrintable(shown + QStringLiteral(" runs past its cell")));
                const QRectF cell = text->mapRectToItem(sideways, QRectF(0, 0, text->width(), 1));
                if (!scrolls) QVERIFY2(cell.right() <= width + 0.5, qPrintable(shown));
            } else if (shown.startsWith(QLatin1String("Musa"))) {
                elided = truncated;
            }
        }
        QCOMPARE(figures, 3);
        QCOMPARE(elided, namesElided);
    }

    // A fitted figure (₦1,012,499,999.99 at 20 px) in boxes of shrinking width: whole on
    // its line at its size where it fits; drawn smaller, never below its readable size (80 %
    // of its type size: 16 px); narrower still, on two lines at its own size, broken after
    // a group of digits; never cut. Its implicit width stays the one-line width throughout.
    void aFittedFigureStaysReadable_data() {
        QTest::addColumn<qreal>("share");  // of the figure's own width
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("smaller");
        QTest::newRow("room to spare") << 1.2 << 1 << false;
        QTest::newRow("a little narrow: smaller") << 0.9 << 1 << true;
        QTest::newRow("at the readable size") << 0.82 << 1 << true;
        QTest::newRow("narrower: two lines") << 0.7 << 2 << false;
        QTest::newRow("two thirds: two lines") << 0.67 << 2 << false;
    }
    void aFittedFigureStaysReadable() {
        QFETCH(qreal, share);
        QFETCH(int, lines);
        QFETCH(bool, smaller);
        show("import QtQuick\nimport Pazuno.Design\nItem {\n"
             "  PazunoMoney { id: full; objectName: 'full'; amount: 1012499999.99; font.pixelSize: 20 }\n"
             "  PazunoMoney { objectName: 'fitted'; y: 40; amount: 1012499999.99; "
             "font.pixelSize: 20; fit: true; width: full.implicitWidth * " +
                 QByteArray::number(share) + " } }",
             600, 200);
        auto* full = find("full");
        auto* fitted = find("fitted");
        QVERIFY(full && fitted);
        QTRY_VERIFY(!QQuickTest::qIsPolishScheduled(m_window.get()));
        const qreal oneLine = full->property("contentWidth").toReal();
        QCOMPARE(fitted->property("readableSize").toInt(), 16);
        QVERIFY(qAbs(fitted->implicitWidth() - full->implicitWidth()) < 1);
        QCOMPARE(fitted->property("lineCount").toInt(), lines);
        QCOMPARE(fitted->property("wrapped").toBool(), lines == 2);
        QVERIFY(!fitted->property("truncated").toBool());
        const qreal drawn = fitted->property("contentWidth").toReal();
        QVERIFY2(drawn <= fitted->width() + 0.5,
                 qPrintable(QStringLiteral("%1 drawn in %2").arg(drawn).arg(fitted->width())));
        if (lines == 1) {
            QCOMPARE(drawn < oneLine - 0.5, smaller);
            QVERIFY2(drawn >= oneLine * 0.8 - 0.5,
                     qPrintable(QStringLiteral("%1 of %2").arg(drawn).arg(oneLine)));
        } else {
            // Each line at the figure's own size: the lines together as wide as the one.
            QString text = fitted->property("text").toString();
            QCOMPARE(text.remove(QChar(0x200B)), QStringLiteral("₦1,012,499,999.99"));
            QVERIFY(fitted->property("contentHeight").toReal() >
                    1.8 * full->property("contentHeight").toReal());
        }
    }

    // Every colour comes from the theme: no component file spells one out, so a token
    // change reaches every screen.
    void noColourLiterals() {
        const QRegularExpression literal(
            QStringLiteral("#[0-9a-fA-F]{3,8}\\b|Qt\\.(rgba|hsla|hsva)\\(\\s*[0-9.]|"
                           "\"(white|black|red|green|blue|gray|grey|yellow|orange)\""));
        const QDir folder(QString::fromLatin1(DesignModule::resourceFolder));
        int files = 0;
        for (const QString& name : folder.entryList({QStringLiteral("*.qml")}, QDir::Files)) {
            // The toast host's white text on its tone belongs to the toasts' own owner.
            if (name == QLatin1String("ToastHost.qml")) continue;
            // The mark is drawn in the logo's own colours (those of assets/icons), the same
            // in every theme.
            if (name == QLatin1String("PazunoMark.qml")) continue;
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            const auto match = literal.match(text);
            QVERIFY2(!match.hasMatch(), qPrintable(name + ": " + match.captured(0)));
            ++files;
        }
        QVERIFY(files > 40);
    }

    // Every scroll bar of the application is the kit's, in the theme's colours (the
    // toolkit's own is grey on every theme): no page attaches another. A bar placed beside
    // its view is attached by its id, which must name a KitScrollBar of the same file.
    void everyScrollBarIsTheKits() {
        const QRegularExpression other(QStringLiteral("ScrollBar\\.(vertical|horizontal)\\s*:\\s*(?!KitScrollBar\\b)(\\w+)"));
        QDirIterator files(QStringLiteral(PAZUNO_ASSET_DIR "/../app"), {QStringLiteral("*.qml")},
                           QDir::Files, QDirIterator::Subdirectories);
        int scanned = 0;
        QStringList found;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            auto matches = other.globalMatch(text);
            while (matches.hasNext()) {
                const auto match = matches.next();
                const QRegularExpression kitBarNamed(
                    QStringLiteral("KitScrollBar\\s*\\{\\s*id:\\s*") + match.captured(2) +
                    QStringLiteral("\\b"));
                if (match.captured(2).at(0).isLower() && kitBarNamed.match(text).hasMatch())
                    continue;
                found << QFileInfo(file.fileName()).fileName() + ": " + match.captured(0);
            }
            ++scanned;
        }
        QVERIFY(scanned > 200);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1Char('\n'))));
    }

    void noticesPerTrigger() {
        show("import QtQuick\nimport Pazuno.Design\nItem { SyncNoticeHost { objectName: 'host' } }",
             1280);
        auto* host = find<QObject>("host");
        SyncResultNotifier::detach();
        SyncRunResult automatic;
        automatic.synced = 3;
        automatic.pending = 2;
        SyncResultNotifier::onRunCompleted(automatic, SyncTrigger::automatic);
        QTRY_VERIFY(host->property("toastVisible").toBool());
        QCOMPARE(host->property("toastTitle").toString(), QStringLiteral("Synced 3 operations"));
        QCOMPARE(host->property("toastDescription").toString(), QStringLiteral("2 still pending."));
        QVERIFY(!openPopup());

        SyncRunResult manual;
        manual.synced = 5;
        manual.message = QStringLiteral("All operations synced successfully!");
        SyncResultNotifier::onRunCompleted(manual, SyncTrigger::manual);
        QTRY_VERIFY(openPopup());
        QObject* dialog = openPopup();
        QCOMPARE(textOf("dialogTitle", dialog), QStringLiteral("Sync Complete"));
        QCOMPARE(find("dialogIcon", dialog)->property("name").toString(),
                 QStringLiteral("cloud_done"));
        QVERIFY(!find("dialogCancel", dialog)->isVisible());
        QCOMPARE(find("dialogConfirm", dialog)->property("label").toString(), QStringLiteral("OK"));
        QMetaObject::invokeMethod(find("dialogConfirm", dialog), "tapped");
        QTRY_VERIFY(!openPopup());

        host->setProperty("lastNotice", QVariant());
        SyncResultNotifier::onRunCompleted(manual, SyncTrigger::silent);
        QCoreApplication::processEvents();
        QVERIFY(!openPopup());
        QVERIFY(host->property("lastNotice").isNull());
    }
};

PAZUNO_QUICK_TEST_MAIN(TestKitComponents)
#include "tst_kit_components.moc"
