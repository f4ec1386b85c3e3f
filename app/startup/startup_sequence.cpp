#include "startup/startup_sequence.h"

#include <QDebug>
#include <QStandardPaths>
#include <exception>
#include <memory>

#include "core/config/app_config.h"
#include "core/config/environment.h"
#include "core/network/api_client.h"
#include "core/notifications/notification_services.h"
#include "core/notifications/notification_setup.h"
#include "core/plugins/connectivity.h"
#include "core/plugins/firebase_core_client.h"
#include "core/plugins/local_auth_client.h"
#include "core/plugins/secure_storage_client.h"
#include "core/routing/app_router.h"
#include "core/routing/app_routes.h"
#include "core/routing/main_app_slots.h"
#include "core/routing/route_bindings.h"
#include "core/routing/session_guard_state.h"
#include "core/services/lifecycle/app_lifecycle.h"
#include "core/services/reachability/network_service.h"
#include "core/services/remote_config/maintenance_navigator.h"
#include "core/services/remote_config/maintenance_state.h"
#include "core/services/remote_config/remote_config_service.h"
#include "core/services/storage/box_store.h"
#include "core/services/storage/cache_service.h"
#include "core/services/storage/secure_storage_service.h"
#include "core/services/sync/catalog_hydration_service.h"
#include "core/services/sync/offline_sync_service.h"
#include "core/services/telemetry/analytics_service.h"
#include "core/services/telemetry/attribution_service.h"
#include "core/services/telemetry/screen_tracker.h"
#include "core/services/user_settings/amount_visibility_service.h"
#include "core/services/user_settings/app_lock_service.h"
#include "core/services/user_settings/device_info_service.h"
#include "core/services/user_settings/locale_service.h"
#include "core/services/user_settings/rating_service.h"
#include "core/services/user_settings/theme_service.h"
#include "core/startup/global_error_hooks.h"
#include "core/sync/sync_lease_manager.h"
#include "core/sync/sync_result_notifier.h"
#include "core/update/windows_update_gate.h"
#include "core/utils/clock.h"
#include "core/utils/host_diagnostics.h"
#include "core/utils/ui_stall_probe.h"
#include "core/widgets/dialog_center.h"
#include "core/widgets/remote_images.h"
#include "core/widgets/storage_unavailable_app.h"
#include "core/widgets/sync_indicators.h"
#include "core/widgets/sync_wiring.h"
#include "core/widgets/toast_center.h"
#include "features/auth/controllers/auth_controller.h"
#include "features/auth/controllers/sync_session_bridge.h"
#include "features/auth/screens/dialog_contact_verifier.h"
#include "features/auth/screens/screen_navigator.h"
#include "features/auth/screens/system_pages.h"
#include "features/auth/utils/dialog_session_prompter.h"
#include "features/debt/controllers/debt_local_copy.h"
#include "features/help/repo/tutorial_repository.h"
#include "features/help/services/tutorial_service.h"
#include "features/inventory/bindings/inventory_binding.h"
#include "features/inventory/controllers/adjust_stock_controller.h"
#include "features/inventory/controllers/inventory_controller.h"
#include "features/inventory/controllers/product_form_controller.h"
#include "features/inventory/repo/server_catalogue_products.h"
#include "features/sales/bindings/sales_binding.h"
#include "features/sales/controllers/sale_screen_hooks.h"
#include "features/sales/receipts/receipt_business_logo.h"
#include "features/sales/receipts/receipt_pdf_service.h"
#include "features/sales/utils/server_recent_sales.h"
#include "features/upload/controllers/upload_controller.h"
#include "l10n/l10n.h"
#include "startup/feature_controller_scope.h"
#include "startup/route_binding_setup.h"

