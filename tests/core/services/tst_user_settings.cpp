// Theme mode, hidden amounts, device identity and rating over a real
// SecureStorageService; restarts are new services over the same stores.

#include <QSignalSpy>
#include <QUuid>
#include <QtTest>

#include "core/network/session_hooks.h"
#include "core/services/session/session_watch.h"
#include "core/services/user_settings/amount_visibility_service.h"
#include "core/services/user_settings/app_lock_service.h"
#include "core/services/user_settings/device_info_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/services/user_settings/rating_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/services/user_settings/setting_not_saved.h"
#include "secure_storage_harness.h"
#include "support/fake_clock.h"

using pazuno::AmountVisibilityService;
using pazuno::DeviceInfoService;
using pazuno::ThemeService;
using pazuno::test::await;
using pazuno::test::PersistedStores;
using pazuno::test::SecureStorageHarness;
using Mode = ThemeService::Mode;

namespace {
// Starts signed in. The new state is stored before the signal goes out, so a slot that asks
// hasCurrentUser() sees it, and setting the same state again emits nothing.
class FakeSession final : public pazuno::SessionWatch {
public:
    [[nodiscard]] bool hasCurrentUser() const override { return m_user; }
    void setUser(bool user) {
        if (m_user == user) return;
        m_user = user;
        emit currentUserChanged();
    }

private:
    bool m_user = true;
};
// Keeps each toast in order, so a test can check both the text and that it was shown once.
class RecordingNotifier final : public pazuno::ErrorNotifier {
public:
    void errorToast(const QString& message) override { shown << message; }
    QStringList shown;
};
}  // namespace

// A harness stands for one run of the app and the stores for what the device keeps between runs.
// Tests close an inner block to end the first run, then build a second harness over the same
// stores.
class TestUserSettings : public QObject {
    Q_OBJECT

    int m_count = 0;
    // The counter gives each call its own preferences path (user1, user2 and so on), so values
    // written by one test or data row are not read by another.
    PersistedStores freshStores() {
        return {
            {},
            pazuno::test::privateRoot() + QString("/config/user%1/preferences.ini").arg(++m_count)};
    }

private slots:
    // Runs after each test and each data row, so a session or notifier registered by one is not
    // picked up by the next.
    void cleanup() { pazuno::registry().clear(); }

    // The stored text must match in full, including the prefix and the case. Anything else falls
    // back to the system mode, as does a missing value.
    void readsTheStoredThemeMode_data() {
        QTest::addColumn<QString>("stored");  // null: nothing stored
        QTest::addColumn<Mode>("expected");
        QTest::newRow("light") << "ThemeMode.light" << Mode::light;
        QTest::newRow("dark") << "ThemeMode.dark" << Mode::dark;
        QTest::newRow("system") << "ThemeMode.system" << Mode::system;
        QTest::newRow("nothing") << QString() << Mode::system;
        QTest::newRow("unknown text") << "dark" << Mode::system;
        QTest::newRow("wrong case") << "ThemeMode.Dark" << Mode::system;
    }
    void readsTheStoredThemeMode() {
        QFETCH(QString, stored);
        QFETCH(Mode, expected);
        auto stores = freshStores();
        // A null string means the key is left out altogether, which differs from storing an empty
        // text.
        if (!stored.isNull()) stores.secure.insert("themeMode", stored);
        SecureStorageHarness storage(stores);
        // The service takes no storage argument, so the harness has to exist before it is built.
        ThemeService theme;
        QCOMPARE(theme.themeMode(), expected);
        QCOMPARE(theme.mode(), expected);
    }

    void changesAndKeepsTheThemeMode() {
        auto stores = freshStores();
        {
            SecureStorageHarness storage(stores);
            ThemeService theme;
            QSignalSpy changed(&theme, &ThemeService::modeChanged);
            await(theme.changeThemeMode(Mode::dark));
            QCOMPARE(theme.mode(), Mode::dark);
            // The second call asks for the mode already in use. The spy must still count one
            // change, from system to dark.
            await(theme.changeThemeMode(Mode::dark));
            QCOMPARE(changed.count(), 1);  // only real changes
            QCOMPARE(stores.secure.value("themeMode"), QString("ThemeMode.dark"));
            QVERIFY(!storage.plain("themeMode"));  // secure store only
        }
        SecureStorageHarness restarted(stores);
        QCOMPARE(ThemeService().mode(), Mode::dark);
    }

