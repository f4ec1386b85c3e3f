// One submit per intent, on every form that sends something, in the whole program: the
// start-up sequence runs in-process as the bundle runs it (the application root, the
// router, the real screens and controllers) against the local model of the shop's API.
// Each row fills a form with key events, holds the server's answer back, and presses the
// form's submit twice by one of its roads (Enter twice, Enter then a click on its button,
// Ctrl+Enter twice, Space twice on a focused button): exactly one request reaches the
// server, or one line the cart (the sign-in code is pressed by its last digit, which checks
// it, then by "Verify"). The server then refuses, so nothing else changes and the next row
// starts from the same shop. No QML warning may appear.

#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

#include "core/routing/app_router.h"
#include "core/services/reachability/network_service.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/utils/clock.h"
#include "core/notifications/notification_services.h"
#include "core/widgets/design_module.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/sales/controllers/sales_controller.h"
#include "startup/qml_modules.h"
#include "startup_harness.h"
#include "support/local_api/local_api.h"

using namespace pazuno;
using namespace pazuno::test;

namespace {

constexpr auto kPassword = "Counter-Demo-7";
// An address the sign-in form accepts (the demo accounts' ".local" is not).
constexpr auto kOwner = "owner@cornershop.ng";
// A manager whose sign-in asks for an e-mailed code.
constexpr auto kGuarded = "guarded@cornershop.ng";

// The two presses of the form's submit: a key twice, or a key then a click on the button.
enum class Road {
    enterTwice,
    enterThenClick,
    ctrlEnterTwice,
    ctrlEnterThenClick,
    spaceTwice,
    spaceThenClick
};

// A refusal the server gives after holding its answer: nothing changes on the server.
Fault heldRefusal(const QByteArray& method) {
    Fault fault;
    fault.hang = true;
    fault.method = method;
    return fault;
}

QByteArray refusalBody() {
    return R"({"success":false,"message":"Not now","error":{"code":"REFUSED","message":"Not now"}})";
}

}  // namespace

Q_DECLARE_METATYPE(Road)

class TestRepeatedSubmit : public QObject {
    Q_OBJECT

    std::unique_ptr<Harness> h;
    std::unique_ptr<LocalApi> api;
    DemoShop shop;
    std::unique_ptr<WindowView> view;
    QString productId;  // a product sold in its base unit only
    QString debtId;

    QQuickWindow* window() { return &view->window; }
    QQuickItem* find(const char* name) { return view->find(QString::fromLatin1(name)); }
    QQuickItem* input(const char* field) {
        QQuickItem* item = find(field);
        return item ? item->property("input").value<QQuickItem*>() : nullptr;
    }
    void click(QQuickItem* item) { clickWhereSettled(window(), item); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(window(), k, modifiers);
    }
    void typeText(const QString& text) {
        for (const QChar c : text) QTest::keyClick(window(), c.toLatin1());
    }
    // Into the field as a keyboard user goes (Tab, from wherever the keyboard is; a click
    // when Tab never gets there), everything selected, the text typed over it.
    void reach(const char* field) {
        QTRY_VERIFY_WITH_TIMEOUT(input(field) && input(field)->isVisible(), 15000);
        for (int i = 0; i < 24 && !input(field)->hasActiveFocus(); ++i) key(Qt::Key_Tab);
        if (!input(field)->hasActiveFocus()) click(input(field));
        QTRY_VERIFY2(input(field)->hasActiveFocus(), field);
    }
    void fill(const char* field, const QString& text) {
        reach(field);
        if (QTest::currentTestFailed()) return;
        key(Qt::Key_A, Qt::ControlModifier);
        typeText(text);
    }
    void waitFor(const char* name) { QTRY_VERIFY_WITH_TIMEOUT(find(name), 15000); }
    // What a row left open (a dialog, a held answer, a fault) goes before the next.
    void closeEverything() {
        h->server.clearFaults();
        if (h->server.heldCount() > 0) h->server.releaseHeld(422, refusalBody());
        const QList<QObject*> all = view->window.contentItem()->findChildren<QObject*>();
        for (QObject* object : all)
            if (object->inherits("QQuickPopup") && object->property("visible").toBool())
                QMetaObject::invokeMethod(object, "close");
        // Their exits, and the released answer's handling, end before the next row.
        QTest::qWait(200);
    }
    AppRouter& router() { return AppRouter::router(); }
    // Requests of that method whose path below the API matches.
    int requests(const QByteArray& method, const QString& path) {
        return h->server.count(method, path);
    }

