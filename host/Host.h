#pragma once

#include "host/fetch/DocumentLoader.h"
#include "host/fetch/PictureTable.h"
#include "host/fetch/TransferLimits.h"
#include "host/records/LineOrigins.h"
#include "host/records/RecordTables.h"
#include "host/script/ObjectTable.h"
#include "host/script/ValueSources.h"
#include "host/script/VariableStore.h"
#include "host/window/AlphaWindow.h"
#include "host/window/ClipChildren.h"
#include "host/window/Cursors.h"
#include "platform/Form.h"
#include "platform/InternetTransfer.h"
#include "platform/LocalFiles.h"
#include "platform/NamedMutex.h"
#include "platform/Platform.h"
#include "platform/RunningHosts.h"
#include <QFileInfo>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct MaskColor {
    uint8_t red = 254;
    uint8_t green = 1;
    uint8_t blue = 254;
};

// An error met while a script line was carried out (the line was
// abandoned), or outside every line: the line or the piece concerned, the
// message, and where the line came from.
struct Diagnostic {
    QString line;
    QString message;
    QString file;
    int number = 0;
};

// "FILE:NUMBER: message" on one line, the form editors and compilers use:
// each run of line breaks in the message becomes one blank.
inline QString DiagnosticLine(const LineOrigin& origin, const QString& message)
{
    QString text = QStringLiteral("%1:%2: ").arg(origin.file).arg(origin.number);
    bool inBreak = false;
    for (const QChar c : message) {
        const bool isBreak = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        if (!isBreak)
            text += c;
        else if (!inBreak)
            text += QLatin1Char(' ');
        inBreak = isBreak;
    }
    return text;
}

// The host's process-wide state: settings, windows, tables and stores. Made
// once by the program and passed by reference, so every test starts afresh.
class Host : public ValueSources, public RecordTables {
public:
    explicit Host(Platform& platform);
    ~Host() override;

    Platform& platform;

    // "ZELMutex", held until the process ends: the loader learns from it
    // that a host runs.
    std::unique_ptr<NamedMutex> hostMutex;
    // This host's place among the hosts the user runs; NEW starts no host
    // past maxRunningHosts, so a Moxlet that opens itself twice cannot
    // double the hosts without end.
    std::unique_ptr<HostRegistration> hostRegistration;
    int32_t maxRunningHosts = 64;

    std::unique_ptr<Form> frmStartUp;
    std::unique_ptr<Form> frmMain;
    std::unique_ptr<Form> frmLoading;
    ClipChildren clipChildren1;
    // The one transfer service every fetch goes through.
    InternetTransfer Inet1;
    TransferLimits transferLimits;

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
    int32_t hoveredButton = -1;
    bool dragging = false;
    // Pointer position at the mouse-down that started the drag of frmMain,
    // in frmMain's own pixels.
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;
    // The record number of the text button the pointer is on, -1 when none:
    // its MOUSEOVER script runs once on each entry.
    int32_t hoveredTextButton = -1;
    bool alphaBackgroundOn = false;
    // The per-pixel alpha background's hook, drag and pictures.
    AlphaPair alphaPair;
    // The four cursor targets with their saved and custom cursors.
    CursorTargets cursors;

    // The control arrays on frmMain, whose element 0 stands for the
    // design-time template and holds no control; the record tables come from
    // RecordTables. Controls are owned by frmMain.
    std::vector<Control*> txtButton { nullptr };
    std::vector<Control*> tgrButton { nullptr };
    std::vector<Control*> grfButton { nullptr };
    std::vector<Control*> shpButton { nullptr };
    std::vector<Control*> inputBox { nullptr };
    std::vector<BrowserControl*> Browser { nullptr };
    // The event handlers that all controls of a kind share, by kind, made
    // with the first control of the kind.
    std::array<SharedControlEvents, 6> controlEvents;
    // The counts of the arrays, element 0 not counted. An abandoned input
    // box or browser block leaves a record without a control, so those arrays
    // may hold empty elements below their last one.
    int32_t txtButtonCount() const { return CountOf(txtButton); }
    int32_t tgrButtonCount() const { return CountOf(tgrButton); }
    int32_t grfButtonCount() const { return CountOf(grfButton); }
    int32_t shpButtonCount() const { return CountOf(shpButton); }
    // frmMain's tag: the number of the form record a FORM block registered.
    int32_t frmMainTag = 0;
    ObjectTable objects;
    // The bitmap button under the pointer (its control), for hover pictures.
    Control* hoveredControl = nullptr;