    void appliesTheThemeWithoutStorage() {
        // Guards the premise of this test: a harness left alive elsewhere would give the service a
        // storage to write to.
        QVERIFY(!pazuno::SecureStorageService::instance());
        ThemeService theme;
        QCOMPARE(theme.themeMode(), Mode::system);
        await(theme.changeThemeMode(Mode::light));
        QCOMPARE(theme.mode(), Mode::light);
        // The two getters part here: mode() is the one applied in this run, while themeMode()
        // reports the stored one, and with no storage that stays system.
        QCOMPARE(theme.themeMode(), Mode::system);
    }

    // First start hidden; the user's choice survives a restart; a sign-out hides again
    // in memory only, so the stored choice still applies at the next start.
    void hidesAmountsAcrossRestartsAndSignOut() {
        auto stores = freshStores();
        {
            SecureStorageHarness storage(stores);
            AmountVisibilityService amounts(storage.service());
            // Nothing is stored yet, and no session is registered in this block, so hidden is the
            // default by itself.
            QVERIFY(amounts.hidden());
            await(amounts.toggle());
            QVERIFY(!amounts.hidden());
            // The plain store holds a bool, whereas the secure storage returns the same choice as
            // the text "false", as checked further down.
            QCOMPARE(storage.plain("pazuno_hide_amounts"),
                     std::optional<pazuno::PlainPreferences::Value>(false));
        }
        SecureStorageHarness storage(stores);
        // The session is registered first so that it can be found once the amounts service is
        // created and registered.
        auto& session =
            pazuno::registry().put<pazuno::SessionWatch>(std::make_shared<FakeSession>());
        auto& amounts = pazuno::registry().put<AmountVisibilityService>(
            std::make_shared<AmountVisibilityService>(storage.service()));
        QVERIFY(!amounts.hidden());
        QSignalSpy changed(&amounts, &AmountVisibilityService::hiddenChanged);

        // The registry hands back the interface, which is why a cast is needed to reach setUser().
        // It is valid because the object registered above is a FakeSession.
        static_cast<FakeSession&>(session).setUser(false);
        QVERIFY(amounts.hidden());
        QCOMPARE(changed.count(), 1);
        // Amounts are hidden now, yet the stored text still says "false": the sign-out did not
        // overwrite the user's choice.
        QCOMPARE(storage.service().getString("pazuno_hide_amounts"),
                 std::optional<QString>("false"));
        static_cast<FakeSession&>(session).setUser(true);  // signing in changes nothing
        QVERIFY(amounts.hidden());
        // Toggling starts from the state in memory (hidden), not from the stored one, so it shows
        // the amounts. That is the second change; signing in added none.
        await(amounts.toggle());
        QVERIFY(!amounts.hidden());
        QCOMPARE(changed.count(), 2);
    }

    // The eye flipped on a full disk: the device keeps the choice it had, the user is told
    // it was not saved, and the amounts stay hidden for the run whichever way it went. With
    // room on the disk the choice is kept and nothing is said.
    void aChoiceTheDeviceCannotKeepIsSaid_data() {
        QTest::addColumn<bool>("storedHidden");
        QTest::addColumn<bool>("diskFull");
        QTest::newRow("showing, disk full") << true << true;
        QTest::newRow("hiding, disk full") << false << true;
        QTest::newRow("showing, room on the disk") << true << false;
    }
    void aChoiceTheDeviceCannotKeepIsSaid() {
        QFETCH(bool, storedHidden);
        QFETCH(bool, diskFull);
        auto stores = freshStores();
        stores.secure.insert("pazuno_hide_amounts", storedHidden ? "true" : "false");
        auto notifier = std::make_shared<RecordingNotifier>();
        // Registered under the interface type, which is the type the services know. The test keeps
        // its own pointer to read the recorded messages.
        pazuno::registry().put<pazuno::ErrorNotifier>(
            std::shared_ptr<pazuno::ErrorNotifier>(notifier));
        {
            SecureStorageHarness storage(stores);
            AmountVisibilityService amounts(storage.service());
            QCOMPARE(amounts.hidden(), storedHidden);
            // Set after the first read, so the service starts from the stored choice and only the
            // toggle meets the full disk.
            stores.diskFull = diskFull;
            await(amounts.toggle());
            // On a full disk the result is hidden for either starting value: true stays true, and
            // false becomes true. With room, the toggle simply inverts the stored value, here true
            // to false.
            QCOMPARE(amounts.hidden(), diskFull || !storedHidden);
            QCOMPARE(notifier->shown, diskFull ? QStringList{pazuno::settingNotSavedMessage()}
                                               : QStringList());
        }
        // The disk has room again for the restart, so what is read next depends on what the first
        // run managed to keep.
        stores.diskFull = false;
        SecureStorageHarness restarted(stores);
        QCOMPARE(AmountVisibilityService(restarted.service()).hidden(),
                 diskFull ? storedHidden : !storedHidden);
    }

