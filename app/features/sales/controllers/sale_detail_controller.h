#pragma once
// SaleDetailController: the one sale a detail screen or a receipt panel shows, and
// the actions on it. Each screen form and each panel owns its own instance (never
// registered); several may live at once and share only the registered
// SalesController.
//
// Finding the sale (`open`): the sale handed over with the navigation as it is;
// else the loaded sale with the path id; else `fetchSaleById`: the loaded sales once
// more, then this device's database (a copied server sale, or one recorded offline),
// then GET "/sales/{id}". Without a sale and without an id nothing is fetched and the
// state stays "loading". A sale that cannot be found ends in "notFound" (the server
// answered 404, or offline with no local copy) or "error" (any other failure, with
// its message), so the user is never left waiting on a spinner for good.
//
// Following the list and the shop's writes (SaleFollower): when the registered
// SalesController's list reloads (after a repayment, a sync, a refresh), the shown sale
// takes the reloaded record with its id, and a sale the list no longer holds after a write
// (a page past the first) is read again on its own, so the receipt shown, printed, saved or
// shared carries the figures the shop now holds.
//
// Following the queue: while the shown sale is one recorded on this device and not
// synced, every change of the sync queue reads its entry again, so the sale's sync state
// is the entry's (pending; conflict and error read as failed). Once the entry is synced
// the sale shows as synced under the server's id; once the entry and the sale are gone
// (discarded on the sync issues page) the state becomes "discarded" and there is no sale
// to show or act on.
//
// Deleting (`deleteConfirmed`, after the screen's confirmation): the application's
// loading overlay shows while the registered SalesController deletes it on the server
// (with its toasts) and goes whatever the outcome; on success `deleted` is emitted and
// the owner closes the detail; on failure the detail stays open with the failure in
// `deleteError`.
//
// Printing and saving go through the registered ReceiptPdfService.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <optional>

#include "features/sales/controllers/sale_follower.h"
#include "features/sales/controllers/sales_controller.h"
#include "features/sales/models/sales_record.h"

namespace pazuno {

class RatingService;

class SaleDetailController : public QObject {
    Q_OBJECT
    // The shown sale in its JSON map form (empty while there is none).
    Q_PROPERTY(QVariantMap sale READ saleMap NOTIFY saleChanged)
    Q_PROPERTY(bool hasSale READ hasSale NOTIFY saleChanged)
    // The top bar's title: the customer name as stored, else "Sale details".
    Q_PROPERTY(QString title READ title NOTIFY saleChanged)
    // "loading", "showing", "notFound", "error" or "discarded".
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY stateChanged)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY roleChanged)
    Q_PROPERTY(bool deleting READ deleting NOTIFY deletingChanged)
    Q_PROPERTY(QString deleteError READ deleteError NOTIFY deletingChanged)
    // The registered SalesController, for the receipt card's "Sync now".
    Q_PROPERTY(QObject* salesController READ salesControllerObject CONSTANT)

