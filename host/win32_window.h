#pragma once
// The base class of a top-level window bound to a window object: it registers
// the window class on first use, creates the window hidden, centres nothing
// itself (the origin is given), keeps a content window filling the client
// area, enforces the minimum client size at the window's DPI, follows DPI and
// colour-scheme changes, and ends the event loop when destroyed if asked to.
//
// Written against our platform layer (platform/window.h), which offers the
// window operations this class needs on top of Qt.

#include <QRect>
#include <QString>

#include "platform/window.h"

namespace pazuno::host {

using platform::Message;
using platform::MessageResult;
using platform::WindowHandle;

class Win32Window {
public:
    struct Point {
        int x;
        int y;
    };
    struct Size {
        unsigned int width;
        unsigned int height;
    };

    // The class name shared by every window of the program; a second instance looks for
    // it together with the title.
    static const QString WindowClassName;

    Win32Window();
    virtual ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Creates the window (hidden) with title at origin, size in logical pixels, and calls
    // OnOpened. False when the window could not be created or OnOpened refused.
    bool Open(const QString& title, const Point& origin, const Size& size);
    // Runs OnClosed, destroys the window if it still has one, and unregisters the class
    // when no window object is left.
    void Close();
    // The client rectangle in physical pixels.
    QRect ClientArea();
    // Makes content a child filling the client area and gives it the keyboard focus.
    void SetContent(QWindow* content);
    // When set, destroying the window ends the event loop.
    void QuitWhenClosed(bool quitWhenClosed);
    // Shows the window fully transparent, without activating it: the window system exposes
    // it, so its content draws, while the user does not see it yet.
    void ShowTransparent();
    // Shows the window in its normal state, opaque, and activates it.
    void ShowNormal();

    [[nodiscard]] WindowHandle GetHandle() const { return m_window; }
    [[nodiscard]] QWindow* GetContent() const { return m_child; }

    static MessageResult WindowProcedure(WindowHandle window, Message& message);

    // Process-wide state, for tests.
    static int ObjectCount();
    static bool ClassRegistered();

protected:
    virtual MessageResult HandleMessage(WindowHandle window, Message& message);
    // Runs once the window exists; false undoes the start (Open returns false).
    virtual bool OnOpened();
    // Runs when the window is about to be destroyed.
    virtual void OnClosed();

private:
    bool m_quitOnClose = false;
    WindowHandle m_window = nullptr;
    QWindow* m_child = nullptr;
};

// Reads the user's light/dark preference and sets the window's dark title-bar attribute
// to match (dark exactly when the preference reads 0). Does nothing when it cannot be read.
void ApplyTitleBarTheme(WindowHandle window);

}  // namespace pazuno::host
