# Writes the C++ loader of one set of compiled QML units (see PazunoQml.cmake).
# Inputs: LIST (lines "<qrc path>=<unit file>"), OUTPUT, NAME.
file(STRINGS ${LIST} lines)
set(symbols "")
set(inserts "")
set(index 0)
foreach(line IN LISTS lines)
    string(FIND "${line}" "=" at)
    string(SUBSTRING "${line}" 0 ${at} path)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${line}" ${from} -1 unit)
    file(SHA256 ${unit} digest)
    string(APPEND symbols
        "// ${path} ${digest}\n"
        "asm(\".section .rodata\\n\"\n"
        "    \".balign 16\\n\"\n"
        "    \"pazunoQmlUnit_${NAME}_${index}:\\n\"\n"
        "    \".incbin \\\"${unit}\\\"\\n\"\n"
        "    \".previous\\n\");\n"
        "extern \"C\" const unsigned char pazunoQmlUnit_${NAME}_${index}[];\n")
    string(APPEND inserts
        "    add(QStringLiteral(\"${path}\"), pazunoQmlUnit_${NAME}_${index});\n")
    math(EXPR index "${index} + 1")
endforeach()

set(content "// Generated at build time: the compiled QML units of ${NAME}.
#include <QtCore/qdir.h>
#include <QtCore/qhash.h>
#include <QtCore/qurl.h>
#include <QtQml/qqmlprivate.h>

#include <memory>

${symbols}
namespace {

const QQmlPrivate::AOTCompiledFunction noCompiledFunctions[] = {
    {0, QMetaType::fromType<void>(), {}, nullptr}};

struct Units {
    QHash<QString, std::shared_ptr<QQmlPrivate::CachedQmlUnit>> byPath;
    void add(const QString& path, const unsigned char* data) {
        auto unit = std::make_shared<QQmlPrivate::CachedQmlUnit>();
        unit->qmlData = reinterpret_cast<const QV4::CompiledData::Unit*>(data);
        unit->aotCompiledFunctions = noCompiledFunctions;
        unit->unused2 = nullptr;
        byPath.insert(path, unit);
    }
    Units() {
${inserts}    }
};

Q_GLOBAL_STATIC(Units, units)

const QQmlPrivate::CachedQmlUnit* lookup(const QUrl& url) {
    Units* all = units();
    if (!all || url.scheme() != QLatin1String(\"qrc\")) return nullptr;
    QString path = QDir::cleanPath(url.path());
    if (path.isEmpty()) return nullptr;
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    const auto found = all->byPath.constFind(path);
    return found == all->byPath.constEnd() ? nullptr : found.value().get();
}

void registerUnits() {
    QQmlPrivate::RegisterQmlUnitCacheHook registration;
    registration.structVersion = 0;
    registration.lookupCachedQmlUnit = &lookup;
    QQmlPrivate::qmlregister(QQmlPrivate::QmlUnitCacheHookRegistration, &registration);
}

}  // namespace

Q_CONSTRUCTOR_FUNCTION(registerUnits)
")
file(WRITE ${OUTPUT}.tmp "${content}")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
