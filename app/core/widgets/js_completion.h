#pragma once
// Awaiting what a QML callback returns: nothing (done at once), a promise or any
// object with then(onDone, onFailed) (done when it settles), or a thrown error.

#include <qcoro/qcorotask.h>

#include <QJSValue>
#include <QObject>
#include <QString>
#include <optional>

class QJSEngine;

namespace pazuno {

// Calls callback with arguments in its engine and waits until the result settles.
// Answers the failure text, or nothing when it succeeded. Needs the callback's engine
// to live until it settles (QML callbacks live as long as their component).
QCoro::Task<std::optional<QString>> callAndSettle(QJSEngine* engine, QJSValue callback,
                                                  QJSValueList arguments = {});

}  // namespace pazuno
