// The host's pure parts: the window's origin and minimum size per DPI, the
// strict conversion of the arguments, the plug-ins' registration order, the render loop
// chosen, and which GL driver is loaded ahead.

#include <QGuiApplication>
#include <QtTest>

#include "pazuno/engine/channels.h"
#include "platform/graphics_driver.h"
#include "platform/window.h"
#include "plugin_registrant.h"
#include "support/test_environment.h"
#include "utils.h"

using namespace pazuno::host;

namespace {
// Hands out registrars over one messenger and records the names asked for.
class RecordingRegistry final : public pazuno::engine::PluginRegistrarProvider {
public:
    // A registrar that holds only its name, its own context object and a reference back to the
    // registry. It must not outlive that registry, because messenger() reaches through the
    // reference on each call.
    class Registrar final : public pazuno::engine::PluginRegistrar {
    public:
        Registrar(RecordingRegistry& owner, QString name)
            : m_owner(owner), m_name(std::move(name)) {}
        QString pluginName() const override { return m_name; }
        // Every registrar shares the registry's one messenger, so a handler that a plug-in
        // installs through its own registrar can be looked up afterwards in registry.messenger.
        pazuno::engine::ChannelMessenger& messenger() override { return m_owner.messenger; }
        QObject* context() override { return &m_context; }
        // The listener is dropped and the same id comes back each time, so lifecycle callbacks
        // never run here and the ids can't tell two listeners apart.
        int addLifecycleListener(std::function<void(pazuno::engine::AppLifecycleState)>) override {
            return 1;
        }

    private:
        RecordingRegistry& m_owner;
        QString m_name;
        // One context per registrar, destroyed along with it. Any object parented to it goes at
        // the same moment, and that is before the messenger goes.
        QObject m_context;
    };

    // Makes a new registrar on each call, even for a name seen before, so a plug-in registered
    // twice would show up twice in names. The pointer returned stays owned by the registry and is
    // valid until the registry is destroyed.
    pazuno::engine::PluginRegistrar* registrarForPlugin(const QString& name) override {
        names << name;
        registrars.push_back(std::make_unique<Registrar>(*this, name));
        return registrars.back().get();
    }

    // Declared before registrars on purpose: members are destroyed in reverse order, so the
    // registrars and their contexts go while the messenger still exists.
    pazuno::engine::LocalMessenger messenger;
    QStringList names;
    // Held by unique_ptr so that growth of the vector moves only the pointers, and the raw
    // pointers already handed out stay good. The entries run parallel to names: index i in one
    // belongs to index i in the other.
    std::vector<std::unique_ptr<Registrar>> registrars;
};
}  // namespace

// Qt Test finds the slots through the meta-object. A slot whose name ends in _data fills a table,
// and the slot of the same name without the ending then runs once per row, fetching the columns by
// name; a column name must therefore match its QFETCH variable exactly.
class TestHostUtils : public QObject {
    Q_OBJECT
private slots:
    // The expected origin is the work area's corner plus half the space left over, worked out in
    // physical pixels and then divided by dpi / 96. The window is 1280x720 logical in each row.
    void centredOrigin_data() {
        QTest::addColumn<QRect>("workArea");  // physical
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QPoint>("origin");  // logical
        QTest::newRow("1920x1080 at 96") << QRect(0, 0, 1920, 1080) << 96 << QPoint(320, 180);
        // At 144 DPI the window starts at (480, 270) physical, 1920x1080 physical in size.
        QTest::newRow("2880x1620 at 144") << QRect(0, 0, 2880, 1620) << 144 << QPoint(320, 180);
        // The work area's own offset counts: 40 + (1040 - 720) / 2 = 200, where centring on the
        // full 1080 pixels would give 180.
        QTest::newRow("task bar on top") << QRect(0, 40, 1920, 1040) << 96 << QPoint(320, 200);
        // 1367 - 1280 leaves 87 and 769 - 720 leaves 49; the halves 43.5 and 24.5 are cut to 43
        // and 24, not rounded up.
        QTest::newRow("odd remainder truncates") << QRect(0, 0, 1367, 769) << 96 << QPoint(43, 24);
        // At 120 DPI the scale is 1.25, so the window is 1600x900 physical. It starts at 100 + 800
        // / 2 = 500 and 50 + 450 / 2 = 275, which become 400 and 220 logical. The offset of the
        // work area is scaled too.
        QTest::newRow("work area off the origin at 120")
            << QRect(100, 50, 2400, 1350) << 120 << QPoint(400, 220);
        // The window is larger than the work area both ways, so plain centring would give (-128,
        // -60) and push its top left corner off the screen.
        QTest::newRow("small work area clamps to 0")
            << QRect(0, 0, 1024, 600) << 96 << QPoint(0, 0);
        // Each axis is clamped by itself: x would be -140 and becomes 0, while y keeps its centred
        // 180.
        QTest::newRow("narrow only") << QRect(0, 0, 1000, 1080) << 96 << QPoint(0, 180);
    }
    void centredOrigin() {
        QFETCH(QRect, workArea);
        QFETCH(int, dpi);
        QFETCH(QPoint, origin);
        // The full qualification is needed: inside this class the bare name finds the test slot,
        // which hides the host's function despite the using directive.
        QCOMPARE(pazuno::host::centredOrigin(workArea, dpi, QSize(1280, 720)), origin);
    }

