#pragma once
// What every screen showing a hostile name (support/hostile_names.h) must do: show it as
// it stands, never read it as markup, and never fetch what it points at.

#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QTest>
#include <QUrl>

#include "support/fake_api_server.h"
#include "support/hostile_names.h"

namespace pazuno::test::hostile {

// The piece of a name that a text item must hold for it to count as shown: the whole name,
// or the start of a long one (the rest may be elided).
inline QString piece(const QString& name) { return name.left(200); }

namespace detail {
inline QString describe(const QQuickItem* item) {
    QStringList names;
    for (const QQuickItem* p = item; p; p = p->parentItem())
        if (!p->objectName().isEmpty()) names << p->objectName();
    return QStringLiteral("%1 [%2] format %3")
        .arg(QString::fromLatin1(item->metaObject()->className()), names.join(u'<'))
        .arg(item->property("textFormat").toInt());
}
inline void walk(const QQuickItem* item, const QString& piece, int& holding,
                 QStringList& asMarkup) {
    const bool text = item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
    if (text || item->inherits("QQuickTextInput")) {
        if (item->property("text").toString().contains(piece)) {
            ++holding;
            // Plain text is 0 in both Text and TextEdit; a text input is always plain.
            if (text && item->property("textFormat").toInt() != 0) asMarkup << describe(item);
        }
    }
    for (const QQuickItem* child : item->childItems()) walk(child, piece, holding, asMarkup);
}
}  // namespace detail

// Whether a text item of the window (popups included) holds the name.
inline bool onScreen(QQuickWindow* window, const QString& name) {
    int holding = 0;
    QStringList asMarkup;
    detail::walk(window->contentItem(), piece(name), holding, asMarkup);
    return holding > 0;
}

// Empty when the window shows the name as it stands, in at least one text item (popups
// included) and only as plain text, and the server was never asked for the picture; else
// what went wrong.
inline QString shownAsItStands(QQuickWindow* window, const QString& name,
                               const FakeApiServer& server) {
    int holding = 0;
    QStringList asMarkup;
    detail::walk(window->contentItem(), piece(name), holding, asMarkup);
    if (holding == 0) return QStringLiteral("no text on screen holds the name");
    if (!asMarkup.isEmpty())
        return QStringLiteral("read as markup by: ") + asMarkup.join(QStringLiteral("; "));
    // A picture named in a text is asked for while the text is laid out: a frame drawn and
    // a short while later the request would have arrived.
    window->grabWindow();
    const bool asked = QTest::qWaitFor(
        [&] { return server.count("GET", picturePath()) > 0; }, 300);
    if (asked) return QStringLiteral("the picture the name points at was requested");
    return {};
}

}  // namespace pazuno::test::hostile
