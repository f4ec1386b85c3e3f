#pragma once
// Reads the help catalogue: the document shipped with the application, overlaid by the
// one remote configuration delivers, merged by id (a remote record replaces the shipped
// record of its id whole and takes its place), without inactive tutorials, sorted by
// order (ties keep the merged order). Loading never fails: an unreadable shipped
// document counts as empty and an unreadable remote one is ignored, each with a console
// line. Every load reads both sources again.

#include <qcoro/qcorotask.h>

#include <QString>
#include <functional>
#include <optional>

#include "features/help/models/tutorial.h"

namespace pazuno {

class TutorialRepository {
public:
    // The shipped document's text (may throw).
    using ShippedSource = std::function<QCoro::Task<QString>()>;
    // The remote document's text, or nothing (may throw).
    using RemoteSource = std::function<std::optional<QString>()>;

    // shipped empty: "<assetFolder>/tutorials/catalog.json".
    explicit TutorialRepository(QString assetFolder, RemoteSource remote = {},
                                ShippedSource shipped = {});

    QCoro::Task<TutorialCatalog> load() const;

    static TutorialCatalog merge(const TutorialCatalog& shipped, const TutorialCatalog& remote);
    // Active tutorials only, tutorials and categories sorted by order (stable); the
    // learning path as it is.
    static TutorialCatalog withoutInactive(TutorialCatalog catalog);

    // The asset's text; throws when it cannot be read.
    static QString readAsset(const QString& assetFolder);

private:
    QString m_assetFolder;
    RemoteSource m_remote;
    ShippedSource m_shipped;
};

}  // namespace pazuno
