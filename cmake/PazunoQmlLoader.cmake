# Writes the loader of one set of compiled QML units (see PazunoQml.cmake): an assembler
# file that embeds the units, and the C++ that registers them.
# Inputs: LIST (lines "<qrc path>=<unit file>"), OUTPUT (the C++), ASM_OUTPUT, NAME (a C
# identifier unique in the program).
file(STRINGS ${LIST} lines)
set(symbols "")
set(embedded "")
set(inserts "")
set(index 0)
foreach(line IN LISTS lines)
    string(FIND "${line}" "=" at)
    string(SUBSTRING "${line}" 0 ${at} path)
    math(EXPR from "${at} + 1")
    string(SUBSTRING "${line}" ${from} -1 unit)
    file(SHA256 ${unit} digest)
    # The digest makes the assembler file change whenever a unit does.
    string(APPEND embedded
        "// ${path} ${digest}\n"
        "    .globl pazunoQmlUnit_${NAME}_${index}\n"
        "    .hidden pazunoQmlUnit_${NAME}_${index}\n"
        "    .balign 16\n"
        "pazunoQmlUnit_${NAME}_${index}:\n"
        "    .incbin \"${unit}\"\n")
    string(APPEND symbols
        "extern \"C\" __attribute__((visibility(\"hidden\"))) const unsigned char "
        "pazunoQmlUnit_${NAME}_${index}[];\n")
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
# The units are embedded apart from the C++, which a compiler cache could not keep with
# an .incbin inside; the C++ only changes when the set of files does.
set(assembly "// Generated at build time: the compiled QML units of ${NAME}.
    .section .rodata
${embedded}    .section .note.GNU-stack,\"\",@progbits
")

foreach(pair "OUTPUT;content" "ASM_OUTPUT;assembly")
    list(GET pair 0 file_var)
    list(GET pair 1 text_var)
    file(WRITE ${${file_var}}.tmp "${${text_var}}")
    file(COPY_FILE ${${file_var}}.tmp ${${file_var}} ONLY_IF_DIFFERENT)
    file(REMOVE ${${file_var}}.tmp)
endforeach()
