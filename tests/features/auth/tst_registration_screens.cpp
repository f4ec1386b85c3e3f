// The registration screens on screen, driven as a user drives them, with the real
// session controller and the one-time-code dialog against the local API: both layouts
// and a resize across 720 keeping the step and every value, the step validation, the
// WhatsApp proof through the code dialog, its 25-minute reuse and the re-proof the
// server asks for, the restore of a closed account with an e-mailed code, one check per
// code and one registration per intent, and the referral code from the route over the
// clipboard's.

#include <QQuickItem>
#include <QtTest>

#include "core/services/user_settings/theme_service.h"
#include "core/theme/design_fonts.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/kit_test_main.h"
#include "core/widgets/quick_page.h"
#include "features/auth/controllers/register_controller.h"
#include "features/auth/screens/auth_screens_module.h"
#include "features/auth/screens/dialog_contact_verifier.h"
#include "features/auth/utils/deferred_link_service.h"
#include "signed_out_fixture.h"
#include "support/local_api/local_api.h"
#include "support/test_environment.h"

using namespace pazuno;
using namespace pazuno::test;
using namespace std::chrono_literals;

namespace {
// The number in the form the controller keeps and sends it: 11 digits, no separators. The same
// spelling keys the lookup of the last code sent, so a form that kept other characters would fail
// both the text checks and that lookup.
const QString kPhone = QStringLiteral("08031234567");
}  // namespace

