#include "host_window.h"

#include <QDebug>

#include "diagnostics.h"
#include "plugin_registrant.h"

namespace pazuno::host {

HostWindow::HostWindow(const engine::EngineProject& project) : m_project(project) {}

HostWindow::~HostWindow() {
    m_controller.reset();
    m_project = {};
}

bool HostWindow::OnOpened() {
    if (!Win32Window::OnOpened()) return false;

    const QRect frame = ClientArea();
    // Replaces (and so releases) any earlier controller.
    m_controller =
        std::make_unique<engine::ViewController>(frame.width(), frame.height(), m_project);
    if (!m_controller->engine() || !m_controller->view()) {
        qWarning().noquote() << "[Host] the engine could not be started:"
                             << m_controller->errorString();
        return false;
    }
    RegisterNativePlugins(m_controller->engine());
    SetContent(m_controller->view());

    // The user first sees the window when the engine's first frame is ready.
    m_controller->engine()->setNextFrameCallback([this] {
        ShowNormal();
        diagnostics::windowShown(GetHandle(),
                                 m_controller && m_controller->engine()->framesOnScreen() > 0);
    });
    // On screen but fully transparent until then, so the render loop draws that frame
    // where it will be shown, with the one scene graph the window keeps (the engine renders
    // it offscreen should the window not be exposed).
    ShowTransparent();
    // A frame must be pending even if the first one came before the callback was set.
    m_controller->engine()->forceRedraw();
    return true;
}

void HostWindow::OnClosed() {
    if (m_controller) {
        auto controller = std::move(m_controller);
        controller.reset();  // stops the engine and its view
    }
}

MessageResult HostWindow::HandleMessage(WindowHandle window, Message& message) {
    if (m_controller) {
        if (auto result =
                m_controller->handleTopLevelWindowProc(platform::asQWindow(window), message.event))
            return *result;
    }
    if (message.kind == platform::MessageKind::fontChange && m_controller && m_controller->engine())
        m_controller->engine()->reloadSystemFonts();
    const MessageResult result = Win32Window::HandleMessage(window, message);
    if (message.kind == platform::MessageKind::size) diagnostics::windowResized(window);
    return result;
}

}  // namespace pazuno::host
