// The help centre, the tutorial page and the prompts on screen, for a signed-in user: the
// centre's sections, search and chips; a prompt that a remote catalogue withdraws goes away
// live (remote configuration's live update reloads the catalogue); "Skip" hides a prompt;
// the help link stays after completion; the tutorial page and its unavailable state.

#include <QFile>
#include <QJSValue>
#include <QQmlListReference>
#include <QQuickItem>
#include <QtTest>
#include <functional>

#include "core/routing/app_router.h"
#include "core/services/remote_config/remote_config_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/help/views/help_screens_module.h"
#include "help_fixture.h"
#include "pazuno/engine/channels.h"
#include "support/signed_in_guard.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::help;

namespace {

// Remote configuration over a channel whose "tutorials_catalog" the test sets; pushUpdate
// announces a new template as the live stream does.
struct ScriptedRemoteConfig {
    ScriptedRemoteConfig() {
        messenger.setMethodHandler(
            channel, [this](const engine::MethodCall& call, engine::MethodResponder responder) {
                if (call.method == QLatin1String("getAll")) {
                    return responder.success(QVariantMap{
                        {"tutorials_catalog", QVariantMap{{"value", catalog}, {"source", "remote"}}}});
                }
                responder.success(true);
            });
    }
    ~ScriptedRemoteConfig() { messenger.setMethodHandler(channel, nullptr); }
    RemoteConfigService& registerService(Clock& clock) {
        RemoteConfigService::Options options;
        options.messenger = &messenger;
        options.clock = &clock;
        auto& service =
            registry().put<RemoteConfigService>(std::make_shared<RemoteConfigService>(options));
        await(service.init());
        return service;
    }
    void pushUpdate() {
        messenger.sendEvent(channel, QVariantMap{{"type", "update"},
                                                 {"changedKeys", QStringList{"tutorials_catalog"}}});
    }

    const QString channel = QString::fromLatin1(engine::channel::remoteConfig);
    engine::LocalMessenger messenger;
    QString catalog;
};

}  // namespace

class TestHelpScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<AppRouter> router;
    std::unique_ptr<QuickPage> page;
    std::unique_ptr<SignedIn> signedIn;
    // Outlives the registry's remote configuration service, which listens on it.
    std::unique_ptr<ScriptedRemoteConfig> remote;

    SignedIn& signIn(const QString& role) {
        signedIn = std::make_unique<SignedIn>(role);
        return *signedIn;
    }

    void show(const QByteArray& body, int width = 1280) {
        const QString error = page->show(
            "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Help\nItem { " + body +
                "\n DialogHost {} }",
            QSize(width, 900));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) {
        return page->find(name, under);
    }
    void startRouter() {
        AppRouter::Options options;
        options.guard = std::make_shared<SignedInAs>(QStringLiteral("admin"));
        router = std::make_unique<AppRouter>(options);
        AppRouter::setCurrent(router.get());
        registry().put<AppNavigator>(
            std::shared_ptr<AppNavigator>(router.get(), [](AppNavigator*) {}));
    }