// QtTest runs init() and cleanup() around each test function and around each of its data rows, so
// no test sees another's controller, accounts or page. Tests mix two ways in: typing and clicking
// where the screen itself is under test, and setters on the controller where a filled form is only
// the starting point.
class TestRegistrationScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<SignedOutFixture> f;
    // Built on the server that the fixture holds, so it is made after `f` and dropped before it.
    std::unique_ptr<LocalApi> api;
    std::unique_ptr<QuickPage> page;

    // `routeQuery` is pasted into the QML as a JavaScript expression, so it has to be valid there:
    // "{}" for no query, "({ref: 'ROUTE7'})" for a referral link. The DialogHost stands beside the
    // screen under one root, which is what lets codeDialog() find an open dialog from the page's
    // root.
    void show(int width, const QByteArray& routeQuery = "{}", int height = 1400) {
        const QString error = page->show(
            "import QtQuick\nimport Pazuno.Design\nimport Pazuno.Auth\n"
            "Item { RegisterScreen { anchors.fill: parent; route: ({query: " +
                routeQuery + "}) }\n DialogHost {} }",
            QSize(width, height));
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
    // Keeps the height at 1400 so that the width alone decides which layout shows.
    void resizeTo(int width) { page->resize(QSize(width, 1400)); }
    QQuickItem* find(const char* name) { return page->find(QString::fromLatin1(name)); }
    // Gives the inner text input of a field, the item that takes focus and holds the text. Returns
    // null while the field does not exist, so a QTRY_VERIFY can poll it during a layout change.
    QQuickItem* inputOf(const char* field) {
        auto* item = find(field);
        return item ? item->property("input").value<QQuickItem*>() : nullptr;
    }
    // An empty result stands for three cases: no such field, no message item in it, or a message
    // that is hidden. An empty string in a data row therefore means that no message is to be seen.
    QString messageOf(const char* field) {
        auto* item = find(field);
        auto* message = item ? item->findChild<QQuickItem*>("fieldMessage") : nullptr;
        return message && message->isVisible() ? message->property("text").toString() : QString();
    }
    void type(const QString& text) { page->type(text); }
    void key(Qt::Key k) { page->key(k); }
    // Waits for the item to exist first, since a step or dialog may still be building. Tests that
    // press something already on screen call page->click() directly.
    void click(const char* name) {
        QTRY_VERIFY2(find(name), name);
        page->click(find(name));
    }
    RegisterController& form() { return registry().find<RegisterController>(); }
    // The code dialog belongs to the dialog host of the page.
    QObject* codeDialog() {
        // Checks "opened" as well as the name, so a dialog object that still exists after closing
        // does not count. Phone proof and account restore both show under this name; callers tell
        // them apart by the dialog's controller.
        for (QObject* child : page->root()->findChildren<QObject*>())
            if (child->objectName() == QLatin1String("contactVerificationDialog") &&
                child->property("opened").toBool())
                return child;
        return nullptr;
    }
    // Tests index this list in sending order: at(0) is the first attempt, at(1) the second. It
    // covers the current test only, as the fixture is new each time.
    QList<RecordedRequest> registrations() const { return f->requestsTo("/auth/register"); }
    // Step 1 with every value valid, the state chosen and the terms accepted.
    void fillUpToTheShop() {
        // Goes through the controller instead of the keyboard, so it works in either layout and
        // needs no focus.
        RegisterController& c = form();
        // The two spaces are deliberate input: the request must still carry "Bola" and "Ade" as
        // first and last name.
        c.setField("fullName", QStringLiteral("Bola  Ade"));
        c.setField("email", QStringLiteral("bola@shop.ng"));
        c.setField("whatsappNumber", kPhone);
        c.setField("password", QStringLiteral("Secret123"));
        c.nextStep();
        // The shop values follow only once the first step has passed validation; a rejected value
        // in step 1 would stop the test here.
        QTRY_COMPARE(c.step(), 1);
        c.setField("businessName", QStringLiteral("Bola Stores"));
        c.setBusinessType(QStringLiteral("Retail"));
        c.setField("address", QStringLiteral("4 Market Road"));
        c.setField("city", QStringLiteral("Jos"));
        c.setStateOfOperation(QStringLiteral("Plateau"));
        // The acceptance of the terms is kept by the auth object, not by the form, so it has to be
        // set apart from the fields.
        f->auth->setTermsAccepted(true);
    }
    // Waits for the code dialog's n-th code and types it into the code cells.
    void enterTheCode(int sentCodes) {
        // `sentCodes` is the total since the test began, not the number of new codes. For a second
        // code the count is what holds the wait: the last code is already non-empty from the first
        // round, and reading it too soon would type the old one.
        QTRY_VERIFY(codeDialog());
        QTRY_COMPARE(f->server->count("POST", "/auth/phone/send-otp"), sentCodes);
        QTRY_VERIFY(!api->lastCodeSentTo(kPhone).isEmpty());
        // The dialog puts the focus in its code cells once its code stage shows.
        QTRY_VERIFY(find("otpInput") && find("otpInput")->hasActiveFocus());
        // No button is pressed afterwards: the sixth digit starts the check by itself. Digits
        // typed before the cells have focus would go elsewhere, hence the wait above.
        type(api->lastCodeSentTo(kPhone));
    }
    // Presses "Create account", proves the number in the code dialog and waits for the
    // registration request that follows.
    void createAndEnterTheCode() {
        // Both counts are read before the click, because the click may raise them at once. With
        // one code and two registrations so far, this waits for code 2 and then for registration
        // 3.
        const int sent = f->server->count("POST", "/auth/phone/send-otp");
        const auto requests = registrations().size();
        click("registerPrimary");
        enterTheCode(sent + 1);
        QTRY_COMPARE(registrations().size(), requests + 1);
    }

private slots:
    // Runs once for the whole class, as fonts and QML types are registered per process. The fonts
    // come before any page because the tests below measure card heights, which depend on the text.
    void initTestCase() {
        DesignFonts::load(QStringLiteral(PAZUNO_ASSET_DIR));
        AuthScreensModule::registerTypes();
    }
    void init() {
        // The fixture comes first: the local API attaches to its server, and the form's controller
        // reads its clock. The page comes last, once what the screen looks up is registered.
        f = std::make_unique<SignedOutFixture>();
        LocalApiOptions options;
        options.passwordIterations = 1000;
        api = std::make_unique<LocalApi>(*f->server, options);
        registry().put<ThemeService>(std::make_shared<ThemeService>());
        registry().put<DialogCenter>(std::make_shared<DialogCenter>());
        // The verifier that opens real dialogs, so a phone proof in these tests has to pass
        // through the dialog on the page.
        registry().put<ContactVerifier>(std::make_shared<DialogContactVerifier>());
        // An empty clipboard by default, so that whatever the machine's clipboard holds cannot
        // turn up as a referral code. The reader is static and outlives the test, which is why
        // cleanup() resets it.
        DeferredLinkService::setClipboardReader([] { return std::optional<QString>(); });
        // The form's proofs age on the test's clock.
        registry().lazyPut<RegisterController>(
            [this] { return std::make_unique<RegisterController>(*f->clock); });
        page = std::make_unique<QuickPage>();
        // Throws away warnings left from earlier work, so that those collected in cleanup() belong
        // to this test.
        takeQmlWarnings();
    }
    void cleanup() {
        // Taken down in reverse: the page while the controllers and server it uses still exist,
        // then the API, then the fixture with the server.
        page.reset();
        DeferredLinkService::setClipboardReader(nullptr);
        api.reset();
        f.reset();
        // Collected after the teardown, so a binding that complains while the page is being
        // destroyed fails the test too. One warning is enough to fail it.
        const QStringList warnings = takeQmlWarnings();
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
    }

    // ---- layouts

    void aResizeAcross720KeepsTheStepAndTheValues_data() {
        // Both directions, one pixel apart: 719 is the last mobile width and 720 the first desktop
        // one.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("fromLayout");
        QTest::addColumn<QString>("toLayout");
        QTest::newRow("719 to 720") << 719 << 720 << "mobile"
                                    << "desktop";
        QTest::newRow("720 to 719") << 720 << 719 << "desktop"
                                    << "mobile";
    }
    void aResizeAcross720KeepsTheStepAndTheValues() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, fromLayout);
        QFETCH(QString, toLayout);
        show(from);
        // The two layouts name their outer item differently, while the step items follow one
        // pattern, such as "mobile_step_account".
        const QByteArray wrapper =
            fromLayout == "desktop" ? "desktopAuthLayout" : "mobileAuthWrapper";
        QVERIFY(find(wrapper));
        QTRY_VERIFY(find((fromLayout + "_step_account").toLatin1()));
        // The first field has focus without a click, so a user can start typing straight away.
        QTRY_VERIFY(inputOf("fullNameField") && inputOf("fullNameField")->hasActiveFocus());
        QVERIFY(!find("stepBack"));
        // The keyboard road through the details: typing, Enter to the next field.
        type("Bola Ade");
        key(Qt::Key_Return);
        QTRY_VERIFY(inputOf("emailField")->hasActiveFocus());
        type("bola@shop.ng");
        key(Qt::Key_Return);
        QTRY_VERIFY(inputOf("whatsappField")->hasActiveFocus());
        type("0803-123x4567");  // only digits stay
        key(Qt::Key_Return);
        QTRY_VERIFY(inputOf("passwordField")->hasActiveFocus());
        type("Secret123");
        QCOMPARE(find("registerPrimary")->property("label").toString(),
                 QStringLiteral("Next: business details"));

        resizeTo(to);
        // Both waits are needed. The layouts use the same field names, so until the old step is
        // gone a lookup could still reach its fields and read the values from there.
        QTRY_VERIFY(find((toLayout + "_step_account").toLatin1()));
        QTRY_VERIFY(!find((fromLayout + "_step_account").toLatin1()));
        QCOMPARE(inputOf("fullNameField")->property("text").toString(), QStringLiteral("Bola Ade"));
        QCOMPARE(inputOf("emailField")->property("text").toString(),
                 QStringLiteral("bola@shop.ng"));
        // "0803-123x4567" loses its dash and its letter and becomes 08031234567.
        QCOMPARE(inputOf("whatsappField")->property("text").toString(), kPhone);
        QCOMPARE(inputOf("passwordField")->property("text").toString(),
                 QStringLiteral("Secret123"));

        // Enter in the password field moves on like the button; the step survives a resize.
        inputOf("passwordField")->forceActiveFocus();
        key(Qt::Key_Return);
        QTRY_COMPARE(form().step(), 1);
        QTRY_VERIFY(find((toLayout + "_step_business").toLatin1()));
        QCOMPARE(find("registerPrimary")->property("label").toString(),
                 QStringLiteral("Create account"));
        QTRY_VERIFY(inputOf("businessNameField")->hasActiveFocus());
        type("Bola Stores");
        // The way back is made in the middle of step 2, with a value just typed, so the step as
        // well as the text has to come from the controller and not from the layout that goes away.
        resizeTo(from);
        QTRY_VERIFY(find((fromLayout + "_step_business").toLatin1()));
        QCOMPARE(inputOf("businessNameField")->property("text").toString(),
                 QStringLiteral("Bola Stores"));
        // Going back must not clear step 1: the name typed before two resizes and a change of step
        // is still there.
        click("stepBack");
        QTRY_COMPARE(form().step(), 0);
        QTRY_COMPARE(inputOf("fullNameField")->property("text").toString(),
                     QStringLiteral("Bola Ade"));
    }

    // In a 1280×800 window each step's card fits the room beside the brand panel: nothing
    // to scroll, its bottom edge in view.
    void eachStepFitsADesktopWindow() {
        // Height 800 in place of the default 1400, since a taller window would hide an overflow.
        show(1280, "{}", 800);
        for (int step = 0; step < 2; ++step) {
            if (step == 1) fillUpToTheShop();
            QTRY_COMPARE(form().step(), step);
            QTRY_VERIFY(find(step == 0 ? "desktop_step_account" : "desktop_step_business"));
            auto* card = find("authFormCard");
            auto* room = find("authFormScroll");
            QVERIFY(card && room);
            // A card not laid out yet has a height near zero and would pass the fit check below
            // without proving anything.
            QTRY_VERIFY2(card->implicitHeight() > 300, "the card has no height");
            // Compares the height the card asks for, not the one it was given, so a card squeezed
            // into its room would still fail.
            QVERIFY2(card->implicitHeight() <= room->height(),
                     qPrintable(QStringLiteral("step %1: the card is %2 tall in %3 of room")
                                    .arg(step + 1)
                                    .arg(card->implicitHeight())
                                    .arg(room->height())));
        }
    }

    // At the window's own sizes the form's scroll area reaches the window's bottom edge
    // and, scrolled to its end, shows the card whole with its 32 of room under it: no
    // line is cut short above the window's bottom.
    void theFormScrollsToTheWindowsEdge_data() {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1024x640") << QSize(1024, 640);
    }
    void theFormScrollsToTheWindowsEdge() {
        QFETCH(QSize, window);
        show(window.width(), "{}", window.height());
        QTRY_VERIFY(find("desktop_step_account"));
        auto* card = find("authFormCard");
        auto* room = find("authFormScroll");
        QVERIFY(card && room);
        QTRY_VERIFY2(card->height() > 300, "the card has no height");
        // Positions are read in scene coordinates and compared exactly, so the layout must have
        // come to rest first.
        QVERIFY(page->settle());
        const QRectF roomRect = room->mapRectToScene(QRectF(0, 0, room->width(), room->height()));
        // The scroll area spans the full height of the window, from 0 to 720 or 640, with no strip
        // left out at either end.
        QCOMPARE(roomRect.top(), 0.0);
        QCOMPARE(roomRect.bottom(), qreal(window.height()));
        auto* flickable = room->property("contentItem").value<QQuickItem*>();
        QVERIFY(flickable);
        // The furthest scroll position is the content height less the visible height: content of
        // 700 in a view of 640 gives 60. Zero or less means that everything fits and there is
        // nothing to scroll.
        const qreal end = flickable->property("contentHeight").toReal() - flickable->height();
        if (end > 0) flickable->setProperty("contentY", end);
        QVERIFY(page->settle());
        const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        // In the 640 window the card's bottom may lie at 608 at the lowest. As its top must be in
        // view as well, the card has to fit whole at the end of the scroll.
        QVERIFY2(cardRect.top() >= roomRect.top() && cardRect.bottom() <= roomRect.bottom() - 32,
                 qPrintable(QStringLiteral("card %1..%2 in %3..%4")
                                .arg(cardRect.top())
                                .arg(cardRect.bottom())
                                .arg(roomRect.top())
                                .arg(roomRect.bottom())));
    }

    void theStepperNamesItsSteps() {
        show(1280);
        // Gives an empty string for a missing step item, so such an item fails the comparison
        // instead of crashing the test.
        auto nameOf = [this](const char* step) {
            auto* item = find(step);
            return item ? item->property("stepLabel").toString() : QString();
        };
        QCOMPARE(nameOf("registerStepItem0"), QStringLiteral("Step 1 of 2: Your details"));
        QCOMPARE(nameOf("registerStepItem1"), QStringLiteral("Step 2 of 2: Your shop"));
        fillUpToTheShop();
        // Moving on to step 2 is what adds "completed" to the label of step 1.
        QTRY_COMPARE(nameOf("registerStepItem0"),
                     QStringLiteral("Step 1 of 2: Your details, completed"));
    }

    // ---- validation

    void theDetailsStepShowsItsRules_data() {
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("messages");  // full name, e-mail, phone, password
        QTest::newRow("all empty")
            << ""
            << ""
            << ""
            << ""
            << QStringList{"Full name is required", "Email is required", "Phone number is required",
                           "Password is required"};
        // Each value breaks one rule: a single name once the spaces around it are ignored, a
        // domain without a dot, seven digits, and no capital letter.
        QTest::newRow("each wrong")
            << "  Bola  "
            << "bola@shop"
            << "0803123"
            << "secret12"
            << QStringList{"Enter both your first and last name", "Enter a valid email address",
                           "Enter an 11-digit Nigerian number, like 08012345678",
                           "Password must contain at least one uppercase letter"};
        // Ten digits without the leading 0 are accepted, so the phone field shows its usual hint
        // and not an error. The password alone is wrong here, and that is enough to hold the step.
        QTest::newRow("ten digits and a password without a digit")
            << "Bola Ade"
            << "bola@shop.ng"
            << "8031234567"
            << "Secretpass"
            << QStringList{"", "", "We send a code to this number on WhatsApp.",
                           "Password must contain at least one number"};
    }
    void theDetailsStepShowsItsRules() {
        QFETCH(QString, fullName);
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QStringList, messages);
        show(1280);
        QTRY_VERIFY(inputOf("fullNameField") && inputOf("fullNameField")->hasActiveFocus());
        // The same order as the messages in the data rows, as the index ties field, value and
        // message together.
        const char* fields[] = {"fullNameField", "emailField", "whatsappField", "passwordField"};
        const QString values[] = {fullName, email, phone, password};
        for (int i = 0; i < 4; ++i) {
            inputOf(fields[i])->forceActiveFocus();
            type(values[i]);
        }
        click("registerPrimary");
        // Pressing the button shows the messages of all four fields together, not just the first
        // one that fails.
        for (int i = 0; i < 4; ++i) QTRY_COMPARE(messageOf(fields[i]), messages.at(i));
        QCOMPARE(form().step(), 0);
    }

    void theShopStepAsksForTheStateAndTheTerms() {
        show(1280);
        fillUpToTheShop();
        // Takes back two of the values that fillUpToTheShop() set, so that the state and the terms
        // are the two things in the way.
        f->auth->setTermsAccepted(false);
        form().setStateOfOperation(QString());
        inputOf("businessNameField")->forceActiveFocus();
        // Two backspaces turn "Bola Stores" into "Bola Stor", which shows that edits at the
        // keyboard reach the controller. The name stays valid and blocks nothing.
        key(Qt::Key_Backspace);
        key(Qt::Key_Backspace);
        QCOMPARE(form().property("businessName").toString(), QStringLiteral("Bola Stor"));
        click("registerPrimary");
        // An exact comparison: the state is asked for first, and the terms are not mentioned until
        // it is chosen.
        QTRY_COMPARE(f->toastTitles(), QStringList{RegisterController::chooseStateMessage()});
        // The state picker: its menu narrows to what is typed, Enter takes the first.
        click("pickerField");
        QTRY_VERIFY(find("pickerSearch") && find("pickerSearch")->hasActiveFocus());
        type("pla");
        QTRY_COMPARE(find("pickerList")->property("count").toInt(), 1);
        key(Qt::Key_Return);
        QTRY_COMPARE(form().stateOfOperation(), QStringLiteral("Plateau"));
        QTRY_COMPARE(find("pickerValue")->property("text").toString(), QStringLiteral("Plateau"));
        click("registerPrimary");
        QTRY_VERIFY(f->toastTitles().contains(RegisterController::acceptTermsMessage()));
        // The sentence outside its links ticks the box; a link opens its page only.
        click("termsLink");
        QTRY_COMPARE(f->navigator->calls, QStringList{"push /terms"});
        QVERIFY(!f->auth->termsAccepted());
        click("termsBox");
        QTRY_VERIFY(f->auth->termsAccepted());
        // Clicks 4 pixels from the right end of the row, at half its height, which is outside the
        // box and the links. The box was ticked just before, so a working row unticks it.
        auto* row = find("termsRow");
        QTest::mouseClick(page->window(), Qt::LeftButton, {},
                          row->mapToScene(QPointF(row->width() - 4, row->height() / 2)).toPoint());
        QTRY_VERIFY(!f->auth->termsAccepted());
        // Holds for the whole test: two presses of the button with something missing sent no
        // registration and opened no code dialog.
        QVERIFY(registrations().isEmpty());
        QVERIFY(!codeDialog());
    }

    // The shop step's choosers say what they ask for while nothing is chosen, in the hint
    // colour; a choice shows in the colour of typed text.
    void emptyChoosersShowTheirHints() {
        show(1280);
        fillUpToTheShop();
        RegisterController& c = form();
        c.setBusinessType(QString());
        c.setStateOfOperation(QString());
        c.setAcquisitionSource(QString());
        // `field` names the chooser and `text` the item inside it that shows the hint or the
        // choice; dropdowns and the picker name that item differently.
        struct Chooser {
            const char* field;
            const char* text;
            QString hint;
        };
        const Chooser choosers[] = {
            {"businessTypeField", "dropdownText", QStringLiteral("Choose one")},
            {"statePicker", "pickerValue", QStringLiteral("Choose your state")},
            {"acquisitionField", "dropdownText", QStringLiteral("Choose an answer")},
        };
        // Searches inside the chooser, not the whole page, because two of the choosers have an
        // item called "dropdownText".
        const auto textOf = [&](const Chooser& chooser) {
            auto* field = find(chooser.field);
            return field ? field->findChild<QQuickItem*>(QString::fromLatin1(chooser.text))
                         : nullptr;
        };
        // The business name is filled in at this point, so its colour is that of typed text and
        // not of a hint.
        const QColor typed = inputOf("businessNameField")->property("color").value<QColor>();
        QColor hintColour;
        for (const Chooser& chooser : choosers) {
            QTRY_VERIFY2(textOf(chooser) && textOf(chooser)->isVisible(), chooser.field);
            QCOMPARE(textOf(chooser)->property("text").toString(), chooser.hint);
            const QColor colour = textOf(chooser)->property("color").value<QColor>();
            QVERIFY2(colour != typed, chooser.field);
            // A default QColor is invalid, so the first chooser sets the reference and the other
            // two must match it.
            if (!hintColour.isValid()) hintColour = colour;
            QCOMPARE(colour, hintColour);
        }
        c.setBusinessType(QStringLiteral("Retail"));
        c.setStateOfOperation(QStringLiteral("Plateau"));
        // Takes the first option the controller offers. Its value is what gets stored and its
        // label is what shows, so the two are kept apart.
        const QVariantMap source = c.acquisitionSourceOptions().constFirst().toMap();
        c.setAcquisitionSource(source.value(QStringLiteral("value")).toString());
        const QString chosen[] = {QStringLiteral("Retail"), QStringLiteral("Plateau"),
                                  source.value(QStringLiteral("label")).toString()};
        for (int i = 0; i < 3; ++i) {
            QTRY_COMPARE(textOf(choosers[i])->property("text").toString(), chosen[i]);
            QCOMPARE(textOf(choosers[i])->property("color").value<QColor>(), typed);
        }
    }

    // ---- the phone proof and the request

    void thePhoneIsProvenInTheCodeDialogAndTheShopIsCreated() {
        // Set before the page is shown, so a clipboard code is on offer from the start and the
        // route's code has to win over it.
        DeferredLinkService::setClipboardReader(
            [] { return std::optional<QString>(QStringLiteral("ref=CLIPCODE")); });
        show(1280, "({ref: 'ROUTE7'})");
        fillUpToTheShop();
        QTRY_COMPARE(inputOf("referralField")->property("text").toString(),
                     QStringLiteral("ROUTE7"));
        createAndEnterTheCode();
        const Json sent = registrations().at(0).json();
        QCOMPARE(sent.at("phone"), Json("08031234567"));
        QCOMPARE(sent.at("firstName"), Json("Bola"));
        QCOMPARE(sent.at("lastName"), Json("Ade"));
        QCOMPARE(sent.at("referralCode"), Json("ROUTE7"));
        // The server makes up the token, so just its presence and a minimal length are checked.
        QVERIFY(sent.at("phoneVerificationToken").get<std::string>().size() > 3);
        QTRY_VERIFY(f->toastTitles().contains(RegisterController::welcomeMessage()));
        auto* navigator = dynamic_cast<FakeNavigator*>(&registry().find<AppNavigator>());
        QTRY_COMPARE(navigator->locations, QStringList{"/"});  // the owner's home
        // Checks both ends: the account exists in the local API, and the app holds a signed-in
        // user.
        QVERIFY(!api->accountId("bola@shop.ng").isEmpty());
        QVERIFY(f->auth->currentUser().has_value());
    }

    // One check per code and one registration per intent, while the server is slow: the
    // sixth digit checks the code and "Verify" pressed as well sends nothing more; with the
    // registration under way, the button and Enter in the last field send nothing more.
    void eachIntentIsSentOnce() {
        show(1280);
        fillUpToTheShop();
        // The slow check leaves 700 ms in which a second press could do harm. The hanging
        // registration stays open until releaseHeld() answers it, so the form is busy for as long
        // as the test needs.
        f->server->setFault(QStringLiteral("/auth/phone/verify-otp"),
                            Fault{.delayMs = 700, .method = "POST"});
        f->server->setFault(QStringLiteral("/auth/register"), Fault{.hang = true, .method = "POST"});
        click("registerPrimary");
        QTRY_VERIFY(codeDialog());
        QTRY_COMPARE(f->server->count("POST", "/auth/phone/send-otp"), 1);
        QTRY_VERIFY(!api->lastCodeSentTo(kPhone).isEmpty());
        QTRY_VERIFY(find("otpInput") && find("otpInput")->hasActiveFocus());
        const QString code = api->lastCodeSentTo(kPhone);
        // Five digits must send nothing; the sixth starts the check.
        type(code.left(5));
        QCOMPARE(f->server->count("POST", "/auth/phone/verify-otp"), 0);
        type(code.right(1));
        QTRY_COMPARE(f->server->count("POST", "/auth/phone/verify-otp"), 1);
        page->click(find("verifyButton"));
        key(Qt::Key_Return);
        // The registration follows the delayed check, so the checks are counted after it arrives,
        // when a second one would have shown up. The longer timeout makes room for the delay.
        QTRY_COMPARE_WITH_TIMEOUT(registrations().size(), qsizetype(1), 5000);
        QCOMPARE(f->server->count("POST", "/auth/phone/verify-otp"), 1);
        QTRY_VERIFY(!codeDialog());

        page->click(find("registerPrimary"));
        page->click(inputOf("referralField"));
        QTRY_VERIFY(inputOf("referralField")->hasActiveFocus());
        key(Qt::Key_Return);
        QTest::qWait(300);  // no second registration may start
        QCOMPARE(registrations().size(), qsizetype(1));
        QCOMPARE(f->server->count("POST", "/auth/phone/send-otp"), 1);
        // Cleared before the held request is answered, so a further registration would no longer
        // hang but reach the API.
        f->server->clearFaults();
        f->server->releaseHeld(
            422, R"({"success":false,"message":"Not now","error":{"code":"REFUSED","message":"Not now"}})");
        QTRY_COMPARE(f->server->heldCount(), 0);
        QTest::qWait(100);  // the refusal may start nothing more
        QCOMPARE(registrations().size(), qsizetype(1));
        // The held request was answered by the test and not by the API, so an account here would
        // mean that another request got through.
        QVERIFY(api->accountId("bola@shop.ng").isEmpty());
    }

    void closingTheCodeDialogStopsQuietly() {
        show(1280);
        fillUpToTheShop();
        click("registerPrimary");
        QTRY_VERIFY(codeDialog());
        click("closeButton");
        QTRY_VERIFY(!codeDialog());
        QTest::qWait(30);  // nothing may follow the close
        // No proof came back, so none is kept and nothing is sent.
        QVERIFY(!form().cachedPhoneProof().has_value());
        QVERIFY(registrations().isEmpty());
        // Closing is the user's choice and not a failure, so no toast appears and the form stays
        // on step 2 with its values.
        QCOMPARE(f->toastTitles(), QStringList());
        QCOMPARE(form().step(), 1);
        QCOMPARE(form().property("businessName").toString(), QStringLiteral("Bola Stores"));
    }

    void aProofServesTwentyFiveMinutesForTheSameNumber() {
        show(1280);
        fillUpToTheShop();
        // Fails the first two registrations; the third reaches the API. A failure of this kind
        // leaves the phone proof in place for the next try.
        f->server->setFault(QStringLiteral("/auth/register"),
                            Fault{.status = 503, .body = "{}", .times = 2});
        createAndEnterTheCode();
        // Waits for the failure to arrive, as a press during a running registration sends nothing.
        QTRY_COMPARE(f->toastTitles().size(), 1);  // the failure, in a toast
        const Json first = registrations().at(0).json();

        // 24 minutes later the same number goes without a dialog, with the same proof.
        f->clock->advance(24min);
        click("registerPrimary");
        QTRY_COMPARE(registrations().size(), 2);
        QVERIFY(!codeDialog());
        QCOMPARE(registrations().at(1).json().at("phoneVerificationToken"),
                 first.at("phoneVerificationToken"));
        QCOMPARE(f->server->count("POST", "/auth/phone/send-otp"), 1);

        // Past 25 minutes the number is proven again.
        f->clock->advance(2min);
        createAndEnterTheCode();
        QVERIFY(registrations().at(2).json().at("phoneVerificationToken") !=
                first.at("phoneVerificationToken"));
        QTRY_VERIFY(f->toastTitles().contains(RegisterController::welcomeMessage()));
    }

    void aClosedAccountIsRestoredWithTheEmailedCode() {
        LocalApi::AccountSeed seed;
        // The same e-mail address as in the form but another password, on an account that is not
        // active: registering with it leads to a restore.
        seed.email = QStringLiteral("bola@shop.ng");
        seed.password = QStringLiteral("Old12345");
        seed.firstName = QStringLiteral("Bola");
        seed.memberships = {
            {api->addBusiness({QStringLiteral("Bola Stores")}), QStringLiteral("admin"), true}};
        seed.active = false;
        api->addAccount(seed);
        show(1280);
        fillUpToTheShop();
        createAndEnterTheCode();
        // The server e-mailed a code: "Restore your account" opens at the code stage.
        QTRY_VERIFY(codeDialog());
        QObject* restore = codeDialog()->property("controller").value<QObject*>();
        QCOMPARE(restore->property("title").toString(), QStringLiteral("Restore your account"));
        QVERIFY(restore->property("enteringCode").toBool());
        QTRY_COMPARE(restore->property("secondsLeft").toInt(), 30);  // the wait runs at once
        const QString code = api->lastCodeSentTo(seed.email);
        QCOMPARE(code.size(), 6);
        QTRY_VERIFY(find("otpInput") && find("otpInput")->hasActiveFocus());
        // Picks a code sure to be wrong, even when the real one happens to be 000000.
        type(code == QLatin1String("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
        QTRY_COMPARE(restore->property("error").toString(), RegisterController::wrongCodeMessage());
        // The wrong code went out as a second registration: the e-mailed code is checked by the
        // register request itself. The sequence is 1 without a code, 2 with the wrong one, 3 with
        // the right one.
        QCOMPARE(registrations().size(), 2);
        // Brings the focus back to the cells before the second code is typed.
        click("codeCells");
        type(code);
        QTRY_VERIFY(f->toastTitles().contains(RegisterController::restoredMessage()));
        QCOMPARE(registrations().size(), 3);
        QCOMPARE(registrations().at(2).json().at("emailOtp"), Json(code.toStdString()));
        auto* navigator = dynamic_cast<FakeNavigator*>(&registry().find<AppNavigator>());
        QTRY_COMPARE(navigator->locations, QStringList{"/"});
        QVERIFY(!codeDialog());
    }

    void anInvalidProofIsRedoneOnceThroughTheDialog() {
        show(1280);
        fillUpToTheShop();
        // Refuses the first registration only, with the error code that makes the form ask for a
        // new proof.
        f->server->setFault(QStringLiteral("/auth/register"),
                            Fault{.status = 400,
                                  .body = R"({"success":false,"message":"Verify again.",)"
                                          R"("error":{"code":"VERIFICATION_TOKEN_INVALID",)"
                                          R"("message":"Verify again."}})",
                                  .times = 1});
        createAndEnterTheCode();
        // The refusal opens the dialog again at once; the second code goes through.
        enterTheCode(2);
        QTRY_COMPARE(registrations().size(), 2);
        // Different tokens show that the refused proof was dropped, although by its age it could
        // still have been reused.
        QVERIFY(registrations().at(0).json().at("phoneVerificationToken") !=
                registrations().at(1).json().at("phoneVerificationToken"));
        QTRY_VERIFY(f->toastTitles().contains(RegisterController::welcomeMessage()));
        // The user sees the dialog again and not the server's message, since the form deals with
        // this refusal itself.
        QVERIFY(!f->toastTitles().contains(QStringLiteral("Verify again.")));
    }
};

// QtTest finds the test functions through the class's meta-object. As the class is declared in a
// .cpp, the .moc include below has to supply it and must stay after the class.
PAZUNO_QUICK_TEST_MAIN(TestRegistrationScreens)
#include "tst_registration_screens.moc"