public:
    explicit SaleDetailController(QObject* parent = nullptr);

    // The registered SalesController (the sales binding registers it).
    static SalesController& salesController();
    [[nodiscard]] QObject* salesControllerObject() const;

    [[nodiscard]] const std::optional<Sale>& sale() const { return m_sale; }
    void setSale(const Sale& sale);
    [[nodiscard]] QVariantMap saleMap() const;
    [[nodiscard]] bool hasSale() const { return m_sale.has_value(); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString state() const { return m_state; }
    [[nodiscard]] QString loadError() const { return m_loadError; }
    [[nodiscard]] bool canDelete() const;
    [[nodiscard]] bool deleting() const { return m_deleting; }
    [[nodiscard]] QString deleteError() const { return m_deleteError; }

    // A screen opening: extra is the route's extra (a Sale map is taken only when its
    // "id" is the path id; without a path id any sale map is taken), id the path id.
    Q_INVOKABLE void open(const QVariant& extra, const QString& id);
    // "Try again" after a failed load: the route id is looked up afresh.
    Q_INVOKABLE void retry();
    // A panel given a sale by its owner: replaces the shown sale unless it is equal by
    // value (same id, same fields but the notes).
    Q_INVOKABLE void show(const QVariant& saleMap);
    // Makes `sale` the sale with this id: the loaded sales, the local database, the server.
    QCoro::Task<void> fetchSaleById(QString id);
    // Deletes the shown sale (the screen asked first); emits `deleted` or sets deleteError.
    Q_INVOKABLE void deleteConfirmed();
    // Renders the thermal receipt and opens it in the desktop's PDF viewer behind the
    // loading overlay; the outcome is told in a toast. Nothing without a sale.
    Q_INVOKABLE void printReceipt();
    // Asks where to save the card receipt (PDF or PNG); "Receipt saved." once written,
    // nothing when the dialog was cancelled, the error toast on failure.
    Q_INVOKABLE void saveReceipt();
    // "Done": the role's home, replacing the navigation stack.
    Q_INVOKABLE void goHome();

    // Shares the sale's card receipt through the desktop's share sheet behind the loading
    // overlay, which goes before a failure reaches the caller. A desktop with nothing to
    // share with keeps the receipt in the receipts folder instead: its path is copied to
    // the clipboard and a toast names the folder.
    static QCoro::Task<> shareReceipt(Sale sale);
    // A share asked for on a screen (a sale card's menu, the receipt panel's "Share
    // receipt"): shareReceipt, a failure told in the error toast ("Couldn't share the
    // receipt. Try again." unless a friendlier text is known). One share at a time; a
    // second asked for meanwhile is ignored.
    static void share(Sale sale);
    // "Share receipt" of the receipt panel: the shown sale; nothing without one.
    Q_INVOKABLE void shareShownReceipt();
    // The screen's receipt panel (built between frames) is in place: with diagnostics on,
    // "[App] receipt shown: <receipt number>" once the next frame has drawn it, so a test
    // at the keyboard knows its buttons are there to Tab to.
    Q_INVOKABLE void receiptShown() const;
    // The sale screen's look-up once its first frame is drawn: the registered rating
    // service, which offers nothing to rate in on this platform, so nothing more is done
    // with it.
    Q_INVOKABLE void lookUpRatingAfterFirstFrame();
    // What that look-up found: null before it, or when none is registered.
    [[nodiscard]] RatingService* rating() const { return m_rating; }

    // A Sale from a route's extra or a panel's map; none when it is not one.
    static std::optional<Sale> saleFromVariant(const QVariant& value);

signals:
    void saleChanged();
    void stateChanged();
    void roleChanged();
    void deletingChanged();
    void deleted();

private:
    void setState(const QString& state, const QString& error = {});
    // Watches the queue while the shown sale waits to sync (readNow: reads it at once).
    void followQueue(bool readNow);
    // Reads the shown sale's queue entry again; one read at a time, one more when asked
    // meanwhile.
    void readSyncState();
    QCoro::Task<> followSyncState();
    void applyStanding(const SalesController::LocalStanding& standing);
    // "[App] sale: <receipt number> <sync chip label>" (or "discarded") and "[App] sale
    // due: <receipt number> <the receipt's balance due, or nothing>" for the end-to-end
    // tests.
    void traceShown() const;
    void setDeleting(bool deleting, const QString& error);

    std::optional<Sale> m_sale;
    RatingService* m_rating = nullptr;
    QString m_state = QStringLiteral("loading");
    QString m_loadError;
    bool m_deleting = false;
    bool m_printing = false;
    QString m_deleteError;
    QString m_fetching;
    QString m_routeId;
    QMetaObject::Connection m_queueWatch;
    SaleFollower m_follower;
    bool m_following = false;
    bool m_followAgain = false;
};

}  // namespace pazuno
