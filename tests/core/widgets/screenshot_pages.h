#pragma once
// The pages scripts/screenshots renders. Each later screen adds one line: a file name
// and the QML that shows it (with the fakes it needs already in place).

#include <array>

namespace pazuno::screenshots {

struct Page {
    const char* name;
    const char* qml;
};

inline constexpr std::array pages = {
    Page{"kit-gallery", "import QtQuick\nimport Pazuno.Design\nKitGallery {}"},
    // The application root on an administrator's dashboard tab (the shell's rail or bar).
    Page{"shell", "import QtQuick\nimport Pazuno.Navigation\nMainApp { implicitHeight: 800 }"},
    Page{"splash", "import QtQuick\nimport Pazuno.Navigation\nSplashScreen { implicitHeight: 720; reduceMotion: true }"},
};

}  // namespace pazuno::screenshots
