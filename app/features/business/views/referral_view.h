#pragma once
// What both referral forms show, read from the registered BusinessController (one is
// registered when none is): the body's state, the code and its sign-up link, the five
// counts, the heading and the referred businesses. Copying puts the link (never the code
// alone) on the clipboard.

#include <QObject>
#include <QPointer>
#include <QVariantList>

#include "features/business/controllers/business_controller.h"

namespace pazuno {

class ReferralView : public QObject {
    Q_OBJECT
    // "loading", "locked" (refused: the lock overlay), "error" (nothing held), "none" or
    // "ready".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(QString code READ code NOTIFY changed)
    Q_PROPERTY(QString link READ link NOTIFY changed)
    // "Your referrals (n)".
    Q_PROPERTY(QString heading READ heading NOTIFY changed)
    // [{id, label, count, tone}]: "Pending", "Converted", "Completed", "Flagged", "No reward".
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    // [{name, initial, status, tone, joined ("5 Mar 2024" or ""), converted, flagged}]
    Q_PROPERTY(QVariantList referrals READ referrals NOTIFY changed)

public:
    explicit ReferralView(QObject* parent = nullptr);
    ~ReferralView() override;

    [[nodiscard]] QString state() const;
    [[nodiscard]] QString code() const;
    [[nodiscard]] QString link() const;
    [[nodiscard]] QString heading() const;
    [[nodiscard]] QVariantList chips() const;
    [[nodiscard]] QVariantList referrals() const;

    // The web application's base URL, "/register?ref=" and the code as held (not encoded).
    [[nodiscard]] static QString signUpLink(const QString& code);

    Q_INVOKABLE void refresh();
    // The link on the clipboard, then the toast "Referral link copied.".
    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void bindRefreshScope(QObject* scope);

signals:
    void changed();

private:
    QPointer<BusinessController> m_controller;
};

}  // namespace pazuno
