#pragma once
// The account-deletion request form: the e-mail the user confirms (it starts with the
// account's), the confirmation switch, the reasons in the order chosen, a rating from 1
// to 10 and an explanation. All of it goes to the server as one reason text; the user
// stays signed in and nothing local is removed. The route deletes the controller when
// the page goes away, so every visit starts afresh.

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/services/lifecycle/service_registry.h"
#include "core/utils/submit_gate.h"
#include "features/auth/repo/auth_repo.h"

namespace pazuno {

class AccountDeletionController final : public QObject, public RegistryLifecycle {
    Q_OBJECT
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool isConfirmed READ isConfirmed WRITE setConfirmed NOTIFY isConfirmedChanged)
    Q_PROPERTY(QStringList selectedReasons READ selectedReasons NOTIFY selectedReasonsChanged)
    Q_PROPERTY(double rating READ rating WRITE setRating NOTIFY ratingChanged)
    Q_PROPERTY(QString explanation READ explanation WRITE setExplanation NOTIFY explanationChanged)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY isSubmittingChanged)
    Q_PROPERTY(QStringList reasons READ reasons CONSTANT)
public:
    explicit AccountDeletionController(QObject* parent = nullptr);

    // Takes the signed-in user's e-mail.
    void onInit() override;

    static const QStringList& reasonList();
    // "Reasons: a, b. Rating: 7/10. Explanation: text" (the explanation trimmed; the
    // rating rounded half away from zero).
    static QString reasonText(const QStringList& reasons, double rating, const QString& explanation);
    // The whole text is one address: a dotted or quoted local part, "@", and a bracketed
    // IPv4 address or dotted labels ending in two or more letters. Not trimmed.
    static bool isEmailAddress(const QString& text);

    [[nodiscard]] QString email() const { return m_email; }
    [[nodiscard]] bool isConfirmed() const { return m_confirmed; }
    [[nodiscard]] QStringList selectedReasons() const { return m_selected; }
    [[nodiscard]] double rating() const { return m_rating; }
    [[nodiscard]] QString explanation() const { return m_explanation; }
    [[nodiscard]] bool isSubmitting() const { return m_submit.busy(); }
    [[nodiscard]] QStringList reasons() const { return reasonList(); }
    void setEmail(const QString& text);
    void setConfirmed(bool on);
    void setRating(double value);
    void setExplanation(const QString& text);

    Q_INVOKABLE void toggleReason(const QString& reason);
    // True when the server accepted the request; the toasts tell the user either way. False
    // at once, sending nothing, while a request is under way.
    QCoro::Task<bool> submitRequest();
    // Runs submitRequest under the window's loading overlay; emits submitted(accepted) when
    // it ends. Nothing while a request is under way.
    Q_INVOKABLE void submit();

signals:
    void emailChanged();
    void isConfirmedChanged();
    void selectedReasonsChanged();
    void ratingChanged();
    void explanationChanged();
    void isSubmittingChanged();
    void submitted(bool accepted);

private:
    AuthRepository m_repository;
    QString m_email;
    bool m_confirmed = false;
    QStringList m_selected;
    double m_rating = 1.0;
    QString m_explanation;
    // Shut while a request is under way: one request per press of Enter or the button.
    SubmitGate m_submit{[this] { emit isSubmittingChanged(); }};
};

}  // namespace pazuno
