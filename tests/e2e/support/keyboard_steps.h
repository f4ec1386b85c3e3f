#pragma once
// Steps several end-to-end tests take the same way, each exactly as a person at the
// keyboard would: from a fresh start to the sign-in page, signing in there, into the
// settings hub and its account rows, and selling at the wide till. Each returns false, the first
// two with the session's description of what went wrong in *why.

#include <QRegularExpression>
#include <QTest>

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

// From a fresh start, signed in with the demo password, at the home of the role.
inline bool startSignedIn(DesktopSession& session, const QString& email, const QString& home,
                          int timeoutMs, QString* why) {
    return openSignIn(session, timeoutMs, why) && signIn(session, email, home, timeoutMs, why);
}

// Waits until the catalogue's first page from the server is in the local store (the
// program says so once, whenever it came since the start).
inline bool waitForCatalogue(DesktopSession& session, int timeoutMs, QString* why) {
    if (session.app().process().waitFor(
            QStringLiteral("^\\[App\\] catalogue: [1-9][0-9]* products kept$"), timeoutMs, 0))
        return true;
    *why = session.failure(QStringLiteral("the catalogue was not kept"));
    return false;
}
// From a fresh start to the salesperson's till, its catalogue loaded.
inline bool openTillAsSalesperson(DesktopSession& session, int timeoutMs, QString* why) {
    return startSignedIn(session, QString::fromLatin1(LocalApi::salesperson),
                         QStringLiteral("/sales"), timeoutMs, why) &&
           waitForCatalogue(session, timeoutMs, why);
}

// In the wide shell, signed in: past the connection badge to the chosen tab, Up to the
// last one, Settings, which opens "/settings".
inline bool openSettingsTab(DesktopSession& session, int timeoutMs, QString* why) {
    const qsizetype mark = session.app().mark();
    if (!session.keyboard().press(QStringLiteral("Tab Tab Up Return"))) {
        *why = session.failure(QStringLiteral("typing failed"));
        return false;
    }
    if (!session.app().waitForRoute(QStringLiteral("/settings"), timeoutMs, mark)) {
        *why = session.failure(QStringLiteral("the settings tab was not reached"));
        return false;
    }
    return true;
}

// On the wide settings hub just opened: past the rail's Menu button to the search box,
// "Log out" and the four categories, then down the account card's rows to the row-th
// ("Edit profile" is the first), where Enter opens `route`; `what` names it.
inline bool openAccountRow(DesktopSession& session, int row, const QString& route,
                           const QString& what, int timeoutMs, QString* why) {
    const qsizetype mark = session.app().mark();
    QString rows;
    for (int i = 0; i < row; ++i) rows += QStringLiteral("Tab ");
    if (!session.keyboard().press(QStringLiteral("Tab Tab Tab Tab Tab Tab Tab")) ||
        !session.keyboard().press(rows + QStringLiteral("Return"))) {
        *why = session.failure(QStringLiteral("typing failed"));
        return false;
    }
    if (!session.app().waitForRoute(route, timeoutMs, mark)) {
        *why = session.failure(what + QStringLiteral(" was not reached"));
        return false;
    }
    return true;
}

// Waits for a toast whose title is exactly text, shown after the mark.
inline bool waitForToast(DesktopSession& session, const QString& text, qsizetype from,
                         int timeoutMs) {
    return session.app().process().waitFor(
        QStringLiteral("^\\[App\\] toast: ") + QRegularExpression::escape(text) + QLatin1Char('$'),
        timeoutMs, from);
}

// On a debt's page, "Record payment" holding the keyboard: Space opens the repayment dialog
// on its amount, the amount typed, Enter saves; true once "Payment recorded." is shown.
inline bool recordPaymentByKeys(DesktopSession& session, const QString& amount, int timeoutMs,
                                QString* why) {
    auto& keys = session.keyboard();
    const qsizetype mark = session.app().mark();
    if (!keys.press(QStringLiteral("space")) ||
        !session.app().waitForFocus(QStringLiteral("amountField"), timeoutMs, mark)) {
        *why = session.failure(QStringLiteral("the repayment dialog did not open on its amount"));
        return false;
    }
    if (!keys.type(amount) || !keys.press(QStringLiteral("Return"))) {
        *why = session.failure(QStringLiteral("typing failed"));
        return false;
    }
    if (!waitForToast(session, QStringLiteral("Payment recorded."), mark, timeoutMs)) {
        *why = session.failure(QStringLiteral("the repayment was not recorded"));
        return false;
    }
    return true;
}