    // The second press by the row's road, then: one request, held; released refused. The
    // first press is the road's key, or `first` when the form submits on its own (the last
    // digit of a code).
    void pressTwiceAndCount(Road road, const char* button, const QByteArray& method,
                            const QString& path, const std::function<void()>& firstPress = {}) {
        const int before = requests(method, path);
        h->server.setFault(path, heldRefusal(method));
        const bool ctrl = road == Road::ctrlEnterTwice || road == Road::ctrlEnterThenClick;
        const bool space = road == Road::spaceTwice || road == Road::spaceThenClick;
        const bool thenClick = road == Road::enterThenClick || road == Road::ctrlEnterThenClick ||
                               road == Road::spaceThenClick;
        const Qt::Key first = space ? Qt::Key_Space : Qt::Key_Return;
        const Qt::KeyboardModifiers modifiers = ctrl ? Qt::ControlModifier : Qt::NoModifier;
        if (firstPress)
            firstPress();
        else
            key(first, modifiers);
        QTRY_COMPARE(requests(method, path), before + 1);
        if (thenClick)
            click(find(button));
        else
            key(first, modifiers);
        // Anything the second press sends goes out at once: nothing may follow.
        QTest::qWait(300);
        QCOMPARE(requests(method, path), before + 1);
        QCOMPARE(h->server.heldCount(), 1);
        h->server.clearFault(path);
        h->server.releaseHeld(422, refusalBody());
        QTRY_COMPARE(h->server.heldCount(), 0);
        QTest::qWait(100);  // the refusal may send nothing more
        QCOMPARE(requests(method, path), before + 1);
    }

    // The till, its search ready for keys (the first visit builds it after the sign-in's
    // own move to the home page).
    void openTill() {
        for (int attempt = 0; attempt < 3 && !find("tillSearch"); ++attempt) {
            router().go(QStringLiteral("/sales"));
            if (QTest::qWaitFor([this] { return find("tillSearch") != nullptr; }, 10000)) break;
        }
        QVERIFY(find("tillSearch"));
    }

