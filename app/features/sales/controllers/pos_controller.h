#pragma once
// PosController: the till's "Complete sale" action and its checkout form.
//
// checkout validates the form against the cart, builds the checkout payload,
// asks about a sale that looks like a duplicate, gives the payload its
// operation id and has SalesController::createSale record it. One operation id
// (UUID v4) serves every attempt of the same unchanged checkout as long as no
// more than 600 seconds pass between attempts, so a retry after an unclear
// failure is recognised by the server; any change of the priced fields or of
// the cart (its revision) gives a new id, and so do a recorded sale and a
// refusal with a 4xx status.

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <optional>

#include "core/services/service_registry.h"
#include "core/utils/clock.h"
#include "features/sales/controllers/sales_controller.h"

namespace pazuno {

class PosController : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString customerName MEMBER m_customerName NOTIFY formChanged)
    Q_PROPERTY(QString customerPhone MEMBER m_customerPhone NOTIFY formChanged)
    Q_PROPERTY(QString customerEmail MEMBER m_customerEmail NOTIFY formChanged)
    Q_PROPERTY(QString paymentMethod READ paymentMethod WRITE setPaymentMethod NOTIFY formChanged)
    Q_PROPERTY(QString selectedPaymentStatus READ selectedPaymentStatus NOTIFY formChanged)
    Q_PROPERTY(QString amountPaid MEMBER m_amountPaid NOTIFY formChanged)
    Q_PROPERTY(QString notes MEMBER m_notes NOTIFY formChanged)
public:
    static constexpr std::chrono::seconds operationIdReuseWindow{600};

    explicit PosController(Clock& clock = Clock::system(), QObject* parent = nullptr);

    // The registered SalesController, created and registered first when missing.
    SalesController& salesController();

    // ---- the form (texts as typed)
    void setCustomerName(const QString& v) { m_customerName = v; }
    void setCustomerPhone(const QString& v) { m_customerPhone = v; }
    void setCustomerEmail(const QString& v) { m_customerEmail = v; }
    void setAmountPaid(const QString& v) { m_amountPaid = v; }
    void setNotes(const QString& v) { m_notes = v; }
    [[nodiscard]] QString paymentMethod() const { return m_paymentMethod; }
    Q_INVOKABLE void setPaymentMethod(const QString& value);
    [[nodiscard]] QString paymentStatus() const { return m_paymentStatus; }
    [[nodiscard]] QString selectedPaymentStatus() const { return m_paymentStatus; }
    Q_INVOKABLE void setPaymentStatus(const QString& value);
    // Back to a fresh form (and no pending operation id); the cart is not touched.
    Q_INVOKABLE void resetCheckoutFields();

    // ---- checkout
    // The complete-sale action: the recorded sale, or none (the user was told why).
    QCoro::Task<std::optional<Sale>> checkout();
    // True when the sale may proceed; otherwise the reason was shown in an error toast.
    bool validateCheckout();
    // The checkout payload without its operation id, keys in their fixed order.
    [[nodiscard]] Json checkoutPayload();
    // The JSON text of the seven priced keys of the payload (null for an absent one).
    static QString checkoutFingerprint(const Json& payload);
    // The operation id for this attempt (reused or new); updates the pending state.
    QString operationIdForCheckout(const Json& payload);
    void clearPendingCheckout();
    [[nodiscard]] const std::optional<QString>& pendingOperationId() const {
        return m_pendingOperationId;
    }

    // The duplicate dialog's message for the sale found.
    static QString duplicateSaleMessage(const Sale& existing);

signals:
    void formChanged();

private:
    Clock& m_clock;
    QString m_customerName;
    QString m_customerPhone;
    QString m_customerEmail;
    QString m_paymentMethod = QStringLiteral("cash");
    QString m_paymentStatus = QStringLiteral("paid");
    QString m_amountPaid;
    QString m_notes;

    std::optional<QString> m_pendingOperationId;
    std::optional<QString> m_pendingFingerprint;
    QPointer<SalesController> m_pendingSalesController;
    std::optional<int> m_pendingCartRevision;
    std::optional<QDateTime> m_pendingUsedAt;
};

}  // namespace pazuno
