#pragma once

#include "host/fetch/PictureTable.h"
#include "host/script/ValueSources.h"
#include "host/script/VariableStore.h"
#include "host/window/ClipChildren.h"
#include "platform/Form.h"
#include "platform/InternetTransfer.h"
#include "platform/NamedMutex.h"
#include "platform/Platform.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

struct MaskColor {
    uint8_t red = 254;
    uint8_t green = 1;
    uint8_t blue = 254;
};

// An error met while a script line was carried out: the line was abandoned.
struct Diagnostic {
    QString line;
    QString message;
};

// The host's process-wide state: settings, windows, tables and stores. Made
// once by the program and passed by reference, so every test starts afresh.
class Host : public ValueSources {
public:
    explicit Host(Platform& platform);
    ~Host() override;

    Platform& platform;

    // "ZELMutex", held until the process ends: the loader learns from it
    // that a host runs.
    std::unique_ptr<NamedMutex> hostMutex;

    std::unique_ptr<Form> frmStartUp;
    std::unique_ptr<Form> frmMain;
    std::unique_ptr<Form> frmLoading;
    ClipChildren clipChildren1;
    // The one transfer service every fetch goes through.
    InternetTransfer Inet1;

    // Set by start-up.
    QString dataFolder;
    QString cacheFolder;
    QString baseFolder;
    QString hostProgramPath;
    int32_t cacheLevel = 1;
    MaskColor maskColor;
    bool nothingLoaded = false;
    // frmMain has been unloaded: the Moxlet has ended, and nothing may show
    // a window of it again.
    bool moxletClosed = false;

    // Written by the window directives.
    int32_t moveRestriction = 0;
    bool showInTaskbar = true;
    bool clipObjects = true;
    QString loadingImagePath;
    bool loadingImageShaped = false;
    int32_t backgroundMode = 0;

    // Interpreter defaults (start-up resets them).
    int32_t formCount = 0;
    int32_t buttonCount = 0;
    int32_t inputBoxCount = 0;
    int32_t browserCount = 0;
    int32_t txtButtonCount = 0;
    int32_t tgrButtonCount = 0;
    int32_t grfButtonCount = 0;
    int32_t shpButtonCount = 0;
    int32_t hoveredButton = -1;
    bool dragging = false;
    bool alphaBackgroundOn = false;

    VariableStore store;
    PictureTable pictures;
    // Locations being loaded by LoadDocument, outermost first.
    QStringList includeStack;
    std::vector<Diagnostic> diagnostics;

    // ValueSources: the variable store; function calls and object properties
    // know nothing yet and answer empty.
    Value GetVariable(const QString& qualifiedName) override;
    Value EvaluateCall(const QString& text) override;
    Value ReadObjectProperty(const QString& text) override;
};
