/*
 * Runs a code dialog as one awaitable step: both public routines hand openDialog a callback that
 * fills in the dialog's controller, then suspend until that controller reports an end. Its
 * verified, dismissed and destroyed signals all complete the same result, and only verified
 * supplies a contact. The dialog is configured and connected before it is opened, so an early
 * signal is not missed.
 */
#include "features/auth/screens/dialog_contact_verifier.h"

#include <QDebug>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QUrl>

#include "core/services/lifecycle/service_registry.h"
#include "core/services/session/liveness_guard.h"
#include "core/utils/completer.h"
#include "core/widgets/dialog_center.h"
#include "features/auth/screens/contact_verification.h"

namespace pazuno {

QUrl DialogContactVerifier::dialogUrl() {
    return QUrl(QStringLiteral("qrc:/qml/Pazuno/Auth/ContactVerificationDialog.qml"));
}

QCoro::Task<std::optional<VerifiedContact>> DialogContactVerifier::openDialog(
    std::function<void(ContactVerificationController&)> configure) {
    auto* center = registry().maybeFind<DialogCenter>();
    QPointer<QQuickItem> host = center ? qobject_cast<QQuickItem*>(center->activeHost()) : nullptr;
    // A missing center, a missing host and a host without a QML engine all end up as null here, so
    // one check covers them.
    QQmlEngine* engine = host ? qmlEngine(host) : nullptr;
    if (!engine) {
        qWarning().noquote() << "[ContactVerifier] No window to show the code dialog in.";
        co_return std::nullopt;
    }
    QQmlComponent component(engine, dialogUrl());
    // Creation is split in two so that the dialog has its owner and visual parent before
    // completeCreate runs its completion handlers.
    QObject* created = component.beginCreate(qmlContext(host));
    if (!created) {
        qWarning().noquote() << "[ContactVerifier] The code dialog could not be created:"
                             << component.errorString();
        co_return std::nullopt;
    }
    // The dialog belongs to the host: it goes with the window at the latest.
    const LivenessGuard popup(created);
    QQmlEngine::setObjectOwnership(created, QQmlEngine::CppOwnership);
    // setParent decides who deletes the dialog, while the "parent" property decides where the
    // popup is shown; it needs both.
    created->setParent(host);
    created->setProperty("parent", QVariant::fromValue<QQuickItem*>(host));
    component.completeCreate();
    auto* controller = created->property("controller").value<ContactVerificationController*>();
    // Without a controller nothing could report the end and the wait would never finish, so the
    // dialog is discarded unopened.
    if (!controller) {
        delete created;
        co_return std::nullopt;
    }
    configure(*controller);

    Completer<std::optional<VerifiedContact>> closed;
    QObject::connect(controller, &ContactVerificationController::verified, controller,
                     [closed, controller](const QString& contact) mutable {
                         closed.complete(VerifiedContact{contact, controller->verifiedToken()});
                     });
    QObject::connect(controller, &ContactVerificationController::dismissed, controller,
                     [closed]() mutable { closed.complete(std::nullopt); });
    // The window went while the dialog was open: nothing was proven.
    QObject::connect(controller, &QObject::destroyed,
                     [closed]() mutable { closed.complete(std::nullopt); });
    QMetaObject::invokeMethod(created, "open");

    QCoro::Task<bool> waiting = closed.wait();
    co_await waiting;
    // The dialog may have gone with its host during the wait. deleteLater is used because this
    // coroutine may be resumed from inside a signal of the dialog's own controller.
    if (popup) created->deleteLater();
    co_return closed.value();
}

QCoro::Task<std::optional<VerifiedContact>> DialogContactVerifier::verifyPhoneNumber(
    QString number, QString title, bool askForNumber, std::optional<QString> installId,
    std::optional<QString> intro) {
    // The callback can capture by reference because the by-value parameters live in this
    // coroutine's frame until it finishes.
    QCoro::Task<std::optional<VerifiedContact>> opening =
        openDialog([&](ContactVerificationController& dialog) {
            dialog.configurePhone(number, title, askForNumber, installId.value_or(QString()),
                                  intro.value_or(QString()));
        });
    std::optional<VerifiedContact> proof = co_await opening;
    // A check that kept no token proves nothing.
    if (proof && proof->token.isEmpty()) proof.reset();
    co_return proof;
}

QCoro::Task<std::optional<QString>> DialogContactVerifier::showContactVerification(
    ContactVerificationRequest request) {
    QCoro::Task<std::optional<VerifiedContact>> opening =
        openDialog([&](ContactVerificationController& dialog) {
            dialog.configure(request.title, request.channel, request.onSend, request.onVerify,
                             request.intro.value_or(QString()), request.initialContact,
                             request.askForContact, request.codeAlreadySent,
                             static_cast<int>(request.resendCooldown.count()));
        });
    const std::optional<VerifiedContact> closedWith = co_await opening;
    if (!closedWith) co_return std::nullopt;
    // The token is dropped: the caller's own onVerify made the check, so only the contact goes
    // back.
    co_return closedWith->contact;
}

}  // namespace pazuno
