#pragma once
// What both analytics forms show, read from the registered BusinessController (one is
// registered when none is): whether the signed-in user is an administrator (asked again
// whenever the user changes: anyone else sees only the lock overlay), the body's state,
// the figures, the chart's series and the days of the breakdown, and the chosen range.

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include "features/business/controllers/business_controller.h"

namespace pazuno {

class AnalyticsView : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY changed)
    // "loading", "error", "empty" (nothing held) or "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(double totalRevenue READ totalRevenue NOTIFY changed)
    Q_PROPERTY(double totalProfit READ totalProfit NOTIFY changed)
    Q_PROPERTY(QString salesCountText READ salesCountText NOTIFY changed)
    // [{date ("5 Mar 2024" or "—"), shortDate ("5/3/2024" or "—"), label ("5/3" or ""),
    //   countText ("1 sale", "12 sales"), count, revenue, profit}] in the order received.
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    // The range's calendar days as YYYY-MM-DD.
    Q_PROPERTY(QString startIso READ startIso NOTIFY changed)
    Q_PROPERTY(QString endIso READ endIso NOTIFY changed)
    // "5/3/2024".
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)

public:
    explicit AnalyticsView(QObject* parent = nullptr);
    ~AnalyticsView() override;

    [[nodiscard]] bool isAdmin() const;
    [[nodiscard]] QString state() const;
    [[nodiscard]] double totalRevenue() const;
    [[nodiscard]] double totalProfit() const;
    [[nodiscard]] QString salesCountText() const;
    [[nodiscard]] QVariantList days() const;
    [[nodiscard]] QDate startDate() const;
    [[nodiscard]] QDate endDate() const;
    [[nodiscard]] QString startIso() const { return startDate().toString(Qt::ISODate); }
    [[nodiscard]] QString endIso() const { return endDate().toString(Qt::ISODate); }
    [[nodiscard]] QString startText() const;
    [[nodiscard]] QString endText() const;

    // The earliest day a chip offers (1 January 2020) and the latest (today), YYYY-MM-DD.
    Q_INVOKABLE QString firstSelectableDay() const { return QStringLiteral("2020-01-01"); }
    Q_INVOKABLE QString lastSelectableDay() const;
    Q_INVOKABLE void refresh();
    // A picked day (YYYY-MM-DD) as the start or the end of the range; refetches.
    Q_INVOKABLE void chooseStart(const QString& day);
    Q_INVOKABLE void chooseEnd(const QString& day);
    // The wide page's refresh scope (F5, Ctrl+R, its button) runs the fetch and waits.
    Q_INVOKABLE void bindRefreshScope(QObject* scope);

    // "1 sale", else the whole count followed by " sales".
    [[nodiscard]] static QString salesText(double count);
    // "5/3/2024".
    [[nodiscard]] static QString slashDate(const QDate& day);

signals:
    void changed();

private:
    QPointer<BusinessController> m_controller;
};

}  // namespace pazuno