    VariableStore store;
    PictureTable pictures;
    // Locations being loaded by LoadDocument, outermost first.
    QStringList includeStack;
    DocumentLimits documentLimits;
    std::vector<Diagnostic> diagnostics;
    // Told of every diagnostic as it is kept (ZEL prints each on stderr).
    std::function<void(const Diagnostic&)> diagnosticKept;
    // Keeps a diagnostic about `line` (a script line, or the location or
    // piece concerned where no line is), from the line being carried out.
    void AddDiagnostic(const QString& line, const QString& message) { AddDiagnostic(line, message, CurrentOrigin(QString())); }
    // The same, from a known origin.
    void AddDiagnostic(const QString& line, const QString& message, const LineOrigin& origin)
    {
        diagnostics.push_back({ line, message, origin.file, origin.number });
        if (diagnosticKept)
            diagnosticKept(diagnostics.back());
    }
    // The local files the Moxlet was read from (launch document, script,
    // includes, pictures, other files), each once, in the order first read;
    // localSourceRead hears of each new one.
    QStringList localSources;
    std::function<void(const QString&)> localSourceRead;
    // Inline: the fetch layer below the host's own code calls it.
    void NoteLocalSource(const QString& path)
    {
        const QString file = QFileInfo(MapLocalPath(path)).absoluteFilePath();
        if (file.isEmpty() || localSources.contains(file))
            return;
        localSources.append(file);
        if (localSourceRead)
            localSourceRead(file);
    }
    // A place in screen pixels that frmMain takes at start-up whatever the
    // command line and the script's FORM LEFT and TOP say.
    std::optional<QPoint> pinnedPosition;
    // The script line being carried out, "" between lines: a fetch that
    // fails names it in its diagnostic.
    QString scriptLine;
    // Where that line came from: line scriptOriginLine of scriptOrigins;
    // nullptr between lines. The origin is looked up only when asked for,
    // so naming a line copies nothing.
    const LineOrigins* scriptOrigins = nullptr;
    int scriptOriginLine = 0;
    // The launch document's path as the command line gave it.
    QString launchDocument;
    // The origin of what goes wrong now: the line being carried out, else
    // the location concerned (the launch document when none is given) with
    // no line number.
    LineOrigin CurrentOrigin(const QString& concerned) const
    {
        if (scriptOrigins)
            return scriptOrigins->at(scriptOriginLine);
        return { concerned.isEmpty() ? launchDocument : concerned, 0 };
    }

    // ValueSources: the variable store, the expression functions and the
    // object properties.
    Value GetVariable(const QString& qualifiedName) override;
    Value EvaluateCall(const QString& text) override;
    Value ReadObjectProperty(const QString& text) override;
};

// Names the line being carried out, and where it came from, to what it
// does (fetches, diagnostics); a script that runs meanwhile names its own
// lines, and this one is named again when the scope ends.
class ScriptLineScope {
public:
    // Line n of a script text whose lines have those origins, which outlive
    // the scope.
    ScriptLineScope(Host& host, const QString& line, const LineOrigins& origins, int n)
        : m_host(host)
        , m_outerLine(std::exchange(host.scriptLine, line))
        , m_outerOrigins(std::exchange(host.scriptOrigins, &origins))
        , m_outerOriginLine(std::exchange(host.scriptOriginLine, n))
    {
    }
    // A line of a known origin.
    ScriptLineScope(Host& host, const QString& line, const LineOrigin& origin)
        : m_host(host)
        , m_origin(OnlyOrigin(origin))
        , m_outerLine(std::exchange(host.scriptLine, line))
        , m_outerOrigins(std::exchange(host.scriptOrigins, &m_origin))
        , m_outerOriginLine(std::exchange(host.scriptOriginLine, 1))
    {
    }
    ~ScriptLineScope()
    {
        m_host.scriptLine = std::move(m_outerLine);
        m_host.scriptOrigins = m_outerOrigins;
        m_host.scriptOriginLine = m_outerOriginLine;
    }
    ScriptLineScope(const ScriptLineScope&) = delete;
    ScriptLineScope& operator=(const ScriptLineScope&) = delete;

private:
    static LineOrigins OnlyOrigin(const LineOrigin& origin)
    {
        LineOrigins origins;
        origins.append(origin);
        return origins;
    }

    Host& m_host;
    LineOrigins m_origin;
    QString m_outerLine;
    const LineOrigins* m_outerOrigins;
    int m_outerOriginLine;
};
