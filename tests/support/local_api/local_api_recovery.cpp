// Password recovery: a code e-mailed to the account's address, then a new password
// set with that code. The codes are for recovery only: a code sent to verify the same
// address (or a sign-in code) does not reset its password, nor the reverse.

#include <QRandomGenerator>
#include <memory>

#include "support/local_api/local_api_state.h"

namespace pazuno::test::local_api {

namespace {

struct ResetCode {
    QString code;
    QDateTime expires;
    int wrongAttempts = 0;
};

constexpr int kMaxWrongAttempts = 5;
constexpr qsizetype kMinPasswordLength = 8;

QString normalEmail(const QString& email) { return email.trimmed().toLower(); }

QString requiredAddress(const Json& body) {
    const QString email = requiredText(body, "email");
    if (!email.contains(u'@')) invalid(QStringLiteral("Enter a valid email address"));
    return email;
}

FakeResponse answer(const QString& message) {
    return FakeResponse::ok(Json{{"message", message.toStdString()}}, message.toStdString());
}

}  // namespace

void installPasswordRecovery(FakeApiServer& server, AccountDesk desk) {
    auto codes = std::make_shared<QHash<QString, ResetCode>>();  // normal e-mail -> code

    // The same answer whether or not an account uses the address: the request must not
    // tell who has an account.
    guardedRoute(
        server, "POST", QStringLiteral("/auth/forgot-password"),
        [desk, codes](const RecordedRequest& r) {
            const QString email = normalEmail(requiredAddress(bodyObject(r)));
            const Account* account = desk.find(email);
            if (account && account->active) {
                const QString code =
                    QString::number(QRandomGenerator::system()->bounded(100000, 1000000));
                codes->insert(email, ResetCode{code, desk.now().addSecs(desk.codeSeconds)});
                desk.send(email, code);
            }
            return answer(
                QStringLiteral("If an account uses this address, we sent a 6-digit code to it."));
        });

    guardedRoute(
        server, "POST", QStringLiteral("/auth/reset-password-with-code"),
        [desk, codes](const RecordedRequest& r) {
            const Json body = bodyObject(r);
            const QString email = normalEmail(requiredAddress(body));
            const QString code = requiredText(body, "code");
            const QString password = requiredText(body, "newPassword");
            if (password.size() < kMinPasswordLength)
                invalid(QStringLiteral("Password must be at least 8 characters"));

            auto it = codes->find(email);
            Account* account = desk.find(email);
            if (it == codes->end() || it->expires <= desk.now() || !account || !account->active) {
                if (it != codes->end()) codes->erase(it);
                fail(400, "OTP_EXPIRED", QStringLiteral("That code has expired. Send a new code."));
            }
            if (code != it->code) {
                if (++it->wrongAttempts >= kMaxWrongAttempts) {
                    codes->erase(it);
                    fail(400, "OTP_TOO_MANY_ATTEMPTS",
                         QStringLiteral("Too many wrong codes. Send a new code."));
                }
                fail(400, "OTP_INVALID",
                     QStringLiteral("That code is not correct. Check it and try again."));
            }
            codes->erase(it);
            desk.setPassword(*account, password);
            account->updatedAt = desk.now();
            return answer(QStringLiteral("Password reset successfully."));
        });
}

}  // namespace pazuno::test::local_api
