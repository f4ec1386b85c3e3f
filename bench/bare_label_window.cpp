// The yardstick of the cold-start benchmark: the least a Qt Quick program does to put
// something on screen, one window of 1280x720 holding one label. It prints
// "first frame" on standard error once its first frame has been drawn and then waits
// to be ended, so the benchmark measures it exactly as it measures the bundle.

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlEngine engine;
    QQuickWindow view;
    view.resize(1280, 720);
    view.setTitle(QStringLiteral("Bare label"));
    QObject::connect(
        &view, &QQuickWindow::frameSwapped, &app,
        [] {
            static bool reported = false;
            if (reported) return;
            reported = true;
            std::fputs("first frame\n", stderr);
            std::fflush(stderr);
        },
        Qt::QueuedConnection);
    // One label, from a QML document as the application's pages are.
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nRectangle { color: \"white\"\n"
        "  Text { anchors.centerIn: parent; text: \"Pazuno\"; font.pixelSize: 24 } }\n",
        QUrl(QStringLiteral("qrc:/bare_label.qml")));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    if (!root) return 1;
    root->setParentItem(view.contentItem());
    root->setSize(view.size());
    view.show();
    return QGuiApplication::exec();
}