// At the wide till with the search field holding the keyboard: the text typed, once the
// till reports the one product it found, Tab to its row and Enter; true once its editor
// says it is open (named `product`, adding).
inline bool openEditorFromSearch(DesktopSession& session, const QString& text,
                                 const QString& product, int timeoutMs) {
    auto& keys = session.keyboard();
    qsizetype mark = session.app().mark();
    if (!keys.type(text) ||
        !session.app().process().waitFor(QStringLiteral("^\\[App\\] till search: 1 for ") +
                                             QRegularExpression::escape(text) + QLatin1Char('$'),
                                         timeoutMs, mark))
        return false;
    mark = session.app().mark();
    return keys.press(QStringLiteral("Tab Return")) &&
           session.app().process().waitFor(QStringLiteral("^\\[App\\] editor: Add to cart ") +
                                               QRegularExpression::escape(product) +
                                               QLatin1Char('$'),
                                           timeoutMs, mark);
}

// At the wide till: Ctrl+F to the search, the SKU and Enter (the barcode path), which
// puts one of the product in the cart; true once the till says "<product> added to the
// cart.".
inline bool addBySku(DesktopSession& session, const QString& sku, const QString& product,
                     int timeoutMs) {
    auto& keys = session.keyboard();
    const qsizetype mark = session.app().mark();
    return keys.press(QStringLiteral("ctrl+f")) && keys.type(sku) &&
           keys.press(QStringLiteral("Return")) &&
           waitForToast(session, product + QStringLiteral(" added to the cart."), mark, timeoutMs);
}

// From the wide till with the cart filled: Tab from the search field to the current
// product row, on into the checkout panel ("Clear", name, phone, e-mail) to the "Paid in
// full" chip, Space chooses it; past the other status and method chips to the notes; the
// note; then the keys that complete the sale (Ctrl+Enter unless told otherwise).
inline bool payInFullWithNote(DesktopSession& session, const QString& note,
                              const QString& complete = QStringLiteral("ctrl+Return")) {
    auto& keys = session.keyboard();
    return keys.press(QStringLiteral("ctrl+f Tab")) &&
           keys.press(QStringLiteral("Tab Tab Tab Tab Tab space")) &&
           keys.press(QStringLiteral("Tab Tab Tab Tab Tab Tab Tab")) && keys.type(note) &&
           keys.press(complete);
}

// At the wide till, the server away: one of the product of that SKU, paid in full with the
// note; true once the till says the sale was kept on this device.
inline bool sellOfflineWithNote(DesktopSession& session, const QString& sku,
                                const QString& product, const QString& note, int timeoutMs) {
    if (!addBySku(session, sku, product, timeoutMs)) return false;
    const qsizetype mark = session.app().mark();
    return payInFullWithNote(session, note) &&
           waitForToast(
               session,
               QStringLiteral("Sale saved on this phone. It will sync when you're back online."),
               mark, timeoutMs);
}

// On the sign-in page, the e-mail field holding the keyboard: its text replaced by the
// address, Tab, the password's replaced by the demo password, Enter.
inline bool typeSignIn(Keys& keys, const QString& email) {
    return keys.press(QStringLiteral("ctrl+a")) && keys.type(email) &&
           keys.press(QStringLiteral("Tab")) && keys.press(QStringLiteral("ctrl+a")) &&
           keys.type(QString::fromLatin1(LocalApi::password)) &&
           keys.press(QStringLiteral("Return"));
}

// Escape, at most `times` times, until `route` is in front again (a recorded sale's page
// leaves, then the till when it is still beneath); true once it is.
inline bool escapeTo(DesktopSession& session, const QString& route, int times = 3) {
    const qsizetype mark = session.app().mark();
    for (int i = 0; i < times; ++i) {
        if (!session.keyboard().press(QStringLiteral("Escape"))) return false;
        if (session.app().waitForRoute(route, scaled(3000), mark)) return true;
    }
    return false;
}

// After a completed sale: the first frame of a recorded sale's page (its route comes a
// little before the page is drawn, and keys typed in between reach the till); the sale's
// route, or empty.
inline QString waitForRecordedSale(DesktopSession& session, int timeoutMs, qsizetype from) {
    return session.app().waitForRouteMatching(QStringLiteral("/sales/\\S+"), timeoutMs, from);
}

}  // namespace pazuno::test::e2e
