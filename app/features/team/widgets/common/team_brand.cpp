/*
 * Turns a role text and a person's name into the short texts the team's pills and avatar draw, and
 * exposes them to QML. The label and the tone are chosen from the same trimmed, lower-cased role,
 * but in two separate chains, so a role added to one needs adding to the other or its wording and
 * colour drift apart. The bridge first turns QML's undefined and null into an absent role.
 */
#include "features/team/widgets/common/team_brand.h"

#include <QQmlEngine>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include "core/widgets/design_module.h"

static void initTeamBrandResources() { Q_INIT_RESOURCE(pazuno_team_brand); }

namespace pazuno {

namespace {

QString normalised(const std::optional<QString>& role) {
    return role ? role->trimmed().toLower() : QString();
}

std::optional<QString> roleOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    return value.toString();
}

}  // namespace

QString teamRoleLabel(const std::optional<QString>& role) {
    const QString text = normalised(role);
    if (text == u"admin" || text == u"owner") return QStringLiteral("Shop owner");
    if (text == u"manager") return QStringLiteral("Manager");
    if (text == u"salesperson" || text == u"sales") return QStringLiteral("Salesperson");
    if (text.isEmpty()) return QStringLiteral("Team member");
    // An unlisted role keeps its own word: " CASHIER " is normalised to "cashier" and shown as
    // "Cashier".
    return text.left(1).toUpper() + text.mid(1);
}

QString teamRoleTone(const std::optional<QString>& role) {
    const QString text = normalised(role);
    if (text == u"admin" || text == u"owner") return QStringLiteral("owner");
    if (text == u"manager") return QStringLiteral("manager");
    if (text == u"salesperson" || text == u"sales") return QStringLiteral("sales");
    return QStringLiteral("neutral");
}

QString teamInitials(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("T");
    QString initials;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // A whole grapheme: an accented letter or a combined symbol stays in one piece.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, words.at(i));
        const qsizetype end = graphemes.toNextBoundary();
        // toNextBoundary gives -1 when it finds no boundary; one UTF-16 unit is taken then. "north
        // side shop" gives "N" and "S", the loop stops at two words, and the result is "NS".
        initials += words.at(i).left(end > 0 ? end : 1).toUpper();
    }
    return initials;
}

QString TeamBrandBridge::roleLabel(const QVariant& role) { return teamRoleLabel(roleOf(role)); }

QString TeamBrandBridge::roleTone(const QVariant& role) { return teamRoleTone(roleOf(role)); }

namespace TeamBrandModule {

QStringList registerTypes() {
    static const QStringList registered = [] {
        DesignModule::registerTypes();
        // The QML files come from this resource, so it is initialised before registerQmlFolder
        // looks for them.
        initTeamBrandResources();
        const int major = 1;
        const int minor = 0;
        qmlRegisterSingletonType<TeamBrandBridge>(
            uri, major, minor, "TeamBrand",
            [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new TeamBrandBridge(engine); });
        const QStringList names =
            DesignModule::registerQmlFolder(uri, QString::fromLatin1(resourceFolder));
        qmlRegisterModule(uri, major, minor);
        return names;
    }();
    return registered;
}

}  // namespace TeamBrandModule

}  // namespace pazuno