namespace pazuno {

namespace {

// The signed-out screens move the user through the application's router.
class RouterScreenNavigator final : public ScreenNavigator {
public:
    explicit RouterScreenNavigator(AppRouter& router) : m_router(router) {}
    void go(const QString& location, const QVariantMap& extra) override {
        m_router.go(location, extra.isEmpty() ? QVariant() : QVariant(extra));
    }
    void push(const QString& location, const QVariantMap& extra) override {
        m_router.push(location, extra.isEmpty() ? QVariant() : QVariant(extra));
    }
    [[nodiscard]] bool canPop() const override { return m_router.canPop(); }
    void pop() override { m_router.pop(); }

private:
    AppRouter& m_router;
};

// The remote configuration's maintenance switch, as the splash and the maintenance page
// read it.
class RemoteConfigMaintenance final : public MaintenancePageSource, public MaintenanceState {
public:
    explicit RemoteConfigMaintenance(std::shared_ptr<RemoteConfigService> config)
        : m_config(std::move(config)) {
        QObject::connect(m_config.get(), &RemoteConfigService::isMaintenanceModeChanged, this,
                         &MaintenancePageSource::maintenanceChanged);
        QObject::connect(m_config.get(), &RemoteConfigService::maintenanceTitleChanged, this,
                         &MaintenancePageSource::maintenanceChanged);
        QObject::connect(m_config.get(), &RemoteConfigService::maintenanceMessageChanged, this,
                         &MaintenancePageSource::maintenanceChanged);
    }
    [[nodiscard]] bool isMaintenanceMode() const override { return m_config->isMaintenanceMode(); }
    [[nodiscard]] QString maintenanceTitle() const override { return m_config->maintenanceTitle(); }
    [[nodiscard]] QString maintenanceMessage() const override {
        return m_config->maintenanceMessage();
    }
    QCoro::Task<> fetchAndActivate() override {
        auto config = m_config;
        auto fetched = config->fetchAndActivate();
        co_await fetched;
    }
    [[nodiscard]] bool maintenanceOn() const override { return m_config->maintenanceOn(); }

private:
    std::shared_ptr<RemoteConfigService> m_config;
};

// Where the maintenance switch sends the user: the application's router.
class RouterMaintenanceNavigator final : public MaintenanceNavigator {
public:
    explicit RouterMaintenanceNavigator(AppRouter& router) : m_router(router) {}
    [[nodiscard]] QString currentLocation() const override { return m_router.location(); }
    void go(const QString& location) override { m_router.go(location); }

private:
    AppRouter& m_router;
};

// The splash starts the notification set-up; it runs once however often it is asked.
class DesktopNotificationSetup final : public NotificationSetup {
public:
    QCoro::Task<> completeSetup() override { return NotificationServices::completeSetup(); }
};

constexpr auto tag = "[App] ";

// The sync engine's first run starts once the first page is drawn, or once firstRunLatest
// has passed on the clock (a window that draws nothing still uploads its queue), whichever
// comes first, and only once. Nothing waits for it: the gate keeps the run's start and
// calls it (a program closed before either leaves no coroutine behind).
constexpr std::chrono::milliseconds firstRunLatest{5'000};
class FirstRunGate {
public:
    // The engine's init hands over the run's start: the latest moment is set from here.
    void hold(std::function<void()> start, Clock& clock,
              const std::shared_ptr<FirstRunGate>& self) {
        if (m_open) {
            start();
            return;
        }
        m_start = std::move(start);
        m_latest = clock.createTimer();
        m_latest->start(firstRunLatest, [weak = std::weak_ptr<FirstRunGate>(self)] {
            if (const auto gate = weak.lock()) gate->open();
        });
    }
    // The first page drawn (or the latest moment): the run starts now, or at its hand-over.
    void open() {
        if (m_open) return;
        m_open = true;
        if (m_latest) m_latest->cancel();
        if (auto start = std::exchange(m_start, {})) start();
    }

private:
    bool m_open = false;
    std::function<void()> m_start;
    std::unique_ptr<ClockTimer> m_latest;
};

void warn(const QString& line) { qWarning().noquote() << tag + line; }

QString errorText(const std::exception_ptr& error) {
    return ReportedError::fromException(error).text;
}

// The package information, or none when it cannot be read: the version is only shown,
// so a failed read must not stop the start.
QCoro::Task<std::optional<PackageInfo>> readPackageInfoSafely(
    StartupSequence::PackageInfoReader reader) {
    try {
        auto read = reader ? reader() : readRunningPackageInfo();
        co_return co_await read;
    } catch (...) {
        warn(QStringLiteral("the package information could not be read: ") +
             errorText(std::current_exception()));
    }
    co_return std::nullopt;
}

// With PAZUNO_HOST_DIAGNOSTICS=1 (the end-to-end tests), one console line per change of
// location, so a test driving the window sees where the application stands.
void reportRouteChanges(AppRouter& router) {
    if (!hostDiagnostics()) return;
    const auto report = [&router, last = std::make_shared<QString>()] {
        const QString location = diagnosticLocation(router.location());
        if (location.isEmpty() || location == *last) return;
        *last = location;
        qInfo().noquote() << tag + QStringLiteral("route: ") + location;
    };
    QObject::connect(&router, &AppRouter::changed, &router, report);
    report();
}

// The sync notices and indicators lead to the sync issues on the application's router:
// the warning toast's tap, the dialog's "View Issues", the offline banner's "Review" and the
// status sheet's "Review sync issues" push the route; the notices offer none of that while
// the sync issues are what the router shows.
void leadSyncIndicatorsToTheRouter(AppRouter& router) {
    const QString issues = QString::fromLatin1(AppRoutes::syncIssues);
    const auto showingIssues = [&router, issues] {
        return router.currentName() == issues || diagnosticLocation(router.location()) == issues;
    };
    SyncIndicatorSources::instance().openSyncIssues = [&router, issues, showingIssues] {
        if (!showingIssues()) router.pushNamed(issues);
    };
    SyncResultNotifier::setSyncIssuesScreenTest(showingIssues);
}

}  // namespace

QString diagnosticLocation(const QString& location) {
    if (location.startsWith(QLatin1String("/locked?"))) return location;
    return location.section(QLatin1Char('?'), 0, 0);
}

StartupSequence::StartupSequence(StartupView& view, Options options)
    : m_view(view), m_options(std::move(options)) {}

StartupSequence::~StartupSequence() = default;

void StartupSequence::noteRegistered(const std::string& typeName) {
    QString name = QString::fromStdString(typeName);
    const auto scope = name.lastIndexOf(QLatin1String("::"));
    if (scope >= 0) name = name.mid(scope + 2);
    m_registered << name;
}

QCoro::Task<StartupSequence::Captured> StartupSequence::capture(QCoro::Task<> operation) {
    std::exception_ptr failure;
    try {
        co_await operation;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return std::nullopt;
    co_return CapturedError{errorText(failure), QString()};
}

QCoro::Task<StartupSequence::Captured> StartupSequence::openDatabase(
    std::shared_ptr<db::AppDatabase> database) {
    std::exception_ptr failure;
    try {
        auto probe = database->probe();
        if (const auto error = co_await probe) co_return CapturedError{error->message(), QString()};
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) co_return std::nullopt;
    co_return CapturedError{errorText(failure), QString()};
}

QCoro::Task<> StartupSequence::joinBoth(QCoro::Task<> first, QCoro::Task<> second) {
    // Both were started by the caller; wait for each, whatever the other did.
    std::exception_ptr failure;
    try {
        co_await first;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        co_await second;
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<StartupSequence::Outcome> StartupSequence::run() {
    m_running = true;
    Outcome outcome = Outcome::failed;
    try {
        auto steps = runSteps();
        outcome = co_await steps;
    } catch (...) {
        // Before the crash service exists this waits in its early-error queue.
        CrashlyticsService::reportUncaught(ReportedError::fromException(std::current_exception()));
    }
    m_running = false;
    co_return outcome;
}

QCoro::Task<StartupSequence::Outcome> StartupSequence::runSteps() {
    Clock& clock = m_options.clock ? *m_options.clock : Clock::system();
    engine::ChannelMessenger* messenger = m_options.messenger;
    BoxStore& boxStore = m_options.boxStore ? *m_options.boxStore : BoxStore::defaultStore();

    // The UI toolkit is up before the engine calls the entry point.

    auto databaseOptions = m_options.database;
    if (!databaseOptions.clock) databaseOptions.clock = &clock;
    auto database = std::make_shared<db::AppDatabase>(std::move(databaseOptions));
    auto databaseReady = openDatabase(database);

    auto packageInfo = readPackageInfoSafely(m_options.readPackageInfo);

    startup::installGlobalErrorHooks();

    auto secureStorage = std::make_shared<SecureStorageService>(SecureStorageClient(messenger));
    SecureStorageService::setInstance(secureStorage);

    // Started together: each runs on while the other waits for its store.
    auto storageReady = capture(joinBoth(boxStore.init(), secureStorage->init()));

    // The app remote configuration is fetched for. A failure is reported (it waits in the
    // crash service's early queue) and the start goes on: the values keep their defaults.
    {
        const FirebaseCoreClient firebase(messenger);
        auto listing = firebase.apps();
        const QStringList existing = co_await listing;
        if (existing.isEmpty()) {
            auto initializing = firebase.initializeApp(FirebaseOptions::fromSettings());
            if (const std::optional<QString> error = co_await initializing) {
                qWarning().noquote() << QStringLiteral("Firebase Initialization Error: ") + *error;
                CrashlyticsService::reportUncaught(
                    ReportedError::fromText(*error), {}, false,
                    QStringLiteral("Firebase initialization failed"));
            }
        }
    }

    const Captured storageError = co_await storageReady;
    if (m_stopping) co_return Outcome::stopped;

    auto crashOptions = m_options.crash;
    if (!crashOptions.clock) crashOptions.clock = &clock;
    CrashlyticsService::registerService(std::make_shared<CrashlyticsService>(crashOptions));
    noteRegistered(ServiceRegistry::nameOf<CrashlyticsService>());

    if (storageError) {
        auto failed =
            showStorageUnavailable(*storageError, QString::fromLatin1(localStorageFailed));
        co_return co_await failed;
    }

    // Not a registry entry: a flag now, the set-up after the first frame (it never fails).
    NotificationServices::registerHandlers();
    FrameScheduler::instance().addPostFrameCallback([] { NotificationServices::completeSetup(); });

    put<SecureStorageService>(secureStorage, true);

    auto deviceInfo = std::make_shared<DeviceInfoService>(*secureStorage);
    auto deviceInit = deviceInfo->init();
    co_await deviceInit;
    if (m_stopping) co_return Outcome::stopped;
    put<DeviceInfoService>(deviceInfo, true);

    put<db::AppDatabase>(database, true);

    if (const Captured databaseError = co_await databaseReady) {
        auto failed =
            showStorageUnavailable(*databaseError, QString::fromLatin1(localDatabaseFailed));
        co_return co_await failed;
    }

    if (m_stopping) co_return Outcome::stopped;
    put<LocaleService>(std::make_shared<LocaleService>(), false);

    auto config = std::make_shared<AppConfig>(AppConfig::fromEnvironment(Environment::prod));
    put<AppConfig>(config, true);

    put<ApiClient>(std::make_shared<ApiClient>(*config, clock), true);

    // The feature controllers of a session, in the order sign-out and a business switch
    // delete them; the session controller ends them through it.
    registerFeatureControllerScope();

    // The session controller restores the stored session as it is registered, before the
    // reachability service exists, so the first restore always takes the cached path.
    AuthController::registerService(std::make_shared<AuthController>(clock));
    noteRegistered(ServiceRegistry::nameOf<AuthController>());
    put<UploadController>(std::make_shared<UploadController>(), true);

    setAppPackageInfo(co_await packageInfo);
    if (m_stopping) co_return Outcome::stopped;

    AttributionService::Options attributionOptions;
    attributionOptions.clock = &clock;
    std::optional<QString> version;
    if (const auto& info = appPackageInfo()) version = info->version;
    auto attribution = std::make_shared<AttributionService>(version, attributionOptions);
    auto attributionInit = attribution->init();
    co_await attributionInit;
    if (m_stopping) co_return Outcome::stopped;
    put<AttributionService>(attribution, true);

    // The replacement for a screen part that failed to build is added with the
    // application root (MainApp), whose page builder shows it.

    auto& crash = CrashlyticsService::to();
    crash.setCustomKey(QStringLiteral("environment"), environmentName(config->environment));
    if (const auto& info = appPackageInfo()) {
        crash.setCustomKey(QStringLiteral("app_version"), info->version);
        crash.setCustomKey(QStringLiteral("build_number"), info->buildNumber);
    }

    put<AnalyticsService>(std::make_shared<AnalyticsService>(), false);

    put<ThemeService>(
        std::make_shared<ThemeService>(QString::fromLatin1(ThemeService::defaultStorageKey)),
        false);

    // The toasts on screen; also the request pipeline's ErrorNotifier, so the message of a
    // forced sign-out reaches the user.
    auto toasts = std::make_shared<ToastCenter>(clock);
    put<ToastCenter>(toasts, true);
    registry().put<ErrorNotifier>(std::shared_ptr<ErrorNotifier>(toasts, toasts.get()),
                                  {.permanent = true});
    // The dialogs C++ code opens in the window, and through them the session's questions
    // (unsynced changes before a sign-out, another account's changes before a sign-in).
    put<DialogCenter>(std::make_shared<DialogCenter>(), true);
    put<SessionPrompter>(std::make_shared<DialogSessionPrompter>(), true);
    // The one-time-code dialog, for the flows that must prove a WhatsApp number or an
    // e-mail address (the registration, a new business).
    put<ContactVerifier>(std::make_shared<DialogContactVerifier>(), true);

    auto cache = std::make_shared<CacheService>(boxStore);
    Captured cacheError;
    try {
        auto cacheInit = cache->init();
        co_await cacheInit;
    } catch (...) {
        cacheError = CapturedError{errorText(std::current_exception()), QString()};
    }
    if (cacheError) {
        auto failed = showStorageUnavailable(*cacheError, QString::fromLatin1(cacheStorageFailed));
        co_return co_await failed;
    }
    if (m_stopping) co_return Outcome::stopped;
    put<CacheService>(cache, false);

    auto network =
        std::make_shared<NetworkService>(clock, std::make_shared<Connectivity>(messenger));
    auto networkInit = network->init();
    co_await networkInit;
    if (m_stopping) co_return Outcome::stopped;
    put<NetworkService>(network, false);
    crash.setCustomKey(QStringLiteral("online"), network->isOnline());
    // The worker lives as long as the service.
    QObject::connect(network.get(), &NetworkService::isOnlineChanged, network.get(),
                     [](bool online) {
                         if (auto* reporter = registry().maybeFind<CrashlyticsService>())
                             reporter->setCustomKey(QStringLiteral("online"), online);
                     });

    // The lease first (the engine renews it), then the engine, which starts its triggers.
    // Its first run waits for the first page to be drawn (at most firstRunLatest): reading
    // and uploading a long queue then takes no part of the start's first build.
    auto lease = std::make_shared<SyncLeaseManager>(*database, clock);
    const auto firstRun = std::make_shared<FirstRunGate>();
    OfflineSyncService::Options syncOptions;
    syncOptions.firstRunGate = [weak = std::weak_ptr<FirstRunGate>(firstRun),
                                clockUsed = &clock](std::function<void()> start) {
        if (const auto gate = weak.lock()) gate->hold(std::move(start), *clockUsed, gate);
    };
    auto engine = std::make_shared<OfflineSyncService>(clock, std::move(syncOptions));
    Captured syncError;
    try {
        auto leaseInit = lease->init();
        co_await leaseInit;
        put<SyncLeaseManager>(lease, true);
        auto engineInit = engine->init();
        co_await engineInit;
        put<OfflineSyncService>(engine, true);
        // What a session change asks of the engine (suspension, counts, the offline token).
        registry().put<SessionSyncControl>(std::make_shared<SyncSessionBridge>(engine),
                                           {.permanent = true});
    } catch (...) {
        syncError = CapturedError{errorText(std::current_exception()), QString()};
    }
    if (syncError) {
        auto failed = showStorageUnavailable(*syncError, QString::fromLatin1(offlineQueueFailed));
        co_return co_await failed;
    }
    if (m_stopping) co_return Outcome::stopped;
    attachKitToSync(*engine, *lease);

    // The catalogue download: after the reachability service, the lease and the engine, so
    // its first run can see them; it also answers the session's refresh after a sign-in.
    // The products are read by the inventory side, the newest sales read and stored by
    // the sales side.
    inventory::ServerCatalogueProducts::registerSource();
    ServerRecentSales::registerSource();
    auto hydration = std::make_shared<CatalogHydrationService>(clock, boxStore);
    CatalogHydrationService::registerService(hydration);
    noteRegistered(ServiceRegistry::nameOf<CatalogHydrationService>());
    auto hydrationInit = hydration->init();
    co_await hydrationInit;
    if (m_stopping) co_return Outcome::stopped;
    // The shared catalogue controller, made at its first lookup; the sync engine's product
    // refresh reaches it while it exists.
    inventory::InventoryBinding::dependencies();
    inventory::InventoryController::registerProductRefresher();

    // Its set-up is bounded; the fetch runs on in the background.
    RemoteConfigService::Options remoteConfigOptions;
    remoteConfigOptions.messenger = messenger;
    remoteConfigOptions.clock = &clock;
    auto remoteConfig = std::make_shared<RemoteConfigService>(remoteConfigOptions);
    auto remoteConfigInit = remoteConfig->init();
    co_await remoteConfigInit;
    if (m_stopping) co_return Outcome::stopped;
    put<RemoteConfigService>(remoteConfig, false);
    {
        auto maintenance = std::make_shared<RemoteConfigMaintenance>(remoteConfig);
        registry().put<MaintenancePageSource>(maintenance, {.permanent = true});
        registry().put<MaintenanceState>(
            std::shared_ptr<MaintenanceState>(maintenance, maintenance.get()), {.permanent = true});
    }

    put<RatingService>(
        std::make_shared<RatingService>(*secureStorage, std::make_unique<NoStoreReview>(), false),
        false);

    put<AmountVisibilityService>(std::make_shared<AmountVisibilityService>(*secureStorage), false);

    auto appLock = std::make_shared<AppLockService>(*secureStorage, LocalAuthClient(messenger),
                                                    clock, AppLifecycle::instance());
    appLock->init();
    put<AppLockService>(appLock, false);

    // The help catalogue (shipped, overlaid by remote configuration's) and the device's
    // tutorial progress; its first load runs on without being waited for.
    {
        auto tutorials = std::make_shared<TutorialRepository>(
            m_options.assetFolder, []() -> std::optional<QString> {
                return registry().find<RemoteConfigService>().tutorialsCatalogJson();
            });
        auto tutorialService = std::make_shared<TutorialService>(tutorials, *secureStorage, clock);
        put<TutorialService>(tutorialService, true);
        auto loading = tutorialService->init();
        Q_UNUSED(loading);
    }

    // Receipts: rendered, printed, saved and shared on request; nothing runs before then.
    {
        ReceiptPdfService::Options receiptOptions;
        receiptOptions.assetFolder = m_options.assetFolder;
        receiptOptions.messenger = messenger;
        receiptOptions.clock = &clock;
        // The shop's logo: the profile's address (held, remembered or asked for),
        // fetched like every server picture.
        receiptOptions.businessLogo = [&clock]() -> QCoro::Task<QImage> {
            QCoro::Task<std::optional<QString>> finding = receiptBusinessLogoUrl();
            const std::optional<QString> url = co_await finding;
            RemoteImageNetworkManager network(
                QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                QStringLiteral("/images"));
            auto fetching = fetchReceiptBusinessLogo(network, url, clock);
            co_return co_await fetching;
        };
        put<ReceiptPdfService>(std::make_shared<ReceiptPdfService>(std::move(receiptOptions)),
                               true);
    }

    // The bindings the pages run, named before the router builds its first page.
    registerRouteBindings(RouteBindings::app(), clock);

    // What the guard reads of the session, for homeLocation's callers; then the router,
    // built on this first read, with the screen tracker following it before the first
    // page is shown. The router is also where a forced sign-out and the notices go.
    registry().put<GuardState>(std::make_shared<SessionGuardState>(&AppRouter::sessionRole),
                               {.permanent = true});
    AppRouter& router = AppRouter::router();
    registry().put<AppNavigator>(std::shared_ptr<AppNavigator>(&router, [](AppNavigator*) {}),
                                 {.permanent = true});
    registry().put<ScreenNavigator>(std::make_shared<RouterScreenNavigator>(router),
                                    {.permanent = true});
    registry().put<MaintenanceNavigator>(std::make_shared<RouterMaintenanceNavigator>(router),
                                         {.permanent = true});
    registry().put<NotificationSetup>(std::make_shared<DesktopNotificationSetup>(),
                                      {.permanent = true});
    m_screenTracker = ScreenTracker::attach(router);
    reportRouteChanges(router);
    UiStallProbe::startFromSettings();
    leadSyncIndicatorsToTheRouter(router);
    if (const auto& info = appPackageInfo()) MainAppSlots::instance().setVersion(info->version);

    // The sales controllers: registered now, each built at its first lookup and again
    // after sign-out deleted it.
    SalesBinding::dependencies(clock);
    // The checkout's screen side (router, overlay, dialogs) and the catalogue's
    // following of a sale; this device's copy of a debt an online sale changed.
    registerSaleScreenHooks();
    registerDebtCopyHooks();

    // The update gate of the application root (its check runs once, after its delay).
    registerUpdateQmlTypes();
    MainAppSlots::instance().setUpdateGate(updateGateComponentUrl());

    if (!showApplication()) {
        CrashlyticsService::reportUncaught(
            ReportedError::fromText(QStringLiteral("the application root could not be created")));
        co_return Outcome::failed;
    }

    FrameScheduler::instance().addPostFrameCallback([firstRun] {
        firstRun->open();
        if (auto* registered = registry().maybeFind<AttributionService>())
            registered->reportFirstOpen();
    });

    co_return Outcome::application;
}

QCoro::Task<StartupSequence::Outcome> StartupSequence::showStorageUnavailable(CapturedError error,
                                                                              QString reason) {
    auto recorded =
        CrashlyticsService::to().recordError(error.error, error.stackTrace, reason, true);
    co_await recorded;
    // No stored choice can be trusted here: the operating system's locales decide.
    const AppLocale locale = LocaleService::basicResolution(LocaleService::operatingSystemLocales(),
                                                            AppL10n::supportedLocales());
    if (!m_view.show(StorageUnavailableApp::pageUrl(), locale))
        warn(QStringLiteral("the storage-unavailable page could not be created"));
    co_return Outcome::storageUnavailable;
}

bool StartupSequence::showApplication() {
    auto& locales = LocaleService::to();
    const AppLocale locale = locales.appliedLocale().value_or(locales.resolved());
    return m_view.show(m_options.rootPage, locale);
}

}  // namespace pazuno
