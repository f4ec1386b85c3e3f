#pragma once
// QueueChanges: one signal for every write that adds, settles or discards a row of the
// sync queue (an offline sale, repayment or stock adjustment; a verdict of the sync
// engine; a retry or a discard from the sync issues; the queue cleared). It is emitted on
// the thread that asked for the write once the write has committed, never for a write
// that failed. The sync engine recounts its figures on it, so no writer has to remember.

#include <QObject>

namespace pazuno::db {

class QueueChanges : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

}  // namespace pazuno::db
