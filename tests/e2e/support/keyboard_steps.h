#pragma once
// Steps several end-to-end tests take the same way, each exactly as a person at the
// keyboard would: from a fresh start to the sign-in page, and signing in there. Each
// returns false with the session's description of what went wrong in *why.

#include "desktop_session.h"

namespace pazuno::test::e2e {

// Starts the session and walks from the introduction (when a fresh user is shown it;
// "Skip intro" is its first Tab stop) to the sign-in page, where the e-mail field holds
// the focus.
inline bool openSignIn(DesktopSession& session, int timeoutMs, QString* why) {
    if (!session.start()) {
        *why = session.failure();
        return false;
    }
    const QString first = session.app().waitForAnyRoute(
        {QStringLiteral("/auth/login"), QStringLiteral("/onboarding")}, timeoutMs);
    if (first.isEmpty()) {
        *why = session.failure(QStringLiteral("no first page"));
        return false;
    }
    if (first == QLatin1String("/onboarding")) {
        const qsizetype mark = session.app().mark();
        if (!session.keyboard().press(QStringLiteral("Tab space")) ||
            !session.app().waitForRoute(QStringLiteral("/auth/login"), timeoutMs, mark)) {
            *why = session.failure(QStringLiteral("the introduction was not left"));
            return false;
        }
    }
    return true;
}

// E-mail, Tab, the demo password, Enter; then waits for the home of the role.
inline bool signIn(DesktopSession& session, const QString& email, const QString& home,
                   int timeoutMs, QString* why) {
    const qsizetype mark = session.app().mark();
    if (!session.keyboard().type(email) || !session.keyboard().press(QStringLiteral("Tab")) ||
        !session.keyboard().type(QString::fromLatin1(LocalApi::password)) ||
        !session.keyboard().press(QStringLiteral("Return"))) {
        *why = session.failure(QStringLiteral("typing failed"));
        return false;
    }
    if (!session.app().waitForRoute(home, timeoutMs, mark)) {
        *why = session.failure(QStringLiteral("not at the home of the role: ") + home);
        return false;
    }
    return true;
}

}  // namespace pazuno::test::e2e