    // With no work area there is nothing to centre in, so a fixed origin of (10, 10) is expected
    // whatever the window's size.
    void originWithoutWorkArea() {
        QCOMPARE(pazuno::host::centredOrigin(std::nullopt, 96, QSize(1280, 720)), QPoint(10, 10));
    }

    // The minimum is 1024x640 at 96 DPI and grows by dpi / 96, so the expected sizes are physical
    // pixels.
    void minimumClientSize_data() {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("size");
        QTest::newRow("96") << 96 << QSize(1024, 640);
        QTest::newRow("120") << 120 << QSize(1280, 800);
        QTest::newRow("144") << 144 << QSize(1536, 960);
        QTest::newRow("168 truncates") << 168 << QSize(1792, 1120);
        // The row with a remainder: 1024 * 100 / 96 is 1066.67 and 640 * 100 / 96 is 666.67, and
        // both are cut down.
        QTest::newRow("100 truncates") << 100 << QSize(1066, 666);
    }
    void minimumClientSize() {
        QFETCH(int, dpi);
        QFETCH(QSize, size);
        QCOMPARE(pazuno::host::minimumClientSize(dpi), size);
    }

    void strictUtf8_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ascii") << QByteArray("--flag=1") << true;
        QTest::newRow("two-byte") << QByteArray("caf\xc3\xa9") << true;
        // The literal is split because a hex escape takes in as many hex digits as follow it;
        // joined up, the digits 500 would become part of the last escape.
        QTest::newRow("three-byte naira") << QByteArray(
                                                 "\xe2\x82\xa6"
                                                 "500")
                                          << true;
        QTest::newRow("four-byte") << QByteArray("\xf0\x9f\x9b\x92") << true;
        // These bytes encode U+10FFFF, the upper bound; the row "above U+10FFFF" starts just past
        // it with U+110000.
        QTest::newRow("largest code point") << QByteArray("\xf4\x8f\xbf\xbf") << true;
        QTest::newRow("lone continuation") << QByteArray("a\x80") << false;
        QTest::newRow("invalid lead") << QByteArray("\xff\xfe") << false;
        QTest::newRow("truncated") << QByteArray("\xe2\x82") << false;
        // Decoded loosely, these two bytes give 0x2F, the slash, which has a one-byte form. The
        // next row hides the same slash in three bytes; a strict check refuses both.
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong three-byte") << QByteArray("\xe0\x80\xaf") << false;
        // This would decode to U+D800, a UTF-16 surrogate half, which UTF-8 may not carry although
        // the bit pattern has the shape of a three-byte sequence.
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("above U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("bad third byte") << QByteArray("\xe2\x82\x41") << false;
    }
    // Each sample goes through both the check and the conversion, which have to agree: well-formed
    // bytes come back unchanged, and ill-formed ones give an empty string rather than a repaired
    // or shortened one. The conversion takes a bare pointer and so stops at the first NUL; no
    // sample contains one.
    void strictUtf8() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, valid);
        QCOMPARE(isWellFormedUtf8(
                     std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))),
                 valid);
        QCOMPARE(QByteArray::fromStdString(Utf8FromWide(bytes.constData())),
                 valid ? bytes : QByteArray());
    }

    void argumentsSkipTheProgramAndKeepTheirPlaces() {
        const char* argv[] = {"/opt/pazuno/pazuno", "caf\xc3\xa9", "\xff", "",
                              "-platform",          nullptr};
        const auto arguments = CommandLineArguments(5, argv);
        // The count of 5 includes the program, which leaves four entries. The ill-formed "\xff"
        // turns into an empty string instead of being dropped, so "-platform" keeps its place; the
        // argument that was empty from the start stays as well.
        QCOMPARE(arguments, (std::vector<std::string>{"caf\xc3\xa9", "", "", "-platform"}));
        QVERIFY(CommandLineArguments(1, argv).empty());
        // A count of 0 comes with a null array here, so the count has to be looked at before the
        // array is.
        QVERIFY(CommandLineArguments(0, nullptr).empty());
        QCOMPARE(Utf8FromWide(nullptr), std::string());
    }

    void pluginsRegisterInTheirOrder() {
        RecordingRegistry registry;
        RegisterNativePlugins(&registry);
        // The whole list is compared, so a missing, extra, repeated or reordered plug-in fails. A
        // plug-in added to the registration has to be added here at the same position.
        QCOMPARE(registry.names, (QStringList{"connectivity", "file_selector", "firebase_core",
                                              "firebase_remote_config", "secure_storage",
                                              "local_auth", "printing", "share", "url_launcher"}));
        // Each plug-in got a registrar of its own name.
        for (const auto& registrar : registry.registrars)
            QCOMPARE(registrar->pluginName(),
                     registry.names.at(&registrar - &registry.registrars.front()));
        // The URL launcher answers on its channel once registered.
        QVERIFY(registry.messenger.hasHandler(
            QString::fromLatin1(pazuno::engine::channel::urlLauncher)));
    }

    // The render loop: the GUI thread's unless the user chose one; a threaded loop asked for
    // where the scene is drawn in software is set aside (and said so).
    void theRenderLoopChosen_data() {
        QTest::addColumn<QByteArray>("platforms");
        QTest::addColumn<QByteArray>("quickBackend");
        QTest::addColumn<QByteArray>("chosen");
        QTest::addColumn<QByteArray>("used");
        QTest::addColumn<bool>("setAside");
        QTest::newRow("X, none chosen") << QByteArray("xcb") << QByteArray() << QByteArray()
                                        << QByteArray("basic") << false;
        QTest::newRow("X, threaded chosen") << QByteArray("xcb") << QByteArray()
                                            << QByteArray("threaded") << QByteArray("threaded")
                                            << false;
        QTest::newRow("offscreen, threaded chosen")
            << QByteArray("offscreen") << QByteArray() << QByteArray("threaded")
            << QByteArray("basic") << true;
        QTest::newRow("X drawn in software, threaded chosen")
            << QByteArray("xcb") << QByteArray("software") << QByteArray("threaded")
            << QByteArray("basic") << true;
        QTest::newRow("offscreen, basic chosen") << QByteArray("offscreen") << QByteArray()
                                                 << QByteArray("basic") << QByteArray("basic")
                                                 << false;
    }
    void theRenderLoopChosen() {
        QFETCH(QByteArray, platforms);
        QFETCH(QByteArray, quickBackend);
        QFETCH(QByteArray, chosen);
        QFETCH(QByteArray, used);
        QFETCH(bool, setAside);
        const QByteArray before = qgetenv("QSG_RENDER_LOOP");
        // An empty cell means that the user chose nothing. The variable is then removed, so that a
        // value inherited from the surrounding environment can't pass for a choice.
        if (chosen.isEmpty())
            qunsetenv("QSG_RENDER_LOOP");
        else
            qputenv("QSG_RENDER_LOOP", chosen);
        pazuno::host::platform::GraphicsSession session;
        session.platforms = platforms;
        session.quickBackend = quickBackend;
        // The result comes in two parts: the loop is written to QSG_RENDER_LOOP, and the return
        // value tells whether the user's choice was overruled. It is false for "offscreen, basic
        // chosen", since there the choice already matches.
        const bool asideNow = pazuno::host::platform::chooseRenderLoop(
            pazuno::host::platform::drawsWithoutGL(session, nullptr));
        const QByteArray now = qgetenv("QSG_RENDER_LOOP");
        // Put back before the comparisons, because a failing QCOMPARE returns from the slot at
        // once and would leave the changed variable to the rows and tests that follow.
        qputenv("QSG_RENDER_LOOP", before);
        QCOMPARE(now, used);
        QCOMPARE(asideNow, setAside);
    }

    // A graphics card is known by its device; without one the scene is drawn by Qt Quick's
    // software renderer, unless a scene graph or a GL vendor was asked for, or the platform
    // draws without GL anyway.
    void theSceneDrawnInSoftware_data() {
        QTest::addColumn<QStringList>("devices");  // files under the device folder
        QTest::addColumn<QByteArray>("platforms");
        QTest::addColumn<QByteArray>("variable");  // "NAME=value", or empty
        QTest::addColumn<bool>("software");
        // Entries that must not count as a card. "dri" is created here as a plain file, so the
        // name alone, without a card or render node beneath it, is not enough.
        const QStringList none{"null", "shm/x", "dri"};
        QTest::newRow("X, no card") << none << QByteArray("xcb") << QByteArray() << true;
        QTest::newRow("the desktop's platform, no card")
            << none << QByteArray() << QByteArray() << true;
        QTest::newRow("Wayland, no card") << none << QByteArray("wayland") << QByteArray() << true;
        QTest::newRow("X, a render node")
            << QStringList{"dri/renderD128"} << QByteArray("xcb") << QByteArray() << false;
        QTest::newRow("X, a card alone")
            << QStringList{"dri/card0"} << QByteArray("xcb") << QByteArray() << false;
        QTest::newRow("X, NVIDIA's device")
            << QStringList{"nvidia0", "nvidiactl"} << QByteArray("xcb") << QByteArray() << false;
        QTest::newRow("X, no card, GL asked for")
            << none << QByteArray("xcb") << QByteArray("QSG_RHI_BACKEND=opengl") << false;
        QTest::newRow("X, no card, a GL vendor asked for")
            << none << QByteArray("xcb") << QByteArray("__GLX_VENDOR_LIBRARY_NAME=mesa") << false;
        // False means that the missing card is not what decides, not that GL will be used: the
        // session already names its scene graph.
        QTest::newRow("X, no card, the software scene graph asked for")
            << none << QByteArray("xcb") << QByteArray("QT_QUICK_BACKEND=software") << false;
        QTest::newRow("offscreen, no card")
            << none << QByteArray("offscreen") << QByteArray() << false;
    }
    void theSceneDrawnInSoftware() {
        QFETCH(QStringList, devices);
        QFETCH(QByteArray, platforms);
        QFETCH(QByteArray, variable);
        QFETCH(bool, software);
        // Stands in for the device folder, new for each row and removed at its end, so the
        // machine's real devices have no influence.
        QTemporaryDir dev;
        for (const QString& device : devices) {
            const QString path = dev.filePath(device);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // For an empty cell indexOf gives -1, so name and value both come out empty and none of
        // the three fields below is set. "QSG_RHI_BACKEND=opengl" splits into the name before the
        // sign and "opengl" after it.
        const QByteArray name = variable.left(variable.indexOf('='));
        const QByteArray value = variable.mid(variable.indexOf('=') + 1);
        pazuno::host::platform::GraphicsSession session;
        session.platforms = platforms;
        session.graphicsDevice = pazuno::host::platform::hasGraphicsDevice(dev.path());
        if (name == "QSG_RHI_BACKEND") session.rhiBackend = value;
        if (name == "__GLX_VENDOR_LIBRARY_NAME") session.glxVendor = value;
        if (name == "QT_QUICK_BACKEND") session.quickBackend = value;
        QString why;
        QCOMPARE(pazuno::host::platform::drawsSceneInSoftware(session, &why), software);
        if (software) QVERIFY2(why.contains(QStringLiteral("no graphics device")), qPrintable(why));
    }

    // Which GL driver is loaded ahead: Mesa's, found where Mesa looks for it, only when a
    // window will draw with it.
    void theGraphicsDriverLoadedAhead_data() {
        QTest::addColumn<QByteArray>("platforms");
        QTest::addColumn<QByteArray>("quickBackend");
        QTest::addColumn<QByteArray>("rhiBackend");
        QTest::addColumn<QByteArray>("glxVendor");
        QTest::addColumn<QString>("driverFolders");  // "<system>" and "<other>" stand in
        QTest::addColumn<QStringList>("installed");   // files under the two folders
        QTest::addColumn<QString>("driver");          // "" when none
        QTest::addColumn<QString>("why");             // part of the reason when none
        const QStringList mesa{"<system>/dri/swrast_dri.so"};
        const QString systemDriver = QStringLiteral("<system>/dri/swrast_dri.so");
        QTest::newRow("the desktop's own platform")
            << QByteArray() << QByteArray() << QByteArray() << QByteArray() << QString() << mesa
            << systemDriver << QString();
        QTest::newRow("X") << QByteArray("xcb") << QByteArray() << QByteArray() << QByteArray()
                           << QString() << mesa << systemDriver << QString();
        // The platform is a list of fallbacks parted by semicolons. The other two values are set
        // but agree with Mesa's GL, so they don't stop the driver from being loaded.
        QTest::newRow("Wayland, then X") << QByteArray("wayland-egl;xcb") << QByteArray()
                                         << QByteArray("opengl") << QByteArray("mesa")
                                         << QString() << mesa << systemDriver << QString();
        // The options after the colon must not hide the platform's name; the text is still
        // recognised as offscreen.
        QTest::newRow("offscreen with options")
            << QByteArray("offscreen:configfile=/tmp/screen.json") << QByteArray()
            << QByteArray() << QByteArray() << QString() << mesa << QString()
            << QStringLiteral("offscreen platform draws without GL");
        QTest::newRow("a frame buffer") << QByteArray("linuxfb") << QByteArray() << QByteArray()
                                        << QByteArray() << QString() << mesa << QString()
                                        << QStringLiteral("linuxfb platform");
        QTest::newRow("the software scene graph")
            << QByteArray("xcb") << QByteArray("software") << QByteArray() << QByteArray()
            << QString() << mesa << QString() << QStringLiteral("software scene graph");
        QTest::newRow("Vulkan") << QByteArray("xcb") << QByteArray() << QByteArray("vulkan")
                                << QByteArray() << QString() << mesa << QString()
                                << QStringLiteral("draws with vulkan");
        QTest::newRow("another vendor asked for")
            << QByteArray("xcb") << QByteArray() << QByteArray() << QByteArray("nvidia")
            << QString() << mesa << QString() << QStringLiteral("GL comes from nvidia");
        // The driver is there, yet the other vendor's GLX library beside it is enough to load
        // nothing ahead, even though the session asks for no vendor.
        QTest::newRow("another vendor installed")
            << QByteArray("xcb") << QByteArray() << QByteArray() << QByteArray() << QString()
            << (QStringList(mesa) << "<system>/libGLX_nvidia.so.0") << QString()
            << QStringLiteral("another vendor's GL");
        QTest::newRow("no Mesa driver") << QByteArray("xcb") << QByteArray() << QByteArray()
                                        << QByteArray() << QString() << QStringList() << QString()
                                        << QStringLiteral("no Mesa driver in <system>/dri");
        // The list is parted by colons and searched in turn, going past a folder that doesn't
        // exist. The other vendor's library, which blocks the driver in the row "another vendor
        // installed", doesn't do so when the folders are named explicitly.
        QTest::newRow("the driver folders asked for, the first without it")
            << QByteArray("xcb") << QByteArray() << QByteArray() << QByteArray()
            << QStringLiteral("/nonexistent:<other>")
            << QStringList{"<other>/swrast_dri.so", "<system>/libGLX_nvidia.so.0"}
            << QStringLiteral("<other>/swrast_dri.so") << QString();
    }
    void theGraphicsDriverLoadedAhead() {
        QFETCH(QByteArray, platforms);
        QFETCH(QByteArray, quickBackend);
        QFETCH(QByteArray, rhiBackend);
        QFETCH(QByteArray, glxVendor);
        QFETCH(QString, driverFolders);
        QFETCH(QStringList, installed);
        QFETCH(QString, driver);
        QFETCH(QString, why);
        QTemporaryDir system, other;
        // The temporary paths are known only at run time, so the rows carry placeholders that are
        // swapped in here. The text is taken by value because replace() changes the string it is
        // called on.
        const auto real = [&](QString text) {
            return text.replace(QStringLiteral("<system>"), system.path())
                .replace(QStringLiteral("<other>"), other.path());
        };
        for (const QString& file : installed) {
            const QString path = real(file);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        pazuno::host::platform::GraphicsSession session;
        session.platforms = platforms;
        session.quickBackend = quickBackend;
        session.rhiBackend = rhiBackend;
        session.glxVendor = glxVendor;
        session.driverFolders = real(driverFolders).toLocal8Bit();
        // Both the default driver folder, dri beneath it, and the other vendor's library are
        // looked for here, so the result doesn't depend on what the machine has installed.
        session.libraryFolder = system.path();
        QString reason;
        const QString chosen = pazuno::host::platform::graphicsDriverToLoadAhead(session, &reason);
        QCOMPARE(chosen, real(driver));
        // The reason is checked only where no driver is expected, and only in part, so its wording
        // may change around the fragment in the row.
        if (driver.isEmpty()) QVERIFY2(reason.contains(real(why)), qPrintable(reason));
    }
};

int main(int argc, char** argv) {
    // Comes before the application object, whose constructor already reads environment variables
    // such as QT_QPA_PLATFORM; changes to those made later would have no effect.
    pazuno::test::isolateEnvironment();
    QGuiApplication app(argc, argv);
    TestHostUtils test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_host_utils.moc"
