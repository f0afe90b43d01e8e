#pragma once

#include <QString>

// The loader's splash: the window-system part of the loader, in a module
// of its own (libzelsplash.so) so that a pass without a splash starts
// without the window libraries and without a display connection.
class SplashScreen {
public:
    virtual ~SplashScreen() = default;
    // Shows the picture file as the splash, the form cut to its outline and
    // centred on the screen, and lets it paint; "" when it shows, else why
    // it does not.
    virtual QString show(const QString& picturePath) = 0;
};

// The module's factory: the splash on the display the environment names
// (its application made now), or nullptr when only the offscreen platform
// can be had.
using CreateSplashScreenFunction = SplashScreen* (*)();
inline constexpr const char* SplashFactoryName = "zelCreateSplashScreen";
inline constexpr const char* SplashModuleFileName = "libzelsplash.so";
