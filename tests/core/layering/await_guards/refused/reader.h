#pragma once
// A sample owner whose member is a QPointer.

#include <QPointer>
#include <qcoro/qcorotask.h>

class Reader : public QObject {
public:
    QCoro::Task<> read();
    QCoro::Task<> readAgain();

private:
    QPointer<QObject> m_source;
};
