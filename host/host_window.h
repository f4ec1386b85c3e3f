#pragma once
// The program's one window: it creates the engine and its view when it opens,
// registers the plug-ins, makes the engine view its content, shows itself fully
// transparent so the engine's render loop draws its first frame, becomes opaque
// once that frame is ready, gives the engine every message first,
// and releases the engine when it closes.

#include <memory>

#include "pazuno/engine/engine_project.h"
#include "pazuno/engine/view_controller.h"
#include "win32_window.h"

namespace pazuno::host {

class HostWindow : public Win32Window {
public:
    explicit HostWindow(const engine::EngineProject& project);
    ~HostWindow() override;

    [[nodiscard]] engine::ViewController* controller() const { return m_controller.get(); }

protected:
    bool OnOpened() override;
    void OnClosed() override;
    MessageResult HandleMessage(WindowHandle window, Message& message) override;

private:
    engine::EngineProject m_project;
    std::unique_ptr<engine::ViewController> m_controller;
};

}  // namespace pazuno::host
