#pragma once
// SaleFollower: keeps a sale shown outside the history's list (the history's selection, an
// open sale page or receipt panel) in step with the registered SalesController, so a
// receipt shown, printed, saved or shared carries the figures the shop now holds.
//
// After every change of the list (a reload, a filter, a next page) the shown sale takes
// the listed copy with its id (SalesController::reloadedCopyOf), unless that copy was
// loaded before the one shown was read. When a write has been made since the shown copy
// was read (a repayment, a sale, a sync run) and the list gives no copy read after it (the
// reloaded list lacks the sale, or kept pages loaded before the write), the sale is read
// again on its own (SalesController::readSaleAgain: the server's copy, this device's
// offline) and taken by the same rule (SalesController::takenCopy). One read at a time; a
// change meanwhile reads once more after it.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "features/sales/models/sales_record.h"

namespace pazuno {

class SalesController;

class SaleFollower {
public:
    using Shown = std::function<const std::optional<Sale>&()>;
    using Take = std::function<void(Sale)>;

    // owner: the object that holds this follower as a member and shows the sale `shown`
    // gives; `take` is called in its context with the copy it is to show.
    SaleFollower(QObject* owner, Shown shown, Take take);
    SaleFollower(const SaleFollower&) = delete;
    SaleFollower& operator=(const SaleFollower&) = delete;

    // The owner shows a sale it was given (clicked, handed over, found): a copy as fresh as
    // the writes made so far. Follows the registered SalesController (once per controller).
    void shownNow();

private:
    void follow();
    void listChanged();
    void readAgain();
    QCoro::Task<> readShownSale();

    QObject* m_owner;
    Shown m_shown;
    Take m_take;
    QPointer<SalesController> m_followed;
    // The shop's write count when the copy shown was read.
    qint64 m_seen = 0;
    bool m_reading = false;
    bool m_readAgain = false;
};

}  // namespace pazuno