    void signIn() {
        if (!router().location().startsWith(QLatin1String("/auth/"))) return;
        router().go(QStringLiteral("/auth/login"));
        fill("emailField", QString::fromLatin1(kOwner));
        fill("passwordField", QString::fromLatin1(kPassword));
        key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(router().location() == QLatin1String("/"), 10000);
    }

private slots:
    void initTestCase() {
        DesignModule::registerTypes();
        startup::registerApplicationQml(QStringLiteral(PAZUNO_ASSET_DIR));
        qputenv("PAZUNO_UPDATE_CHECK_DELAY_SECONDS", "-1");

        h = std::make_unique<Harness>();
        LocalApiOptions options;
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(h->server, options);
        shop = seedDemoShop(*api, QString::fromLatin1(kPassword));
        LocalApi::AccountSeed owner;
        owner.email = QString::fromLatin1(kOwner);
        owner.password = QString::fromLatin1(kPassword);
        owner.firstName = QStringLiteral("Bola");
        owner.lastName = QStringLiteral("Ige");
        owner.phone = QStringLiteral("+2348030000001");
        owner.memberships = {{shop.businessId, QStringLiteral("admin"), true}};
        api->addAccount(owner);
        LocalApi::AccountSeed guarded = owner;
        guarded.email = QString::fromLatin1(kGuarded);
        guarded.phone = QStringLiteral("+2348030000002");
        guarded.memberships = {{shop.businessId, QStringLiteral("manager"), false}};
        guarded.secondFactor = true;
        api->addAccount(guarded);
        LocalApi::ProductSeed tea;
        tea.name = QStringLiteral("Zobo Tea");
        tea.category = QStringLiteral("Drinks");
        tea.sku = QStringLiteral("ZOB-001");
        tea.baseUnit = QStringLiteral("Sachet");
        tea.quantity = 40;
        tea.costPrice = 100;
        tea.sellingPrice = 150;
        productId = api->addProduct(shop.businessId, tea);
        for (const Json& debt : api->debts(shop.businessId))
            if (debt.value("outstandingAmount", 0.0) > 1000) debtId = QString::fromStdString(debt.at("id").get<std::string>());
        QVERIFY(!debtId.isEmpty());

        view = std::make_unique<WindowView>();
        QVERIFY(QTest::qWaitForWindowExposed(&view->window));
        auto options2 = h->options();
        options2.rootPage = QUrl(QStringLiteral("qrc:/qml/Pazuno/App/MainApp.qml"));
        // The program keeps the system's time, as the bundle does: the local API stamps
        // what it records with the real time (the duplicate-sale question compares with
        // it) and the till's search waits for its pause on a timer nobody moves by hand.
        options2.clock = &Clock::system();
        h->sequence = std::make_unique<StartupSequence>(*view, options2);
        QCOMPARE(await(h->sequence->run()), StartupSequence::Outcome::application);
        QTRY_COMPARE(router().location(), QStringLiteral("/auth/login"));
        takeQmlWarnings();
    }
    void cleanupTestCase() {
        view.reset();
        registry().clear();
        SecureStorageService::setInstance(nullptr);
        setAppPackageInfo(std::nullopt);
        NotificationServices::reset();
        api.reset();
        h.reset();
        qunsetenv("PAZUNO_UPDATE_CHECK_DELAY_SECONDS");
    }
    void cleanup() {
        if (h) closeEverything();
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // ---- signed out

    void signedOutForms_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<Road>("road");
        QTest::newRow("sign-in, Enter twice") << "sign-in" << Road::enterTwice;
        QTest::newRow("sign-in, Enter then the button") << "sign-in" << Road::enterThenClick;
        QTest::newRow("new password, Enter twice") << "reset" << Road::enterTwice;
        QTest::newRow("new password, Enter then the button") << "reset" << Road::enterThenClick;
        QTest::newRow("sign-in code, last digit then Verify") << "code" << Road::enterThenClick;
    }
    void signedOutForms() {
        QFETCH(QString, form);
        QFETCH(Road, road);
        if (form == QLatin1String("sign-in")) {
            router().go(QStringLiteral("/auth/login"));
            fill("emailField", QString::fromLatin1(kOwner));
            fill("passwordField", QStringLiteral("not-the-password"));
            pressTwiceAndCount(road, "signInButton", "POST", QStringLiteral("/auth/login"));
            QCOMPARE(router().location(), QStringLiteral("/auth/login"));
        } else if (form == QLatin1String("code")) {
            // The sixth digit checks the code; "Verify" pressed as well sends nothing more.
            router().go(QStringLiteral("/auth/login"));
            fill("emailField", QString::fromLatin1(kGuarded));
            fill("passwordField", QString::fromLatin1(kPassword));
            key(Qt::Key_Return);
            QTRY_VERIFY_WITH_TIMEOUT(router().location() == QLatin1String("/auth/mfa/verify"), 10000);
            waitFor("mfaCells");
            if (!find("otpInput")->hasActiveFocus()) click(find("mfaCells"));
            QTRY_VERIFY(find("otpInput")->hasActiveFocus());
            typeText(QStringLiteral("12345"));
            pressTwiceAndCount(road, "verifyButton", "POST", QStringLiteral("/auth/mfa/verify"),
                               [this] { key(Qt::Key_6); });
            router().go(QStringLiteral("/auth/login"));
        } else {
            router().go(QStringLiteral("/auth/reset-password"),
                        QVariantMap{{QStringLiteral("email"), QString::fromLatin1(kOwner)}});
            waitFor("resetCode");
            click(find("resetCode"));
            typeText(QStringLiteral("123456"));
            fill("newPasswordField", QStringLiteral("Fresh-Pass-9"));
            fill("confirmPasswordField", QStringLiteral("Fresh-Pass-9"));
            pressTwiceAndCount(road, "changePasswordButton", "POST",
                               QStringLiteral("/auth/reset-password-with-code"));
        }
    }

    // ---- signed in

