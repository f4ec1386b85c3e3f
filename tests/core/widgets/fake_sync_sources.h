/*
 * Plain QObjects hold the state that sync indicators show, and tests drive them by hand. A setter
 * stores the value and emits the matching signal, which makes bindings read the property again.
 * Nothing here does any work or links one object to another, so a test sets each state itself.
 * Assigning a public member directly changes the value without a signal.
 */
#pragma once
// Small stand-ins for the reachability service, the sync engine and the offline lease,
// with the observable properties the indicators read, under the same names.

#include <QObject>
#include <QString>

namespace pazuno::test {

class FakeNetwork : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnline MEMBER isOnline NOTIFY isOnlineChanged)
public:
    bool isOnline = true;
    // Emits even when the value stays the same, as the other setters here do.
    void set(bool online) {
        isOnline = online;
        emit isOnlineChanged();
    }
signals:
    void isOnlineChanged();
};

class FakeSyncEngine : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 pendingCount MEMBER pendingCount NOTIFY pendingCountChanged)
    Q_PROPERTY(qint64 needsReviewCount MEMBER needsReviewCount NOTIFY needsReviewCountChanged)
    Q_PROPERTY(bool isSyncing MEMBER isSyncing NOTIFY isSyncingChanged)
    Q_PROPERTY(QString statusText MEMBER statusText NOTIFY statusTextChanged)
public:
    qint64 pendingCount = 0;
    qint64 needsReviewCount = 0;
    bool isSyncing = false;
    QString statusText;
    // Not a property, so bindings cannot read it; C++ code can.
    int manualSyncs = 0;
    void setPending(qint64 n) {
        pendingCount = n;
        emit pendingCountChanged();
    }
    void setNeedsReview(qint64 n) {
        needsReviewCount = n;
        emit needsReviewCountChanged();
    }
    void setSyncing(bool s) {
        isSyncing = s;
        emit isSyncingChanged();
    }
    void setStatus(const QString& s) {
        statusText = s;
        emit statusTextChanged();
    }
signals:
    void pendingCountChanged();
    void needsReviewCountChanged();
    void isSyncingChanged();
    void statusTextChanged();
};

class FakeLease : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLocked MEMBER isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(qint64 remainingHours MEMBER remainingHours NOTIFY remainingHoursChanged)
public:
    bool isLocked = false;
    // Has no setter: writing it through the property system emits remainingHoursChanged when the
    // value differs.
    qint64 remainingHours = 72;
    void setLocked(bool locked) {
        isLocked = locked;
        emit isLockedChanged();
    }
signals:
    void isLockedChanged();
    void remainingHoursChanged();
};

}  // namespace pazuno::test
