// The workspace screens on screen over the fake API server: the tiles and their marks,
// the switch asked for and refused offline or over unsynced work (the "Sync before
// switching" dialog drawn by the dialog host), the switching page, the creation
// button's limit of five owned businesses and the creation dialog's outcomes.

#include <QQuickItem>
#include <QtTest>

#include "auth_fakes.h"
#include "core/database/database_test_support.h"
#include "core/network/network_fakes.h"
#include "core/network/refresh_interceptor.h"
#include "core/plugins/connectivity.h"
#include "core/services/reachability/network_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/utils/ui_utils.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "core/widgets/scroll_fold.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "startup/feature_controller_scope.h"
#include "features/auth/screens/dialog_contact_verifier.h"
#include "features/workspace/bindings/workspace_binding.h"
#include "features/workspace/controllers/workspace_controller.h"
#include "features/workspace/views/workspace_screens_module.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "workspace_fixture.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace pazuno::test::workspaces;

// Runs the business list, the switching page and the creation dialog as real QML over fake server
// answers, and checks both what is drawn and what was sent. init() builds fresh fakes with two
// businesses, b1 and b2. A test may change the routes, then calls start(), which seeds a stored
// session and registers the services, and then show(), which loads the QML over them. Results are
// read back from named items, the server's request counts, the toasts, the navigator and the auth
// controller. cleanup() takes the page down before the registry and fails a test that left QML
// warnings.
class TestWorkspaceScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeApiServer> server;
    std::unique_ptr<RegisteredStorage> storage;
    std::unique_ptr<TestDatabase> database;
    std::shared_ptr<FakeSessionSync> sync;
    std::shared_ptr<WatchingNavigator> navigator;
    std::shared_ptr<ToastCenter> toasts;
    std::unique_ptr<QuickPage> page;
    // Not owned: it points at the controller kept in the registry, from start() until cleanup()
    // clears the registry, and is null outside that time.
    AuthController* auth = nullptr;

    void setList(const Json& list) {
        // init() has already set a list of two businesses, so a test that calls this again counts
        // on the later route taking its place.
        server->route("GET", "/auth/workspaces", FakeResponse::ok(Json{{"workspaces", list}}));
    }
    // Signed in as u1 in business b1 with the role.
    void start(const char* role = "owner", bool online = true) {
        // The entries must exist before AuthController is made below, since it restores the
        // session from them. The "access-old" token also tells an untouched session from a
        // switched one, whose answer in sessionAnswer() carries "access-new".
        storage = std::make_unique<RegisteredStorage>(
            QMap<QString, QString>{{"currentUser", text(userJson("u1", "b1", role))},
                                   {"currentBusiness", text(businessJson("b1", "Ade Stores"))},
                                   {"token", "access-old"},
                                   {"refreshToken", "refresh-old"}});
        registerServerAndDatabase(*server, *clock, *database->db);
        registry().put<AppNavigator>(navigator);
        registry().put<SessionSyncControl>(sync);
        registry().put<CatalogueRefresh>(std::make_shared<FakeCatalogue>());
        registry().put<ToastCenter>(toasts);
        registry().put<DialogCenter>(std::make_shared<DialogCenter>());
        registry().put<ContactVerifier>(std::make_shared<DialogContactVerifier>());
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        // As start-up does: the session's feature controllers, in their order.
        registerFeatureControllerScope();
        auth = &AuthController::registerService(std::make_shared<AuthController>(*clock));
        // Restoring can run on after the controller is registered, and the steps below and in the
        // tests expect a signed-in user.
        QTRY_VERIFY(!auth->isRestoring());
        // Offline is made by leaving NetworkService unregistered, not by a service that reports
        // false. When online, the wait keeps a test from acting before the service reports a
        // connection.
        if (online) {
            auto network =
                std::make_shared<NetworkService>(*clock, std::make_shared<Connectivity>(nullptr));
            registry().put<NetworkService>(network);
            QTRY_VERIFY(network->isOnline());
        }
        // Bound last, with the session restored and the network settled.
        // theSwitchingPageNamesTheBusiness relies on finding WorkspaceController in the registry
        // after this.
        WorkspaceBinding::dependencies();
    }
    void show(const QByteArray& screen, int width = 1280, int height = 800) {
        // The screen's name is pasted into a small QML document as a type name. DialogHost has to
        // be there too, because the dialogs are drawn by it and not by the screen. A load error
        // comes back as text; empty means success.
        const QString error =
            page->show("import QtQuick\nimport Pazuno.Design\nimport Pazuno.Workspace\nItem { " +
                           screen + " { anchors.fill: parent }\n DialogHost {} }",
                       QSize(width, height));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    QQuickItem* find(const QString& name, QQuickItem* under = nullptr) {
        return page->find(name, under);
    }
    void click(QQuickItem* item) {
        // A missing item fails here and returns, so page->click never gets a null pointer and
        // callers can pass the result of find() straight in.
        QVERIFY(item);
        page->click(item);
    }
    void type(const QString& text) { page->type(text); }
    QString textOf(const QString& name) {
        auto* item = find(name);
        // "<missing>" keeps an item that is not there apart from one with empty text, and shows up
        // as such in a failed comparison.
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }
    QStringList toastTitles() {
        QStringList titles;
        for (const QVariant& t : toasts->toasts()) titles << t.toMap().value("title").toString();
        return titles;
    }
    // Taps a tile and confirms "Switch business".
    void askToSwitchTo(const char* businessId) {
        QTRY_VERIFY(find(QStringLiteral("workspaceTile_") + businessId));
        click(find(QStringLiteral("workspaceTile_") + businessId));
        QTRY_COMPARE(textOf("dialogTitle"), QStringLiteral("Switch business"));
        // The wording is fixed to Bola Mart, so this helper only suits a businessId whose tile has
        // that name: b2 in the list from init().
        QCOMPARE(textOf("dialogMessage"),
                 QStringLiteral("Switch to Bola Mart? Changes for this business that have not "
                                "synced are uploaded first. Then this device loads Bola Mart's "
                                "records."));
        click(find("dialogConfirm"));
        // The refusal dialog uses the same dialogTitle item name, so this question is over when
        // there is no title or a different one. Waiting only for the title to vanish would time
        // out in unsyncedWorkAsksToSyncFirst.
        QTRY_VERIFY(!find("dialogTitle") ||
                    textOf("dialogTitle") != QLatin1String("Switch business"));
    }

private slots:
    void initTestCase() {
        // Done once for all tests: the fonts and the QML types must be in place before show()
        // loads the first page.
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        WorkspaceScreensModule::registerTypes();
    }
    void init() {
        // These three hold state outside this object, so they are reset before anything is built
        // and nothing from an earlier test shows up in this one.
        registry().clear();
        RefreshInterceptor::resetProcessState();
        resetVisibleToasts();
        clock = std::make_unique<FakeClock>();
        server = std::make_unique<FakeApiServer>();
        // b1 is both the session's business and the default one. b2 is neither, which gives the
        // tests one tile of each kind.
        setList(Json{workspaceJson("b1", "Ade Stores", "owner", true),
                     workspaceJson("b2", "Bola Mart", "manager")});
        database = std::make_unique<TestDatabase>();
        sync = std::make_shared<FakeSessionSync>();
        navigator = std::make_shared<WatchingNavigator>();
        toasts = std::make_shared<ToastCenter>(*clock);
        toasts->attachHost();
        page = std::make_unique<QuickPage>();
        // Throws away the warnings gathered so far, so that cleanup() judges only this test's own.
        takeQmlWarnings();
    }
    void cleanup() {
        // The page goes first, while the controllers behind its QML still exist. Clearing the
        // registry then drops its hold on the services before the storage, database, server and
        // clock they were given are destroyed.
        page.reset();
        registry().clear();
        RefreshInterceptor::resetProcessState();
        auth = nullptr;
        storage.reset();
        database.reset();
        toasts.reset();
        server.reset();
        clock.reset();
        // Taken after the teardown, so warnings raised while the page is destroyed count too. The
        // check stands last because a failed QVERIFY returns at once and would leave later resets
        // undone.
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    void eachTileShowsItsMarks() {
        start();
        show("WorkspaceScreen");
        // The list arrives after the page is shown, hence the wait. b1 needs none of its own, as
        // both tiles come from the same answer.
        QTRY_VERIFY(find("workspaceTile_b2"));
        auto* current = find("workspaceTile_b1");
        auto* other = find("workspaceTile_b2");
        // Each search is limited to one tile, since names such as rolePill occur in both.
        QVERIFY(find("currentMark", current));
        QVERIFY(find("defaultBadge", current));
        QVERIFY(!find("optionsButton", current));  // current and default: nothing to offer
        QVERIFY(!current->property("tappable").toBool());
        QVERIFY(!find("currentMark", other));
        QVERIFY(!find("defaultBadge", other));
        QVERIFY(find("optionsButton", other));
        QVERIFY(other->property("tappable").toBool());
        QVERIFY(find("workspaceIntro"));
        // The user's role in each business, as the team's role pill words it.
        QCOMPARE(find("rolePill", current)->property("label").toString(),
                 QStringLiteral("Shop owner"));
        QCOMPARE(find("rolePill", other)->property("label").toString(), QStringLiteral("Manager"));
    }

    void theNewBusinessButtonFollowsOwnership_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("ownedOthers");
        QTest::addColumn<bool>("shown");
        // ownedOthers comes on top of b1, which has the row's role: an owner with 3 others owns 4,
        // under the limit, and one with 4 others owns exactly 5, which already hides the button.
        // The manager owns none, so there it is not the limit that hides it.
        QTest::newRow("owner of 4") << "owner" << 3 << true;
        QTest::newRow("owner of 5") << "owner" << 4 << false;
        QTest::newRow("manager") << "manager" << 0 << false;
    }
    void theNewBusinessButtonFollowsOwnership() {
        QFETCH(QString, role);
        QFETCH(int, ownedOthers);
        QFETCH(bool, shown);
        // Json::array keeps the list an array even when b1 stays its single entry, as in the
        // manager row.
        Json list =
            Json::array({workspaceJson("b1", "Ade Stores", role.toUtf8().constData(), true)});
        for (int i = 0; i < ownedOthers; ++i) {
            const std::string id = "o" + std::to_string(i);
            list.push_back(workspaceJson(id.c_str(), "Other", "owner"));
        }
        setList(list);
        start(role.toUtf8().constData());
        show("WorkspaceScreen");
        // The tile shows that the list has loaded. Without this wait, a row that expects no button
        // could pass on a page that is still empty.
        QTRY_VERIFY(find("workspaceTile_b1"));
        QTRY_COMPARE(find("newBusinessButton") != nullptr, shown);
    }

    void aSwitchOfflineIsRefused() {
        start("owner", false);
        show("WorkspaceScreen");
        askToSwitchTo("b2");
        // The confirmation is still asked, and the refusal comes after it. Once the toast is up
        // the decision has been made, so the zero counts below mean that neither an upload nor a
        // switch was tried.
        QTRY_COMPARE(toastTitles(), QStringList{"Connect to the internet to switch business."});
        QCOMPARE(server->count("POST", "/auth/switch-workspace"), 0);
        QCOMPARE(sync->syncRuns, 0);
        QCOMPARE(*auth->currentBusiness()->id, QStringLiteral("b1"));
    }

    void unsyncedWorkAsksToSyncFirst() {
        // The server would accept the switch and hand out new tokens. The zero count and the
        // unchanged token below therefore come from the client holding back, not from a failed
        // request.
        server->route("POST", "/auth/switch-workspace",
                      FakeResponse::json(200, sessionAnswer("b2", "Bola Mart", "manager")));
        start();
        // Work that is still left over when the switch is asked for; the dialog's message words it
        // as "1 change", in the singular.
        sync->outstanding = {1, 0};
        show("WorkspaceScreen");
        askToSwitchTo("b2");
        QTRY_COMPARE(textOf("dialogTitle"), QStringLiteral("Sync before switching"));
        QCOMPARE(textOf("dialogMessage"),
                 QStringLiteral("1 change could not be uploaded yet. Check your connection and "
                                "try again.\n\nSwitching business replaces the data on this "
                                "device, so everything for the current business must be synced "
                                "first."));
        QCOMPARE(find("dialogConfirm")->property("label").toString(), QStringLiteral("OK"));
        // A notice rather than a question: OK is the one button, and there is no way to switch
        // anyway.
        QVERIFY(!find("dialogCancel"));
        QCOMPARE(server->count("POST", "/auth/switch-workspace"), 0);
        QCOMPARE(storage->service().getString("token").value_or(QString()),
                 QStringLiteral("access-old"));
        // No location was visited, so the refusal came before the switching page was opened.
        QVERIFY(navigator->locations.isEmpty());
        // The tiles can be used again.
        click(find("dialogConfirm"));
        QTRY_VERIFY(find("workspaceTile_b2")->property("tappable").toBool());
    }

    void theSwitchingPageNamesTheBusiness() {
        start();
        show("SwitchingBusinessScreen");
        // No switch is running yet, so the title has no business to name.
        QCOMPARE(textOf("switchingTitle"), QStringLiteral("Switching business…"));
        server->route("POST", "/auth/switch-workspace",
                      FakeResponse::json(200, sessionAnswer("b2", "Bola Mart", "manager")));
        // The page follows the session's switching name while a switch runs.
        QStringList seen;
        // Runs inside go(), so it reads the title at the moment of each navigation.
        // WatchingNavigator only records locations, so this page stays on screen throughout. The
        // first entry belongs to "/business/switching" and proves that the name was set before
        // that navigation.
        navigator->onGo = [&](const QString&) { seen << textOf("switchingTitle"); };
        auto& controller = registry().find<WorkspaceController>();
        // Lets the list finish loading, so the switch does not begin in the middle of it.
        QTRY_VERIFY(!controller.isLoading());
        controller.switchToBusiness(QStringLiteral("b2"));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QTRY_COMPARE(navigator->locations, (QStringList{"/business/switching", "/sales"}));
        QCOMPARE(seen.first(), QStringLiteral("Switching to Bola Mart…"));
        QTRY_COMPARE(toastTitles(), QStringList{"Switched to Bola Mart."});
    }

    void creationOutcomesShowInTheDialog_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("serverMessage");
        QTest::addColumn<QString>("shown");
        // The 403's message is shown word for word, while the 500's text is replaced by a fixed
        // sentence, so "Internal server error" must not reach the dialog.
        QTest::newRow("403 with a reason") << 403 << "FORBIDDEN"
                                           << "Your plan allows one shop."
                                           << "Your plan allows one shop.";
        QTest::newRow("500") << 500 << "INTERNAL_ERROR"
                             << "Internal server error"
                             << "Could not create the business. Try again.";
    }
    void creationOutcomesShowInTheDialog() {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, serverMessage);
        QFETCH(QString, shown);
        server->route("POST", "/auth/businesses",
                      FakeResponse::error(status, serverMessage.toStdString(), code.toStdString()));
        start();
        show("WorkspaceScreen");
        QTRY_VERIFY(find("newBusinessButton"));
        click(find("newBusinessButton"));
        QTRY_VERIFY(find("createBusinessDialog") || find("businessNameField"));
        // type() names no target and its keys go to whatever has the focus, so the field's inner
        // input must hold it first.
        QTRY_VERIFY(
            find("businessNameField")->property("input").value<QQuickItem*>()->hasActiveFocus());
        // One character is below the minimum of two. The form has to refuse it by itself, with a
        // message at the field and no request sent.
        type("A");
        click(find("createButton"));
        auto* message = find("businessNameField")->findChild<QQuickItem*>("fieldMessage");
        QTRY_COMPARE(message->property("text").toString(),
                     QStringLiteral("Enter at least 2 characters"));
        QCOMPARE(server->count("POST", "/auth/businesses"), 0);
        // Clicking the button may have moved the focus. End puts the cursor behind the "A", so
        // that typing "de Two" gives "Ade Two".
        find("businessNameField")->property("input").value<QQuickItem*>()->forceActiveFocus();
        page->key(Qt::Key_End);
        type("de Two");
        click(find("createButton"));
        QTRY_COMPARE(server->count("POST", "/auth/businesses"), 1);
        // The fields left blank are absent from the body rather than sent as empty strings.
        QCOMPARE(server->requests("POST", "/auth/businesses").at(0).body,
                 QByteArray(R"({"businessName":"Ade Two"})"));
        // createError is not there until the answer is in. The expression is evaluated again on
        // each try, so a missing item has to read as empty text.
        QTRY_COMPARE(
            find("createError") ? find("createError")->property("message").toString() : QString(),
            shown);
        // Still open, with what was typed.
        QCOMPARE(find("businessNameField")->property("text").toString(), QStringLiteral("Ade Two"));
        QCOMPARE(*auth->currentBusiness()->id, QStringLiteral("b1"));
    }

    // The creation dialog holds its whole form on a desktop window and on a tall narrow
    // one: nothing scrolls, and the last field, label and all, lies inside the visible part.
    void theCreationFormFitsItsWindow_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1280x800") << 1280 << 800;
        QTest::newRow("480x900") << 480 << 900;
    }
    void theCreationFormFitsItsWindow() {
        QFETCH(int, width);
        QFETCH(int, height);
        start();
        show("WorkspaceScreen", width, height);
        QTRY_VERIFY(find("newBusinessButton"));
        click(find("newBusinessButton"));
        QTRY_VERIFY(find("businessNameField"));
        QTRY_VERIFY(
            find("businessNameField")->property("input").value<QQuickItem*>()->hasActiveFocus());
        // Brings items with different parents into the scene's coordinates, so that their
        // rectangles can be compared.
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        auto* fields = find("createBusinessFields");
        QVERIFY(fields);
        // The flickable that scrolls the fields: its height is the visible part, its contentHeight
        // the whole form.
        auto* flickable = fields->property("contentItem").value<QQuickItem*>();
        QVERIFY(flickable);
        // Before the layout has run the content height is 0, and the next check would pass without
        // proving anything.
        QTRY_VERIFY(flickable->property("contentHeight").toReal() > 0);
        QTRY_VERIFY2(flickable->property("contentHeight").toReal() <= flickable->height(),
                     qPrintable(QStringLiteral("%1 of content in %2")
                                    .arg(flickable->property("contentHeight").toReal())
                                    .arg(flickable->height())));
        QVERIFY(sceneRect(flickable).contains(sceneRect(find("referralField"))));
        QVERIFY(QRectF(0, 0, width, height).contains(sceneRect(find("createButton"))));
    }

    // At the window's smallest size the form runs past the dialog: the kit's bar shows
    // it, in the dialog's right padding beside the fields.
    void aCreationFormTallerThanTheDialogShowsItsScrollBar() {
        start();
        show("WorkspaceScreen", 1024, 640);
        QTRY_VERIFY(find("newBusinessButton"));
        click(find("newBusinessButton"));
        QTRY_VERIFY(find("businessNameField"));
        // A Qt Quick Controls popup is a QObject and not an item, so find() cannot return it. The
        // parent of its contentItem is the item that covers the whole dialog, padding included.
        auto* popup = page->root()->findChild<QObject*>("createBusinessDialog");
        auto* fields = find("createBusinessFields");
        QVERIFY(popup && fields);
        auto* dialog = popup->property("contentItem").value<QQuickItem*>()->parentItem();
        auto* flickable = fields->property("contentItem").value<QQuickItem*>();
        // Makes sure the form really overflows at this size; otherwise a bar would have nothing to
        // show.
        QTRY_VERIFY(flickable->property("contentHeight").toReal() > flickable->height());
        // Searched from the dialog, because the bar sits in its padding and not inside the fields.
        auto* bar = find("kitScrollBar", dialog);
        QVERIFY2(bar, "no scroll bar says the form runs on");
        QTRY_VERIFY(bar->property("thumbShown").toBool());
        const auto sceneRect = [](QQuickItem* item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF barRect = sceneRect(bar);
        QVERIFY(sceneRect(dialog).contains(barRect));
        QVERIFY(barRect.left() >= sceneRect(fields).right());
        // Half a pixel is allowed for rounding: beside a flickable 400 high, a bar of 399.5 passes
        // and one of 399 fails.
        QVERIFY(barRect.height() >= flickable->height() - 0.5);
    }

    // On a short window the creation form opens with no field cut in half by its fold
    // (City and State whole, or below it behind the "more below" cue, never their labels
    // alone, and the cue over no label), and Tab down the form brings each field it
    // reaches into view whole.
    void theCreationFormIsWholeAboveItsFold_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1024x640") << QSize(1024, 640);
        QTest::newRow("1280x720") << QSize(1280, 720);
    }
    void theCreationFormIsWholeAboveItsFold() {
        QFETCH(QSize, window);
        start();
        show("WorkspaceScreen", window.width(), window.height());
        QTRY_VERIFY(find("newBusinessButton"));
        click(find("newBusinessButton"));
        QTRY_VERIFY(find("businessNameField"));
        QTRY_VERIFY(
            find("businessNameField")->property("input").value<QQuickItem*>()->hasActiveFocus());
        auto* flickable = find("createBusinessFields")->property("contentItem").value<QQuickItem*>();
        // The name field's parent is handed on as the holder of the form's rows, so the field must
        // stay its direct child.
        QQuickItem* rows = find("businessNameField")->parentItem();
        QTRY_VERIFY(flickable->property("contentHeight").toReal() > 0);
        // The fold is measured on a page at rest, not while the dialog is still opening.
        QVERIFY(page->settle());
        QTRY_VERIFY2(rowsCutByTheFold(flickable, rows).isEmpty(),
                     qPrintable(rowsCutByTheFold(flickable, rows).join(QLatin1Char('\n'))));
        QString why;
        QVERIFY2(cueMatchesOverflow(flickable, &why), qPrintable(why));
        QVERIFY2(textsAtTheFold(flickable).isEmpty(),
                 qPrintable(textsAtTheFold(flickable).join(QLatin1Char('\n'))));
        // Listed in Tab order, starting from the focus on the name field. The loop only moves
        // forward, so a name out of order would not be reached within its presses.
        for (const char* name : {"businessTypeField", "phoneField", "addressField", "cityField",
                                 "stateField", "referralField"}) {
            QQuickItem* field = find(QString::fromLatin1(name));
            QVERIFY2(field, name);
            // Up to four presses leave room for other stops on the way. The focus is checked
            // before each press, so a field that already has it is not tabbed past.
            for (int i = 0; i < 4 && !field->property("input").value<QQuickItem*>()->hasActiveFocus(); ++i)
                page->key(Qt::Key_Tab);
            QVERIFY2(field->property("input").value<QQuickItem*>()->hasActiveFocus(), name);
            QTRY_VERIFY2(seenWhole(field), name);
        }
        // With the last field whole in view there is nothing further down to announce, so the cue
        // must be gone.
        QVERIFY(moreBelowCue(flickable) == nullptr);
    }

    void aCreationAskingForThePhoneOpensTheCodeDialog() {
        // This refusal is not one to display: its code leads on to the code dialog, and "Verify
        // your phone." must not appear as createError.
        server->route(
            "POST", "/auth/businesses",
            FakeResponse::error(400, "Verify your phone.", "PHONE_VERIFICATION_REQUIRED"));
        server->route("POST", "/auth/phone/send-otp", FakeResponse::ok(Json::object()));
        start();
        show("WorkspaceScreen");
        QTRY_VERIFY(find("newBusinessButton"));
        click(find("newBusinessButton"));
        QTRY_VERIFY(find("businessNameField"));
        QTRY_VERIFY(
            find("businessNameField")->property("input").value<QQuickItem*>()->hasActiveFocus());
        type("Ade Two");
        click(find("createButton"));
        // The code dialog asks for the number first, with the intro.
        QTRY_VERIFY(find("contactStage"));
        // Both dialogs are open at this point, so the search starts beside contactStage to hit the
        // code dialog's own close button.
        click(find("closeButton", find("contactStage")->parentItem()));
        QTRY_VERIFY(!find("contactStage"));
        // Closed without a proof: the creation dialog stays, without a message.
        QVERIFY(find("businessNameField"));
        QVERIFY(!find("createError"));
        // Closing the code dialog must not send the creation again: the one request is from the
        // first click.
        QCOMPARE(server->count("POST", "/auth/businesses"), 1);
    }
};

PAZUNO_QUICK_TEST_MAIN(TestWorkspaceScreens)
#include "tst_workspace_screens.moc"
