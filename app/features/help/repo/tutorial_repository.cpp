/*
 * Builds the catalogue in stages: load() parses the shipped text, lays the parsed remote text over
 * it with merge() and passes the result through withoutInactive(). Each source is read in its own
 * try block, so what one of them throws cannot take away what the other gave. The two static steps
 * work on their arguments alone and touch no state of the repository.
 */
#include "features/help/repo/tutorial_repository.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <stdexcept>

#include "core/utils/console_log.h"
#include "core/utils/error_text.h"

namespace pazuno {

namespace {

// Records by id in first-seen order; a later record of an id replaces the earlier one in
// its place.
template <class T>
std::vector<T> mergedById(const std::vector<T>& first, const std::vector<T>& second) {
    // With first holding a, b and second holding b, c the result is a, second's b, c. Both lists
    // pass through the same search, so an id repeated inside one list also ends as one record, the
    // last one.
    std::vector<T> merged;
    for (const auto* list : {&first, &second}) {
        for (const T& record : *list) {
            auto it = std::find_if(merged.begin(), merged.end(),
                                   [&](const T& kept) { return kept.id == record.id; });
            if (it == merged.end()) {
                merged.push_back(record);
            } else {
                *it = record;
            }
        }
    }
    return merged;
}

// Whatever the parsing throws is left to load(), which catches it separately for each source.
TutorialCatalog parse(const QString& text) {
    return TutorialCatalog::fromJson(json::parse(text.toStdString()));
}

}  // namespace

TutorialRepository::TutorialRepository(QString assetFolder, RemoteSource remote,
                                       ShippedSource shipped)
    : m_assetFolder(std::move(assetFolder)), m_remote(std::move(remote)),
      m_shipped(std::move(shipped)) {}

QString TutorialRepository::readAsset(const QString& assetFolder) {
    QFile file(QDir(assetFolder).filePath(QStringLiteral("tutorials/catalog.json")));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot open " + file.fileName().toStdString() + ": " +
                                 file.errorString().toStdString());
    return QString::fromUtf8(file.readAll());
}

QCoro::Task<TutorialCatalog> TutorialRepository::load() const {
    // Taken before the first wait: nothing of the repository is read after one.
    const RemoteSource remoteSource = m_remote;
    TutorialCatalog catalog;
    try {
        QString text;
        if (m_shipped) {
            QCoro::Task<QString> reading = m_shipped();
            text = co_await reading;
        } else {
            text = readAsset(m_assetFolder);
        }
        catalog = parse(text);
    } catch (...) {
        console_log::line(QStringLiteral("TutorialRepository: bundled catalog unreadable: ") +
                          errorText(std::current_exception()));
        catalog = {};
    }

    std::optional<QString> remote;
    try {
        if (remoteSource) remote = remoteSource();
    } catch (...) {
        console_log::line(QStringLiteral("TutorialRepository: remote config unavailable: ") +
                          errorText(std::current_exception()));
        remote.reset();
    }
    // A blank remote text counts as no remote document and leaves no console line.
    if (remote && !remote->trimmed().isEmpty()) {
        try {
            // The remote text is parsed before catalog is assigned, so a throw here leaves the
            // shipped records as they were.
            catalog = merge(catalog, parse(*remote));
        } catch (...) {
            console_log::line(
                QStringLiteral("TutorialRepository: ignoring invalid remote catalog: ") +
                errorText(std::current_exception()));
        }
    }
    // Inactive records go only after the merge: that lets a remote record marked inactive hide the
    // shipped tutorial of its id.
    co_return withoutInactive(std::move(catalog));
}

TutorialCatalog TutorialRepository::merge(const TutorialCatalog& shipped,
                                          const TutorialCatalog& remote) {
    TutorialCatalog merged;
    merged.tutorials = mergedById(shipped.tutorials, remote.tutorials);
    merged.categories = mergedById(shipped.categories, remote.categories);
    // The path is taken whole from one side, never mixed, and an empty remote path cannot clear
    // the shipped one.
    merged.learningPath = remote.learningPath.isEmpty() ? shipped.learningPath : remote.learningPath;
    return merged;
}

// The learning path may still name tutorials removed here, so its readers must skip ids they
// cannot find.
TutorialCatalog TutorialRepository::withoutInactive(TutorialCatalog catalog) {
    std::erase_if(catalog.tutorials, [](const Tutorial& t) { return !t.isActive; });
    std::stable_sort(catalog.tutorials.begin(), catalog.tutorials.end(),
                     [](const Tutorial& a, const Tutorial& b) { return a.order < b.order; });
    std::stable_sort(catalog.categories.begin(), catalog.categories.end(),
                     [](const TutorialCategory& a, const TutorialCategory& b) {
                         return a.order < b.order;
                     });
    return catalog;
}

}  // namespace pazuno