    // The theme, the language and the app lock chosen on a full disk: the choice holds for
    // the run, the user is told once that it was not kept, and the next start shows the one
    // kept before. With room on the disk nothing is said and the next start shows the new one.
    void aSettingTheDeviceCannotKeepIsSaid_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("diskFull");
        // Each setting gets two rows, one with a full disk and one with room, so six in all.
        for (const char* setting : {"theme", "language", "app lock"}) {
            QTest::newRow(qPrintable(QString("%1, disk full").arg(setting))) << setting << true;
            QTest::newRow(qPrintable(QString("%1, room on the disk").arg(setting)))
                << setting << false;
        }
    }
    void aSettingTheDeviceCannotKeepIsSaid() {
        QFETCH(QString, setting);
        QFETCH(bool, diskFull);
        auto stores = freshStores();
        // The stored values are the opposite of what the test will choose (light against dark,
        // lock on against off), so a lost write can be told from a kept one. No language is
        // stored, and its check relies on the key being absent.
        stores.secure.insert("themeMode", "ThemeMode.light");
        stores.secure.insert("pazuno_app_lock", "true");
        auto notifier = std::make_shared<RecordingNotifier>();
        pazuno::registry().put<pazuno::ErrorNotifier>(
            std::shared_ptr<pazuno::ErrorNotifier>(notifier));
        pazuno::test::FakeClock clock;
        pazuno::AppLifecycle lifecycle;
        // Builds a throwaway service for each call, so the answer comes from storage and not from
        // the memory of the service that made the change.
        const auto lockOn = [&](SecureStorageHarness& storage) {
            return pazuno::AppLockService(storage.service(), pazuno::LocalAuthClient(nullptr),
                                          clock, lifecycle)
                .enabled();
        };
        // An empty list of system languages keeps the result independent of the machine running
        // the tests.
        const auto system = [] { return pazuno::LocaleService::LocaleList{}; };
        {
            SecureStorageHarness storage(stores);
            stores.diskFull = diskFull;
            if (setting == "theme") {
                ThemeService theme;
                await(theme.changeThemeMode(Mode::dark));
                QCOMPARE(theme.mode(), Mode::dark);
            } else if (setting == "language") {
                pazuno::LocaleService locale(system);
                await(locale.changeLocale(pazuno::AppLocale::fromTag("en")));
                QCOMPARE(locale.appliedLocale(),
                         std::optional(pazuno::AppLocale::fromTag("en")));
            } else {
                pazuno::AppLockService lock(storage.service(), pazuno::LocalAuthClient(nullptr),
                                            clock, lifecycle);
                await(lock.setEnabled(false));
                QVERIFY(!lock.enabled());
            }
            // The list must hold exactly one message, so a service that reported the same failed
            // choice twice would fail here.
            QCOMPARE(notifier->shown, diskFull ? QStringList{pazuno::settingNotSavedMessage()}
                                               : QStringList());
        }
        stores.diskFull = false;
        SecureStorageHarness restarted(stores);
        // With a full disk the earlier values come back: the light theme, no stored language, and
        // the lock still on. With room they are dark, a stored language and the lock off.
        if (setting == "theme")
            QCOMPARE(ThemeService().themeMode(), diskFull ? Mode::light : Mode::dark);
        else if (setting == "language")  // (its plain copy is written apart, and not full here)
            QCOMPARE(stores.secure.contains("appLocale"), !diskFull);
        else
            QCOMPARE(lockOn(restarted), diskFull);
    }

    // An empty stored id counts as no id, so both rows must end with a newly created one.
    void createsTheDeviceIdOnce_data() {
        QTest::addColumn<QString>("stored");  // null: nothing stored
        QTest::newRow("first start") << QString();
        QTest::newRow("empty stored id") << QString("");
    }
    void createsTheDeviceIdOnce() {
        QFETCH(QString, stored);
        auto stores = freshStores();
        if (!stored.isNull()) stores.secure.insert("app_device_id", stored);
        QString id;
        {
            SecureStorageHarness storage(stores);
            DeviceInfoService device(storage.service(), [] { return QString("till-2"); });
            // Reading the id before init() is a programming error and throws, instead of returning
            // an empty id.
            QVERIFY_THROWS_EXCEPTION(std::logic_error, (void)device.deviceId());
            // init() yields the service itself, so the pointer must be the same object.
            QCOMPARE(await(device.init()), &device);
            id = device.deviceId();
            // The text form is fixed: lower case, no braces, a 4 as the version digit and 8, 9, a
            // or b as the variant digit. QUuid's default text has braces and would not match.
            QVERIFY(QRegularExpression(
                        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                        .match(id)
                        .hasMatch());
            QCOMPARE(QUuid(id).version(), QUuid::Random);
            // The id goes to both the secure store and the plain one, and the two copies must
            // agree.
            QCOMPARE(stores.secure.value("app_device_id"), id);
            QCOMPARE(storage.plain("app_device_id"),
                     std::optional<pazuno::PlainPreferences::Value>(id));
            QCOMPARE(device.deviceName(), QString("till-2"));
            QCOMPARE(device.os(), QString("Linux"));
            QCOMPARE(device.browser(), QString("Pazuno Desktop App"));
        }
        SecureStorageHarness restarted(stores);
        // A new service over the same stores must return the saved id and not create another,
        // since the id identifies this device across starts.
        DeviceInfoService again(restarted.service());
        await(again.init());
        QCOMPARE(again.deviceId(), id);
    }

    void namesAComputerWithoutHostName() {
        auto stores = freshStores();
        SecureStorageHarness storage(stores);
        // A host name made of spaces counts as missing and gives the general name. The platform
        // details can be read here without calling init().
        DeviceInfoService device(storage.service(), [] { return QString("  "); });
        QCOMPARE(device.platformInfoFor().deviceName, QString("Linux PC"));
    }

    // Rating is offered exactly when the platform has a store to review in; without
    // one (or with none given) it is not.
    void ratingFollowsTheStoreReview_data() {
        QTest::addColumn<int>("store");  // 0: none given, 1: this platform's, 2: a store
        QTest::addColumn<bool>("available");
        QTest::newRow("none given") << 0 << false;
        QTest::newRow("no store") << 1 << false;
        QTest::newRow("a store") << 2 << true;
    }
    void ratingFollowsTheStoreReview() {
        QFETCH(int, store);
        QFETCH(bool, available);
        // Overrides the availability answer alone; everything else comes from the base class.
        struct StoreWithReviews final : pazuno::StoreReview {
            [[nodiscard]] bool isAvailable() const override { return true; }
        };
        // Stays null for store 0, so the rating service must accept a null pointer and report that
        // rating is not available. Ownership passes to the service in the other two cases as well.
        std::unique_ptr<pazuno::StoreReview> review;
        if (store == 1) review = std::make_unique<pazuno::NoStoreReview>();
        if (store == 2) review = std::make_unique<StoreWithReviews>();
        auto stores = freshStores();
        SecureStorageHarness storage(stores);
        pazuno::RatingService rating(storage.service(), std::move(review));
        QCOMPARE(rating.isAvailable(), available);
    }
};

PAZUNO_TEST_MAIN(TestUserSettings)
#include "tst_user_settings.moc"