    void signedInForms_data() {
        QTest::addColumn<QString>("form");
        QTest::addColumn<Road>("road");
        QTest::newRow("quantity editor, Enter twice") << "editor" << Road::enterTwice;
        QTest::newRow("quantity editor, Enter then the button") << "editor" << Road::enterThenClick;
        QTest::newRow("checkout, Ctrl+Enter twice") << "checkout" << Road::ctrlEnterTwice;
        QTest::newRow("checkout, Ctrl+Enter then the button") << "checkout" << Road::ctrlEnterThenClick;
        QTest::newRow("duplicate question, Ctrl+Enter twice") << "duplicate" << Road::ctrlEnterTwice;
        QTest::newRow("repayment, Enter twice") << "repayment" << Road::enterTwice;
        QTest::newRow("repayment, Enter then Save") << "repayment" << Road::enterThenClick;
        QTest::newRow("stock adjustment, Enter twice") << "stock" << Road::enterTwice;
        QTest::newRow("stock adjustment, Enter then Save") << "stock" << Road::enterThenClick;
        QTest::newRow("product flow, Space twice") << "product" << Road::spaceTwice;
        QTest::newRow("product flow, Space then Save") << "product" << Road::spaceThenClick;
        QTest::newRow("edit profile, Enter twice") << "profile" << Road::enterTwice;
        QTest::newRow("edit profile, Enter then Save") << "profile" << Road::enterThenClick;
        QTest::newRow("change password, Enter twice") << "password" << Road::enterTwice;
        QTest::newRow("change password, Enter then the button") << "password" << Road::enterThenClick;
        QTest::newRow("create business, Enter twice") << "business" << Road::enterTwice;
        QTest::newRow("create business, Enter then the button") << "business" << Road::enterThenClick;
        QTest::newRow("add member, Enter twice") << "member" << Road::enterTwice;
        QTest::newRow("add member, Enter then Save") << "member" << Road::enterThenClick;
    }
    void signedInForms() {
        QFETCH(QString, form);
        QFETCH(Road, road);
        signIn();
        auto& sales = registry().find<SalesController>();
        if (form == QLatin1String("editor")) {
            openTill();
            sales.clearCart();
            key(Qt::Key_F, Qt::ControlModifier);
            typeText(QStringLiteral("Zobo"));
            QTRY_VERIFY_WITH_TIMEOUT(find(qPrintable(QStringLiteral("productRow ") + productId)), 15000);
            click(find(qPrintable(QStringLiteral("productRow ") + productId)));
            // The editor is ready when its price shows (it holds the keys itself before that,
            // while the product's units load, and its button is off).
            QTRY_VERIFY(find("quantityEditor") && find("quantityEditor")->hasActiveFocus());
            QTRY_COMPARE(input("priceField")->property("text").toString(), QStringLiteral("150"));
            fill("quantityField", QStringLiteral("2"));
            key(Qt::Key_Return);
            if (road == Road::enterThenClick) {
                if (QQuickItem* button = find("submitButton")) click(button);
            } else {
                key(Qt::Key_Return);
            }
            if (!QTest::qWaitFor([this] { return !find("quantityEditor"); }, 5000)) {
                // What kept it open: the editor's own figures and where the keys are.
                QQuickItem* editor = find("quantityEditor");
                auto* controller = editor ? editor->property("controller").value<QObject*>() : nullptr;
                QQuickItem* focused = window()->activeFocusItem();
                QString state;
                if (controller)
                    for (const char* name : {"ready", "canSubmit", "priceText", "quantityText",
                                             "priceError", "quantityError", "stockText",
                                             "productName", "unitQuantity"})
                        state += QStringLiteral("%1=%2 ").arg(QLatin1String(name),
                                                             controller->property(name).toString());
                state += QStringLiteral("focus:");
                for (QQuickItem* item = focused; item; item = item->parentItem())
                    state += QLatin1Char(' ') + QLatin1String(item->metaObject()->className()) +
                             QLatin1Char('"') + item->objectName() + QLatin1Char('"');
                QFAIL(qPrintable(QStringLiteral("the editor stayed open: ") + state));
            }
            QTest::qWait(100);  // the second press may add nothing
            QCOMPARE(sales.cartItems().size(), std::size_t(1));
            QCOMPARE(sales.cartItems().front().quantity, 2.0);
        } else if (form == QLatin1String("checkout") || form == QLatin1String("duplicate")) {
            openTill();
            sales.clearCart();
            key(Qt::Key_F, Qt::ControlModifier);
            typeText(QStringLiteral("ZOB-001"));
            key(Qt::Key_Return);
            QTRY_COMPARE(sales.cartItems().size(), std::size_t(1));
            if (form == QLatin1String("checkout")) {
                pressTwiceAndCount(road, "completeSale", "POST", QStringLiteral("/sales"));
            } else {
                // A sale like this one was just recorded: the question comes up once.
                const int before = requests("POST", QStringLiteral("/sales"));
                key(Qt::Key_Return, Qt::ControlModifier);
                QTRY_COMPARE(requests("POST", QStringLiteral("/sales")), before + 1);
                QTRY_VERIFY(router().location().startsWith(QLatin1String("/sales/")));
                openTill();
                key(Qt::Key_F, Qt::ControlModifier);
                typeText(QStringLiteral("ZOB-001"));
                key(Qt::Key_Return);
                QTRY_COMPARE(sales.cartItems().size(), std::size_t(1));
                auto& dialogs = registry().find<DialogCenter>();
                key(Qt::Key_Return, Qt::ControlModifier);
                QTRY_COMPARE(dialogs.openCount(), 1);
                key(Qt::Key_Return, Qt::ControlModifier);
                QTest::qWait(300);  // no second question may open
                QCOMPARE(dialogs.openCount(), 1);
                key(Qt::Key_Escape);
                QTRY_COMPARE(dialogs.openCount(), 0);
                QCOMPARE(requests("POST", QStringLiteral("/sales")), before + 1);
                sales.clearCart();
            }
        } else if (form == QLatin1String("repayment")) {
            router().go(QStringLiteral("/debts/") + debtId);
            QTRY_VERIFY_WITH_TIMEOUT(find("recordPaymentButton") && find("recordPaymentButton")->isEnabled(), 15000);
            click(find("recordPaymentButton"));
            QTRY_VERIFY(input("amountField") && input("amountField")->hasActiveFocus());
            typeText(QStringLiteral("500"));
            pressTwiceAndCount(road, "saveButton", "POST",
                               QStringLiteral("/debts/") + debtId + QStringLiteral("/transactions"));
            key(Qt::Key_Escape);
            QTRY_VERIFY(!find("debtPaymentDialog"));
        } else if (form == QLatin1String("stock")) {
            router().go(QStringLiteral("/inventory/adjust/") + productId);
            waitFor("stock-box-Sachet");
            fill("stock-box-Sachet", QStringLiteral("3"));
            fill("reasonField", QStringLiteral("Restock"));
            pressTwiceAndCount(road, "saveButton", "POST",
                               QStringLiteral("/inventory/") + productId +
                                   QStringLiteral("/adjust-stock"));
        } else if (form == QLatin1String("product")) {
            router().go(QStringLiteral("/inventory/edit/") + productId);
            QTRY_VERIFY_WITH_TIMEOUT(find("nextButton") && find("nextButton")->hasActiveFocus(), 15000);
            pressTwiceAndCount(road, "nextButton", "PUT", QStringLiteral("/inventory/") + productId);
        } else if (form == QLatin1String("profile")) {
            router().go(QStringLiteral("/settings/edit-profile"));
            fill("firstNameField", QStringLiteral("Bolaji"));
            reach("phoneField");
            pressTwiceAndCount(road, "saveProfile", "PUT", QStringLiteral("/auth/account/profile"));
        } else if (form == QLatin1String("password")) {
            router().go(QStringLiteral("/settings/change-password"));
            fill("currentPasswordField", QString::fromLatin1(kPassword));
            fill("newPasswordField", QStringLiteral("Fresh-Pass-9"));
            fill("confirmPasswordField", QStringLiteral("Fresh-Pass-9"));
            pressTwiceAndCount(road, "submitPasswordChange", "PUT",
                               QStringLiteral("/auth/account/password"));
        } else if (form == QLatin1String("business")) {
            router().go(QStringLiteral("/business/workspaces"));
            waitFor("newBusinessButton");
            click(find("newBusinessButton"));
            QTRY_VERIFY(input("businessNameField") && input("businessNameField")->hasActiveFocus());
            typeText(QStringLiteral("Second Shop"));
            fill("phoneField", QStringLiteral("08031234567"));
            reach("referralField");
            pressTwiceAndCount(road, "createButton", "POST", QStringLiteral("/auth/businesses"));
            key(Qt::Key_Escape);
            QTRY_VERIFY(!find("createBusinessDialog"));
        } else if (form == QLatin1String("member")) {
            router().go(QStringLiteral("/team"));
            waitFor("addMemberButton");
            click(find("addMemberButton"));
            waitFor("existingAccountChoice");
            click(find("existingAccountChoice"));
            fill("emailField", QStringLiteral("someone@elsewhere.ng"));
            pressTwiceAndCount(road, "saveButton", "POST", QStringLiteral("/team/existing"));
            key(Qt::Key_Escape);
            QTRY_VERIFY(!find("addMemberPopup"));
        }
    }
};

PAZUNO_QUICK_TEST_MAIN(TestRepeatedSubmit)
#include "tst_repeated_submit.moc"
