/*
 * Opens a PDF file in the desktop's default viewer. A request passes through the handler set by
 * registerWith, which checks the path, has defaultApplication pick a desktop entry, lets
 * commandFor turn that entry into a command and gives it to the launcher. Nothing is cached: the
 * association files are read again for each accepted path, so a changed default viewer counts from
 * the next request on.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <QVariantMap>

#include "pazuno/plugins/printing.h"

namespace pazuno::plugins::printing {

namespace {

using Sections = QHash<QString, QHash<QString, QString>>;

// The groups and keys of a desktop-entry style file (mimeapps.list, mimeinfo.cache,
// *.desktop). Localised keys and comments are kept as they are; only plain keys are read.
Sections readIni(const QString& path) {
    // A file that cannot be opened gives empty sections, so callers treat a missing list like one
    // without entries.
    Sections sections;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return sections;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it.
        if (eq <= 0) continue;
        auto& keys = sections[section];
        const QString key = line.left(eq).trimmed();
        // The first value of a repeated key wins, also when its group appears twice in the file.
        // The line is cut at the first "=" only: "Exec=viewer --mode=full %f" gives the key "Exec"
        // and the value "viewer --mode=full %f".
        if (!keys.contains(key)) keys.insert(key, line.mid(eq + 1).trimmed());
    }
    return sections;
}

// Splits a list value and keeps its order, which is the order of preference: "a.desktop;
// b.desktop;;" gives "a.desktop" and "b.desktop". Blank items are removed after trimming, so one
// made of spaces goes too.
QStringList entryList(const QString& value) {
    QStringList ids = value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& id : ids) id = id.trimmed();
    ids.removeAll(QString());
    return ids;
}

// The user's own applications folder comes before the system ones, and loadEntry relies on that
// order.
QStringList applicationDirs() {
    return QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

// mimeapps.list files in order of precedence: the user's and system's configuration
// folders, then the applications folders.
QStringList mimeAppsLists() {
    QStringList files;
    for (const QString& dir :
         QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    for (const QString& dir : applicationDirs())
        files << QDir(dir).filePath(QStringLiteral("mimeapps.list"));
    return files;
}

// An absolute path must be an executable file itself; other names are searched for in PATH.
bool programExists(const QString& program) {
    if (program.isEmpty()) return false;
    if (QFileInfo(program).isAbsolute()) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The entry id found in an applications folder ("a-b.desktop" may also be "a/b.desktop").
DesktopApp loadEntry(const QString& id) {
    for (const QString& dir : applicationDirs()) {
        QString path = QDir(dir).filePath(id);
        if (!QFileInfo::exists(path)) {
            // replace() edits its string in place, so it works on a copy and the returned id stays
            // as it was listed.
            QString nested = id;
            path = QDir(dir).filePath(nested.replace(QLatin1Char('-'), QLatin1Char('/')));
            if (!QFileInfo::exists(path)) continue;
        }
        const Sections sections = readIni(path);
        const auto entry = sections.value(QStringLiteral("Desktop Entry"));
        // The first folder that has the file decides. A hidden entry in the user's folder
        // therefore ends the search instead of falling through to a system entry with the same id.
        // A missing Type counts as an application.
        if (entry.value(QStringLiteral("Type"), QStringLiteral("Application")) !=
                QLatin1String("Application") ||
            entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
            return {};
        const QString tryExec = entry.value(QStringLiteral("TryExec"));
        if (!tryExec.isEmpty() && !programExists(tryExec)) return {};
        // splitCommand honours double quotes, so a quoted program path with spaces stays one
        // argument. An empty or missing Exec gives an empty list and an invalid result.
        const QStringList exec = QProcess::splitCommand(entry.value(QStringLiteral("Exec")));
        if (exec.isEmpty() || !programExists(exec.first())) return {};
        return {id, path, exec};
    }
    return {};
}

}  // namespace

DesktopApp defaultApplication(const QString& mimeType) {
    const QStringList lists = mimeAppsLists();
    // Filled completely before the first lookup, because firstInstalled checks every candidate
    // against it.
    QSet<QString> removed;
    for (const QString& list : lists)
        for (const QString& id :
             entryList(readIni(list).value(QStringLiteral("Removed Associations")).value(mimeType)))
            removed.insert(id);
    // Takes the first id that is not removed and can be started: for "a.desktop;b.desktop" with
    // a's program missing, the answer is b.
    auto firstInstalled = [&](const QStringList& ids) -> DesktopApp {
        for (const QString& id : ids) {
            if (removed.contains(id)) continue;
            DesktopApp app = loadEntry(id);
            if (app.valid()) return app;
        }
        return {};
    };
    // The group is the outer loop, so a default in the last list still beats an added association
    // in the first one.
    for (const QString& group :
         {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")})
        for (const QString& list : lists) {
            const DesktopApp app =
                firstInstalled(entryList(readIni(list).value(group).value(mimeType)));
            if (app.valid()) return app;
        }
    // The caches list every installed application that declares the type, with no choice by the
    // user, so they come last.
    for (const QString& dir : applicationDirs()) {
        const Sections cache = readIni(QDir(dir).filePath(QStringLiteral("mimeinfo.cache")));
        const DesktopApp app =
            firstInstalled(entryList(cache.value(QStringLiteral("MIME Cache")).value(mimeType)));
        if (app.valid()) return app;
    }
    return {};
}

// Builds the command for a valid app. With an empty exec the file itself would come first and be
// taken for the program. For example, "viewer --new %f" and /tmp/r.pdf give viewer, --new,
// /tmp/r.pdf.
QStringList commandFor(const DesktopApp& app, const QString& file) {
    QStringList command;
    bool placed = false;
    for (const QString& part : app.exec) {
        if (part == QLatin1String("%f") || part == QLatin1String("%F")) {
            command << file;
            placed = true;
        } else if (part == QLatin1String("%u") || part == QLatin1String("%U")) {
            command << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
            placed = true;
        } else if (part.size() == 2 && part.startsWith(QLatin1Char('%'))) {
            if (part == QLatin1String("%%")) command << QStringLiteral("%");
            // %i, %c, %k and the deprecated codes carry nothing a file needs.
        } else {
            QString kept = part;
            command << kept.replace(QLatin1String("%%"), QLatin1String("%"));
        }
    }
    // An entry without a file code, such as plain "viewer", gets the file as its last argument.
    if (!placed) command << file;
    return command;
}

void registerWith(engine::PluginRegistrar* registrar, Launcher launcher) {
    if (!registrar) return;
    if (!launcher)
        launcher = [](const QStringList& command) {
            // Arguments are passed as they are: no shell reads the file name.
            return QProcess::startDetached(command.first(), command.mid(1));
        };
    // The handler checks this pointer on each call, since it may outlive the registrar's context.
    QPointer<QObject> context = registrar->context();
    registrar->messenger().setMethodHandler(
        QString::fromLatin1(engine::channel::printing),
        [launcher = std::move(launcher), context](const engine::MethodCall& call,
                                                  engine::MethodResponder responder) {
            if (!context) return;
            if (call.method != QLatin1String("openPdf")) {
                responder.notImplemented();
                return;
            }
            const QVariant path = call.arguments.toMap().value(QStringLiteral("path"));
            // Arguments that are not a map, or that lack the key, give an invalid variant and fail
            // here. The type is compared exactly, so a number is refused rather than converted to
            // text.
            if (path.metaType() != QMetaType::fromType<QString>() || path.toString().isEmpty()) {
                responder.error(QStringLiteral("invalid-arguments"),
                                QStringLiteral("A file (path) is required."));
                return;
            }
            const QFileInfo file(path.toString());
            // isFile() follows symbolic links, so links need their own test. suffix() is the part
            // after the last dot: "receipt.PDF" passes, "receipt.pdf.txt" does not.
            if (!file.isAbsolute() || file.isSymLink() || !file.isFile() ||
                file.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
                responder.error(QStringLiteral("not-found"),
                                QStringLiteral("There is no such PDF file."));
                return;
            }
            const DesktopApp viewer = defaultApplication(QStringLiteral("application/pdf"));
            if (!viewer.valid()) {
                responder.error(QStringLiteral("no-viewer"),
                                QStringLiteral("No application is registered for PDF files."));
                return;
            }
            // With the default launcher, true means the process started; whether the viewer could
            // show the file is not known.
            if (!launcher(commandFor(viewer, file.absoluteFilePath()))) {
                responder.error(QStringLiteral("launch-failed"),
                                QStringLiteral("The PDF viewer %1 did not start.").arg(viewer.id));
                return;
            }
            responder.success(true);
        });
}

}  // namespace pazuno::plugins::printing

extern "C" void pazuno_printing_plugin_register(pazuno::engine::PluginRegistrar* registrar) {
    pazuno::plugins::printing::registerWith(registrar);
}
