#pragma once
// What both dashboard forms show, read from the registered DashboardController and the
// session: the title and greeting, the administrators-only lock, a failed load, the
// first-load state,
// today's plate, the role's tiles, the low-stock notice, the week chart's slots and the
// recent sales. Rebuilt on every change of the controller's state, the signed-in user and
// amount hiding. The screens start no load of their own except the user's refresh and
// the page's return to the front (showAgain).
//
// With PAZUNO_HOST_DIAGNOSTICS=1 (the end-to-end tests) every change of today's figure as
// the plate shows it is also a console line "[App] dashboard today: <text>".

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include "features/dashboard/controllers/dashboard_controller.h"

namespace pazuno {

class AmountVisibilityService;

class DashboardView : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(bool showsAdminLock READ showsAdminLock NOTIFY changed)
    // The last load failed (other than a refusal): the notice over whatever is held, with
    // the failure's text.
    Q_PROPERTY(bool showsLoadFailure READ showsLoadFailure NOTIFY changed)
    Q_PROPERTY(QString loadFailureText READ loadFailureText NOTIFY changed)
    // Whether the plate, the tiles and the week chart show: not after a failed load with
    // nothing held (they would read as an empty day).
    Q_PROPERTY(bool showsFigures READ showsFigures NOTIFY changed)
    Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY changed)
    Q_PROPERTY(bool hasFigures READ hasFigures NOTIFY changed)
    Q_PROPERTY(double todayAmount READ todayAmount NOTIFY changed)
    Q_PROPERTY(QString todayCountText READ todayCountText NOTIFY changed)
    Q_PROPERTY(bool hasYesterday READ hasYesterday NOTIFY changed)
    Q_PROPERTY(double yesterdayAmount READ yesterdayAmount NOTIFY changed)
    Q_PROPERTY(QString updatedText READ updatedText NOTIFY changed)
    // [{id, label, icon, tone, isAmount, amount, countText, route, push}]
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(int lowStockCount READ lowStockCount NOTIFY changed)
    Q_PROPERTY(QString lowStockMessage READ lowStockMessage NOTIFY changed)
    // Whether the reply's chart has any entry, and the seven weekday slots, Monday first.
    Q_PROPERTY(bool hasChartEntries READ hasChartEntries NOTIFY changed)
    Q_PROPERTY(QVariantList weekData READ weekData NOTIFY changed)
    // 0 for Monday … 6 for Sunday, today in local time.
    Q_PROPERTY(int todaySlot READ todaySlot NOTIFY changed)
    // [{customer, detail, amount}]
    Q_PROPERTY(QVariantList recentSales READ recentSales NOTIFY changed)

public:
    // controller: the registered DashboardController when null (built at this lookup).
    explicit DashboardView(QObject* parent = nullptr);
    ~DashboardView() override;

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString greeting() const;
    [[nodiscard]] bool showsAdminLock() const;
    [[nodiscard]] bool showsLoadFailure() const;
    [[nodiscard]] QString loadFailureText() const;
    [[nodiscard]] bool showsFigures() const;
    [[nodiscard]] bool firstLoad() const;
    [[nodiscard]] bool hasFigures() const;
    [[nodiscard]] double todayAmount() const;
    [[nodiscard]] QString todayCountText() const;
    [[nodiscard]] bool hasYesterday() const;
    [[nodiscard]] double yesterdayAmount() const;
    [[nodiscard]] QString updatedText() const;
    [[nodiscard]] QVariantList tiles() const;
    [[nodiscard]] int lowStockCount() const;
    [[nodiscard]] QString lowStockMessage() const;
    [[nodiscard]] bool hasChartEntries() const;
    [[nodiscard]] QVariantList weekData() const;
    [[nodiscard]] int todaySlot() const;
    [[nodiscard]] QVariantList recentSales() const;

    // The user's reload (pulling the narrow page).
    Q_INVOKABLE void refresh();
    // The page is in front again (a page above it closed): a load unless the data is fresh.
    Q_INVOKABLE void showAgain();
    // Makes the wide page's refresh scope (F5, Ctrl+R, its button, pulling) run a forced
    // load and wait for it.
    Q_INVOKABLE void bindRefreshScope(QObject* scope);
    // The control's route: pushed on top of the tab, or its tab opened.
    Q_INVOKABLE void open(const QString& route, bool push);

signals:
    void changed();

private:
    [[nodiscard]] const std::optional<dashboard::Dashboard>& figures() const;
    void reportToday();

    QPointer<DashboardController> m_controller;
    QPointer<AmountVisibilityService> m_amounts;
    QString m_reportedToday;
};

}  // namespace pazuno