private slots:
    void initTestCase() {
        // Thumbnails come from a closed local port: no test reaches the video service.
        qputenv("PAZUNO_VIDEO_IMAGE_HOST", "https://127.0.0.1:9/vi/");
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        HelpScreensModule::registerTypes();
    }
    void init() {
        registry().clear();
        page = std::make_unique<QuickPage>();
        takeQmlWarnings();
    }
    void cleanup() {
        page.reset();
        signedIn.reset();
        registry().clear();
        remote.reset();
        AppRouter::setCurrent(nullptr);
        router.reset();
        // The thumbnails' closed port is refused on purpose (the card falls back to its
        // drawn frame); any other warning fails the case.
        QStringList warnings = takeQmlWarnings();
        warnings.removeIf([](const QString& w) {
            return w.contains(QLatin1String("QQuickImage: Connection refused"));
        });
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void theHelpCentre() {
        signIn(QStringLiteral("admin")).service();
        startRouter();
        show("HelpScreen { anchors.fill: parent }");
        QTRY_VERIFY(find("helpList"));
        QVERIFY(find("popularSection"));
        QVERIFY(find("tutorialCard_a", find("popularSection")));
        QVERIFY(find("learningPath"));
        QCOMPARE(find("pathProgress")->property("text").toString(),
                 QStringLiteral("0 of 4 watched. Go in any order."));
        QVERIFY(find("section_sales"));
        QVERIFY(find("section_stock"));
        QVERIFY2(!find("section_empty"), "a category nobody sees has no section");
        QVERIFY(find("chip_sales"));
        QVERIFY(!find("chip_empty"));
        QVERIFY(find("supportCard"));

        // A search of the steps alone finds its tutorial; nothing found offers a way back.
        HelpController& help = registry().find<HelpController>();
        page->click(find("helpSearch"));
        page->type(QStringLiteral(" CASH "));
        QTRY_VERIFY(find("results"));
        QVERIFY(find("tutorialCard_a", find("results")));
        QVERIFY(!find("tutorialCard_b", find("results")));
        QVERIFY(!find("popularSection"));
        page->type(QStringLiteral("zzz"));
        QTRY_VERIFY(find("noResults"));
        page->click(find("emptyAction", find("noResults")));
        QTRY_VERIFY(find("popularSection"));
        QCOMPARE(help.query(), QString());

        // A chip, then the same chip again.
        page->click(find("chip_stock"));
        QTRY_VERIFY(find("tutorialCard_m", find("results")));
        QVERIFY(!find("tutorialCard_a", find("results")));
        page->click(find("chip_stock"));
        QTRY_VERIFY(find("popularSection"));

        // A card opens its tutorial page.
        page->click(find("tutorialCard_m"));
        QTRY_COMPARE(router->location(), QStringLiteral("/help/m"));
    }

    // The shipped catalogue at the narrowest width: every card of a list ends above the
    // next one (a card's height follows the lines its text wraps to at its real width).
    void theShippedCardsStackWithoutOverlapAtEveryWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 480;
        QTest::newRow("two to a row") << 1280;
    }
    void theShippedCardsStackWithoutOverlapAtEveryWidth() {
        QFETCH(int, width);
        QFile shipped(QStringLiteral(PAZUNO_ASSET_DIR "/tutorials/catalog.json"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        signIn(QStringLiteral("admin")).service(QString::fromUtf8(shipped.readAll()));
        startRouter();
        show("HelpScreen { anchors.fill: parent }", width);
        QTRY_VERIFY(find("popularSection"));
        QVERIFY(page->settle());
        QList<QQuickItem*> cards;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            if (item->objectName().startsWith(QLatin1String("tutorialCard_")) && item->isVisible())
                cards << item;
            for (QQuickItem* child : item->childItems()) collect(child);
        };
        collect(page->window()->contentItem());
        QVERIFY(cards.size() > 3);
        for (QQuickItem* a : cards) {
            const QRectF ra = a->mapRectToScene(QRectF(0, 0, a->width(), a->height()));
            QVERIFY2(a->height() >= a->implicitHeight() - 0.5,
                     qPrintable(a->objectName() + QStringLiteral(" is cut: %1 of %2")
                                                      .arg(a->height()).arg(a->implicitHeight())));
            for (QQuickItem* b : cards) {
                if (a == b || a->parentItem() != b->parentItem()) continue;
                const QRectF rb = b->mapRectToScene(QRectF(0, 0, b->width(), b->height()));
                QVERIFY2(!ra.intersects(rb), qPrintable(a->objectName() + QStringLiteral(" overlaps ") +
                                                        b->objectName()));
            }
        }
    }

    // The shipped categories run past the chip row at the window's smallest size: the
    // edge with chips beyond it fades into the page, at the end first, at the start once
    // Tab has walked the keys to the last chip.
    void chipsBeyondAnEdgeFadeOut() {
        QFile shipped(QStringLiteral(PAZUNO_ASSET_DIR "/tutorials/catalog.json"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        signIn(QStringLiteral("admin")).service(QString::fromUtf8(shipped.readAll()));
        startRouter();
        show("HelpScreen { anchors.fill: parent }", 1024);
        QTRY_VERIFY(find("categoryChips"));
        QVERIFY(page->settle());
        auto* chips = find("categoryChips");
        QVERIFY2(chips->property("contentWidth").toReal() > chips->width(),
                 "the shipped chips fit the row: nothing to fade");
        QTRY_VERIFY(find("chipsFadeEnd"));
        QVERIFY(!find("chipsFadeStart"));
        const QColor pageColour =
            find("helpScreen")->childItems().constFirst()->property("color").value<QColor>();
        const auto stops = [&](const char* fade) {
            QList<QColor> colours;
            // Rectangle.gradient is a script value (it also takes a preset's name).
            QObject* gradient =
                find(QString::fromLatin1(fade))->property("gradient").value<QJSValue>().toQObject();
            if (!gradient) return colours;
            const QQmlListReference list(gradient, "stops");
            for (qsizetype i = 0; i < list.count(); ++i)
                colours << list.at(i)->property("color").value<QColor>();
            return colours;
        };
        QVERIFY2(stops("chipsFadeEnd").contains(pageColour),
                 qPrintable(QStringLiteral("the fade ends in the page's colour %1, not %2, %3")
                                .arg(pageColour.name(QColor::HexArgb),
                                     stops("chipsFadeEnd").value(0).name(QColor::HexArgb),
                                     stops("chipsFadeEnd").value(1).name(QColor::HexArgb))));

        page->click(find("helpSearch"));
        const int count = chips->property("count").toInt();
        QVERIFY(count > 1);
        for (int i = 0; i < count + 2 && !chips->property("atXEnd").toBool(); ++i) {
            page->key(Qt::Key_Tab);
            QVERIFY(page->settle());
        }
        QTRY_VERIFY(chips->property("atXEnd").toBool());
        QTRY_VERIFY(find("chipsFadeStart"));
        QVERIFY(!find("chipsFadeEnd"));
        QVERIFY(stops("chipsFadeStart").contains(pageColour));
    }

    void nothingForARoleWithoutTutorials() {
        signIn(QString()).service();
        show("HelpScreen { anchors.fill: parent }");
        QTRY_VERIFY(find("noTutorials"));
        QVERIFY(!find("helpList"));
    }

    // The prompt's play icon sits on its headline's middle, and the line and the buttons
    // under it start where the headline's text starts (not under the icon).
    void thePromptLinesUpUnderItsHeadline() {
        signIn(QStringLiteral("admin")).service();
        startRouter();
        show(R"(Column { anchors.fill: parent
                TutorialPromptCard { width: 400; tutorialId: "b"; headline: "Selling on credit?" } })");
        QTRY_VERIFY(find("promptLine"));
        const auto place = [](QQuickItem* item) {
            return item->parentItem()->mapRectToScene(
                QRectF(item->x(), item->y(), item->width(), item->height()));
        };
        QTRY_VERIFY(find("promptHeadline")->width() > 0);
        const QRectF icon = place(find("promptIcon"));
        const QRectF headline = place(find("promptHeadline"));
        QVERIFY2(qAbs(icon.center().y() - headline.center().y()) <= 1.0,
                 qPrintable(QStringLiteral("the icon sits %1 px off the headline's middle")
                                .arg(icon.center().y() - headline.center().y())));
        QCOMPARE(place(find("promptLine")).left(), headline.left());
        QCOMPARE(place(find("promptWatch")).left(), headline.left());
    }

    // The prompt follows the catalogue: a remote document that withdraws the tutorial
    // takes the prompt away as soon as remote configuration updates.
    void aWithdrawnTutorialTakesItsPromptAwayLive() {
        SignedIn& session = signIn(QStringLiteral("admin"));
        remote = std::make_unique<ScriptedRemoteConfig>();
        remote->registerService(session.clock);
        TutorialService& service = session.service(QString::fromUtf8(kCatalog), [] {
            return std::optional<QString>(registry().find<RemoteConfigService>().tutorialsCatalogJson());
        });
        show(R"(Column { anchors.fill: parent
                TutorialPromptCard { objectName: "promptA"; width: 400; tutorialId: "a"; headline: "New to selling?" }
                TutorialHelpLink { objectName: "linkA"; tutorialId: "a"; label: "How sales work" } })");
        QTRY_VERIFY(find("tutorialPrompt"));
        QCOMPARE(find("promptLine")->property("text").toString(), QStringLiteral("Record a sale (1 min 30 sec)"));
        QVERIFY(find("tutorialHelpLink"));

        remote->catalog = QStringLiteral(
            R"({"tutorials":[{"id":"a","title":"Record a sale","category":"sales","isActive":false}]})");
        remote->pushUpdate();
        QTRY_VERIFY(!find("tutorialPrompt"));
        QVERIFY(!find("tutorialHelpLink"));
        QVERIFY(!service.find(QStringLiteral("a")));
    }

    void skippingAPromptAndAHelpLinkAfterCompletion() {
        SignedIn& session = signIn(QStringLiteral("admin"));
        TutorialService& service = session.service();
        startRouter();
        show(R"(Column { anchors.fill: parent
                TutorialPromptCard { width: 400; tutorialId: "b"; headline: "Selling on credit?" }
                TutorialHelpLink { tutorialId: "b"; label: "How credit works" } })");
        QTRY_VERIFY(find("promptSkip"));
        page->click(find("promptSkip"));
        QTRY_VERIFY(!find("tutorialPrompt"));
        QVERIFY(service.progressOf(QStringLiteral("b")).dismissedAt);
        await(service.markCompleted(QStringLiteral("b")));
        QVERIFY(find("tutorialHelpLink"));
        page->click(find("tutorialHelpLink"));
        QTRY_COMPARE(router->location(), QStringLiteral("/help/b"));
    }

    void theTutorialPage() {
        SignedIn& session = signIn(QStringLiteral("admin"));
        TutorialService& service = session.service();
        startRouter();
        show(R"(TutorialPlayerScreen { anchors.fill: parent; route: ({params: {id: "a"}}) })");
        QTRY_VERIFY(find("tutorialPage"));
        QVERIFY(find("comingSoon"));
        QVERIFY(!find("watchButton"));
        QCOMPARE(find("tutorialMeta")->property("text").toString(), QStringLiteral("1 min 30 sec \u00B7 Easy"));
        auto* done = find("markDoneButton");
        QCOMPARE(done->property("label").toString(), QStringLiteral("Mark as done"));
        page->click(done);
        QTRY_COMPARE(done->property("label").toString(), QStringLiteral("Marked as done"));
        QVERIFY(!done->isEnabled());
        QVERIFY(service.progressOf(QStringLiteral("a")).completedAt);
        QVERIFY(registry().isPrepared<TutorialPlayerController>("a"));
        page.reset();
        // The page's controller goes with it, once the page's items are gone.
        QTRY_VERIFY2(!registry().isPrepared<TutorialPlayerController>("a"),
                     "the page's controller goes with it");

        page = std::make_unique<QuickPage>();
        show(R"(TutorialPlayerScreen { anchors.fill: parent; route: ({params: {id: "b"}}) })");
        QTRY_VERIFY(find("watchButton"));
        QVERIFY(find("noteBox"));
        QVERIFY(find("prerequisite_m"));
        QVERIFY(find("ctaButton"));

        page = std::make_unique<QuickPage>();
        show(R"(TutorialPlayerScreen { anchors.fill: parent; route: ({params: {id: "p"}}) })");
        QTRY_VERIFY(find("tutorialUnavailable"));
        QVERIFY(!registry().isPrepared<TutorialPlayerController>("p"));
        // No page before it: "Back to help" leads out.
        QVERIFY(!router->canPop());
        QVERIFY(page->tabTo(QStringLiteral("emptyAction")));
        page->key(Qt::Key_Space);
        QTRY_COMPARE(router->location(), QStringLiteral("/help"));
    }
};

PAZUNO_QUICK_TEST_MAIN(TestHelpScreens)
#include "tst_help_screens.moc"
