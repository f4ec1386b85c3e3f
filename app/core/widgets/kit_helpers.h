#pragma once
// Small helpers the kit's QML components share, as the singleton Kit of Pazuno.Kit:
// token colours at an opacity, naira amounts, texts in the UI language, and the escaping
// that lets a styled text hold a text from elsewhere.

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>

namespace pazuno {

class KitHelpers : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A token colour at an opacity.
    Q_INVOKABLE QColor alpha(const QColor& color, double opacity) const;
    // The amount in naira with kobo: ₦1,250.00, -₦200.00.
    Q_INVOKABLE static QString naira(double amount);
    // Whether a text is a naira amount: the sign ₦ first, after blanks and at most one + or
    // - sign with blanks around it.
    Q_INVOKABLE static bool isNairaText(const QString& text);
    // The form of a text for the UI language of this engine.
    Q_INVOKABLE QString tr(const QString& english, const QString& hausa) const;
    // A text made safe to place inside a styled text (Text.StyledText) or one of its
    // attribute values: "<", ">", "&" and '"' become entities, so whatever it holds is shown
    // as it stands and never read as markup. A styled text is built of our own literal
    // markup and parts passed through this; the QML source check holds every screen to it.
    Q_INVOKABLE static QString escape(const QString& text);
    // A picture URL from the server as an Image source: http and https only, else empty.
    Q_INVOKABLE static QUrl imageSource(const QString& text);
    // A file of the bundle's asset folder (e.g. "error.json") as a local file URL; empty
    // before the folder is known, or for a path that would leave the folder.
    Q_INVOKABLE static QUrl assetUrl(const QString& relativePath);
    // Where a long list's paging keys lead from the row at `from` (-1: none yet) among
    // `count` loaded rows of which `rowsPerPage` fit in view: Page Down and Page Up a
    // page further or back, Home the first row, End the last; held to the rows there are.
    // -1 for any other key, or when the list is empty.
    Q_INVOKABLE static int pagedRow(int key, int from, int count, int rowsPerPage);
};

}  // namespace pazuno
